/*
 * Owns the storm effects' threads and the sounds they share. Each Start or Set call loads its
 * sound on first use, builds an effect body and hands it to a Run kept in a per-kind list under
 * mutex_. Finished rain and lightning runs are dropped lazily by Reap on the next start, while
 * rumble and thunder runs are replaced by clearing their list. The storm program runs apart under
 * wetterMutex_, and its output passes through ProgrammOutput so that its start and end also set
 * laufFlag_. Destruction ends the program first, then takes every run out under the lock and stops
 * them outside it.
 */
#include "weather/StormEffects.h"

#include "lights/EffectSupport.h"
#include "settings/ProgramSettings.h"

#include <algorithm>
#include <cstdio>

namespace kv {
namespace {

// A sound that cannot be loaded leaves its effect silent.
std::unique_ptr<ISound> LadeSound(ISoundEngine* aEngine, const char* aDatei)
{
    if (aEngine == nullptr)
        return nullptr;
    // Any exception from the path lookup or the load is swallowed; every effect checks its sound
    // for null.
    try {
        return aEngine->Load(EffectSoundPath(aDatei));
    } catch (...) {
        return nullptr;
    }
}

std::unique_ptr<ISound3D> LadeSound3D(ISoundEngine* aEngine, const char* aDatei)
{
    if (aEngine == nullptr)
        return nullptr;
    try {
        // The threads place positional sounds within 5 on each axis, at most about 7.07 from the
        // listener, so always inside this maximum distance of 10.
        return aEngine->Load3D(EffectSoundPath(aDatei), 8.0f, 10.0f, 20);
    } catch (...) {
        return nullptr;
    }
}

} // namespace

// One effect thread with its body; the thread is joined before the body goes.
struct TStormEffects::Run {
    // body is declared before runner, so the runner is built from a live body, and members being
    // destroyed in reverse, the runner goes before the body.
    Run(std::unique_ptr<IEffectBody> aBody, const EffectSleep& aSleep, const char* aName)
        : body(std::move(aBody)), runner(*body, aSleep, aName)
    {}
    std::unique_ptr<IEffectBody> body;
    EffectRunner runner;
};

class TStormEffects::ProgrammOutput final : public IStormOutput {
public:
    ProgrammOutput(IStormOutput& aOut, StormRunFlag& aFlag) : out_(aOut), flag_(aFlag) {}
    void PostKorvell(std::uint32_t aParam1, std::uint32_t aParam2) noexcept override
    {
        out_.PostKorvell(aParam1, aParam2);
    }
    void PostRaumForm() noexcept override { out_.PostRaumForm(); }
    void PostKVMenu(int aNummer) noexcept override { out_.PostKVMenu(aNummer); }
    // The local flag is updated before the owner is told, so UnwetterProgrammLaeuft already
    // reflects the run when the owner hears of it.
    void SyncSetFlag(std::uint64_t aLauf) noexcept override
    {
        flag_.Set(aLauf);
        out_.SyncSetFlag(aLauf);
    }
    void SyncResetFlag(std::uint64_t aLauf) noexcept override
    {
        flag_.Reset(aLauf);
        out_.SyncResetFlag(aLauf);
    }
    void SetRaumKanal(int aKanal, int aWert) noexcept override { out_.SetRaumKanal(aKanal, aWert); }

private:
    IStormOutput& out_;
    StormRunFlag& flag_;
};

TStormEffects::TStormEffects(IStormOutput& aOut, ISoundEngine* aEngine, EffectSleep aSleep)
    : out_(aOut), engine_(aEngine), sleep_(std::move(aSleep)),
      programmOut_(std::make_unique<ProgrammOutput>(aOut, laufFlag_))
{}

TStormEffects::~TStormEffects()
{
    Beenden(); // the storm program first: it still stops the effects below
    // The runs are moved out under mutex_ so that stopping and releasing them happens without
    // mutex_ held.
    std::vector<std::unique_ptr<Run>> alle;
    {
        std::lock_guard lock(mutex_);
        for (auto* liste : {&regen_, &grollen_, &gewitter_, &blitze_})
            for (auto& run : *liste)
                alle.push_back(std::move(run));
        regen_.clear();
        grollen_.clear();
        gewitter_.clear();
        blitze_.clear();
        RegenThread = nullptr;
        GrollenThread = nullptr;
    }
    for (auto& run : alle)
        run->runner.RequestStop(); // every wait ends at once; then each is joined
    // Every run is asked to stop before any is released, so all threads wind down together rather
    // than one after another.
    alle.clear();
}

void TStormEffects::StartRun(std::vector<std::unique_ptr<Run>>& aListe, std::unique_ptr<IEffectBody> aBody,
                             const char* aName)
{
    aListe.push_back(std::make_unique<Run>(std::move(aBody), sleep_, aName));
}

void TStormEffects::Reap()
{
    // A finished rain that is still the current one also clears RegenThread, so StartRegen and
    // StopRegen never reach a released body.
    std::erase_if(regen_, [this](const std::unique_ptr<Run>& r) {
        if (!r->runner.Finished())
            return false;
        if (r->body.get() == RegenThread)
            RegenThread = nullptr;
        return true;
    });
    std::erase_if(blitze_, [](const std::unique_ptr<Run>& r) { return r->runner.Finished(); });
}

void TStormEffects::WeckeRegen()
{
    for (auto& run : regen_)
        if (run->body.get() == RegenThread)
            run->runner.Wake();
}

void TStormEffects::Luftzug(std::uint64_t aRegenLauf, bool aEin)
{
    std::lock_guard lock(luftzugMutex_);
    // Each rain carries the run number it was built with. If rain 1 is fading and rain 2 has
    // raised regenLauf_ to 2, rain 1's Luftzug(1, false) is ignored and the draught stays on.
    if (aRegenLauf == regenLauf_)
        SetLuftzug(out_, aEin);
}

// ---- rain ----------------------------------------------------------------------------------------

void TStormEffects::StartRegen(bool aImGewitter)
{
    // With the setting off no thread starts and flgRegen keeps its value.
    if (!pmRegenSound)
        return;
    std::lock_guard lock(mutex_);
    Reap();
    // A rain already asked to end is not asked again; it just fades out on its own.
    if (RegenThread != nullptr && !RegenThread->EndeVerlangt()) {
        // A rain that was never stopped would loop on for good: it fades out beside the new one.
        RegenThread->Beenden(false);
        WeckeRegen();
    }
    flgRegen = true;
    std::uint64_t lauf = 0;
    {
        std::lock_guard draught(luftzugMutex_);
        // The number is raised before the new rain exists, so from here on the older rain's
        // draught calls are dropped.
        lauf = ++regenLauf_;
    }
    auto body = std::make_unique<TRegen>(LadeSound(engine_, "kvr2.bpl"), aImGewitter,
                                         [this, lauf](bool aEin) { Luftzug(lauf, aEin); });
    RegenThread = body.get();
    StartRun(regen_, std::move(body), "kvRegen");
}

void TStormEffects::StopRegen(bool aSofort)
{
    std::lock_guard lock(mutex_);
    // A rain started before the sound setting was switched off is still stopped.
    if (!pmRegenSound && !flgRegen)
        return;
    if (flgRegen && RegenThread != nullptr) {
        RegenThread->Beenden(aSofort);
        WeckeRegen();
    }
    // The weather state 0 is posted even when no rain was running.
    if (aSofort)
        out_.PostKVMenu(0);
    flgRegen = false;
}

// ---- rumble --------------------------------------------------------------------------------------

void TStormEffects::StartGrollen(int aVol)
{
    if (!pmUnwetterSound)
        return;
    std::lock_guard lock(mutex_);
    flgGrollen = true;
    // A failed load leaves Grollen null, so the next start tries again.
    if (!Grollen)
        Grollen = LadeSound3D(engine_, "kvd23.bpl");
    // A rumble still going (or finishing its pause) would drive the same sound: it ends first.
    grollen_.clear();
    // sound3D_ is shared with the room lightnings, which also place a positional sound and call
    // UpdateSettings.
    auto body = std::make_unique<TGrollen>(Grollen.get(), engine_, sound3D_, aVol);
    GrollenThread = body.get();
    StartRun(grollen_, std::move(body), "kvGrollen");
    grollenFlag_ = true;
}

void TStormEffects::StopGrollen()
{
    std::lock_guard lock(mutex_);
    if (!pmUnwetterSound && !flgGrollen)
        return;
    // The run is not removed here; it stays in grollen_ until the next StartGrollen clears the
    // list or destruction takes it.
    if (flgGrollen && GrollenThread != nullptr)
        GrollenThread->Beenden();
    grollenFlag_ = false;
    flgGrollen = false;
}

// ---- thunder claps -------------------------------------------------------------------------------

void TStormEffects::StartGewitter()
{
    if (!pmUnwetterSound)
        return;
    std::lock_guard lock(mutex_);
    flgGewitter = true;
    gewitter_.clear(); // claps still going end first
    std::array<ISound*, 8> donner{};
    for (std::size_t i = 0; i < DonnerSatz.size(); ++i) {
        if (!DonnerSatz[i]) {
            char datei[16];
            // The index gives kvd10 to kvd17, which fit the 16-byte buffer.
            std::snprintf(datei, sizeof datei, "kvd1%d.bpl", static_cast<int>(i));
            DonnerSatz[i] = LadeSound(engine_, datei);
        }
        // Entries that failed to load are passed as null; TGewitter skips them.
        donner[i] = DonnerSatz[i].get();
    }
    StartRun(gewitter_, std::make_unique<TGewitter>(donner), "kvGewitter");
}

void TStormEffects::StopGewitter()
{
    std::lock_guard lock(mutex_);
    if (flgGewitter)
        gewitter_.clear(); // ends the pause at once, stops the clap just played, joins
    flgGewitter = false;
}

// ---- lightning -----------------------------------------------------------------------------------

void TStormEffects::SetBlitz1()
{
    std::lock_guard lock(mutex_);
    // Finished lightnings are let go before each new one, while lightnings still running may
    // overlap.
    Reap();
    if (!Blitz1)
        Blitz1 = LadeSound(engine_, "kvg2.bpl");
    StartRun(blitze_, std::make_unique<TBlitz>(800, 1100, Blitz1.get(), out_), "kvBlitz1");
}

void TStormEffects::SetBlitz2()
{
    std::lock_guard lock(mutex_);
    Reap();
    if (!Blitz2)
        Blitz2 = LadeSound(engine_, "kvg3.bpl");
    StartRun(blitze_, std::make_unique<TBlitz>(1000, 700, Blitz2.get(), out_), "kvBlitz2");
}

void TStormEffects::SetBlitzRaum()
{
    std::lock_guard lock(mutex_);
    Reap();
    if (!BlitzRaum)
        BlitzRaum = LadeSound3D(engine_, "kvg1.bpl");
    StartRun(blitze_, std::make_unique<TBlitzRaum>(BlitzRaum.get(), engine_, sound3D_, out_), "kvBlitzRaum");
}

std::size_t TStormEffects::BlitzThreads()
{
    std::lock_guard lock(mutex_);
    Reap();
    return blitze_.size();
}

// ---- the storm program ---------------------------------------------------------------------------

std::uint64_t TStormEffects::StartWetter()
{
    std::lock_guard lock(wetterMutex_);
    wetter_.reset(); // a program still running ends first (its thread is joined)
    // Runs are numbered upwards, e.g. 1 then 2; a late SyncResetFlag(1) then leaves the flag set
    // by run 2 alone.
    const std::uint64_t lauf = ++wetterLauf_;
    laufFlag_.Set(lauf); // running from here, not only once the thread got going
    wetter_ = std::make_unique<Run>(std::make_unique<TWetter>(*this, *programmOut_, lauf), sleep_, "kvWetter");
    return lauf;
}

void TStormEffects::Beenden()
{
    std::lock_guard lock(wetterMutex_);
    // Releasing the Run ends the program thread; the lock keeps it from racing StartWetter.
    wetter_.reset();
}

} // namespace kv
