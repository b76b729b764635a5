/*
 * Links the run control to the network in two parts. TAndroid keeps the IPs of registered
 * companion apps, up to kMaxApps, and sends them texts through a send function. TUdpRemote opens
 * two UDP ports: the remote port takes commands only from the configured remote IP, and the status
 * port takes them from senders on the allow list. Both decode their datagrams into stream commands
 * and carry them out through TRunControl's slots. In the other direction, the run control's time,
 * stop and group signals are broadcast to the registered apps.
 */
#include "runcontrol/UdpRemote.h"

#include "platform/Log.h"

#include "runcontrol/RunControl.h"
#include "runcontrol/WeatherHost.h"

#include "engine/ModelTime.h"
#include "engine/SwitchingGroups.h"
#include "engine/Zeitgeber.h"
#include "lights/Licht.h"
#include "network/LocalHost.h"
#include "network/ModelTimeText.h"
#include "roomlight/RaumOut.h"
#include "runcontrol/LayoutSource.h"
#include "settings/ProgramSettings.h"
#include "storage/ConnectionSettings.h"
#include "weather/WetterThread.h"

#include <QHostAddress>
#include <QCoreApplication>

#include <algorithm>

namespace kv {

// ---- TAndroid ----------------------------------------------------------------------------------

bool TAndroid::AddApp(const std::string& aIP)
{
    // A known app counts as registered, so repeated hellos never take a second slot.
    if (HasApp(aIP))
        return true;
    // A full list refuses new apps; the caller counts this as a rejection.
    if (liste_.size() >= kMaxApps)
        return false;
    liste_.push_back(aIP);
    return true;
}

// Unknown IPs change nothing.
void TAndroid::DelApp(const std::string& aIP) { std::erase(liste_, aIP); }

bool TAndroid::HasApp(const std::string& aIP) const
{
    return std::find(liste_.begin(), liste_.end(), aIP) != liste_.end();
}

// With no send function set, every send fails, which ends a broadcast round.
bool TAndroid::SendData(const std::string& aIP, const std::string& aText) { return send_ && send_(aIP, aText); }

void TAndroid::Broadcast(const std::string& aText)
{
    // NetworkOk is optional: when it is unset, only an empty list stops the broadcast.
    if (liste_.empty() || (NetworkOk && !NetworkOk()))
        return;
    // A copy: nothing sent changes the list, but a failed send ends the round.
    const std::vector<std::string> liste = liste_;
    // The first failed send stops the round, so the apps after it in the list miss this text.
    for (const std::string& ip : liste)
        if (!SendData(ip, aText))
            return;
}

void TAndroid::BroadcastZeit(const std::string& aHHMM) { Broadcast(AppTimeText(aHHMM)); }

void TAndroid::BroadcastCmd(const std::string& aCmd)
{
    // Commands also need LoopbackOk when it is set; Broadcast then checks NetworkOk as well.
    if (liste_.empty() || (LoopbackOk && !LoopbackOk()))
        return;
    Broadcast(aCmd);
}

void TAndroid::BroadcastStatus(const std::string& aName, bool aAktiv) { Broadcast(AppGroupStatusText(aName, aAktiv)); }

// ---- TUdpRemote --------------------------------------------------------------------------------

namespace {

std::string Latin1(const QString& s) { return s.toLatin1().toStdString(); }
QString FromLatin1(const std::string& s) { return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size())); }

// A configured port of 0 or more wins over the setting, and the value is clamped into the port
// range. For example, configured -1 with a setting of 70000 gives 65535.
std::uint16_t PortOf(int aConfigured, int aSetting)
{
    return static_cast<std::uint16_t>(std::clamp(aConfigured >= 0 ? aConfigured : aSetting, 0, 65535));
}

// A port the settings leave at 0 stays closed (a configured 0 is a free port, for tests).
bool PortWanted(int aConfigured, int aSetting) { return aConfigured >= 0 || aSetting > 0; }

} // namespace

