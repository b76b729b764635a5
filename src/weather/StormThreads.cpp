/*
 * Runs the bodies of the storm effect threads. Rain fades a sound in and out and switches the
 * draught. Rumble and thunder replay sounds at random positions or indices with random pauses,
 * lightnings post flash commands and time their thunder, and TWetter chains all of them into one
 * storm. Every body waits only through IEffectWait: a false Sleep or WaitForWake means a stop was
 * requested, and the body then returns early, stopping a sound it holds. Positional sounds are
 * touched only under the shared 3-D mutex, together with the engine commit.
 */
#include "weather/StormThreads.h"

#include "platform/Random.h"
#include "platform/Rounding.h"
#include "platform/Tick.h"
#include "settings/ProgramSettings.h"

#include <cmath>

namespace kv {
namespace {

// Befehl(4) is 4 << 16 = 262144.
constexpr std::uint32_t Befehl(std::uint16_t aBefehl) { return std::uint32_t{aBefehl} << 16; }

// The storm flash lights on, and the other program's room form told so.
void BlitzlichterEin(IStormOutput& aOut)
{
    aOut.PostKorvell(Befehl(kKorvellBlitzlichter), 1);
    aOut.PostRaumForm();
}

// A whole number -5..5 other than aAlt.
int NeueStelle(int aAlt)
{
    int v = 0;
    do {
        v = Random(11) - 5;
    } while (v == aAlt);
    return v;
}

// A whole number -5..5 outside -1..1.
int FerneStelle()
{
    int v = 0;
    do {
        v = Random(11) - 5;
    } while (v >= -1 && v <= 1);
    return v;
}

} // namespace

void SetLuftzug(IStormOutput& aOut, bool aEin)
{
    const int kanal = pmAddrLuftzug;
    // The draught is written only when a channel is set, a weather effect is on and a room type is
    // chosen; off writes 0.
    if (kanal > 0 && (pmWolken || pmRegen || pmUnwetter) && pmRaumTyp != 0)
        aOut.SetRaumKanal(kanal, aEin ? static_cast<int>(pmStufeLuftzug) : 0);
}

// ---- rain ----------------------------------------------------------------------------------------

TRegen::TRegen(std::unique_ptr<ISound> aRegen, bool aImGewitter, std::function<void(bool aEin)> aLuftzug)
    : Regen(std::move(aRegen)), ImGewitter(aImGewitter), luftzug_(std::move(aLuftzug))
{
    // The rain starts playing silent; only Execute's fade makes it heard.
    if (Regen) {
        Regen->SetVolume(0);
        Regen->Play(true);
    }
}

void TRegen::Beenden(bool aSofort)
{
    // Fade reads flgSofort at each step, so it also speeds up a fade-out already running.
    flgSofort = aSofort;
    flgEnde = true;
}

bool TRegen::Fade(IEffectWait& aWait, int aVon, int aBis)
{
    const int schritt = aVon <= aBis ? 1 : -1;
    // One volume unit per step, sleeping before each: 20 to 99 is 80 steps, about 16 s at 200 ms
    // or 1.6 s at 20 ms. On a stop the volume stays where it was.
    for (int v = aVon;; v += schritt) {
        if (!aWait.Sleep(flgSofort ? 20 : 200))
            return false;
        if (Regen)
            Regen->SetVolume(v);
        if (v == aBis)
            return true;
    }
}

void TRegen::Execute(IEffectWait& aWait)
{
    bool weiter = true;
    // In a storm the draught goes on at once and off only after the fade-out; alone it waits for
    // full volume and goes off before fading.
    if (ImGewitter)
        luftzug_(true);
    weiter = Fade(aWait, 20, 99);
    if (weiter && !ImGewitter)
        luftzug_(true);
    while (weiter && !flgEnde)
        weiter = aWait.WaitForWake();
    if (weiter) {
        if (!ImGewitter)
            luftzug_(false);
        weiter = Fade(aWait, 99, 20);
    }
    if (weiter && ImGewitter)
        luftzug_(false);
    // The sound is stopped on every way out, including a stop request.
    if (Regen) {
        Regen->Stop();
        Regen.reset();
    }
}

// ---- rumble --------------------------------------------------------------------------------------

TGrollen::TGrollen(ISound3D* aGrollen, ISoundEngine* aEngine, std::mutex& a3D, int aVol)
    : Grollen(aGrollen), Engine(aEngine), mutex3D_(a3D)
{
    if (Grollen) {
        std::lock_guard lock(mutex3D_);
        Grollen->SetVolume(static_cast<float>(aVol) / 100.0f);
    }
}

void TGrollen::Execute(IEffectWait& aWait)
{
    int x = 0;
    int z = 0;
    do {
        // x and z start at 0, so the first position lies off both axes, and every later one
        // differs from the last on each axis.
        x = NeueStelle(x);
        z = NeueStelle(z);
        {
            std::lock_guard lock(mutex3D_);
            if (Grollen)
                Grollen->Update(static_cast<float>(x), 0.0f, static_cast<float>(z), 0.0f, 0.0f, 0.0f);
            // Position, commit and play share one lock, so the new position is heard before the
            // clap starts.
            if (Engine)
                Engine->UpdateSettings();
            if (Grollen)
                Grollen->PlayOnce();
        }
        // A stop request ends the pause at once; beendet_ alone is only checked after the pause.
        if (!aWait.Sleep(10000 + std::int64_t{Random(5)} * 1000))
            break;
    } while (!beendet_);
    if (Grollen) {
        std::lock_guard lock(mutex3D_);
        Grollen->Stop();
    }
}

// ---- thunder claps -------------------------------------------------------------------------------

void TGewitter::Execute(IEffectWait& aWait)
{
    static constexpr std::array<int, 3> kStark{3, 5, 7};
    int alt = -1;
    for (bool stark = true;; stark = !stark) {
        int i = 0;
        do {
            // Strong claps 3, 5 and 7 alternate with any of the 8, and the same clap never plays
            // twice in a row.
            i = stark ? kStark[static_cast<std::size_t>(Random(3))] : Random(8);
        } while (i == alt);
        alt = i;
        ISound* donner = Donner[static_cast<std::size_t>(i)];
        if (donner)
            donner->Play(false);
        if (!aWait.Sleep((6 + std::int64_t{Random(7)}) * 1000)) {
            if (donner)
                donner->Stop();
            return;
        }
    }
}

// ---- lightning kinds 1 and 2 ---------------------------------------------------------------------

void TBlitz::Donner()
{
    // The setting is read at play time, so switching it off silences later thunder.
    if (Sound && pmUnwetterSound)
        Sound->Play(false);
}

void TBlitz::Execute(IEffectWait& aWait)
{
    out_.PostKorvell(Befehl(kKorvellRaumBlitz), 0);
    BlitzlichterEin(out_);
    // E.g. BlitzDauer 800 and StartDonner 1100: the lights go off at 800 ms and the thunder
    // follows 300 ms later.
    if (BlitzDauer < StartDonner) {
        if (!aWait.Sleep(BlitzDauer))
            return;
        out_.PostKorvell(Befehl(kKorvellBlitzlichter), 0);
        if (!aWait.Sleep(StartDonner - BlitzDauer))
            return;
        Donner();
    } else {
        if (!aWait.Sleep(StartDonner))
            return;
        Donner();
        if (!aWait.Sleep(BlitzDauer - StartDonner))
            return;
        out_.PostKorvell(Befehl(kKorvellBlitzlichter), 0);
    }
    // The closing wait keeps the run in blitze_ for 5 s after the thunder, so BlitzThreads still
    // counts it.
    aWait.Sleep(5000);
}

// ---- room lightning ------------------------------------------------------------------------------

void TBlitzRaum::Execute(IEffectWait& aWait)
{
    if (Sound) {
        std::lock_guard lock(mutex3D_);
        // The room lightnings share one sound, so a clap still playing is cut before the new
        // flash.
        Sound->Stop();
    }
    out_.PostKorvell(Befehl(kKorvellRaumBlitz), 0);
    BlitzlichterEin(out_);
    if (!aWait.Sleep(1000))
        return;
    out_.PostKorvell(Befehl(kKorvellBlitzlichter), 0);
    const int x = FerneStelle();
    const int z = FerneStelle();
    {
        std::lock_guard lock(mutex3D_);
        if (Sound)
            Sound->Update(static_cast<float>(x), 0.0f, static_cast<float>(z), 0.0f, 0.0f, 0.0f);
        if (Engine)
            Engine->UpdateSettings();
    }
    // Distance times 300 ms: x 3, z -4 gives 5 and 1500 ms. FerneStelle keeps each axis at 2 or
    // more, so the shortest delay is about 849 ms.
    if (!aWait.Sleep(Round(std::sqrt(static_cast<double>(x * x + z * z)) * 300.0)))
        return;
    if (Sound) {
        std::lock_guard lock(mutex3D_);
        Sound->PlayOnce();
    }
    aWait.Sleep(5000);
}

// ---- the storm program ---------------------------------------------------------------------------

bool TWetter::Beendet(IEffectWait& aWait)
{
    if (!aWait.StopRequested())
        return false;
    // gestoppt_ makes the stop of thunder, rain and rumble happen once, however often Beendet is
    // asked.
    if (!gestoppt_) {
        gestoppt_ = true;
        steps_.StopGewitter();
        steps_.StopRegen(true);
        steps_.StopGrollen();
    }
    return true;
}

bool TWetter::Warten(IEffectWait& aWait, int aMin, int aMax)
{
    const std::int64_t ms = (aMin + std::int64_t{Random(aMax - aMin + 1)}) * 1000;
    // Sleep's result is ignored; Beendet's check of the stop request decides.
    aWait.Sleep(ms);
    return !Beendet(aWait);
}

void TWetter::Execute(IEffectWait& aWait)
{
    // StartWetter already set the local flag; this tells the owner.
    out_.SyncSetFlag(lauf_);

    out_.PostKVMenu(1);
    steps_.StartGrollen(85);
    Warten(aWait, 20, 40);
    if (steps_.GrollenFlag())
        steps_.StopGrollen();

    if (!Beendet(aWait)) {
        out_.PostKVMenu(2);
        steps_.StartRegen(true);
        Warten(aWait, 20, 40);
    }

    if (!Beendet(aWait)) {
        out_.PostKVMenu(3);
        steps_.StartGewitter();
        Warten(aWait, 30, 50);
    }

    if (!Beendet(aWait)) {
        // Near lightnings, never two of a kind in a row. A stop ends the phase at once: the
        // waits then end without waiting, and the phase would otherwise fire in a busy loop.
        out_.PostKVMenu(4);
        // The phase lasts dauer ms by the tick count, checked only after each wait.
        const Tick dauer = (20 + static_cast<Tick>(Random(11))) * 1000;
        const Tick start = GetTickCount();
        int alt = 0;
        do {
            int art = 0;
            do {
                art = 1 + Random(3);
            } while (art == alt);
            alt = art;
            switch (art) {
            case 1: steps_.SetBlitz1(); break;
            case 2: steps_.SetBlitz2(); break;
            default: steps_.SetBlitzRaum(); break;
            }
            if (!Warten(aWait, 3, 10))
                break;
        } while (GetTickCount() - start < dauer);
        // Claps stop at the end of the phase, also after a break on a stop.
        steps_.StopGewitter();
    }

    if (!Beendet(aWait)) {
        out_.PostKVMenu(2);
        Warten(aWait, 30, 50);
    }

    if (!Beendet(aWait)) {
        out_.PostKVMenu(1);
        steps_.StartGrollen(85);
    }

    // Rain fades out on every path. After a stop, Beendet already ended it at once.
    steps_.StopRegen(false);

    if (!Beendet(aWait)) {
        Warten(aWait, 3, 20);
        steps_.StopGrollen();
    }

    // Weather state 0 and the flag reset are sent on every path.
    out_.PostKVMenu(0);
    out_.SyncResetFlag(lauf_);
}

} // namespace kv
