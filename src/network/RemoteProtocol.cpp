/*
 * Decodes command datagrams byte by byte: TBytes gives 1-based, zero-padded reads, Scan drives the
 * cursor i, and each per-letter scanner returns a TStep saying how far to move or whether to stop.
 * ScanRemoteStream and ScanStatusStream differ only in the letter table they pass to Scan; both
 * share the light, group and simple-command scanners, and the status table adds the companion
 * app's 'A' commands through ScanApp. The App...Text functions go the other way and build the
 * app's texts.
 */
#include "network/RemoteProtocol.h"

namespace kv {
namespace {

// The datagram as the scan sees it: bytes numbered from 1, anything past the end reads as 0.
class TBytes {
public:
    explicit TBytes(std::span<const std::uint8_t> aData) : data_(aData) {}
    std::size_t Length() const { return data_.size(); }
    // Out-of-range reads return 0 instead of failing, so scanners may read arguments past the end;
    // index 0 also reads 0.
    std::uint8_t At(std::size_t i) const { return i >= 1 && i <= data_.size() ? data_[i - 1] : 0; }
    // A decimal field of aCount bytes from i; 0 when any byte is not a digit.
    int Number(std::size_t i, std::size_t aCount) const
    {
        int value = 0;
        for (std::size_t k = 0; k < aCount; ++k) {
            const std::uint8_t c = At(i + k);
            if (c < '0' || c > '9')
                return 0;
            value = value * 10 + (c - '0');
        }
        return value;
    }
    std::string Text(std::size_t i, std::size_t aCount) const
    {
        std::string s;
        s.reserve(aCount);
        for (std::size_t k = 0; k < aCount; ++k)
            s.push_back(static_cast<char>(At(i + k)));
        return s;
    }

private:
    std::span<const std::uint8_t> data_;
};

// What one command did to the scan.
struct TStep {
    bool Stop = false;       // the rest of the datagram is ignored
    std::size_t Advance = 0; // i moves on by this, then by one more
};

bool OnOff(std::uint8_t c) { return c == 'E' || c == 'A'; }

// "p" mmm ppp E/A: needs i + 7 <= length.
TStep ScanLight(const TBytes& b, std::size_t i, std::vector<TStreamCommand>& out)
{
    // Example: "p001005E" has length 8; at i = 1 the check 1 + 7 <= 8 passes, giving module 1,
    // port 5, on, and the next i is 9, which ends the scan.
    if (i + 7 > b.Length())
        return {true, 0};
    const int modul = b.Number(i + 1, 3);
    const int port = b.Number(i + 4, 3);
    const std::uint8_t sw = b.At(i + 7);
    // An out-of-range address or a switch byte other than E/A drops the command, but its seven
    // argument bytes are still skipped.
    if (modul >= 1 && modul <= kRemoteMaxModul && port >= 1 && port <= kRemoteMaxPort && OnOff(sw)) {
        TStreamCommand c;
        c.Kind = TStreamCommand::ckLight;
        c.Modul = modul;
        c.Port = port;
        c.On = sw == 'E';
        out.push_back(c);
    }
    return {false, 7};
}

// "G" nnnnn E/A: needs i + 6 <= length; i moves on by one only (the argument bytes are no
// command letters and are skipped).
TStep ScanGroup(const TBytes& b, std::size_t i, std::vector<TStreamCommand>& out)
{
    if (i + 6 > b.Length())
        return {true, 0};
    const int gruppe = b.Number(i + 1, 5);
    const std::uint8_t sw = b.At(i + 6);
    if (gruppe > 0 && OnOff(sw)) {
        TStreamCommand c;
        c.Kind = TStreamCommand::ckGroup;
        c.Gruppe = gruppe;
        c.On = sw == 'E';
        out.push_back(c);
    }
    // Advance 0 lets the scan step onto the digits, which match no letter in either table and cost
    // one step each.
    return {false, 0};
}

TStep Simple(TStreamCommand::TKind aKind, std::vector<TStreamCommand>& out)
{
    TStreamCommand c;
    c.Kind = aKind;
    out.push_back(c);
    return {false, 0};
}

// "A" and a second character; no "A" command checks the datagram's length.
TStep ScanApp(const TBytes& b, std::size_t i, std::vector<TStreamCommand>& out)
{
    TStreamCommand c;
    c.Kind = TStreamCommand::ckApp;
    c.Letter = static_cast<char>(b.At(i + 1));
    switch (c.Letter) {
    case kAppHello:
    case kAppGroups:
    case kAppStop:
    case kAppStart:
    case kAppFeatures:
    // These take only the second character; Advance 1 moves i past it.
    case kAppBye: out.push_back(c); return {false, 1};
    case kAppToggle: {
        // "A", "3", n, then n bytes of a group description; the scan goes on behind it.
        const std::size_t n = b.At(i + 2);
        c.Text = b.Text(i + 3, n);
        out.push_back(c);
        // Example: "A3", a byte 3, then "abc": the text is bytes 4 to 6 and Advance 5 puts the
        // next i on byte 7. The length byte is not checked against the datagram, so text bytes
        // past the end come back as NUL characters.
        return {false, n + 2};
    }
    case kAppPhase:
        c.Value = b.At(i + 2);
        c.Letter = kAppPhase;
        out.push_back(c);
        return {false, 2};
    case kAppWeather: {
        // Up to two parts: "W" digit or "X"; then "B", or "G"/"R"/"U" digit. The scan goes on two
        // bytes behind the last byte of the last part taken.
        std::size_t p = i + 2;
        std::size_t last = 0;
        const std::uint8_t first = b.At(p);
        if (first == 'W') {
            c.WeatherFirst = 'W';
            c.WeatherFirstDigit = static_cast<char>(b.At(p + 1));
            last = p + 1;
            p += 2;
        } else if (first == 'X') {
            c.WeatherFirst = 'X';
            last = p;
            p += 1;
        }
        const std::uint8_t second = b.At(p);
        if (second == 'B') {
            c.WeatherSecond = 'B';
            last = p;
        } else if (second == 'G' || second == 'R' || second == 'U') {
            c.WeatherSecond = static_cast<char>(second);
            c.WeatherSecondDigit = static_cast<char>(b.At(p + 1));
            last = p + 1;
        }
        out.push_back(c);
        // Example: "A5W3G7" at i = 1: the first part ends on byte 4 and the second on byte 6, so
        // last = 6, Advance is 6 and the next i is 8, leaving byte 7 unread. With neither part
        // present Advance is 1 and the next i is i + 2.
        return {false, last == 0 ? 1 : last + 1 - i};
    }
    default: return {false, 1}; // other second characters do nothing
    }
}

template <class F>
std::vector<TStreamCommand> Scan(std::span<const std::uint8_t> aDatagram, F aCommand)
{
    std::vector<TStreamCommand> out;
    // Empty datagrams and those longer than kMaxCommandDatagram give no commands at all.
    if (aDatagram.empty() || aDatagram.size() > kMaxCommandDatagram)
        return out;
    const TBytes b(aDatagram);
    std::size_t i = 1;
    // A do-while, so a one-byte datagram still has its only byte read; the condition i < length is
    // what keeps the last byte of a longer datagram from being taken as a letter.
    do {
        const TStep step = aCommand(b, i, out);
        if (step.Stop)
            break;
        i += step.Advance + 1;
    } while (i < b.Length());
    return out;
}

} // namespace

std::vector<TStreamCommand> ScanRemoteStream(std::span<const std::uint8_t> aDatagram)
{
    return Scan(aDatagram, [](const TBytes& b, std::size_t i, std::vector<TStreamCommand>& out) -> TStep {
        switch (b.At(i)) {
        case 'p': return ScanLight(b, i, out);
        case 'G': return ScanGroup(b, i, out);
        case 'i': return Simple(TStreamCommand::ckIdent, out);
        case 'e': return Simple(TStreamCommand::ckIdentClear, out);
        default: return {};
        }
    });
}

std::vector<TStreamCommand> ScanStatusStream(std::span<const std::uint8_t> aDatagram)
{
    return Scan(aDatagram, [](const TBytes& b, std::size_t i, std::vector<TStreamCommand>& out) -> TStep {
        switch (b.At(i)) {
        // Commands found before '@' are kept; nothing after it is read.
        case '@': return {true, 0};
        case 'A': return ScanApp(b, i, out);
        case 'p': return ScanLight(b, i, out);
        case 'G': return ScanGroup(b, i, out);
        case 'g': return Simple(TStreamCommand::ckStart, out);
        case 's': return Simple(TStreamCommand::ckStop, out);
        case 'i': return Simple(TStreamCommand::ckIdent, out);
        case 'e': return Simple(TStreamCommand::ckIdentClear, out);
        case 't': {
            // Example: "t12:30" needs bytes 2 to 6; Advance 5 moves the next i to 7.
            if (i + 5 > b.Length())
                return {true, 0};
            TStreamCommand c;
            c.Kind = TStreamCommand::ckTime;
            c.Text = b.Text(i + 1, 5);
            out.push_back(c);
            return {false, 5};
        }
        case 'T': {
            if (i + 1 > b.Length())
                return {true, 0};
            const std::uint8_t letter = b.At(i + 1);
            if (letter == 'M' || letter == 'T' || letter == 'A' || letter == 'N') {
                TStreamCommand c;
                c.Kind = TStreamCommand::ckPhase;
                c.Letter = static_cast<char>(letter);
                out.push_back(c);
            }
            return {false, 1};
        }
        case 'f': {
            if (i + 1 > b.Length())
                return {true, 0};
            const std::uint8_t digit = b.At(i + 1);
            if (digit >= '0' && digit <= '8') {
                TStreamCommand c;
                c.Kind = TStreamCommand::ckSpeed;
                c.Value = digit - '0';
                out.push_back(c);
            }
            return {false, 1};
        }
        case 'w': {
            if (i + 2 > b.Length())
                return {true, 0};
            // Channel and value are raw bytes, not digits: channel byte 0 drops the command, but
            // both bytes are still skipped.
            const int kanal = b.At(i + 1);
            if (kanal >= 1) {
                TStreamCommand c;
                c.Kind = TStreamCommand::ckChannel;
                c.Kanal = kanal;
                c.Value = b.At(i + 2);
                out.push_back(c);
            }
            return {false, 2};
        }
        default: return {};
        }
    });
}

std::string AppHelloText(std::string_view aMyIP, std::string_view aName)
{
    std::string s = "A1";
    s.append(aMyIP);
    s.push_back('|');
    s.append(aName);
    return s;
}

std::string AppFeatureText(bool aRaum, bool aWolken, bool aRegen, bool aUnwetter)
{
    std::string s = "AS";
    for (const bool b : {aRaum, aWolken, aRegen, aUnwetter})
        s.push_back(b ? '1' : '0');
    return s;
}

std::vector<std::string> AppGroupListTexts(const std::vector<TAppGroup>& aGroups, std::string_view aSkip1,
                                           std::string_view aSkip2)
{
    // Checked after each group, so a text is cut only once it exceeds 1000 characters and may
    // overrun that by one group's length.
    constexpr std::size_t kChunk = 1000;
    std::vector<std::string> texts;
    std::string text = "A2|";
    for (const TAppGroup& g : aGroups) {
        if (g.Beschreibung != aSkip1 && g.Beschreibung != aSkip2) {
            text += g.Beschreibung;
            text += '|';
            text += g.On ? '1' : '0';
            text += '|';
        }
        if (text.size() > kChunk) {
            texts.push_back(text);
            text = "A2|";
        }
    }
    // Size 3 is the bare "A2|", so the last text is sent only when a group follows it; an empty
    // group list gives no texts.
    if (text.size() >= 4)
        texts.push_back(text);
    return texts;
}

std::string AppTimeText(std::string_view aHHMM) { return "At|" + std::string(aHHMM.substr(0, 5)); }

std::string AppGroupStatusText(std::string_view aName, bool aOn)
{
    return "As|" + std::string(aName) + "|" + (aOn ? "1" : "0");
}

} // namespace kv