// The app send function goes out through the status port, to AppPort or else pmStatistikPort. It
// fails while the status port is closed.
TUdpRemote::TUdpRemote(TRunControl& aControl, ILayoutSource& aLayout, TUdpRemoteConfig aConfig, QObject* aParent)
    : QObject(aParent), control_(aControl), layout_(aLayout), config_(std::move(aConfig)),
      allowed_(TAllowList::FromText(pmNetzErlaubt.Get())),
      android_([this](const std::string& aIP, const std::string& aText) {
          return status_ && status_->SendTo(aIP, PortOf(config_.AppPort, pmStatistikPort), aText.data(), aText.size());
      })
{
    android_.NetworkOk = [] { return IsWinsockEnabled(); };
    std::string report;
    const std::string remoteIP = pmRemoteIP.Get();
    // The remote port opens only when a remote IP is set. The addresses resolved from that IP are
    // the only senders HandleRemote accepts.
    if (!remoteIP.empty() && PortWanted(config_.RemotePort, pmRemotePort)) {
        remoteSenders_ = ResolveIPv4(remoteIP);
        std::string error;
        remote_ = UdpPort::Acquire(PortOf(config_.RemotePort, pmRemotePort), config_.BindAddress, &error);
        if (remote_)
            remoteSub_ = remote_->Listen(nullptr, [this](const UdpDatagram& d) { HandleRemote(d); });
        else
            report = error;
    }
    std::string error;
    // The status port also carries the app traffic, so without it no app can be reached.
    if (PortWanted(config_.StatusPort, pmStatistikPort))
        status_ = UdpPort::Acquire(PortOf(config_.StatusPort, pmStatistikPort), config_.BindAddress, &error);
    if (status_)
        statusSub_ = status_->Listen(nullptr, [this](const UdpDatagram& d) { HandleStatus(d); });
    else if (report.empty() && !error.empty())
        report = error;
    if (!report.empty())
        control_.ShowStatus(9, QCoreApplication::translate("kv::TUdpRemote", "UDP-Port nicht verfügbar: %1")
                                   .arg(QString::fromStdString(report)));

    connect(&control_, &TRunControl::timeChanged, this,
            [this](int aNowTime) { android_.BroadcastZeit(qbTimeToString(aNowTime)); });
    // Only a stop is announced to the apps ("Ax"); a start sends nothing here.
    connect(&control_, &TRunControl::runningChanged, this, [this](bool aRunning) {
        if (!aRunning)
            android_.BroadcastCmd("Ax");
    });
    connect(&control_, &TRunControl::groupSwitched, this,
            [this](const QString& aName, bool aAktiv) { android_.BroadcastStatus(Latin1(aName), aAktiv); });
}

// Closing announces "AX" to the apps, under the same checks as any other command.
TUdpRemote::~TUdpRemote() { android_.BroadcastCmd("AX"); }

// Returns 0 while the port is closed. A configured 0 binds a free port, and this tells which one.
std::uint16_t TUdpRemote::RemotePort() const { return remote_ ? remote_->LocalPort() : 0; }

std::uint16_t TUdpRemote::StatusPort() const { return status_ ? status_->LocalPort() : 0; }

// The note begins at " Zeit", which matches the "  Zeitgeber: " note that HandleRemote emits. A
// new note is appended only when none is present, and an empty note cuts the title back to the
// text before it.
QString TUdpRemote::TitleWithNote(const QString& aTitle, const QString& aNote)
{
    const qsizetype at = aTitle.indexOf(QLatin1String(" Zeit"));
    if (!aNote.isEmpty())
        return at < 0 ? aTitle + aNote : aTitle; // one note at a time
    return at < 0 ? aTitle : aTitle.left(at);
}

// Starts at the stored start time and speed, and only when stopped.
void TUdpRemote::StartRun()
{
    if (!control_.Running())
        control_.Start(pmStartZeit, pmFaktor);
}

void TUdpRemote::StopRun()
{
    if (control_.Running())
        control_.Stop();
}

// The time field shows the text even when it does not parse; text that does not parse changes
// nothing else.
void TUdpRemote::ShowTime(const std::string& aText)
{
    emit timeFieldText(FromLatin1(aText));
    const std::optional<int> ms = ParseClockText(aText);
    if (!ms)
        return;
    // What the time field shows is where the next start begins.
    if (control_.Running())
        control_.SetModelTime(qbTimeToDateTime(*ms));
    else
        pmStartZeit = qbTimeToDateTime(*ms);
}

// Every datagram is counted. One that is too long or comes from anyone but the resolved remote
// senders is counted as rejected and ignored.
void TUdpRemote::HandleRemote(const UdpDatagram& aDatagram)
{
    ++received_;
    if (aDatagram.Data.size() > kMaxCommandDatagram ||
        std::find(remoteSenders_.begin(), remoteSenders_.end(), aDatagram.SenderIP) == remoteSenders_.end()) {
        ++rejected_;
        return;
    }
    // Lights and groups are switched here even while stopped. Groups are set without the clock
    // (false), so the clock's own switching is left alone.
    for (const TStreamCommand& c : ScanRemoteStream(aDatagram.Data)) {
        switch (c.Kind) {
        case TStreamCommand::ckLight: control_.SchalteLicht(c.Modul, c.Port, c.On); break;
        case TStreamCommand::ckGroup: control_.SchalteGruppe(c.Gruppe, c.On, false); break;
        case TStreamCommand::ckIdent:
            emit titleNote(QStringLiteral("  Zeitgeber: ") + QString::fromStdString(aDatagram.SenderText()));
            break;
        case TStreamCommand::ckIdentClear: emit titleNote(QString()); break;
        default: break;
        }
    }
}

