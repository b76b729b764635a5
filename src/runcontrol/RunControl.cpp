#include "runcontrol/RunControl.h"

#include "engine/ModelTime.h"
#include "engine/QueuedCall.h"
#include "engine/StatisticsReporter.h"
#include "engine/Zeitgeber.h"
#include "lights/Licht.h"
#include "lights/RunList.h"
#include "network/IPv4Text.h"
#include "roomlight/RaumOut.h"
#include "settings/ProgramSettings.h"

namespace kv {

namespace {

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

} // namespace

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
}

TRunControl::~TRunControl()
{
    Stop();
    for (auto& output : outputs_)
        if (output)
            output->StopOutput();
    StopRoomLight();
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
    StopRoomLight();
    roomLight_ = std::move(aDmx);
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
    // Whatever writes into the room light stops before it: the weather (once it runs here),
    // then the output, which ends its colour runs before its own thread.
    roomLight_->Stop();
    roomLight_.reset();
    emit roomLightStateChanged(false, QString());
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

void TRunControl::Start(double aStart, int aFaktor)
{
    if (running_)
        return;
    layout_.LoadLights(true);
    for (auto& output : outputs_)
        if (output) {
            output->StartOutput(smStandard);
            emit outputStateChanged(output->OutputState());
        }
    clock_ = std::make_unique<TZeitgeber>(aStart, aFaktor, layout_.SwitchingGroups(), TClockEnvironment{});
    // The clock emits on its own thread; with this object as the context they arrive queued.
    connect(clock_.get(), &TZeitgeber::timeChanged, this, &TRunControl::timeChanged);
    connect(clock_.get(), &TZeitgeber::phaseChanged, this, &TRunControl::phaseChanged);
    connect(clock_.get(), &TZeitgeber::speedChanged, this, &TRunControl::speedChanged);
    clock_->Start();
    running_ = true;
    emit runningChanged(true);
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
    layout_.LoadLights(false);
    running_ = false;
    emit runningChanged(false);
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

void TRunControl::TakeRepaints()
{
    const bool all = repaints_.Drain(drained_);
    if (drained_.empty() && !all)
        return;
    emit lightsToRepaint(QList<TLightKey>(drained_.begin(), drained_.end()), all);
}

} // namespace kv
