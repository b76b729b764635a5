/*
 * Runs the model clock on a thread of its own and carries everything the engine does back to the
 * main thread. Bridge implements each interface the engine drives. Display calls become signals
 * emitted on the clock thread. Switching waits on the main thread through main_. Weather queries
 * wait for an answer and have a fallback. Weather commands, the Devo program and the DCC time are
 * posted without waiting. Run steps the engine whenever a step is due or a command waits. One
 * clock lives in a function-local static that ZeitgeberStart replaces and ZeitgeberStop clears.
 */
#include "engine/Zeitgeber.h"

#include "platform/Tick.h"

#include <algorithm>
#include <chrono>

namespace kv {

// What the engine calls on the clock thread, carried to the main thread or out as signals.
class TZeitgeber::Bridge : public IClockDisplay,
                           public ILightSwitcher,
                           public IWeatherControl,
                           public IDevoStandalone,
                           public IGeneratorTime {
public:
    explicit Bridge(TZeitgeber& aOwner) : o_(aOwner) {}

    // ---- Display: queued signals ----
    void ShowTime(int aNowTime) override { emit o_.timeChanged(aNowTime); }
    void ShowPhase(TTagesphase aPhase, int) override { emit o_.phaseChanged(static_cast<int>(aPhase)); }
    void ShowSpeed(int aFaktor) override { emit o_.speedChanged(aFaktor); }
    void SetFaktorZeit(int aFaktor) override { emit o_.faktorZeitChanged(aFaktor); }
    void UhrSetTime(std::uint32_t aHoursMinutes, std::uint32_t aFaktor) override
    {
        emit o_.uhrSetTime(aHoursMinutes, aFaktor);
    }
    void GroupSwitched(const std::string& aName, bool aAktiv) override
    {
        emit o_.groupSwitched(QString::fromStdString(aName), aAktiv);
    }

    // ---- Switching: the main thread switches, the clock waits ----
    void Switch(TSwitchBatch aBatch) override
    {
        // The clock thread waits here until the main thread has switched the batch. CancelCheck is
        // passed so that this wait can end on a stop request.
        o_.main_.Call([batch = std::move(aBatch)] { SyncLichtOnOffListe(batch); }, CancelCheck());
    }

    // ---- Weather ----
    Tick WolkenStart() override
    {
        // Answers 0 when no weather object exists at the moment of the call, or when the call
        // yields no result.
        return Result<Tick>([](IWeatherControl& w) { return w.WolkenStart(); }, 0);
    }
    Tick RegenStart() override
    {
        return Result<Tick>([](IWeatherControl& w) { return w.RegenStart(); }, 0);
    }
    bool GetWetterAktiv() override
    {
        return Result<bool>([](IWeatherControl& w) { return w.GetWetterAktiv(); }, false);
    }
    void UnwetterStart() override
    {
        PostToWeather([](IWeatherControl& w) { w.UnwetterStart(); });
    }
    void MorgenStart(TRaumStartOptionen o) override
    {
        PostToWeather([o](IWeatherControl& w) { w.MorgenStart(o); });
    }
    void TagStart(TRaumStartOptionen o) override
    {
        PostToWeather([o](IWeatherControl& w) { w.TagStart(o); });
    }
    void AbendStart(TRaumStartOptionen o) override
    {
        PostToWeather([o](IWeatherControl& w) { w.AbendStart(o); });
    }
    void NachtStart(TRaumStartOptionen o) override
    {
        PostToWeather([o](IWeatherControl& w) { w.NachtStart(o); });
    }
    void StopSounds() override
    {
        PostToWeather([](IWeatherControl& w) { w.StopSounds(); });
    }

    // ---- Devo program and DCC time: nothing to wait for ----
    void StartStandalone() override
    {
        // The environment function is copied into the task and asked only when the main thread
        // runs it. An empty function or a nullptr answer skips the call.
        o_.main_.Post([f = o_.environment_.Devo] {
            if (IDevoStandalone* d = f ? f() : nullptr)
                d->StartStandalone();
        });
    }
    void StopStandalone() override
    {
        o_.main_.Post([f = o_.environment_.Devo] {
            if (IDevoStandalone* d = f ? f() : nullptr)
                d->StopStandalone();
        });
    }
    void SetTime(double aZeit) override
    {
        o_.main_.Post([f = o_.environment_.Generator, aZeit] {
            if (IGeneratorTime* g = f ? f() : nullptr)
                g->SetTime(aZeit);
        });
    }

private:
    std::function<bool()> CancelCheck() const
    {
        // Reads the clock thread's stop request each time it is called, so a main-thread wait that
        // began before Stop can see the stop.
        return [&thread = o_.thread_] { return thread.StopRequested(); };
    }

    template <class R, class Fn>
    R Result(Fn aFn, R aFallback)
    {
        // The function is captured by value, so the task holds no reference into this Bridge.
        auto f = o_.environment_.Wetter;
        const std::optional<R> r = o_.main_.CallFor<R>(
            [f, aFn, aFallback]() -> R {
                IWeatherControl* w = f ? f() : nullptr;
                return w != nullptr ? aFn(*w) : aFallback;
            },
            CancelCheck());
        // An empty optional, as when the wait ends without a result, also gives aFallback.
        return r.value_or(aFallback);
    }

    template <class Fn>
    void PostToWeather(Fn aFn)
    {
        o_.main_.Post([f = o_.environment_.Wetter, aFn] {
            if (IWeatherControl* w = f ? f() : nullptr)
                aFn(*w);
        });
    }

    TZeitgeber& o_;
};

TZeitgeber::TZeitgeber(double aStart, int aFaktor, const std::vector<TGroupRow>& aGroups,
                       TClockEnvironment aEnvironment, QObject* aParent)
    : QObject(aParent), environment_(std::move(aEnvironment)), main_(this), bridge_(std::make_unique<Bridge>(*this))
{
    TClockLinks links;
    links.Display = bridge_.get();
    links.Switcher = bridge_.get();
    // The engine gets a weather, Devo or generator link only when the environment has a function
    // for it, and nullptr otherwise.
    links.Wetter = environment_.Wetter ? bridge_.get() : nullptr;
    links.Devo = environment_.Devo ? bridge_.get() : nullptr;
    links.Generator = environment_.Generator ? bridge_.get() : nullptr;
    links.PushButtons = environment_.PushButtons;
    // The push-button map goes to the engine alone, and environment_ keeps no pointer to it.
    environment_.PushButtons = nullptr;
    engine_ = std::make_unique<TClockEngine>(aStart, aFaktor, aGroups, links);
    // Lets the engine cut the thread's sleep short when a command arrives, instead of waiting out
    // the slice in Run.
    engine_->SetWaker([this] { thread_.Wake(); });
}

TZeitgeber::~TZeitgeber() { Stop(); }

void TZeitgeber::Start()
{
    // Start does nothing while the thread runs, or once main_ no longer reports itself alive.
    if (thread_.Running() || !main_.Alive())
        return;
    thread_.Start([this](OwnedThread& t) { Run(t); }, ThreadPriority::Normal, "Zeitgeber");
}

void TZeitgeber::Stop()
{
    const bool wasRunning = thread_.Running();
    // main_ is ended before the join, so a clock step still running cannot queue more main-thread
    // work during it.
    main_.End(); // queued switching and weather calls are dropped from here on
    thread_.Stop();
    // Sounds stop only when this call ended a running thread. A second Stop, such as the
    // destructor's after ZeitgeberStop, does nothing more.
    if (!wasRunning)
        return;
    // The clock's weather sounds end with it (we are on the main thread).
    if (IWeatherControl* w = environment_.Wetter ? environment_.Wetter() : nullptr)
        w->StopSounds();
}

void TZeitgeber::Run(OwnedThread& aThread)
{
    engine_->Begin(GetTickCount());
    // The first step runs at once. Each Step answers the tick at which the next step is due.
    Tick due = engine_->Step(GetTickCount());
    while (!aThread.StopRequested()) {
        const Tick now = GetTickCount();
        if (now >= due || engine_->CommandWaiting()) {
            due = engine_->Step(now);
            continue;
        }
        // One-second slices at most, so a command that does not wake the thread is taken
        // within a second.
        aThread.SleepFor(std::chrono::milliseconds(std::min<Tick>(due - now, 1000)));
    }
}

// ---- The one running clock ----------------------------------------------------------------------

namespace {
std::unique_ptr<TZeitgeber>& RunningClock()
{
    static std::unique_ptr<TZeitgeber> clock;
    return clock;
}
} // namespace

TZeitgeber* Zeitgeber() { return RunningClock().get(); }

TZeitgeber* ZeitgeberStart(double aStart, int aFaktor, const std::vector<TGroupRow>& aGroups,
                           TClockEnvironment aEnvironment, const std::function<void(TZeitgeber&)>& aConnect)
{
    // The old clock is stopped and destroyed before the new one is built, so two clock threads
    // never run at once.
    ZeitgeberStop();
    RunningClock() = std::make_unique<TZeitgeber>(aStart, aFaktor, aGroups, std::move(aEnvironment));
    // Connecting before Start means the new thread emits no signal before its receivers are in
    // place.
    if (aConnect)
        aConnect(*RunningClock());
    RunningClock()->Start();
    return RunningClock().get();
}

void ZeitgeberStop()
{
    if (auto& z = RunningClock()) {
        z->Stop();
        z.reset();
    }
}

} // namespace kv