// Rejections are counted always but logged only as rejectNote_ allows; held says how many were
// skipped since the last log line.
void TUdpRemote::HandleStatus(const UdpDatagram& aDatagram)
{
    ++received_;
    if (aDatagram.Data.size() > kMaxCommandDatagram || !allowed_.Allows(aDatagram.SenderIP)) {
        ++rejected_;
        if (std::uint64_t held = 0; rejectNote_.Allow(&held))
            qCWarning(lcNetwork).nospace() << "status datagram from " << QHostAddress(aDatagram.SenderIP).toString()
                                           << " dropped: sender not allowed or too long (" << held
                                           << " more since the last note)";
        return;
    }
    for (const TStreamCommand& c : ScanStatusStream(aDatagram.Data)) {
        switch (c.Kind) {
        case TStreamCommand::ckApp: AppCommand(c, aDatagram); break;
        // On the status port, lights and groups switch only while running, and groups are taken
        // into the clock as well.
        case TStreamCommand::ckLight:
            if (control_.Running())
                control_.SchalteLicht(c.Modul, c.Port, c.On);
            break;
        case TStreamCommand::ckGroup:
            if (control_.Running())
                control_.SchalteGruppe(c.Gruppe, c.On, true);
            break;
        case TStreamCommand::ckStart: StartRun(); break;
        case TStreamCommand::ckStop: StopRun(); break;
        case TStreamCommand::ckTime: ShowTime(c.Text); break;
        // Any letter other than M, T or A means night. When the start is refused, for example
        // because of doubly used outputs, only the time field changes.
        case TStreamCommand::ckPhase: {
            StartRun();
            const double start = c.Letter == 'M'   ? pmMorgen.Load()
                                 : c.Letter == 'T' ? pmTag.Load()
                                 : c.Letter == 'A' ? pmAbend.Load()
                                                   : pmNacht.Load();
            if (control_.Running())
                control_.SetModelTime(start);
            emit timeFieldText(QString::fromStdString(qbTimeToString(DateTimeToqbTime(start))));
            break;
        }
        // The speed index becomes the next start's speed as well as the running clock's.
        case TStreamCommand::ckSpeed:
            pmFaktor = c.Value;
            if (control_.Running())
                control_.SetSpeed(c.Value);
            emit speedFieldIndex(c.Value);
            break;
        // Needs a room-light interface (pmRaumTyp not 0) and a room light; the run control itself
        // ignores channels outside 1..512.
        case TStreamCommand::ckChannel:
            if (pmRaumTyp != 0 && control_.RoomLight())
                control_.SetRoomLightChannel(c.Kanal, c.Value);
            break;
        case TStreamCommand::ckIdent:
            control_.ShowStatus(9, QStringLiteral("Zeitgeber : ") + QString::fromStdString(aDatagram.SenderText()));
            break;
        case TStreamCommand::ckIdentClear: control_.ShowStatus(9, QString()); break;
        }
    }
}

