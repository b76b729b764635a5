#pragma once
// The storm effects of the weather: rain, rumble, thunder claps, three kinds of lightning and the
// storm program, with the sounds they share and the threads that run them.
//
// The weather thread calls the effects (IStormEffects) from its own thread, remote commands from
// the main thread; the storm program calls them from its thread. Every thread started here is owned here: a rain that fades out, a rumble
// finishing its pause and lightnings that overlap are kept until they end, and the destructor
// ends every one of them at once (no wait is sat out) and joins it. What the effects send out
// goes through IStormOutput, which must outlive this object.

#include "weather/EffectWait.h"
#include "weather/SoundEngine.h"
#include "weather/StormControl.h"
#include "weather/StormOutput.h"
#include "weather/StormThreads.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace kv {

class TStormEffects final : public IStormEffects {
public:
    // aEngine may be null (every effect then runs silently); aSleep replaces the timed waits of
    // every effect thread (tests).
    TStormEffects(IStormOutput& aOut, ISoundEngine* aEngine, EffectSleep aSleep = {});
    ~TStormEffects() override;
    TStormEffects(const TStormEffects&) = delete;
    TStormEffects& operator=(const TStormEffects&) = delete;

    // Rain ("kvr2.bpl", a new sound each time), only with pmRegenSound. A rain still going when
    // a new one starts fades out beside it.
    void StartRegen(bool aImGewitter) override;
    // Asks the rain to fade out (in 20 ms steps with aSofort, which also clears the weather
    // state in the status bar).
    void StopRegen(bool aSofort) override;
    // The rumble ("kvd23.bpl") at aVol percent, only with pmUnwetterSound; sets GrollenFlag.
    void StartGrollen(int aVol) override;
    // The rumble ends after its current pause; clears GrollenFlag.
    void StopGrollen() override;
    // Thunder claps ("kvd10.bpl" ... "kvd17.bpl"), only with pmUnwetterSound.
    void StartGewitter() override;
    void StopGewitter() override;
    // One lightning each: kind 1 ("kvg2.bpl"), kind 2 ("kvg3.bpl"), room lightning ("kvg1.bpl").
    void SetBlitz1() override;
    void SetBlitz2() override;
    void SetBlitzRaum() override;
    // The rumble runs (the weather thread's GrollenFlag).
    bool GrollenFlag() const override { return grollenFlag_; }

    // Starts a new storm program (one still running is ended first) and answers the number of
    // its run, under which it reports its start and end (IStormOutput::SyncSetFlag).
    std::uint64_t StartWetter();
    void StartUnwetterProgramm() override { StartWetter(); }
    // Ends the storm program: thunder, rain (at once) and rumble stop, the program skips what is
    // left and posts state 0. Returns once the program's thread has ended (at once: its waits
    // end with the request). Harmless when none runs.
    void Beenden();
    void BeendenUnwetterProgramm() override { Beenden(); }
    // From StartWetter until that run has ended.
    bool UnwetterProgrammLaeuft() const override { return laufFlag_.Value() != 0; }

    // Lightning threads that still run (finished ones are let go first).
    std::size_t BlitzThreads();

private:
    struct Run;

    void StartRun(std::vector<std::unique_ptr<Run>>& aListe, std::unique_ptr<IEffectBody> aBody, const char* aName);
    void Reap();       // with mutex_ held
    void WeckeRegen(); // wakes the current rain's thread; with mutex_ held
    void Luftzug(std::uint64_t aRegenLauf, bool aEin);

    IStormOutput& out_;
    ISoundEngine* const engine_;
    const EffectSleep sleep_;

    // The sounds loaded once; the threads below use them, so they are declared first.
    std::unique_ptr<ISound3D> Grollen;
    std::unique_ptr<ISound3D> BlitzRaum;
    std::unique_ptr<ISound> Blitz1, Blitz2;
    std::array<std::unique_ptr<ISound>, 8> DonnerSatz;
    std::mutex sound3D_; // calls on the positional sounds, which several threads drive

    std::atomic<bool> grollenFlag_{false};

    // Flags, sounds and threads of the effects; never held while the storm program is joined.
    mutable std::mutex mutex_;
    bool flgRegen = false, flgGrollen = false, flgGewitter = false;
    TRegen* RegenThread = nullptr; // the current rain's body (in regen_), null once stopped
    TGrollen* GrollenThread = nullptr;
    std::vector<std::unique_ptr<Run>> regen_;    // the current rain last; earlier ones fade out
    std::vector<std::unique_ptr<Run>> grollen_;  // at most one
    std::vector<std::unique_ptr<Run>> gewitter_; // at most one
    std::vector<std::unique_ptr<Run>> blitze_;

    // Only the newest rain switches the air draught.
    std::mutex luftzugMutex_;
    std::uint64_t regenLauf_ = 0;

    // What the storm program sends out: to out_, and its start and end to laufFlag_ as well.
    class ProgrammOutput;
    StormRunFlag laufFlag_;
    std::unique_ptr<ProgrammOutput> programmOut_;

    // The storm program; its thread takes mutex_, so it is joined under this lock only.
    std::mutex wetterMutex_;
    std::uint64_t wetterLauf_ = 0;
    std::unique_ptr<Run> wetter_;
};

} // namespace kv
