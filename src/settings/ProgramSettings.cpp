// The settings values are inline variables of ProgramSettings.h; this unit holds the derived values.
#include "settings/ProgramSettings.h"

#include <cstdio>

namespace kv {

// Each pmw… value is its seconds setting times 1000, so the default pmAmpel1Strasse of 30 gives
// 30000. Nothing else here writes them, so they lag until this runs again after a change.
void MakeWerteMillisekunden()
{
    pmwAmpel1FussRot = pmAmpel1FussRot * 1000;
    pmwAmpel1Fuss = pmAmpel1Fuss * 1000;
    pmwAmpel1Strasse = pmAmpel1Strasse * 1000;
    pmwAmpel2FussRot = pmAmpel2FussRot * 1000;
    pmwAmpel2Strasse1 = pmAmpel2Strasse1 * 1000;
    pmwAmpel2Strasse2 = pmAmpel2Strasse2 * 1000;
    pmwGasEinFlacker = pmGasEinFlacker * 1000;
}

// After trimming spaces and one "$", "0x" or "0X" prefix, only one to four hex digits of either
// case are accepted, so the value stays within 0..65535. For example, " $a5f0 " gives 42480, while
// "12345" or a bare "$" gives -1.
int ParseGuardText(std::string_view aText)
{
    while (!aText.empty() && aText.front() == ' ')
        aText.remove_prefix(1);
    while (!aText.empty() && aText.back() == ' ')
        aText.remove_suffix(1);
    if (aText.starts_with("$"))
        aText.remove_prefix(1);
    else if (aText.starts_with("0x") || aText.starts_with("0X"))
        aText.remove_prefix(2);
    if (aText.empty() || aText.size() > 4)
        return -1;
    int value = 0;
    for (const char c : aText) {
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else
            return -1;
        value = value * 16 + digit;
    }
    return value;
}

std::string GuardToText(int aGuard)
{
    if (aGuard < 0 || aGuard > 0xFFFF)
        return {};
    // The buffer holds four digits and the terminator. The range check above keeps every value
    // within four digits, so 255 gives "00FF".
    char text[5];
    std::snprintf(text, sizeof text, "%04X", aGuard);
    return text;
}

} // namespace kv