void TUdpRemote::AppCommand(const TStreamCommand& aCommand, const UdpDatagram& aDatagram)
{
    const std::string sender = aDatagram.SenderText();
    switch (aCommand.Letter) {
    // Registers the sender, then answers with this PC's IP and head name. The answer goes out
    // through the status port to the app port.
    case kAppHello:
        if (!android_.AddApp(sender)) {
            ++rejected_; // the list is full: neither registered nor answered
            return;
        }
        android_.SendData(sender, AppHelloText(MyIP.Get(), Latin1(GetHeadName(pmSQL.PCName))));
        break;
    case kAppGroups:
        // Only to a registered app: the list may be large, the sender forged.
        if (android_.HasApp(sender))
            SendGroupList(sender);
        break;
    case kAppToggle: AppToggle(aCommand.Text); break;
    case kAppPhase:
        switch (aCommand.Value) {
        case 'M': control_.JumpToPhase(tpMorgen); break;
        case 'T': control_.JumpToPhase(tpTag); break;
        case 'A': control_.JumpToPhase(tpAbend); break;
        case 'N': control_.JumpToPhase(tpNacht); break;
        // Besides stopping, each room-light colour whose channel setting is above 0 is set dark.
        case 'X':
            if (control_.Running()) {
                control_.Stop(); // stops the weather and loads the layout for editing
                if (pmRaumTyp != 0 && control_.RoomLight())
                    for (const int kanal :
                         {pmRaumWeiss.Load(), pmRaumRot.Load(), pmRaumGruen.Load(), pmRaumBlau.Load()})
                        if (kanal > 0)
                            control_.SetRoomLightChannel(kanal, 0);
            }
            break;
        default: break;
        }
        break;
    case kAppWeather: AppWeather(aCommand); break;
    case kAppStop: StopRun(); break;
    case kAppStart: StartRun(); break;
    // Feature flags go only to registered apps: room light, clouds, rain, thunderstorm.
    case kAppFeatures:
        if (android_.HasApp(sender))
            android_.SendData(sender, AppFeatureText(pmRaumTyp != 0, pmWolken, pmRegen, pmUnwetter));
        break;
    // An unknown sender is ignored.
    case kAppBye: android_.DelApp(sender); break;
    default: break;
    }
}

// One entry per group of the layout with its current state; every group reads as off while not
// running. The list stops at the first failed send.
void TUdpRemote::SendGroupList(const std::string& aIP)
{
    std::vector<TAppGroup> groups;
    for (const TGroupRow& g : layout_.SwitchingGroups())
        groups.push_back({g.Beschreibung, control_.GroupOn(g.Nummer)});
    for (const std::string& text : AppGroupListTexts(groups))
        if (!android_.SendData(aIP, text))
            return;
}

// Starts the run when needed, then toggles only the first group with that description. A state of
// lsNichts counts as on, so a group the clock has not yet switched is switched off.
void TUdpRemote::AppToggle(const std::string& aBeschreibung)
{
    StartRun();
    const TZeitgeber* clock = control_.Clock();
    if (!control_.Running() || !clock || aBeschreibung.empty())
        return;
    for (const TGroupRow& g : layout_.SwitchingGroups()) {
        if (g.Beschreibung != aBeschreibung)
            continue;
        const TLichtStatus state = clock->GetSchaltgruppeAktiv(g.Nummer).Aktiv;
        const bool on = state == lsNichts || state == lsEin || state == lsEinManuell;
        control_.SchalteGruppe(g.Nummer, on, false);
        control_.SwitchGroup(g.Nummer, !on); // the clock carries it out at once: the group toggles
        return;
    }
}

// Does nothing without a weather thread and a running sound engine. The first letter and digit
// handle clouds (W1, W0) or stop all rain and storm (X). The second pair acts only with
// pmUnwetterSound.
void TUdpRemote::AppWeather(const TStreamCommand& aCommand)
{
    TWetterThread* w = control_.Weather().Wetter();
    if (!w || !EngineFlag)
        return;
    // Emits the run control's signal, so the status-bar weather field clears as it would for a
    // local stop.
    const auto clearField = [this] { emit control_.weatherStatus(wsKeins); };
    if (aCommand.WeatherFirst == 'W') {
        if (aCommand.WeatherFirstDigit == '1') {
            w->WolkenStart();
        } else if (aCommand.WeatherFirstDigit == '0') {
            w->WolkenStop();
            clearField();
        }
    } else if (aCommand.WeatherFirst == 'X') {
        w->RegenStopRemote();
        w->UnwetterStopGrollenRemote();
        w->UnwetterStopRemote();
        clearField();
    }
    if (!pmUnwetterSound)
        return;
    const char digit = aCommand.WeatherSecondDigit;
    switch (aCommand.WeatherSecond) {
    case 'B': w->UnwetterStartNahblitzRemote(); break;
    case 'G':
        if (digit == '1') {
            w->UnwetterStartGrollenRemote();
        } else if (digit == '0') {
            w->UnwetterStopGrollenRemote();
            clearField();
        }
        break;
    case 'R':
        if (digit == '1') {
            // Rain and thunderstorm starts go through the menu slots, so they are announced to
            // following PCs; stops go straight to the weather thread and are not announced.
            control_.DoRegen();
        } else if (digit == '0') {
            w->RegenStopRemote();
            clearField();
        }
        break;
    case 'U':
        if (digit == '1') {
            control_.DoGewitter();
        } else if (digit == '0') {
            w->UnwetterStopRemote();
            clearField();
        }
        break;
    default: break;
    }
}

} // namespace kv
