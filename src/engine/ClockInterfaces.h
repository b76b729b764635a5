#pragma once
// What the model clock talks to. The clock engine is plain C++ and calls these from the clock
// thread; the Qt part of the engine supplies implementations that carry each call to the main
// thread where the object behind it lives (weather, Devo driver, DCC output, main window).
// Tests supply recording doubles.

#include "engine/ModelTime.h"
#include "platform/Tick.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kv {

class TLicht;

// Options of a room-light phase start (a set: bits 1, 2, 4, 8).
enum TRaumStartOption : std::uint8_t {
    rsoIgnoreLastPhase = 1,
    rsoInitLicht = 2,
    rsoTestMode = 4,
    rsoExtras = 8,
};
using TRaumStartOptionen = std::uint8_t;

// The weather program: implemented by the weather subsystem, which lives on the main thread.
class IWeatherControl {
public:
    virtual ~IWeatherControl() = default;
    // Start clouds / rain; each answers the real tick at which the event ends.
    virtual Tick WolkenStart() = 0;
    virtual Tick RegenStart() = 0;
    virtual void UnwetterStart() = 0;
    // The room-light program of a day phase.
    virtual void MorgenStart(TRaumStartOptionen aOptions) = 0;
    virtual void TagStart(TRaumStartOptionen aOptions) = 0;
    virtual void AbendStart(TRaumStartOptionen aOptions) = 0;
    virtual void NachtStart(TRaumStartOptionen aOptions) = 0;
    // Clouds, rain or a thunderstorm are active (rumble alone does not count).
    virtual bool GetWetterAktiv() = 0;
    // Stops clouds, rain and the thunderstorm (the clock ends).
    virtual void StopSounds() = 0;
};

// The Devo interface's stored program, which runs the Devo lights on their own through the night.
class IDevoStandalone {
public:
    virtual ~IDevoStandalone() = default;
    virtual void StartStandalone() = 0;
    virtual void StopStandalone() = 0;
};

// The DCC output, which hands the model time to the DCC generator.
class IGeneratorTime {
public:
    virtual ~IGeneratorTime() = default;
    // aZeit: the model time as a day fraction.
    virtual void SetTime(double aZeit) = 0;
};

// What the clock shows: the main window's time, phase and speed, the external clock, and the
// companion app's view of the groups.
class IClockDisplay {
public:
    virtual ~IClockDisplay() = default;
    virtual void ShowTime(int aNowTime) = 0;                     // every tick
    virtual void ShowPhase(TTagesphase aPhase, int aFaktor) = 0; // the phase changed
    virtual void ShowSpeed(int aFaktor) = 0;                     // a phase change changed the speed
    // At every phase change, after any speed change: the main window keeps the clock's speed
    // index (its FaktorZeit) for later time commands.
    virtual void SetFaktorZeit(int aFaktor) = 0;
    // To an external clock: aHoursMinutes = hours x 65536 + minutes, aFaktor = 65536 + speed index.
    virtual void UhrSetTime(std::uint32_t aHoursMinutes, std::uint32_t aFaktor) = 0;
    // A group was switched by command (also when nothing changed). Called on the commanding
    // thread, not on the clock thread.
    virtual void GroupSwitched(const std::string& aName, bool aAktiv) = 0;
};

// Lights the clock wants switched, found under one run list's lock.
struct TSwitchBatch {
    std::vector<TLicht*> On;
    std::vector<TLicht*> Off;
    // RunListGeneration() when the lights were collected; a batch whose generation is no longer
    // current may point at destroyed lights and is dropped.
    std::uint64_t Generation = 0;
    bool Empty() const { return On.empty() && Off.empty(); }
};

// Has the main thread switch a batch of lights and waits for it (or gives up when the clock is
// asked to stop).
class ILightSwitcher {
public:
    virtual ~ILightSwitcher() = default;
    virtual void Switch(TSwitchBatch aBatch) = 0;
};

// The queue worker (main thread): SetOn for every light of aBatch.On in order, then SetOff for
// every light of aBatch.Off. A batch that a reload of the run lists made stale is dropped
// whole; an exception raised by one light is swallowed and the next light follows. Answers
// whether the batch was carried out.
bool SyncLichtOnOffListe(const TSwitchBatch& aBatch);

} // namespace kv
