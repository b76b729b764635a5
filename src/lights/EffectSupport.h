#pragma once
// Small helpers shared by the effect classes: deadlines on the effect clock, the sound files that
// ship with the program, and the sound handle an output thread may play and stop.

#include "lights/Licht.h"
#include "lights/SoundInterface.h"
#include "platform/Tick.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

namespace kv {

// The tick `aMs` milliseconds after `aFrom`. A negative span (a setting out of its range) counts
// as no wait instead of wrapping into a deadline that would never come.
constexpr Tick TickAfter(Tick aFrom, std::int64_t aMs) noexcept
{
    return aMs > 0 ? aFrom + static_cast<Tick>(aMs) : aFrom;
}

// Every RGB calculator starts here: a point that is neither on nor starting nor going out shows
// black and computes nothing else (answers true then).
inline bool DarkWhileOff(TLicht& aLicht) noexcept
{
    if (aLicht.stLight || aLicht.stInit || aLicht.stExit)
        return false;
    aLicht.RGB = RGB0;
    return true;
}

// Where the effects' own sound files ("kvkk.bpl", ...) are found: the folder set by the program
// at start, else the folder of the running executable. Main thread.
void SetEffectSoundFolder(const std::string& aFolder);
std::string EffectSoundPath(const char* aFile);

// Loads an effect's sound file into `aSound` unless a sound is loaded already, so switching on
// again reuses it. A missing engine or an unreadable file leaves `aSound` empty (the effect
// runs silently). Main thread only: never call it from a calculator.
void LoadEffectSound(std::unique_ptr<ISound>& aSound, const char* aFile);

// The loaded sound as the output threads see it. The main thread publishes it after loading;
// calculators only play and stop it (ISound is thread-safe) and never load. While the sound
// engine is off (EngineFlag clear) nothing is played, as for the light's own sound operations.
class CalculatorSound {
public:
    void Publish(ISound* aSound) noexcept { sound_.store(aSound, std::memory_order_release); }

    // Plays the sound (looping or once) and marks it running; false when none is loaded.
    bool Play(bool aLoop, Relaxed<bool>& aSoundRun) noexcept
    {
        ISound* s = sound_.load(std::memory_order_acquire);
        if (s == nullptr || !EngineFlag)
            return false;
        s->Play(aLoop);
        aSoundRun = true;
        return true;
    }

    // Stops the sound when it runs.
    void Stop(Relaxed<bool>& aSoundRun) noexcept
    {
        ISound* s = sound_.load(std::memory_order_acquire);
        if (s == nullptr || !EngineFlag || !aSoundRun)
            return;
        s->Stop();
        aSoundRun = false;
    }

private:
    std::atomic<ISound*> sound_{nullptr};
};

} // namespace kv
