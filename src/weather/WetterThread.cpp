/*
 * Runs the room light and the weather of the day programs. Phase starts (dawn, day, dusk, night)
 * send colour runs or fixed levels to the DMX output and may start a TZusatzThread, which switches
 * a fog or starry-sky channel on for a while and off again. Weather starts and stops keep the
 * cloud, rain and thunder flags and end times, pass the sound effects to links_.Storm and post
 * status codes. A low-priority loop wakes every kLoopPauseMs to end rain and clouds when their
 * time is up, and during the day it dims the room light for clouds and brightens it again
 * afterwards.
 */
#include "weather/WetterThread.h"

#include "lights/Licht.h"
#include "platform/Random.h"
#include "platform/Rounding.h"
#include "roomlight/RaumOut.h"
#include "settings/ProgramSettings.h"
#include "weather/StormControl.h"

#include <algorithm>
#include <array>
#include <atomic>

namespace kv {

namespace {

// A remote start replaces the random cloud or rain duration with this fixed end.
constexpr Tick kRemoteDauerMs = 600000; // clouds and rain started by remote command: ten minutes
// Caps the RGB fades: each step moves every channel at most one level, so a fade covers at most
// 151 levels and 151 dim pauses.
constexpr int kMaxDimSteps = 151;

// One room-light colour and the settings that describe it.
struct TColourSettings {
    TColor Farbe;
    const Setting<bool>& Hat;
    const Setting<int>& Kanal;
    const Setting<int>& Max; // the day level
    const TColourSteps& StufenMorgen;
    const SharedText& MatrixMorgen;
    const TColourSteps& StufenAbend;
    const SharedText& MatrixAbend;
    bool NurRGB; // green takes part only with one RGB lamp

