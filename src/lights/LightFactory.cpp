#include "lights/LightFactory.h"

namespace kv {

std::unique_ptr<TLicht> CreateLicht([[maybe_unused]] TLichtSystem aSystem, int aTyp)
{
    switch (aTyp) {
    case kTypSoundpunkt: {
        auto sound = std::make_unique<TLicht>();
        sound->SoundPunkt = true;
        return sound;
    }
    case 6: return std::make_unique<TLichtFunktion>();
    // Each effect family adds its codes here.
    default: return std::make_unique<TLicht>();
    }
}

} // namespace kv
