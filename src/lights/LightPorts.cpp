/*
 * Derives an effect's output span and its named effect group from fixed tables keyed by type code.
 */
#include "lights/LightPorts.h"

#include "lights/LightTypes.h"

namespace kv {

int GetPorts(int aTyp, int aPort)
{
    int extra = 0;
    switch (aTyp) {
    case 40: case 45: case 47: case 48: case 49: case 70:
        extra = 1;
        break;
    case 38: case 39: case 46:
        extra = 2;
        break;
    case 4: case 78:
        extra = 3;
        break;
    case 10: case 36: case 43:
        extra = 4;
        break;
    case 75:
        extra = 5;
        break;
    case 37:
        extra = 9;
        break;
    default:
        // These ranges apply only to codes without a case of their own. Codes 54..69 add three
        // outputs and 17..31 add seven, so GetPorts(20, 5) is 12.
        if (aTyp >= 54 && aTyp <= 69)
            extra = 3;
        else if (aTyp >= 17 && aTyp <= 31)
            extra = 7;
        break;
    }
    return aPort + extra;
}

int GetTypTyp(int aTyp)
{
    int result = 0;
    // The break leaves only the inner loop, so later groups are still searched and the last match
    // wins: code 3 sits in groups 0, 3 and 5 and gives 5. A code that is not found also gives 0,
    // the same value as group 0.
    for (int g = 0; g < kLichterGrpCount; ++g)
        for (int i = 1; i <= LichterGrpMenge[g] && i < 21; ++i)
            if (LichterTyp[g][i] == aTyp) {
                result = g;
                break;
            }
    return result;
}

} // namespace kv
