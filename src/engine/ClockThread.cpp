/*
 * Runs the clock engine on its own thread and keeps the one running clock. A nested bridge object
 * implements every interface the engine calls. Display calls become queued signals. Light
 * switching and weather queries go to the main thread and are waited for, while the other weather,
 * Devo and generator calls are posted without waiting. The thread loop begins the engine, then
 * steps it whenever its answered tick is due or a command waits, sleeping at most a second in
 * between. Stop ends the main-thread session before joining, so a clock thread waiting on the main
 * thread gives up instead of blocking the join.
 */
#include "engine/ClockThread.h"

#include "platform/Tick.h"

#include <algorithm>
#include <chrono>

namespace kv {

// What the engine calls on the clock thread, carried to the main thread or out as signals.
class TZeitgeber::Bruecke : public IZeitgeberAnzeige,
                            public ILichtSchalter,
                            public IWetterSteuerung,
                            public IDevoAutark,
                            public IGeneratorZeit {
public:
    // The owner keeps the bridge in a unique_ptr, so the bridge does not outlive the owner it
    // refers to.
    explicit Bruecke(TZeitgeber& aOwner) : o_(aOwner) {}

    // ---- Display: queued signals ----
    void ZeitAnzeigen(int aNowTime) override { emit o_.timeChanged(aNowTime); }
    // The speed argument is not passed on; speed changes go out through SpeedAnzeigen.
    void PhaseAnzeigen(TTagesphase aPhase, int) override { emit o_.phaseChanged(static_cast<int>(aPhase)); }
    void SpeedAnzeigen(int aFaktor) override { emit o_.speedChanged(aFaktor); }
    void FaktorZeitSetzen(int aFaktor) override { emit o_.faktorZeitChanged(aFaktor); }
    void UhrSetTime(std::uint32_t aStundenMinuten, std::uint32_t aFaktor) override
    {
        emit o_.uhrSetTime(aStundenMinuten, aFaktor);
    }
    void GruppeGeschaltet(const std::string& aName, bool aAktiv) override
    {
        emit o_.groupSwitched(QString::fromStdString(aName), aAktiv);
    }

    // ---- Switching: the main thread switches, the clock waits ----
    void Schalten(TSchaltAuftrag aAuftrag) override
    {
        // Waits until the main thread has switched the batch, or gives up once the clock thread is
        // asked to stop or the session ends; the batch is moved into the queued lambda, so it
        // lives until the lambda runs.
        o_.main_.Call([auftrag = std::move(aAuftrag)] { SyncLichtOnOffListe(auftrag); }, Abbruch());
    }

    // ---- Weather ----
    Tick WolkenStart() override
    {
        // A result is needed, so this waits; 0 comes back when no weather subsystem exists or the
        // wait was given up.
        return Ergebnis<Tick>([](IWetterSteuerung& w) { return w.WolkenStart(); }, 0);
    }
    Tick RegenStart() override
    {
        return Ergebnis<Tick>([](IWetterSteuerung& w) { return w.RegenStart(); }, 0);
    }
    bool GetWetterAktiv() override
    {
        return Ergebnis<bool>([](IWetterSteuerung& w) { return w.GetWetterAktiv(); }, false);
    }
    void UnwetterStart() override
    {
        // No result is needed, so the call is posted and not waited for.
        Wetter([](IWetterSteuerung& w) { w.UnwetterStart(); });
    }
    void MorgenStart(TRaumStartOptionen o) override
    {
        Wetter([o](IWetterSteuerung& w) { w.MorgenStart(o); });
    }
    void TagStart(TRaumStartOptionen o) override
    {
        Wetter([o](IWetterSteuerung& w) { w.TagStart(o); });
    }
    void AbendStart(TRaumStartOptionen o) override
    {
        Wetter([o](IWetterSteuerung& w) { w.AbendStart(o); });
    }
    void NachtStart(TRaumStartOptionen o) override
    {
        Wetter([o](IWetterSteuerung& w) { w.NachtStart(o); });
    }
    void StopSounds() override
    {
        Wetter([](IWetterSteuerung& w) { w.StopSounds(); });
    }

    // ---- Devo program and DCC time: nothing to wait for ----
    void AutarkStart() override
    {
        // The factory is copied into the lambda and called on the main thread; a null factory or a
        // null answer skips the call.
        o_.main_.Post([f = o_.umgebung_.Devo] {
            if (IDevoAutark* d = f ? f() : nullptr)
                d->AutarkStart();
        });
    }
    void AutarkStop() override
    {
        o_.main_.Post([f = o_.umgebung_.Devo] {
            if (IDevoAutark* d = f ? f() : nullptr)
                d->AutarkStop();
        });
    }
    void SetTime(double aZeit) override
    {
        o_.main_.Post([f = o_.umgebung_.Generator, aZeit] {
            if (IGeneratorZeit* g = f ? f() : nullptr)
                g->SetTime(aZeit);
        });
    }

private:
    std::function<bool()> Abbruch() const
    {
        // Captures thread_ by reference, which stays valid because the bridge lives inside its
        // owner.
        return [&thread = o_.thread_] { return thread.StopRequested(); };
    }

    template <class R, class Fn>
    R Ergebnis(Fn aFn, R aOhne)
    {
        // The factory is called inside the lambda, on the main thread, so the weather object is
        // only touched on its own thread.
        auto f = o_.umgebung_.Wetter;
        const std::optional<R> r = o_.main_.CallFor<R>(
            [f, aFn, aOhne]() -> R {
                IWetterSteuerung* w = f ? f() : nullptr;
                return w != nullptr ? aFn(*w) : aOhne;
            },
            Abbruch());
        // An empty optional (session ended or stop requested) falls back to aOhne, the same value
        // as a missing weather subsystem.
        return r.value_or(aOhne);
    }

    template <class Fn>
    void Wetter(Fn aFn)
    {
        o_.main_.Post([f = o_.umgebung_.Wetter, aFn] {
            if (IWetterSteuerung* w = f ? f() : nullptr)
                aFn(*w);
        });
    }

    TZeitgeber& o_;
};

TZeitgeber::TZeitgeber(double aStart, int aFaktor, const std::vector<TGruppenZeile>& aGruppen,
                       TZeitgeberUmgebung aUmgebung, QObject* aParent)
    : QObject(aParent), umgebung_(std::move(aUmgebung)), main_(this), bruecke_(std::make_unique<Bruecke>(*this))
{
    // Display and switcher are always the bridge; weather, Devo and generator are linked only when
    // the environment supplies a factory, so the engine treats a missing one as not existing.
    TZeitgeberAnschluesse an;
    an.Anzeige = bruecke_.get();
    an.Schalter = bruecke_.get();
    an.Wetter = umgebung_.Wetter ? bruecke_.get() : nullptr;
    an.Devo = umgebung_.Devo ? bruecke_.get() : nullptr;
    an.Generator = umgebung_.Generator ? bruecke_.get() : nullptr;
    // The push-button map passes to the engine and is cleared here, so this object keeps no
    // pointer to it.
    an.Melder = umgebung_.Melder;
    umgebung_.Melder = nullptr;
    kern_ = std::make_unique<TZeitgeberKern>(aStart, aFaktor, aGruppen, an);
    // A command given to the engine wakes the sleeping clock thread so it steps at once.
    kern_->SetWecker([this] { thread_.Wake(); });
}

TZeitgeber::~TZeitgeber() { Stop(); }

void TZeitgeber::Start()
{
    // Does nothing while running or once main_ is no longer active, so a stopped clock is not
    // started again.
    if (thread_.Running() || !main_.Aktiv())
        return;
    thread_.Start([this](OwnedThread& t) { Laufen(t); }, ThreadPriority::Normal, "Zeitgeber");
}

void TZeitgeber::Stop()
{
    // Taken first, so the sounds are stopped only for a clock that actually ran.
    const bool lief = thread_.Running();
    main_.Beenden(); // queued switching and weather calls are dropped from here on
    // main_ was ended just before, so a clock thread blocked in a main-thread call returns and
    // this join cannot wait on the main thread forever.
    thread_.Stop();
    if (!lief)
        return;
    // The clock's weather sounds end with it (we are on the main thread).
    if (IWetterSteuerung* w = umgebung_.Wetter ? umgebung_.Wetter() : nullptr)
        w->StopSounds();
}

void TZeitgeber::Laufen(OwnedThread& aThread)
{
    // Begin switches the always-on lights; the first Step follows at once because the first tick
    // is due immediately.
    kern_->Begin(GetTickCount());
    Tick due = kern_->Step(GetTickCount());
    while (!aThread.StopRequested()) {
        const Tick now = GetTickCount();
        // A waiting command steps the engine even before the due tick; continue reads the clock
        // again before the next decision.
        if (now >= due || kern_->BefehlWartet()) {
            due = kern_->Step(now);
            continue;
        }
        // One-second slices at most, so a command that does not wake the thread is taken
        // within a second.
        aThread.SleepFor(std::chrono::milliseconds(std::min<Tick>(due - now, 1000)));
    }
}

// ---- The one running clock ----------------------------------------------------------------------

namespace {
std::unique_ptr<TZeitgeber>& Laufend()
{
    // A function-local static holds the one running clock.
    static std::unique_ptr<TZeitgeber> zeitgeber;
    return zeitgeber;
}
} // namespace

TZeitgeber* Zeitgeber() { return Laufend().get(); }

TZeitgeber* ZeitgeberStart(double aStart, int aFaktor, const std::vector<TGruppenZeile>& aGruppen,
                           TZeitgeberUmgebung aUmgebung, const std::function<void(TZeitgeber&)>& aVerbinden)
{
    // Any running clock is stopped and destroyed before the new one is made.
    ZeitgeberStop();
    Laufend() = std::make_unique<TZeitgeber>(aStart, aFaktor, aGruppen, std::move(aUmgebung));
    // The caller connects signals before Start, so nothing the new thread emits is missed.
    if (aVerbinden)
        aVerbinden(*Laufend());
    Laufend()->Start();
    return Laufend().get();
}

void ZeitgeberStop()
{
    if (auto& z = Laufend()) {
        // Stop joins the thread before reset destroys the object the thread runs on.
        z->Stop();
        z.reset();
    }
}

} // namespace kv
