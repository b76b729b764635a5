#pragma once
// The bodies of the storm effect threads: rain, rumble, thunder claps, the two lightnings with a
// plain thunder, the room lightning with a thunder placed in the room, and the storm program
// that chains them into one thunderstorm. TStormEffects owns the threads that run them; tests run
// a body on their own thread against a settable clock.
//
// Every wait goes through the IEffectWait the body is run with, every chance through Random in
// the order the effect draws it. A sound pointer may be null (no engine, or the file did not
// load): the effect then runs silently, and the lightnings still flash.

#include "lights/SoundInterface.h"
#include "weather/EffectWait.h"
#include "weather/SoundEngine.h"
#include "weather/StormControl.h"
#include "weather/StormOutput.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

namespace kv {

// Switches the air draught on or off when it is configured: a draught channel, some weather
// enabled, a room-light interface chosen (the output itself skips the write without a room light).
void SetLuftzug(IStormOutput& aOut, bool aEin);

// Rain: fades its looping sound in over 16 s, rains until asked to stop, fades out again. The air
// draught of plain rain blows only at full volume, that of a thunderstorm's rain all along.
class TRegen final : public IEffectBody {
public:
    // Sets the volume to 0 and starts the sound looping. aLuftzug switches the draught.
    TRegen(std::unique_ptr<ISound> aRegen, bool aImGewitter, std::function<void(bool aEin)> aLuftzug);
    void Execute(IEffectWait& aWait) override;
    // Asks the rain to end (the owner then wakes the thread); aSofort makes the fades go in
    // 20 ms steps instead of 200 ms. A fade-in under way is finished first.
    void Beenden(bool aSofort);
    bool EndeVerlangt() const { return flgEnde; }

private:
    bool Fade(IEffectWait& aWait, int aVon, int aBis);

    std::unique_ptr<ISound> Regen;
    const bool ImGewitter;
    std::function<void(bool)> luftzug_;
    std::atomic<bool> flgEnde{false};
    std::atomic<bool> flgSofort{false};
};

// The distant rumble: plays once at a new place around the room every 10 to 14 s. Beenden lets
// the current pause run out before the thread ends (the owner's stop ends it at once).
class TGrollen final : public IEffectBody {
public:
    // Sets the sound's volume to aVol percent. a3D guards the calls on the positional sound,
    // which other threads drive too.
    TGrollen(ISound3D* aGrollen, ISoundEngine* aEngine, std::mutex& a3D, int aVol);
    void Execute(IEffectWait& aWait) override;
    void Beenden() { beendet_ = true; }

private:
    ISound3D* Grollen;
    ISoundEngine* Engine;
    std::mutex& mutex3D_;
    std::atomic<bool> beendet_{false};
};

// Thunder claps: a strong clap (3, 5 or 7), a pause of 6 to 12 s, any clap, a pause, ...; never
// the same clap twice in a row. Ends when its thread is stopped; a clap just played is stopped.
class TGewitter final : public IEffectBody {
public:
    explicit TGewitter(const std::array<ISound*, 8>& aDonner) : Donner(aDonner) {}
    void Execute(IEffectWait& aWait) override;

private:
    std::array<ISound*, 8> Donner;
};

// Lightning of kind 1 or 2: room flash, storm lights on for BlitzDauer ms, the thunder
// StartDonner ms after the flash began (only with pmUnwetterSound), then 5 s of quiet.
class TBlitz final : public IEffectBody {
public:
    TBlitz(int aBlitzDauer, int aStartDonner, ISound* aSound, IStormOutput& aOut)
        : BlitzDauer(aBlitzDauer), StartDonner(aStartDonner), Sound(aSound), out_(aOut)
    {}
    void Execute(IEffectWait& aWait) override;

private:
    void Donner();

    const int BlitzDauer;
    const int StartDonner;
    ISound* Sound;
    IStormOutput& out_;
};

// Room lightning: room flash, storm lights for 1 s, then a thunder placed 2 to 5 away in each
// axis, the later the farther (300 ms per unit of distance).
class TBlitzRaum final : public IEffectBody {
public:
    TBlitzRaum(ISound3D* aSound, ISoundEngine* aEngine, std::mutex& a3D, IStormOutput& aOut)
        : Sound(aSound), Engine(aEngine), mutex3D_(a3D), out_(aOut)
    {}
    void Execute(IEffectWait& aWait) override;

private:
    ISound3D* Sound;
    ISoundEngine* Engine;
    std::mutex& mutex3D_;
    IStormOutput& out_;
};

// The storm program: rumble, rain, thunder claps, a phase of near lightnings, and back again,
// with the weather states 1, 2, 3, 4, 2, 1, 0 in the status bar. Asked to stop, it stops thunder,
// rain (at once) and rumble, skips what is left and ends with state 0 and its flag reset.
class TWetter final : public IEffectBody {
public:
    // Starts and stops the effects through aSteps; its own program methods are not used.
    TWetter(IStormEffects& aSteps, IStormOutput& aOut, std::uint64_t aLauf) : steps_(aSteps), out_(aOut), lauf_(aLauf)
    {}
    void Execute(IEffectWait& aWait) override;
    std::uint64_t Lauf() const { return lauf_; }

private:
    // MakeDelay(aMin, aMax) seconds; false when the program was asked to stop.
    bool Warten(IEffectWait& aWait, int aMin, int aMax);
    // True once a stop was requested; the first time it stops thunder, rain and rumble.
    bool Beendet(IEffectWait& aWait);

    IStormEffects& steps_;
    IStormOutput& out_;
    const std::uint64_t lauf_;
    bool gestoppt_ = false;
};

} // namespace kv
