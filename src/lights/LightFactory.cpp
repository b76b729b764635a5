/*
 * Builds the light object for a type code, and the caller owns the result. One switch maps each
 * code to its effect class. The sound-point code gives a plain TLicht marked as a sound point, and
 * codes 38, 39 and 46 pass the output system to their constructors. Any code that is not listed
 * falls through to a plain TLicht. The fairground codes and the sign codes each share one class,
 * which is set up right after construction with a program number or a chaser group.
 */
#include "lights/LightFactory.h"

#include "lights/ChaserLights.h"
#include "lights/DevoOnlyLights.h"
#include "lights/EffectsDimmed.h"
#include "lights/EffectsEmergency.h"
#include "lights/EffectsSimple.h"
#include "lights/RoadRailSkyLights.h"
#include "lights/SceneLights.h"
#include "lights/TrafficLights.h"

namespace kv {

std::unique_ptr<TLicht> CreateLicht(TLichtSystem aSystem, int aTyp)
{
    switch (aTyp) {
    // The sound point has no effect class of its own: this flag alone turns the plain light into a
    // sound point.
    case kTypSoundpunkt: {
        auto sound = std::make_unique<TLicht>();
        sound->SoundPunkt = true;
        return sound;
    }
    case 6: return std::make_unique<TLichtFunktion>();
    // Simple effects, emergency, running and construction lights, dimmed lamps.
    case 1: return std::make_unique<TLichtNeon>();
    case 2: return std::make_unique<TLichtHaus>();
    case 3: return std::make_unique<TLichtBlink>();
    case 4: return std::make_unique<TLichtLauf>();
    case 5: return std::make_unique<TLichtDim>();
    case 7: return std::make_unique<TLichtEinsatz>();
    case 8: return std::make_unique<TLichtEinsatzBlitz>();
    case 9: return std::make_unique<TLichtBlitz>();
    case 10: return std::make_unique<TLichtBaustelle>();
    case 11: return std::make_unique<TLichtSchweiss>();
    case 12: return std::make_unique<TLichtFeuer>();
    case 13: return std::make_unique<TLichtGas>();
    case 14: return std::make_unique<TLichtHochdruck>();
    case 15: return std::make_unique<TLichtScheinwerfer>();
    case 16: return std::make_unique<TLichtZufall>();
    case 40: return std::make_unique<TLichtBaustellenAnhaenger>();
    case 41: return std::make_unique<TLichtFunkturm>();
    case 42: return std::make_unique<TLichtSchornstein>();
    case 50: return std::make_unique<TLichtTelefonzelle>();
    case 76: return std::make_unique<TLichtEinsatzFront>();
    case 77: return std::make_unique<TLichtFahrrad>();
    case 78: return std::make_unique<TLichtEinsatzRundum>();
    case 81: return std::make_unique<TLichtEinsatzFront2>();
    // Road, rail and sky effects, pulse outputs.
    case 44: return std::make_unique<TLichtAutoblinker>();
    case 45: return std::make_unique<TLichtBahnuebergang>();
    // This constructor receives the output system, as do those of codes 38 and 39; no other
    // factory case passes it.
    case 46: return std::make_unique<TLichtUnwetter>(aSystem);
    case 47: return std::make_unique<TLichtFeuerwerk1>();
    case 48: return std::make_unique<TLichtFeuerwerk2>();
    case 49: return std::make_unique<TLichtFeuerwerk3>();
    case 70: return std::make_unique<TLichtRelais>();
    case 71: return std::make_unique<TLichtImpuls>();
    // Each effect family adds its codes here.
    // ---- Effects II: traffic lights, scenes, Devo-only effects, fairground and signs ----
    // Traffic lights
    case 36: return std::make_unique<TLichtAmpelSchlaf>();
    case 37: return std::make_unique<TLichtAmpelKreuzung>();
    case 43: return std::make_unique<TLichtAmpelEinfach>();
    case 75: return std::make_unique<TLichtAmpelBaustelle>();
    // Scene effects
    case 38: return std::make_unique<TLichtStellwerk>(aSystem);
    case 39: return std::make_unique<TLichtFernseher>(aSystem);
    case 51: return std::make_unique<TLichtZigarre>();
    case 52: return std::make_unique<TLichtZimmer>();
    case 53: return std::make_unique<TLichtFlur>();
    // Devo-only effects
    case 72: return std::make_unique<TLichtSolarium>();
    case 73: return std::make_unique<TLichtErotik>();
    case 79: return std::make_unique<TLichtStrasseNeon>();
    case 80: return std::make_unique<TLichtStrasseGas>();
    // Fairground rides and advertising signs: a program, a group or the random group
    case 17:
    case 18:
    case 19:
    case 20:
    case 21:
    case 22:
    case 23:
    case 24:
    case 25:
    case 27:
    case 28:
    case 29:
    case 30:
    case 31: {
        auto kirmes = std::make_unique<TLichtKirmes>();
        // Codes 17..25 become programs 1..9 with no group (20 gives program 4). Codes 27..30 run
        // program 1 with group 1..4 (28 gives group 2), and 31 runs the random group.
        if (aTyp <= 25)
            kirmes->SetKirmes(aTyp - 16, 0);
        else
            kirmes->SetKirmes(1, aTyp == 31 ? kChaserRandom : aTyp - 26);
        return kirmes;
    }
    case 54:
    case 55:
    case 56:
    case 57:
    case 58:
    case 59:
    case 60:
    case 61:
    case 62:
    case 63:
    case 64:
    case 65:
    case 66:
    case 67:
    case 68:
    case 69: {
        auto reklame = std::make_unique<TLichtReklame>();
        // Codes 54..61 become sign programs 1..8 (57 gives program 4). Codes 62..68 run program 1
        // with group 1..7 (65 gives group 4), and 69 runs the random group.
        if (aTyp <= 61)
            reklame->SetReklame(aTyp - 53, 0);
        else
            reklame->SetReklame(1, aTyp == 69 ? kChaserRandom : aTyp - 61);
        return reklame;
    }
    // ---- end of effects II ----
    default: return std::make_unique<TLicht>();
    }
}

} // namespace kv
