#include "runcontrol/RunControl.h"

#include "platform/Log.h"

#include "runcontrol/Hardware.h"
#include "runcontrol/WeatherHost.h"
#include "weather/WetterThread.h"

#include "engine/ModelTime.h"
#include "engine/QueuedCall.h"
#include "engine/ShiftBuffers.h"
#include "engine/ShiftComputation.h"
#include "engine/StatisticsReporter.h"
#include "engine/SwitchingGroups.h"
#include "engine/Zeitgeber.h"
#include "hardware/zelnet/Shifter.h"
#include "lights/Licht.h"
#include "lights/LightFactory.h"
#include "lights/MainWindowPost.h"
#include "lights/RoadRailSkyLights.h"
#include "lights/RunList.h"
#include "network/IPv4Text.h"
#include "network/ModelTimeText.h"
#include "roomlight/RaumOut.h"
#include "settings/ProgramSettings.h"
#include "storage/ConnectionSettings.h"
#include "storage/SettingsStore.h"
#include "weather/StormEffects.h"

#include <QFileInfo>
#include <QPointer>

#include <algorithm>
#include <climits>

namespace kv {

namespace {

constexpr int HiWord(quint32 v) { return static_cast<int>(v >> 16); }
constexpr int LoWord(quint32 v) { return static_cast<int>(v & 0xFFFF); }

// The commands of wmKorvell (high word of the first parameter).
enum : int {
    kwSchalten = 2,      // one light on or off
    kwSchaltenSound = 3, // the same; a storm light starts by sound
    kwBlitze = 4,        // every storm light flashes
    kwRaumBlitz = 5,     // the room light flashes
    kwGruppe = 6,        // a switching group on or off
    kwFeuerwerk = kKorvellFeuerwerk,
};

// The light a module and port address, as wmKorvell may name it.
constexpr int kMaxWindowModul = 10;
constexpr int kMaxWindowPort = 40;
constexpr int kTypUnwetter = 46;

// Demonstration lights: the type codes shown and the ports of their slots (0: slot empty); all
// sit on module 1 of the shift bus. Type 99 is a plain light at a port the sender names.
struct TDemoTyp {
    int Typ;
    std::array<std::uint16_t, TRunControl::kDemoSlots> Ports;
};
constexpr TDemoTyp kDemoTypen[] = {
    {0, {1, 4, 0, 0}},  {1, {1, 2, 3, 4}},  {2, {1, 2, 3, 4}},  {3, {1, 2, 3, 4}},  {4, {1, 0, 0, 0}},
    {5, {1, 0, 0, 0}},  {6, {1, 4, 0, 0}},  {7, {1, 4, 0, 0}},  {8, {2, 3, 0, 0}},  {9, {1, 2, 3, 4}},
    {10, {1, 0, 0, 0}}, {11, {1, 4, 5, 0}}, {12, {1, 6, 8, 0}}, {13, {1, 0, 0, 0}}, {14, {1, 0, 0, 0}},
    {15, {1, 0, 0, 0}}, {16, {1, 2, 3, 4}}, {36, {6, 0, 0, 0}}, {37, {6, 0, 0, 0}}, {38, {6, 0, 0, 0}},
    {39, {5, 0, 0, 0}}, {40, {1, 0, 0, 0}}, {41, {1, 4, 0, 0}}, {42, {1, 4, 0, 0}}, {43, {5, 0, 0, 0}},
    {44, {1, 4, 0, 0}}, {45, {2, 0, 0, 0}}, {46, {1, 0, 0, 0}},
};
constexpr int kDemoEinzeln = 99;
constexpr std::uint16_t kDemoModul = 1;

// A type-99 request that shows a plain light at a valid port (which takes slot 1).
template <class R>
bool ReplacesSlotOne(const R& aRequest)
{
    const int port = HiWord(aRequest.Param1);
    return LoWord(aRequest.Param2) == kDemoEinzeln && HiWord(aRequest.Param2) == 1 && port >= 1 &&
           port <= kMaxWindowPort;
}

const TDemoTyp* FindDemoTyp(int aTyp)
{
    const auto it =
        std::find_if(std::begin(kDemoTypen), std::end(kDemoTypen), [aTyp](const TDemoTyp& d) { return d.Typ == aTyp; });
    return it == std::end(kDemoTypen) ? nullptr : it;
}

// A demonstration light of a type at a port of module 1: shift bus, group 0, no consumption,
// enabled (the computation skips lights that are not).
std::unique_ptr<TLicht> MakeDemoLicht(int aTyp, std::uint16_t aPort)
{
    std::unique_ptr<TLicht> l = aTyp == kDemoEinzeln ? std::make_unique<TLicht>() : CreateLicht(lsVIZ, aTyp);
    l->System = lsVIZ;
    l->SetConfig(aTyp, 0, kDemoModul, aPort, 0);
    l->SetAktiv(true);
    return l;
}

// The list an output system's lights live in, and the output a light sits at.
RunList& ListOf(TLichtSystem aSystem)
{
    switch (aSystem) {
    case lsEasy: return RunListeEasy;
    case lsDCC: return RunListeDCC;
    default: return RunListeLow;
    }
}

int OutputOf(const TLicht& l) { return static_cast<int>(l.GetSystem() == lsVIZ ? l.ShiftPos.Load() : l.Addr.Load()); }

bool HasOutputThread(TLichtSystem aSystem) { return aSystem == lsVIZ || aSystem == lsEasy || aSystem == lsDCC; }

// The time field's text as a day fraction (see ParseClockText).
std::optional<double> ParseTimeField(const QString& aZeit)
{
    const std::optional<int> ms = ParseClockText(aZeit.toStdString());
    return ms ? std::optional<double>(qbTimeToDateTime(*ms)) : std::nullopt;
}

// A time of day as the time field shows it ("hh:mm").
QString TimeFieldText(double aZeit) { return QString::fromStdString(qbTimeToString(DateTimeToqbTime(aZeit))).left(5); }

// One colour of the room light: whether it has it, its channel and its maximum.
struct TRoomColour {
    const Setting<bool>& Present;
    const Setting<int>& Channel;
    const Setting<int>& Max;
};
const std::array<TRoomColour, 4>& RoomColours()
{
    static const std::array<TRoomColour, 4> colours{{{pmRaumHatWs, pmRaumWeiss, pmWeissMax},
                                                     {pmRaumHatRt, pmRaumRot, pmRotMax},
                                                     {pmRaumHatGn, pmRaumGruen, pmGruenMax},
                                                     {pmRaumHatBl, pmRaumBlau, pmBlauMax}}};
    return colours;
}

// The light that answers for an entry of a run list: itself, or the effect that owns a slave.
const TLicht& OwnerOf(const TLicht& l) { return l.Owner != nullptr ? *l.Owner : l; }

// An active light point on the shift bus (sound points drive no output).
bool ActiveOnShiftBus(const TLicht& l) { return l.Aktiv && l.GetSystem() == lsVIZ && !l.SoundPunkt; }

} // namespace

// Receives what light points post for the main window and queues it to the main thread, where
// it is handled as wmKorvell. Called from output threads inside a pass: it never waits.
class TRunControl::TPostReceiver final : public IMainWindowPost {
public:
    explicit TPostReceiver(TRunControl& aControl) : control_(aControl) {}
    void PostKorvell(std::uint32_t aParam1, std::uint32_t aParam2) noexcept override
    {
        try {
            TRunControl* control = &control_;
            PostQueued(control, [control, aParam1, aParam2] { control->SetLichtVonWindow(aParam1, aParam2); });
        } catch (...) {
            // Out of memory: the request is dropped; the poster goes on either way.
        }
    }

private:
    TRunControl& control_;
};

TRunControl::TRunControl(ILayoutSource& aLayout, QObject* aParent)
    : QObject(aParent), layout_(aLayout), statisticsSocket_(this)
{
    qRegisterMetaType<kv::TOutputState>();
    qRegisterMetaType<kv::TLightKey>();
    qRegisterMetaType<QList<kv::TLightKey>>();

    statisticsReporter_ = std::make_unique<TStatisticsReporter>(statisticsSocket_);
    if (const auto receiver = ParseIPv4(pmStatistikIP.Get()); receiver && pmStatistikPort > 0)
        statisticsReporter_->SetReceiver(QHostAddress(*receiver), static_cast<quint16>(pmStatistikPort.Load()));
    connect(statisticsReporter_.get(), &TStatisticsReporter::powerTextChanged, this, &TRunControl::powerTextChanged);
    statisticsThread_ = std::make_unique<TStatistikThread>(*statisticsReporter_);

    SetRepaintQueue(&repaints_);
    repaintTimer_.setInterval(kRepaintIntervalMs);
    connect(&repaintTimer_, &QTimer::timeout, this, &TRunControl::TakeRepaints);
    repaintTimer_.start();

    delay_ = [this](int aMs, std::function<void()> aContinue) { QTimer::singleShot(aMs, this, std::move(aContinue)); };
    post_ = std::make_unique<TPostReceiver>(*this);
    SetMainWindowPost(post_.get());

    TWeatherHostLinks weather;
    weather.Korvell = [this](std::uint32_t aParam1, std::uint32_t aParam2) { SetLichtVonWindow(aParam1, aParam2); };
    weather.RoomLight = [this] { return roomLight_.get(); };
    weather.Phase = [this] { return static_cast<TTagesphase>(phase_.load()); };
    weather_ = std::make_unique<TWeatherHost>(std::move(weather), this);
    connect(weather_.get(), &TWeatherHost::weatherStatus, this, &TRunControl::weatherStatus);
    connect(weather_.get(), &TWeatherHost::raumFormMessage, this, &TRunControl::raumFormMessage);
    connect(this, &TRunControl::phaseChanged, this, [this](int aPhase) { phase_ = aPhase; });
    startFireworks_ = [this] { weather_->StartFireworks(); };

    hardware_ = std::make_unique<THardware>(ZelnetNetwork(), this);
    hardware_->SetOutputOwner([this](std::unique_ptr<IOutputThread> aThread) { SetOutputThread(std::move(aThread)); },
                              [this](TLichtSystem aSystem) { return OutputThread(aSystem); });
    hardware_->SetMelder([this](std::uint32_t aOn, std::uint32_t aInput) {
        PostQueued(this, [this, aOn, aInput] { Melder(static_cast<int>(aOn), aInput); });
    });
    hardware_->SetRoomLightOwner([this](std::unique_ptr<TRaumOut> aDmx) { SetRoomLight(std::move(aDmx)); },
                                 [this] { return roomLight_.get(); });
    connect(hardware_.get(), &THardware::statusText, this, &TRunControl::statusText);
}

TRunControl::~TRunControl()
{
    Stop();
    // The weather's threads post to this object: they end first.
    weather_.reset();
    for (auto& output : outputs_)
        if (output)
            output->StopOutput();
    // The room light may send through the hardware's controller socket: it stops first. The
    // devices go after every thread that sends to them.
    StopRoomLight();
    hardware_->SetRoomLightOwner({}, {});
    hardware_->SetOutputOwner({}, {});
    hardware_.reset();
    // No pass runs any more, so no light posts: the receiver can go.
    SetMainWindowPost(nullptr);
    statisticsThread_.reset();
    SetRepaintQueue(nullptr);
}

void TRunControl::SetOutputThread(std::unique_ptr<IOutputThread> aThread)
{
    if (!aThread || !HasOutputThread(aThread->OutputSystem()))
        return;
    auto& slot = outputs_[aThread->OutputSystem()];
    if (slot)
        slot->StopOutput();
    slot = std::move(aThread);
}

void TRunControl::SetRoomLight(std::unique_ptr<TRaumOut> aDmx)
{
    const bool weatherRan = weather_ && weather_->Wetter() != nullptr;
    StopRoomLight();
    roomLight_ = std::move(aDmx);
    if (weatherRan)
        WetterStart(); // on the new room light
    if (!roomLight_)
        return;
    // The driver reports after every transmission; the window needs only the latest values,
    // so one report waits at a time and carries the channels as they are when it is taken.
    roomLight_->SetMonitorSink([this](const TBlock&) {
        if (monitorPending_.exchange(true))
            return;
        PostQueued(this, [this] {
            monitorPending_ = false;
            if (!roomLight_)
                return;
            const TBlock block = roomLight_->Snapshot();
            emit roomLightChannels(QByteArray(reinterpret_cast<const char*>(block.data()) + 1, kDmxKanaele));
        });
    });
    emit roomLightStateChanged(roomLight_->IsEnabled(), QString::fromStdString(roomLight_->Status()));
}

void TRunControl::StopRoomLight()
{
    if (!roomLight_)
        return;
    // Whatever writes into the room light stops before it: the weather, then the output, which
    // ends its colour runs before its own thread.
    WetterStop();
    roomLight_->Stop();
    roomLight_.reset();
    emit roomLightStateChanged(false, QString());
}

void TRunControl::WetterStart()
{
    if (weather_)
        weather_->WetterStart();
}

void TRunControl::WetterStop()
{
    if (weather_)
        weather_->WetterStop();
}

void TRunControl::SetRoomLightChannel(int aKanal, int aWert)
{
    if (roomLight_)
        roomLight_->SetKanal(aKanal, aWert);
}

void TRunControl::RefreshRoomLightMonitor()
{
    if (roomLight_)
        roomLight_->StatusToMonitor();
}

IOutputThread* TRunControl::OutputThread(TLichtSystem aSystem) const
{
    return HasOutputThread(aSystem) ? outputs_[aSystem].get() : nullptr;
}

QList<TOutputState> TRunControl::OutputStates() const
{
    QList<TOutputState> states;
    for (const auto& output : outputs_)
        if (output)
            states.append(output->OutputState());
    return states;
}

int TRunControl::ModelTime() const { return clock_ ? DateTimeToqbTime(clock_->GetZeit()) : -1; }

int TRunControl::Speed() const { return clock_ ? clock_->GetFaktor() : -1; }

bool TRunControl::GroupOn(int aNummer) const
{
    if (!clock_)
        return false;
    const TLichtStatus state = clock_->GetSchaltgruppeAktiv(aNummer).Aktiv;
    return state == lsEin || state == lsEinManuell;
}

bool TRunControl::Start(double aStart, int aFaktor)
{
    if (running_)
        return true;
    // A blink test of the editor would keep one output blinking instead of running it.
    if (Blinklicht)
        SetBlinklicht(0, 0);
    // The check runs on the lists just loaded for running, never on what the editor holds.
    layout_.LoadLights(true);
    const std::vector<TModulPort> places = FindDoublyUsedOutputs();
    if (!places.empty()) {
        qCWarning(lcRunControl) << "run refused:" << places.size() << "outputs used by more than one light";
        // Back to editing; the new light objects are marked by their place.
        layout_.LoadLights(false);
        MarkAlarm(places);
        emit duplicateOutputsFound();
        return false;
    }
    qCInfo(lcRunControl) << "run starts at day fraction" << aStart << "with speed index" << aFaktor;
    hardware_->ShifterAllStart();
    StartProcess(aStart, aFaktor);
    // The room light starts with the program of the start time's phase (none outside the phases).
    if (TWetterThread* w = weather_->Wetter())
        w->PhaseStart(aStart, rsoIgnoreLastPhase | rsoInitLicht | rsoExtras);
    return true;
}

void TRunControl::ShowStatus(int aPanel, const QString& aText)
{
    if (aPanel == 9 && !aText.isEmpty())
        qCInfo(lcRunControl).noquote() << "status:" << aText;
    emit statusText(aPanel, aText);
}

bool TRunControl::TestDoppelteAdressen()
{
    const std::vector<TModulPort> places = FindDoublyUsedOutputs();
    MarkAlarm(places);
    return places.empty();
}

std::vector<TRunControl::TModulPort> TRunControl::FindDoublyUsedOutputs()
{
    // Switched outside the lists' locks: an effect may withdraw its slaves.
    for (RunList* list : {&RunListeHigh, &RunListeLow}) {
        std::vector<TLicht*> lights;
        list->ForEach([&](TLicht& l) {
            if (l.Owner == &l)
                lights.push_back(&l);
        });
        for (TLicht* l : lights)
            l->SetOffImmediate();
    }
    // Every output an active light drives, by shift position: its own, and for an effect each
    // slave it lent to the list (the slaves answer for their effect).
    struct TUse {
        std::uint32_t Pos;
        const TLicht* Licht;
    };
    std::vector<TUse> uses;
    for (RunList* list : {&RunListeHigh, &RunListeLow})
        list->ForEach([&](TLicht& l) {
            const TLicht& owner = OwnerOf(l);
            const std::uint32_t pos = l.ShiftPos;
            if (ActiveOnShiftBus(owner) && pos >= 1 && pos <= kMaxShiftPos)
                uses.push_back({pos, &owner});
        });
    std::vector<const TLicht*> owners(kMaxShiftPos + 1, nullptr);
    std::vector<TModulPort> places;
    const auto note = [&places](const TLicht& l) {
        const TModulPort place{l.GetModul(), l.GetPort()};
        if (std::find(places.begin(), places.end(), place) == places.end())
            places.push_back(place);
    };
    for (const TUse& use : uses) {
        const TLicht*& owner = owners[use.Pos];
        if (owner == nullptr)
            owner = use.Licht;
        else if (owner != use.Licht) {
            note(*owner);
            note(*use.Licht);
        }
    }
    return places;
}

void TRunControl::MarkAlarm(const std::vector<TModulPort>& aPlaces)
{
    if (aPlaces.empty())
        return;
    std::vector<TLicht*> lights;
    for (RunList* list : {&RunListeHigh, &RunListeLow})
        list->ForEach([&](TLicht& l) {
            if (l.Owner == &l && ActiveOnShiftBus(l) &&
                std::find(aPlaces.begin(), aPlaces.end(), TModulPort{l.GetModul(), l.GetPort()}) != aPlaces.end())
                lights.push_back(&l);
        });
    for (TLicht* l : lights)
        l->SetAlarm(); // paints: outside the list's lock
}

void TRunControl::ReloadRunning()
{
    layout_.LoadLights(true);
    ReapplyGroups();
    WakeOutputs();
}

void TRunControl::ReapplyGroups()
{
    // New light objects start dark, and the clock switches a group's lights only when the group
    // changes: the lights of the groups that are on now, and of "always on", are switched here.
    // As the clock does it, "always on" covers every list and the switching groups the shift-bus
    // lists only.
    if (!clock_)
        return;
    std::vector<std::pair<TLicht*, int>> lights;
    for (RunList* list : {&RunListeHigh, &RunListeLow, &RunListeEasy, &RunListeDCC}) {
        const bool gruppen = list == &RunListeHigh || list == &RunListeLow;
        list->ForEach([&](TLicht& l) {
            const int gruppe = l.Gruppe;
            if (l.Owner == &l && (gruppe == kGroupAlways || (gruppen && gruppe > kGroupAlways)))
                lights.emplace_back(&l, gruppe);
        });
    }
    for (const auto& [l, gruppe] : lights) {
        bool on = gruppe == kGroupAlways;
        if (!on) {
            const TLichtStatus state = clock_->GetSchaltgruppeAktiv(gruppe).Aktiv;
            on = state == lsEin || state == lsEinManuell;
        }
        if (on && !l->GetOn())
            l->SetOn();
    }
}

void TRunControl::RunAtTime(const QString& aZeit)
{
    const bool dauer = aZeit == QLatin1String("Dauer");
    const std::optional<double> zeit = dauer ? std::nullopt : ParseTimeField(aZeit);
    if (!dauer && !zeit)
        return;
    if (!running_) {
        if (!Start(zeit ? *zeit : pmStartZeit.Load(), pmFaktor))
            return;
    } else if (zeit && clock_) {
        clock_->SetValue(*zeit, clock_->GetFaktor());
    }
    if (dauer) {
        if (auto* shifter = dynamic_cast<TShifter*>(outputs_[lsVIZ].get())) {
            shifter->SetDauerlicht();
            shifter->WakeOutput();
        }
    }
}

void TRunControl::JumpToPhase(int aPhase)
{
    if (aPhase < tpMorgen || aPhase > tpNacht)
        return;
    // Each phase's start time and speed index, morning to night.
    const std::array<std::pair<double, int>, 4> phases{
        {{pmMorgen, pmMorgenDauer}, {pmTag, pmTagDauer}, {pmAbend, pmAbendDauer}, {pmNacht, pmNachtDauer}}};
    const auto [start, faktor] = phases[static_cast<std::size_t>(aPhase - tpMorgen)];
    const QString text = TimeFieldText(start);
    const bool wasRunning = running_;
    RunAtTime(text);
    if (!running_ || !clock_)
        return; // the start was refused
    ReloadRunning();
    clock_->SetValue(ParseTimeField(text).value_or(start), faktor);
    emit speedChanged(faktor);
    if (TWetterThread* w = weather_->Wetter()) {
        constexpr TRaumStartOptionen options = rsoIgnoreLastPhase | rsoInitLicht | rsoExtras;
        switch (aPhase) {
        case tpMorgen: w->MorgenStart(options); break;
        case tpTag: w->TagStart(options); break;
        case tpAbend: w->AbendStart(options); break;
        default: w->NachtStart(options); break;
        }
    }
    // A run started just now has announced itself already.
    if (wasRunning)
        emit peerCommand('g', 0);
    emit phaseSpeedAnnounced(faktor);
}

void TRunControl::DoWolken()
{
    if (TWetterThread* w = weather_->Wetter(); w && EngineFlag)
        w->WolkenStart();
    emit peerCommand('W', 1);
}

void TRunControl::DoRegen()
{
    if (TWetterThread* w = weather_->Wetter(); w && EngineFlag)
        w->RegenStart();
    emit peerCommand('R', 1);
}

void TRunControl::DoGewitter()
{
    if (TWetterThread* w = weather_->Wetter(); w && EngineFlag)
        w->UnwetterStart();
    emit peerCommand('U', 1);
}

void TRunControl::DoWetterAus()
{
    if (TWetterThread* w = weather_->Wetter()) {
        TStormEffects& storm = weather_->Storm();
        const std::function<void()> steps[] = {
            [w] { w->WolkenStopRemote(); },
            [w] { w->RegenStopRemote(); },
            [w] { w->UnwetterStopGrollenRemote(); },
            // The remote stop ends remote thunder; a storm program the menu started ends too.
            [w, &storm] {
                w->UnwetterStopRemote();
                if (storm.UnwetterProgrammLaeuft())
                    storm.BeendenUnwetterProgramm();
            },
        };
        for (const auto& step : steps) {
            try {
                step();
            } catch (...) {
                break; // the remaining steps are left out
            }
        }
    }
    emit weatherStatus(wsKeins);
    emit peerCommand('0', 1);
}

void TRunControl::StartWeatherPhase(int aPhase)
{
    if (aPhase < tpMorgen || aPhase > tpNacht)
        return;
    if (!weather_->Wetter())
        WetterStart();
    TWetterThread* w = weather_->Wetter();
    if (!w)
        return;
    constexpr TRaumStartOptionen options = rsoInitLicht | rsoExtras;
    switch (aPhase) {
    case tpMorgen: w->MorgenStart(options); break;
    case tpTag: w->TagStart(options); break;
    case tpAbend: w->AbendStart(options); break;
    default: w->NachtStart(options); break;
    }
}

bool TRunControl::RoomLightReady() const { return pmRaumTyp != 0 && roomLight_; }

void TRunControl::RoomLightAllOn()
{
    if (!RoomLightReady())
        return;
    for (const TRoomColour& f : RoomColours())
        if (f.Channel > 0)
            roomLight_->SetKanal(f.Channel, f.Max);
}

void TRunControl::RoomLightAllOff()
{
    if (!RoomLightReady())
        return;
    for (int round = 0; round < 2; ++round) {
        for (const TRoomColour& f : RoomColours())
            if (f.Channel > 0)
                roomLight_->SetKanal(f.Channel, 0);
        if (TWetterThread* w = weather_->Wetter())
            w->AllesStop();
    }
}

void TRunControl::RoomLightColour(int aColour, bool aOn)
{
    if (!RoomLightReady() || aColour < kWeiss || aColour > kBlau)
        return;
    const TRoomColour& f = RoomColours()[static_cast<std::size_t>(aColour)];
    if (f.Channel <= 0 || (aOn && !f.Present))
        return;
    roomLight_->SetKanal(f.Channel, aOn ? f.Max.Load() : 0);
}

void TRunControl::StartProcess(double aStart, int aFaktor)
{
    lastStart_ = {aStart, aFaktor};
    for (auto& output : outputs_)
        if (output) {
            // The hardware has just started the systems that are switched on.
            const TOutputState state = output->OutputState();
            if (!(state.Running && state.Mode == smStandard))
                output->StartOutput(smStandard);
            emit outputStateChanged(output->OutputState());
        }
    TClockEnvironment environment;
    environment.Wetter = [this]() -> IWeatherControl* { return weather_->Wetter(); };
    clock_ = std::make_unique<TZeitgeber>(aStart, aFaktor, layout_.SwitchingGroups(), std::move(environment));
    // The clock emits on its own thread; each value is posted to this object's thread with the
    // hand-off marks of PostQueued (a queued signal's arguments carry none the thread sanitizer
    // could see).
    const auto relay = [this](void (TRunControl::*aSignal)(int)) {
        return [this, aSignal](int aValue) {
            PostQueued(this, [this, aSignal, aValue] { emit(this->*aSignal)(aValue); });
        };
    };
    connect(clock_.get(), &TZeitgeber::timeChanged, this, relay(&TRunControl::timeChanged), Qt::DirectConnection);
    connect(clock_.get(), &TZeitgeber::phaseChanged, this, relay(&TRunControl::phaseChanged), Qt::DirectConnection);
    connect(clock_.get(), &TZeitgeber::speedChanged, this, relay(&TRunControl::speedChanged), Qt::DirectConnection);
    connect(
        clock_.get(), &TZeitgeber::groupSwitched, this,
        [this](const QString& aName, bool aAktiv) {
            PostQueued(this, [this, aName, aAktiv] { emit groupSwitched(aName, aAktiv); });
        },
        Qt::DirectConnection);
    clock_->Start();
    running_ = true;
    emit runningChanged(true);
    emit peerCommand('g', 0);
}

void TRunControl::Stop()
{
    if (!running_)
        return;
    clock_->Stop();
    clock_.reset();
    SwitchAllOff();
    for (auto& output : outputs_)
        if (output) {
            output->StopOutput();
            emit outputStateChanged(output->OutputState());
        }
    statisticsReporter_->ClearStatistiken();
    if (TWetterThread* w = weather_->Wetter())
        w->AllesStop();
    phase_ = 0;
    layout_.LoadLights(false);
    running_ = false;
    emit runningChanged(false);
    emit peerCommand('s', 0);
}

void TRunControl::SwitchAllOff()
{
    for (RunList* list : {&RunListeHigh, &RunListeLow, &RunListeEasy, &RunListeDCC}) {
        std::vector<TLicht*> lights;
        list->ForEach([&](TLicht& l) {
            if (l.Owner == &l)
                lights.push_back(&l);
        });
        // Switching runs outside the list's lock: an effect may add or withdraw its slaves. The
        // lights stay alive: only the main thread (this one) reloads the lists.
        for (TLicht* l : lights)
            l->SetOff();
    }
}

bool TRunControl::SwitchLight(TLichtSystem aSystem, int aAddress, bool aOn)
{
    if (!HasOutputThread(aSystem) || aAddress <= 0)
        return false;
    TLicht* found = nullptr;
    ListOf(aSystem).ForEach([&](TLicht& l) {
        if (!found && l.Owner == &l && !l.SoundPunkt && l.GetSystem() == aSystem && OutputOf(l) == aAddress)
            found = &l;
    });
    if (!found)
        return false;
    aOn ? found->SetOn() : found->SetOff();
    if (IOutputThread* output = outputs_[aSystem].get())
        output->WakeOutput();
    return true;
}

namespace {

// The point (never a slave) drawn at aKey; main thread, where the lists change.
TLicht* FindByKey(const TLightKey& aKey)
{
    TLicht* found = nullptr;
    for (RunList* list : {&RunListeHigh, &RunListeLow, &RunListeEasy, &RunListeDCC})
        list->ForEach([&](TLicht& l) {
            if (!found && l.Owner == &l && KeyOf(l) == aKey)
                found = &l;
        });
    return found;
}

} // namespace

bool TRunControl::SwitchByHand(const TLightKey& aKey)
{
    TLicht* l = FindByKey(aKey);
    if (l == nullptr)
        return false;
    // Switched outside the lists' locks: an effect may withdraw its slaves.
    if (l->GetOn()) {
        l->SetOff();
        l->SetOffManuell();
    } else {
        l->SetOn();
        l->SetOnManuell();
    }
    WakeOutputs();
    return true;
}

void TRunControl::StartBlinkTest(const TLightKey& aKey)
{
    if (running_)
        return;
    TLicht* l = FindByKey(aKey);
    if (l == nullptr)
        return;
    SetBlinklicht(l->GetModul(), l->GetPort());
    l->SetOffImmediate();
    hardware_->ShifterAllStart();
}

void TRunControl::StopBlinkTest(TLichtSystem aSystem)
{
    if (running_ || !Blinklicht)
        return;
    SetBlinklicht(0, 0);
    hardware_->ShifterAllStop(aSystem);
}

bool TRunControl::BlinkTestRunning() const { return Blinklicht; }

bool TRunControl::MoveLight(const TLightKey& aFrom, int aX, int aY)
{
    TLicht* l = FindByKey(aFrom);
    if (l == nullptr)
        return false;
    l->SetPosition(aX, aY);
    return true;
}

void TRunControl::Melder(int aOn, quint32 aInput) { pushButtons_.Melder(aOn == 1, aInput, running_); }

void TRunControl::SetModelTime(double aTime)
{
    if (clock_)
        clock_->SetValue(aTime, clock_->GetFaktor());
}

void TRunControl::SetSpeed(int aFaktor)
{
    if (clock_)
        clock_->SetValue(clock_->GetZeit(), aFaktor);
}

void TRunControl::SwitchGroup(int aGroup, bool aOn)
{
    if (clock_)
        clock_->SetSchaltgruppeAktiv(aGroup, aOn);
}

void TRunControl::SetClock(double aTime, int aFaktor)
{
    if (clock_)
        clock_->SetValue(aTime, aFaktor);
}

void TRunControl::SchalteLicht(int aModul, int aPort, bool aOn) { SwitchModulPort(aModul, aPort, aOn, false); }

void TRunControl::SchalteGruppe(int aGruppe, bool aOn, bool aImClock) { SwitchGroupLights(aGruppe, aOn, aImClock); }

void TRunControl::TakeRepaints()
{
    const bool all = repaints_.Drain(drained_);
    if (drained_.empty() && !all)
        return;
    emit lightsToRepaint(QList<TLightKey>(drained_.begin(), drained_.end()), all);
}

void TRunControl::WakeOutputs()
{
    for (auto& output : outputs_)
        if (output)
            output->WakeOutput();
}

void TRunControl::SetDelay(TDelay aDelay)
{
    if (aDelay)
        delay_ = std::move(aDelay);
}

void TRunControl::SetStartFireworks(std::function<void()> aStartFireworks)
{
    startFireworks_ = std::move(aStartFireworks);
}

void TRunControl::SetLichtVonWindow(quint32 aParam1, quint32 aParam2)
{
    switch (HiWord(aParam1)) {
    case kwSchalten:
    case kwSchaltenSound:
        SwitchModulPort(static_cast<int>((aParam2 >> 24) & 0x1F), static_cast<int>((aParam2 >> 16) & 0x3F),
                        LoWord(aParam2) == 1, HiWord(aParam1) == kwSchaltenSound);
        break;
    case kwBlitze:
        if (LoWord(aParam2) == 1)
            BlitzeEin();
        break;
    case kwRaumBlitz:
        if (pmUnwetterBlitzExtraBlitz > 0 && roomLight_)
            roomLight_->DoBlitz();
        break;
    case kwGruppe: SwitchGroupLights(HiWord(aParam2), LoWord(aParam2) == 1); break;
    case kwFeuerwerk:
        if (EngineFlag && startFireworks_)
            startFireworks_();
        break;
    default: break;
    }
}

void TRunControl::SwitchModulPort(int aModul, int aPort, bool aOn, bool aBySound)
{
    if (aModul < 1 || aModul > kMaxWindowModul || aPort < 1 || aPort > kMaxWindowPort)
        return;
    // The first light point at that output, the fast list first; an effect's extra outputs are
    // switched by their effect, not from outside.
    TLicht* found = nullptr;
    for (RunList* list : {&RunListeHigh, &RunListeLow}) {
        list->ForEach([&](TLicht& l) {
            if (!found && l.Owner == &l && l.GetModul() == aModul && l.GetPort() == aPort)
                found = &l;
        });
        if (found)
            break;
    }
    if (!found)
        return;
    // Switched outside the list's lock (an effect may add or withdraw its slaves); the light
    // stays alive, as only the main thread reloads the lists.
    if (aOn && !found->GetOn()) {
        auto* storm = aBySound && found->GetTyp() == kTypUnwetter ? dynamic_cast<TLichtUnwetter*>(found) : nullptr;
        storm ? storm->SetOnBySound() : found->SetOn();
    } else if (!aOn && found->GetOn()) {
        found->SetOff();
    }
    WakeOutputs();
}

void TRunControl::BlitzeEin()
{
    // The storm lights of the running layout, as they are now: a reload may have replaced them.
    if (!running_)
        return;
    std::vector<TLicht*> blitze;
    RunListeLow.ForEach([&](TLicht& l) {
        if (l.Owner == &l && l.GetTyp() == kTypUnwetter)
            blitze.push_back(&l);
    });
    for (TLicht* l : blitze) {
        try {
            l->SetOnManuell();
        } catch (...) {
            // One light failing does not keep the others dark.
        }
    }
    WakeOutputs();
}

void TRunControl::SwitchGroupLights(int aGruppe, bool aOn, bool aImClock)
{
    if (aGruppe <= 0)
        return;
    const std::vector<TGroupRow> groups = layout_.SwitchingGroups();
    if (std::none_of(groups.begin(), groups.end(), [aGruppe](const TGroupRow& g) { return g.Nummer == aGruppe; }))
        return;
    for (RunList* list : {&RunListeHigh, &RunListeLow, &RunListeEasy, &RunListeDCC}) {
        std::vector<TLicht*> lights;
        list->ForEach([&](TLicht& l) {
            if (l.Owner == &l && l.Gruppe == aGruppe)
                lights.push_back(&l);
        });
        for (TLicht* l : lights) {
            if (aOn && !l->GetOn())
                l->SetOn();
            else if (!aOn && l->GetOn())
                l->SetOff();
        }
    }
    if (clock_ && aImClock)
        clock_->SetSchaltgruppeAktiv(aGruppe, aOn);
    WakeOutputs();
}

void TRunControl::SetDmxVonWindow(quint32 aParam1, quint32 aParam2)
{
    if (pmRaumTyp >= 1 && pmRaumTyp <= 5 && roomLight_)
        roomLight_->SetKanal(static_cast<int>(std::min<quint32>(aParam1, INT_MAX)),
                             static_cast<int>(std::min<quint32>(aParam2, INT_MAX)));
}

void TRunControl::UpdateIni()
{
    // The connection file the program started with; without one there is nothing to read again
    // (reading "no file" would reset the connection to its defaults).
    if (!pmSQL.RealDBIni.isEmpty() && QFileInfo::exists(pmSQL.RealDBIni))
        ReadDatabaseFromIni(pmSQL.RealDBIni, pmSQL);
    ReadFromIni();
}

std::array<TLicht*, TRunControl::kDemoSlots> TRunControl::DemoLichter() const
{
    if (RunListGeneration() != demoGeneration_)
        return {}; // destroyed with the lists meanwhile
    return demo_;
}

void TRunControl::SetDemoLicht(quint32 aParam1, quint32 aParam2)
{
    if (demoQueue_.size() >= kDemoQueueMax)
        return;
    demoQueue_.push_back({aParam1, aParam2});
    NextDemo();
}

void TRunControl::ForgetStaleDemo()
{
    if (RunListGeneration() != demoGeneration_)
        demo_.fill(nullptr);
}

void TRunControl::NoteDemoLists() { demoGeneration_ = RunListGeneration(); }

void TRunControl::RemoveDemo(int aSlot)
{
    TLicht* l = demo_[static_cast<std::size_t>(aSlot)];
    if (!l)
        return;
    demo_[static_cast<std::size_t>(aSlot)] = nullptr;
    std::unique_ptr<TLicht> taken = RunListFor(*l).Take(l);
    taken.reset(); // outside the list's lock: an effect withdraws its slaves
    NoteDemoLists();
}

void TRunControl::NextDemo()
{
    if (demoBusy_ || demoQueue_.empty())
        return;
    const TDemoRequest request = demoQueue_.front();
    demoQueue_.pop_front();
    demoBusy_ = true;

    if (!running_)
        StartProcess(lastStart_ ? lastStart_->first : pmStartZeit.Load(),
                     lastStart_ ? lastStart_->second : pmFaktor.Load());
    ForgetStaleDemo();
    // What goes is switched off now and removed after the wait, so its outputs are sent dark
    // first: every demonstration light, or for type 99 the light of slot 1 it replaces.
    const bool einzeln = LoWord(request.Param2) == kDemoEinzeln;
    for (std::size_t slot = 0; slot < demo_.size(); ++slot)
        if (TLicht* l = demo_[slot]; l && (!einzeln || (slot == 0 && ReplacesSlotOne(request)))) {
            l->SetOffImmediate();
            l->SetOffManuell();
        }
    WakeOutputs();
    QPointer<TRunControl> self(this);
    delay_(kDemoOffMs, [self, request] {
        if (self)
            self->FinishDemo(request);
    });
}

void TRunControl::FinishDemo(TDemoRequest aRequest)
{
    const int typ = LoWord(aRequest.Param2);
    ForgetStaleDemo();
    if (typ != kDemoEinzeln)
        for (int slot = 0; slot < kDemoSlots; ++slot)
            RemoveDemo(slot);

    // Shown only into a run: stopped meanwhile, the lists hold the layout for editing. A type
    // without demonstration (or type 99 without a valid port) creates nothing and switches nothing.
    bool created = false;
    if (HiWord(aRequest.Param2) == 1 && running_) {
        if (typ == kDemoEinzeln) {
            if (ReplacesSlotOne(aRequest)) {
                // The light it replaces leaves its list first: one light per slot, one per output.
                RemoveDemo(0);
                auto l = MakeDemoLicht(typ, static_cast<std::uint16_t>(HiWord(aRequest.Param1)));
                RunList& list = RunListFor(*l);
                demo_[0] = list.Add(std::move(l));
                created = true;
            }
        } else if (const TDemoTyp* demo = FindDemoTyp(typ)) {
            for (int slot = 0; slot < kDemoSlots; ++slot)
                if (const std::uint16_t port = demo->Ports[static_cast<std::size_t>(slot)]) {
                    auto l = MakeDemoLicht(typ, port);
                    RunList& list = RunListFor(*l);
                    demo_[static_cast<std::size_t>(slot)] = list.Add(std::move(l));
                }
            created = true;
        }
    }
    if (created) {
        NoteDemoLists();
        for (TLicht* l : demo_)
            if (l) {
                l->SetOn();
                l->SetOnManuell();
            }
        WakeOutputs();
    }
    demoBusy_ = false;
    NextDemo();
}

} // namespace kv