    // A colour takes part only when it is configured and has a channel above 0. Green, the only
    // entry with NurRGB set, also needs an RGB lamp.
    bool Teilnahme() const { return Hat && Kanal > 0 && (!NurRGB || pmRaumRGB); }
};

// White, red, green, blue: the order in which the programs start their colours.
const std::array<TColourSettings, 4>& Colours()
{
    // A function-local static, built once on first use and holding references to the settings
    // objects, not copies of their values.
    static const std::array<TColourSettings, 4> colours{{
        {clWhite, pmRaumHatWs, pmRaumWeiss, pmWeissMax, pmWeissStufenMorgen, pmWeissMatrixMorgen, pmWeissStufenAbend,
         pmWeissMatrixAbend, false},
        {clRed, pmRaumHatRt, pmRaumRot, pmRotMax, pmRotStufenMorgen, pmRotMatrixMorgen, pmRotStufenAbend,
         pmRotMatrixAbend, false},
        {clGreen, pmRaumHatGn, pmRaumGruen, pmGruenMax, pmGruenStufenMorgen, pmGruenMatrixMorgen,
         pmGruenStufenAbend, pmGruenMatrixAbend, true},
        {clBlue, pmRaumHatBl, pmRaumBlau, pmBlauMax, pmBlauStufenMorgen, pmBlauMatrixMorgen, pmBlauStufenAbend,
         pmBlauMatrixAbend, false},
    }};
    return colours;
}

bool AnyWeather() { return pmWolken || pmRegen || pmUnwetter; }

} // namespace

// wsKeins and any unknown code give an empty text.
const char* WetterStatusText(int aCode) noexcept
{
    switch (aCode) {
    case wsGrollen: return "Grollen";
    case wsRegen: return "Regen";
    case wsGewitter: return "Gewitter";
    case wsNahesGewitter: return "Nahes Gewitter";
    case wsWolken: return "Wolken";
    case wsNahblitz: return "Nahblitz";
    default: return "";
    }
}

// ---- TZusatzThread ------------------------------------------------------------------------------

TZusatzThread::TZusatzThread(unsigned aStartPause, unsigned aDauer, int aAddr, int aWert, TRaumOut* aDMX,
                             WeatherSleep aSleep)
    : StartPause(aStartPause), Dauer(aDauer), Addr(aAddr), Wert(aWert), DMX_(aDMX), sleep_(std::move(aSleep))
{
    // The body runs once: it waits StartPause ms, sets the channel to Wert, waits Dauer ms and
    // sets it to 0. A stop seen after either wait skips the rest, so a run stopped midway leaves
    // the channel switched on. With no address or no room-light type it does nothing at all.
    thread_.Start(
        [this](OwnedThread& t) {
            if (Addr <= 0 || pmRaumTyp == 0)
                return;
            Sleep(StartPause);
            if (t.StopRequested())
                return;
            if (DMX_ != nullptr)
                DMX_->SetKanal(Addr, Wert);
            Sleep(Dauer);
            if (t.StopRequested())
                return;
            if (DMX_ != nullptr)
                DMX_->SetKanal(Addr, 0);
        },
        ThreadPriority::Lowest, "Zusatzkanal");
}

TZusatzThread::~TZusatzThread() { Beenden(); }

void TZusatzThread::Beenden() { thread_.Stop(); }

// An injected sleep, used for tests, replaces the thread's own wait.
void TZusatzThread::Sleep(unsigned aMs)
{
    if (sleep_)
        sleep_(std::chrono::milliseconds(aMs));
    else
        thread_.SleepFor(std::chrono::milliseconds(aMs));
}

// ---- TWetterThread ------------------------------------------------------------------------------

TWetterThread::TWetterThread(TWeatherLinks aLinks) : links_(std::move(aLinks)) {}

// The loop and the effects are stopped first; only then are the extra-channel threads dropped,
// under the mutex that guards their slots.
TWetterThread::~TWetterThread()
{
    Stop();
    std::lock_guard lock(extrasMutex_);
    nebel_.reset();
    sternenhimmel_.reset();
}

void TWetterThread::SetSleep(WeatherSleep aSleep) { sleep_ = std::move(aSleep); }

// A second call while the loop runs does nothing.
void TWetterThread::Start()
{
    if (thread_.Running())
        return;
    thread_.Start([this](OwnedThread& t) { Loop(t); }, ThreadPriority::Lowest, "Wetter");
}

void TWetterThread::Stop()
{
    thread_.Stop();
    EndEffects();
}

bool TWetterThread::RoomLight() const { return pmRaumTyp != 0 && links_.DMX != nullptr; }

void TWetterThread::Post(int aCode) const
{
    if (links_.PostStatus)
        links_.PostStatus(aCode);
}

// ---- phase programs -----------------------------------------------------------------------------

void TWetterThread::DaemmerungStart(bool aMorgen, double& aMsek)
{
    // Dawn runs from pmMorgen to pmTag and dusk from pmAbend to pmNacht, each at its own clock
    // speed. aMsek returns the duration in ms so MorgenStart can time the fog from it.
    const int z = aMorgen ? BerechneSekunden(pmMorgenDauer, pmMorgen, pmTag)
                          : BerechneSekunden(pmAbendDauer, pmAbend, pmNacht);
    aMsek = (z + Random(3)) * 1000.0;
    for (const TColourSettings& c : Colours()) {
        if (!c.Teilnahme())
            continue;
        const TAnteile anteile = GetAnteilMatrixProzent((aMorgen ? c.MatrixMorgen : c.MatrixAbend).Get());
        TLauf lauf{};
        if (!StufenToLauf((aMorgen ? c.StufenMorgen : c.StufenAbend).Get(), lauf, anteile, aMsek))
            continue;
        // With an RGB lamp the colour is driven through the RGB sequence; otherwise through the
        // plain one.
        if (pmRaumRGB)
            links_.DMX->DoFarbSequenzRGB(c.Farbe, 0, lauf);
        else
            links_.DMX->DoFarbSequenz(c.Farbe, 0, lauf);
    }
}

void TWetterThread::MorgenStart(TRaumStartOptionen aOptions)
{
    // The test flag is taken before any check, so it changes even when no room light is
    // configured.
    TestMode_ = (aOptions & rsoTestMode) != 0;
    if (pmRaumTyp == 0)
        return;
    LastPhase_ = rpMorgen;
    if (links_.DMX == nullptr)
        return;
    double msek = 0;
    DaemmerungStart(true, msek);
    // The fog starts 500 to 1499 ms into the dawn and lasts about half of it, less a random part
    // of up to a twentieth.
    if ((aOptions & rsoExtras) != 0 && pmAddrNebel > 0 && AnyWeather() && Random(3) == 2) {
        const unsigned pause = 500 + static_cast<unsigned>(Random(1000));
        const std::int64_t dauer = Round(msek / 2) - Random(static_cast<int>(Round(msek / 20)));
        StartZusatz(nebel_, pause, static_cast<unsigned>(std::max<std::int64_t>(dauer, 0)), pmAddrNebel,
                    pmStufeNebel);
    }
}

void TWetterThread::AbendStart(TRaumStartOptionen aOptions)
{
    TestMode_ = (aOptions & rsoTestMode) != 0;
    if (pmRaumTyp == 0)
        return;
    LastPhase_ = rpAbend;
    if (links_.DMX == nullptr)
        return;
    double msek = 0;
    DaemmerungStart(false, msek);
}

void TWetterThread::SetLevels(bool aMorgen)
{
    if (links_.DMX == nullptr)
        return;
    for (const TColourSettings& c : Colours())
        if (c.Teilnahme())
            links_.DMX->SetKanal(c.Kanal, (aMorgen ? c.StufenMorgen : c.StufenAbend).Get()[4]);
}

void TWetterThread::TagStart(TRaumStartOptionen aOptions)
{
    TestMode_ = (aOptions & rsoTestMode) != 0;
    if (pmRaumTyp == 0)
        return;
    // Levels are set only with rsoInitLicht, and only on a phase change or with
    // rsoIgnoreLastPhase. A repeated TagStart therefore leaves the light as it is.
    if ((LastPhase_ != rpTag || (aOptions & rsoIgnoreLastPhase) != 0) && (aOptions & rsoInitLicht) != 0)
        SetLevels(true);
    LastPhase_ = rpTag;
}

void TWetterThread::NachtStart(TRaumStartOptionen aOptions)
{
    TestMode_ = (aOptions & rsoTestMode) != 0;
    if (pmRaumTyp == 0)
        return;
    // The night's length in ms, from pmNacht to the next pmMorgen, which the starry-sky timing
    // below is based on.
    const double d = BerechneSekunden(pmNachtDauer, pmNacht, pmMorgen) * 1000.0;
    if ((LastPhase_ != rpNacht || (aOptions & rsoIgnoreLastPhase) != 0) && (aOptions & rsoInitLicht) != 0)
        SetLevels(false);
    if ((aOptions & rsoExtras) != 0 && pmAddrSternenhimmel > 0 && (pmWolken || pmRegen) && links_.DMX != nullptr &&
        Random(3) != 2) {
        // The starry sky starts after a quarter of the night plus up to 3 s, and stays on for half
        // the night plus a random number of twentieths of it.
        const auto pause = static_cast<unsigned>(Round(Random(3000) + d / 4));
        const auto dauer = static_cast<unsigned>(Round(Random(10) * d / 20 + d / 2));
        StartZusatz(sternenhimmel_, pause, dauer, pmAddrSternenhimmel, pmStufeSternenhimmel);
    }
    LastPhase_ = rpNacht;
}

void TWetterThread::PhaseStart(double aZeit, TRaumStartOptionen aOptions)
{
    // The phase is worked out from the time of day with the phase starts in the settings.
    switch (GetAktuellePhaseAdjusted(aZeit)) {
    case rpMorgen: MorgenStart(aOptions); break;
    case rpTag: TagStart(aOptions); break;
    case rpAbend: AbendStart(aOptions); break;
    case rpNacht: NachtStart(aOptions); break;
    case rpNichts: break;
    }
}

void TWetterThread::StartZusatz(std::unique_ptr<TZusatzThread>& aSlot, unsigned aPause, unsigned aDauer, int aAddr,
                                int aWert)
{
    // A new run replaces the last one: ending it first means its later switch-off can never cut
    // the new run's time short.
    std::unique_ptr<TZusatzThread> old;
    {
        // The old run is taken out of its slot under the lock but ended outside it, so callers of
        // NebelThread or SternenhimmelThread are not held up while it finishes.
        std::lock_guard lock(extrasMutex_);
        old = std::move(aSlot);
    }
    old.reset();
    auto thread = std::make_unique<TZusatzThread>(aPause, aDauer, aAddr, aWert, links_.DMX, sleep_);
    std::lock_guard lock(extrasMutex_);
    aSlot = std::move(thread);
}

const TZusatzThread* TWetterThread::NebelThread() const
{
    // The pointer stays valid only until the next StartZusatz for the same slot or the destruction
    // of this object.
    std::lock_guard lock(extrasMutex_);
    return nebel_.get();
}

const TZusatzThread* TWetterThread::SternenhimmelThread() const
{
    std::lock_guard lock(extrasMutex_);
    return sternenhimmel_.get();
}

// ---- weather ------------------------------------------------------------------------------------

Tick TWetterThread::WolkenDauerTicks() const
{
    const int min = pmWolkenDauerMin;
    const int max = pmWolkenDauerMax;
    // Settings with min above max give 30 s, and a negative result is taken as 0. Example: min 60,
    // max 120 gives 60 plus Random(60) seconds.
    const int sekunden = min > max ? 30 : min + Random(max - min);
    return static_cast<Tick>(std::max(sekunden, 0)) * 1000;
}

Tick TWetterThread::WolkenStart()
{
    // Clouds already running are restarted with a new duration, not extended.
    if (WolkenFlag_)
        WolkenStop();
    WolkenFlag_ = true;
    WolkenZeit_ = GetTickCount() + WolkenDauerTicks();
    Post(wsWolken);
    return WolkenZeit_;
}

void TWetterThread::WolkenStop()
{
    WolkenFlag_ = false;
    WolkenZeit_ = 0;
}

void TWetterThread::WolkenStartRemote()
{
    // Without the sound engine a remote start does nothing at all, not even a status post.
    if (!EngineFlag)
        return;
    WolkenStart();
    WolkenZeit_ = GetTickCount() + kRemoteDauerMs;
}

Tick TWetterThread::RegenStart()
{
    if (!EngineFlag)
        return 0;
    if (links_.Storm != nullptr) {
        // Running rain is stopped at once before it is started again.
        if (RegenFlag_)
            links_.Storm->StopRegen(true);
        links_.Storm->StartRegen(false);
    }
    RegenFlag_ = true;
    RegenZeit_ = GetTickCount() + WolkenDauerTicks();
    Post(wsRegen);
    return RegenZeit_;
}

void TWetterThread::RegenStartRemote()
{
    if (!EngineFlag)
        return;
    RegenStart();
    RegenZeit_ = GetTickCount() + kRemoteDauerMs;
}

void TWetterThread::RegenStop(bool aSofort)
{
    if (EngineFlag && RegenFlag_ && links_.Storm != nullptr)
        links_.Storm->StopRegen(aSofort);
    // The flag and end time are cleared even without the engine or a storm object, so the loop
    // stops watching the rain.
    RegenFlag_ = false;
    RegenZeit_ = 0;
}

void TWetterThread::UnwetterStart()
{
    if (links_.Storm != nullptr)
        links_.Storm->StartUnwetterProgramm(); // a running program is ended first
    GewitterFlag_ = true;
}

void TWetterThread::UnwetterStop()
{
    if (GewitterFlag_ && links_.Storm != nullptr)
        links_.Storm->BeendenUnwetterProgramm();
    GewitterFlag_ = false;
}

void TWetterThread::UnwetterStartGrollenRemote()
{
    if (links_.Storm != nullptr) {
        // A running storm program is ended first, so its own rumble does not play alongside the
        // remote one.
        if (GewitterFlag_ && links_.Storm->UnwetterProgrammLaeuft())
            links_.Storm->BeendenUnwetterProgramm();
        links_.Storm->StartGrollen(100);
    }
    GewitterFlag_ = true;
    Post(wsGrollen);
}

// The remote stops end what a remote start began as well as a storm program's rumble or thunder:
// the weather-off commands rely on them to silence every weather effect.
void TWetterThread::UnwetterStopGrollenRemote()
{
    // GewitterFlag_ stays set, so a later UnwetterStop or UnwetterStopRemote still reaches the
    // storm effects.
    if (GewitterFlag_ && links_.Storm != nullptr)
        links_.Storm->StopGrollen();
}

void TWetterThread::UnwetterStartRemote()
{
    if (links_.Storm != nullptr)
        links_.Storm->StartGewitter();
    GewitterFlag_ = true;
    Post(wsGewitter);
}

void TWetterThread::UnwetterStopRemote()
{
    if (GewitterFlag_ && links_.Storm != nullptr)
        links_.Storm->StopGewitter();
    GewitterFlag_ = false;
}

void TWetterThread::UnwetterStartNahblitzRemote()
{
    int variante = 0;
    // Redrawn until it differs from the previous kind, so the same lightning never comes twice in
    // a row.
    do
        variante = Random(3);
    while (variante == BlitzAlt_);
    BlitzAlt_ = variante;
    if (links_.Storm != nullptr) {
        if (variante == 0)
            links_.Storm->SetBlitz1();
        else if (variante == 1)
            links_.Storm->SetBlitz2();
        else
            links_.Storm->SetBlitzRaum();
    }
    Post(wsNahblitz);
}

void TWetterThread::NebelSchalten(bool aOn)
{
    // Manual switching needs the same conditions as the automatic fog, plus a room light with an
    // output.
    if (pmAddrNebel > 0 && AnyWeather() && RoomLight())
        links_.DMX->SetKanal(pmAddrNebel, aOn ? pmStufeNebel.Load() : 0);
}

void TWetterThread::SternenhimmelSchalten(bool aOn)
{
    if (pmAddrSternenhimmel > 0 && (pmWolken || pmRegen) && RoomLight())
        links_.DMX->SetKanal(pmAddrSternenhimmel, aOn ? pmStufeSternenhimmel.Load() : 0);
}

bool TWetterThread::GetWetterAktiv() { return WolkenFlag_ || RegenFlag_ || GewitterFlag_; }

// Unlike StopSounds, this calls the storm object directly: rain is stopped at once, rumble only
// when it runs, and the room-light output is halted as well.
void TWetterThread::AllesStop()
{
    if (WolkenFlag_)
        WolkenStop();
    if (links_.Storm != nullptr) {
        if (GewitterFlag_)
            links_.Storm->StopGewitter();
        if (RegenFlag_)
            links_.Storm->StopRegen(true);
        if (links_.Storm->GrollenFlag())
            links_.Storm->StopGrollen();
    }
    if (links_.DMX != nullptr)
        links_.DMX->Anhalten();
}

void TWetterThread::StopSounds()
{
    if (WolkenFlag_)
        WolkenStop();
    if (RegenFlag_)
        RegenStop(true);
    if (GewitterFlag_)
        UnwetterStop();
}

// Does nothing without the sound engine. Unlike StopSounds, it also stops rumble that a remote
// command or a storm program left running.
void TWetterThread::EndEffects()
{
    if (!EngineFlag)
        return;
    if (WolkenFlag_)
        WolkenStop();
    if (RegenFlag_)
        RegenStop(true);
    if (links_.Storm != nullptr && links_.Storm->GrollenFlag())
        links_.Storm->StopGrollen();
    if (GewitterFlag_)
        UnwetterStop();
}

// ---- the periodic loop --------------------------------------------------------------------------

void TWetterThread::Loop(OwnedThread& aThread)
{
    // Cleared so that clouds already flagged when the loop starts are dimmed on the first daytime
    // pass.
    wolkenVorher_ = false;
    while (true) {
        // Sleeps before checking the stop request, so the first pass runs one pause after the
        // start.
        if (sleep_)
            sleep_(std::chrono::milliseconds(kLoopPauseMs));
        else
            aThread.SleepFor(std::chrono::milliseconds(kLoopPauseMs));
        if (aThread.StopRequested())
            break;
        Durchlauf();
        // A test program of the room-light editor runs beside this loop: the loop keeps watching
        // the ends of clouds and rain.
    }
}

void TWetterThread::Durchlauf()
{
    // Rain is ended whatever the phase, once the tick count passes its end time.
    if (RegenFlag_ && GetTickCount() > RegenZeit_) {
        RegenStop(false);
        Post(wsKeins);
    }
    const TTagesphase phase = links_.AktuellePhase ? links_.AktuellePhase() : tpNichts;
    // Clouds are handled only in the day phase: dimmed on the first pass that sees them, and
    // brightened and cleared once their time is up.
    if (WolkenFlag_ && phase == tpTag) {
        if (GetTickCount() > WolkenZeit_) {
            if (RoomLight())
                Aufhellen();
            WolkenStop();
            Post(wsKeins);
        } else if (!wolkenVorher_ && RoomLight()) {
            Abdunkeln();
        }
    }
    // Tracks the flag in every phase, so clouds that began at night count as already seen and are
    // never dimmed when day comes.
    wolkenVorher_ = WolkenFlag_;
}

bool TWetterThread::DimSleep()
{
    if (sleep_)
        sleep_(std::chrono::milliseconds(kDimStepMs));
    else
        thread_.SleepFor(std::chrono::milliseconds(kDimStepMs));
    // False when a stop was requested, which makes every fade end where it is.
    return !thread_.StopRequested();
}

void TWetterThread::Abdunkeln()
{
    TRaumOut& dmx = *links_.DMX;
    if (pmRaumRGB) {
        // A white day level of 0 gives no ratio to dim by: the clouds leave the light as it is.
        const int weissMax = pmWeissMax;
        // Example: white day level 200 and cloud level 100 give f = 0.5, so a red day level of 150
        // fades to 75. The fade starts from the day levels, not from what the lamp shows now.
        const double f = weissMax > 0 ? static_cast<double>(pmWeissWolkenMin) / weissMax : 1.0;
        const std::array<int, 4> kanal{pmRaumWeiss, pmRaumRot, pmRaumGruen, pmRaumBlau};
        std::array<int, 4> wert{weissMax, pmRotMax, pmGruenMax, pmBlauMax};
        std::array<int, 4> ziel{};
        for (std::size_t i = 0; i < 4; ++i)
            ziel[i] = static_cast<int>(Round(wert[i] * f));
        for (int step = 0; step < kMaxDimSteps; ++step) {
            bool fertig = true;
            for (std::size_t i = 0; i < 4; ++i) {
                if (wert[i] > ziel[i])
                    --wert[i];
                fertig = fertig && wert[i] <= ziel[i];
                // A colour without a channel is still counted down, so the fade ends at the same
                // step, but nothing is written for it.
                if (kanal[i] >= 1)
                    dmx.SetKanal(kanal[i], wert[i]);
            }
            if (!DimSleep() || fertig)
                return;
        }
        return;
    }
    // Without RGB, only white steps down one level per pause, from just below the day level to the
    // cloud level.
    for (int w = pmWeissMax - 1; w >= pmWeissWolkenMin; --w) {
        if (pmRaumWeiss >= 1)
            dmx.SetKanal(pmRaumWeiss, w);
        if (!DimSleep())
            return;
    }
}

void TWetterThread::Aufhellen()
{
    TRaumOut& dmx = *links_.DMX;
    if (pmRaumRGB) {
        const std::array<int, 4> kanal{pmRaumWeiss, pmRaumRot, pmRaumGruen, pmRaumBlau};
        const std::array<int, 4> ziel{pmWeissMax, pmRotMax, pmGruenMax, pmBlauMax};
        std::array<int, 4> wert{};
        // Starts from what each channel shows now and climbs one level per pause towards the day
        // levels.
        for (std::size_t i = 0; i < 4; ++i)
            wert[i] = dmx.GetKanal(kanal[i]);
        for (int step = 0; step < kMaxDimSteps; ++step) {
            bool fertig = true;
            for (std::size_t i = 0; i < 4; ++i) {
                if (wert[i] < ziel[i])
                    ++wert[i];
                fertig = fertig && wert[i] >= ziel[i];
                if (kanal[i] >= 1)
                    dmx.SetKanal(kanal[i], wert[i]);
            }
            if (!DimSleep() || fertig)
                return;
        }
        return;
    }
    // From the level the lamp has now: clouds that came at night were never dimmed, and starting
    // from the cloud level would first drop the lamp.
    const int von = pmRaumWeiss >= 1 ? dmx.GetKanal(pmRaumWeiss) : pmWeissWolkenMin.Load();
    // Each pause raises white by one level until it reaches pmWeissMax. A lamp already at or above
    // the day level is not changed.
    for (int w = von + 1; w <= pmWeissMax; ++w) {
        if (pmRaumWeiss >= 1)
            dmx.SetKanal(pmRaumWeiss, w);
        if (!DimSleep())
            return;
    }
}

} // namespace kv
