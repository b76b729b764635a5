#pragma once
// The fireworks sound: every bang (StartEffekt) plays one of two bang sounds and keeps a crackle
// going, left and right, until Laufzeit ms after the last bang; then the crackle fades out and
// waits for the next bang. The main window creates it once and keeps it.

#include "lights/SoundInterface.h"
#include "platform/Relaxed.h"
#include "platform/Tick.h"
#include "weather/EffectWait.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>

namespace kv {

class TFeuerwerk final : public IEffectBody {
public:
    static constexpr int Laufzeit = 10000; // ms of crackle after the last bang (at least)
    static constexpr int fwVol = 10;       // the crackle plays this much below the firework volume

    // Loads the crackles (at pmVolumeFeuerwerk - fwVol) and the bangs; aEngine may be null (then
    // all is silent). aSleep replaces the thread's timed waits (tests).
    explicit TFeuerwerk(ISoundFactory* aEngine, EffectSleep aSleep = {});
    ~TFeuerwerk() override; // ends the thread at once and joins it
    TFeuerwerk(const TFeuerwerk&) = delete;
    TFeuerwerk& operator=(const TFeuerwerk&) = delete;

    // Starts the crackle thread (once).
    void Start();
    // One bang: plays the next bang sound and keeps the crackle going. Main thread.
    void StartEffekt();
    // Notes the time of a bang and wakes a crackle that waits.
    void Trigger();
    // The crackle has ended and waits for a bang.
    bool Fertig() const { return Fertig_; }

    // The crackle thread's body (tests run it on their own thread).
    void Execute(IEffectWait& aWait) override;

private:
    // Both crackles to aVolume (below 0 counts as silent).
    void SetKnistern(int aVolume);
    void StopKnistern();

    std::unique_ptr<ISound> FeuerLinks, FeuerRechts;
    std::array<std::unique_ptr<ISound>, 3> Sounds; // bangs at [1] and [2]
    Relaxed<int> SaveVolume{0};
    Relaxed<Tick> TriggerTime{0};
    Relaxed<bool> Fertig_{false};
    std::atomic<std::uint64_t> knalle_{0}; // bangs so far; a waiting crackle starts on a new one
    int Effekt = 1;                        // the next bang sound; main thread
    EffectSleep sleep_;
    std::unique_ptr<EffectRunner> runner_;
};

} // namespace kv
