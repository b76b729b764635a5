/*
 * Keeps the model clock in step between PCs and display clocks over one UDP port. TSyncIPTabelle
 * reads and writes the table of display clocks (address, shutdown and wake flags, MAC), and
 * TRaspberryUhr builds the display packets and sends them to the table's rows. TZentraluhr owns
 * the port, filters incoming datagrams and follows the run control's signals. With ZeitTyp 1 it
 * sends time, run, speed and weather to the registered followers and emits each change as
 * zentraluhrMessage; with ZeitTyp 2 it registers with a leader and applies the commands it
 * receives. ProgramStart is called after construction and ProgramEnd before shutdown.
 */
#include "runcontrol/Zentraluhr.h"

#include "runcontrol/RunControl.h"
#include "runcontrol/WeatherHost.h"

#include "engine/ModelTime.h"
#include "lights/Licht.h"
#include "network/IPv4Text.h"
#include "network/ModelTimeText.h"
#include "network/NetAdapters.h"
#include "network/RemoteProtocol.h"
#include "network/WakeOnLan.h"
#include "roomlight/RaumOut.h"
#include "settings/ProgramSettings.h"
#include "storage/SqlTable.h"
#include "weather/WetterThread.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSqlRecord>
#include <QTimer>

#include <algorithm>

namespace kv {

namespace {

// The clock texts are single-byte Latin-1; characters outside Latin-1 do not survive Latin1().
QString FromLatin1(const std::string& s) { return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size())); }
std::string Latin1(const QString& s) { return s.toLatin1().toStdString(); }

// Twelve hexadecimal digits naming a real interface (not all zero, not the broadcast address).
bool ValidMac(const std::string& aMac)
{
    // Exactly twelve hex digits with no separators, so "00:11:22:33:44:55" fails on its length.
    if (aMac.size() != 12 || aMac.find_first_not_of("0123456789ABCDEFabcdef") != std::string::npos)
        return false;
    // Rejects "000000000000" and any all-F text in mixed case, such as "ffFFffFFffFF".
    return aMac.find_first_not_of('0') != std::string::npos && aMac.find_first_not_of("Ff") != std::string::npos;
}

// The start of a day phase and its speed index (tpMorgen..tpNacht).
double PhaseStart(char aLetter)
{
    // 'N' and every unknown letter fall to the night's start.
    switch (aLetter) {
    case 'M': return pmMorgen;
    case 'T': return pmTag;
    case 'A': return pmAbend;
    default: return pmNacht;
    }
}

int PhaseSpeed(int aPhase)
{
    // A phase outside tpMorgen..tpAbend, including 0 after a stop, takes the night's value.
    switch (aPhase) {
    case tpMorgen: return pmMorgenDauer;
    case tpTag: return pmTagDauer;
    case tpAbend: return pmAbendDauer;
    default: return pmNachtDauer;
    }
}

} // namespace

// ---- TSyncIPTabelle ----------------------------------------------------------------------------

std::vector<IUhrenTabelle::TRow> TSyncIPTabelle::Rows()
{
    // Declared outside the try: if reading fails partway, the rows already read are still
    // returned.
    std::vector<TRow> rows;
    try {
        for (const QSqlRecord& r : table_.Select()) {
            TRow row;
            // IP and MAC are trimmed so that padded cells still compare equal to sender texts and
            // pass ValidMac.
            row.IP = r.value(QStringLiteral("IP")).toString().trimmed().toStdString();
            row.Shutdown = r.value(QStringLiteral("Shutdown")).toInt() != 0;
            row.WakeOnLAN = r.value(QStringLiteral("WakeOnLAN")).toInt() != 0;
            row.MAC = r.value(QStringLiteral("MAC")).toString().trimmed().toStdString();
            rows.push_back(std::move(row));
        }
    } catch (...) {
        // A table that cannot be read has no clocks.
    }
    return rows;
}

bool TSyncIPTabelle::Insert(const std::string& aIP)
{
    try {
        // A new clock starts with shutdown and wake off and no MAC; a throwing insert yields
        // false.
        return table_.Insert({{QStringLiteral("IP"), QString::fromStdString(aIP)},
                              {QStringLiteral("Shutdown"), 0},
                              {QStringLiteral("WakeOnLAN"), 0},
                              {QStringLiteral("MAC"), QString()}});
    } catch (...) {
        return false;
    }
}

bool TSyncIPTabelle::SetMac(const std::string& aIP, const std::string& aMAC)
{
    try {
        // Updates the rows keyed by this IP; true only when at least one row changed.
        return table_.Update({{QStringLiteral("IP"), QString::fromStdString(aIP)}},
                             {{QStringLiteral("MAC"), QString::fromStdString(aMAC)}}) > 0;
    } catch (...) {
        return false;
    }
}

// ---- TRaspberryUhr -----------------------------------------------------------------------------

void TRaspberryUhr::ToAll(const std::vector<std::uint8_t>& aData)
{
    // The table is read again on every send, so edits reach the next packet; a duplicated IP gets
    // it twice.
    for (const IUhrenTabelle::TRow& row : tabelle_.Rows())
        send_(row.IP, aData);
}

void TRaspberryUhr::SendRaspiUhrStart() { ToAll(DisplayShort(ruStart)); }

void TRaspberryUhr::SendRaspiUhrStop() { ToAll(DisplayShort(ruStop)); }

void TRaspberryUhr::SendRaspiUhrShutdown()
{
    // The packet is built once and sent only to rows with the shutdown flag set.
    const auto data = DisplayShort(ruShutdown);
    for (const IUhrenTabelle::TRow& row : tabelle_.Rows())
        if (row.Shutdown)
            send_(row.IP, data);
}

void TRaspberryUhr::SendRaspiUhrZeit(bool aAktiv, const std::string& aText, int aZeit)
{
    // A running clock is drawn in the model colour, a stopped one in the system colour.
    SendAnzeige(aAktiv, aText, aZeit, aAktiv ? pmZeitModell.Get() : pmZeitSystem.Get(), pmZeitHintergrund.Load());
}

void TRaspberryUhr::SendRaspiUhrTest(TColorTriple aFarbe, int aHintergrund, int aZeit)
{
    SendAnzeige(false, "Display Test", aZeit, aFarbe, aHintergrund);
}

void TRaspberryUhr::SendAnzeige(bool aAktiv, const std::string& aText, int aZeit, TColorTriple aFarbe, int aHintergrund)
{
    // Clamped to one day (0..86399999 ms). Example: 45296000 ms gives 12:34:56; a negative time
    // shows 00:00:00.
    const int ms = std::clamp(aZeit, 0, 86399999);
    TDisplayTime t;
    t.Running = aAktiv;
    t.Stunde = ms / 3600000;
    t.Minute = ms / 60000 % 60;
    t.Sekunde = ms / 1000 % 60;
    t.Rot = aFarbe.R;
    t.Gruen = aFarbe.G;
    t.Blau = aFarbe.B;
    // The background value is squeezed into one byte, so 300 becomes 255.
    t.Hintergrund = static_cast<std::uint8_t>(std::clamp(aHintergrund, 0, 255));
    t.Text = aText;
    ToAll(DisplayTime(t));
}

void TRaspberryUhr::SendRaspiUhrWakeOnLAN()
{
    // The lookup and wake hooks may be replaced; when unset, GetMACAddress and WakeUpComputer are
    // used.
    std::function<std::string(const std::string&)> lookup = MacLookup;
    if (!lookup)
        lookup = [](const std::string& aIP) { return GetMACAddress(aIP); };
    std::function<void(const std::string&)> wake = Wake;
    if (!wake)
        wake = [](const std::string& aMac) { WakeUpComputer(aMac); };
    for (const IUhrenTabelle::TRow& row : tabelle_.Rows()) {
        if (!row.WakeOnLAN)
            continue;
        // A valid stored MAC is used directly, without any lookup.
        if (ValidMac(row.MAC)) {
            wake(row.MAC);
            continue;
        }
        // Rows whose IP is not a valid address are skipped before the lookup.
        if (!ValidIP(row.IP))
            continue;
        const std::string found = lookup(row.IP);
        if (!ValidMac(found))
            continue;
        // A stored text that is no address is the user's: it stays.
        if (row.MAC.empty())
            tabelle_.SetMac(row.IP, found);
        // The found address is used even when the stored text is kept.
        wake(found);
    }
}

void TRaspberryUhr::SendRaspiSuche(const std::string& aBroadcast)
{
    // A single-byte search packet; each clock's answer returns as ccSearchReply and lands in
    // OnSearchReply.
    const std::vector<std::uint8_t> search{ruSuche};
    send_(aBroadcast, search);
}

// The answers come back as ccAddressReply and fill in MACs through OnAddressReply.
void TRaspberryUhr::SendAdressAnfrage() { ToAll({ruAdresse}); }

void TRaspberryUhr::OnSearchReply(const std::string& aIP)
{
    const std::vector<IUhrenTabelle::TRow> rows = tabelle_.Rows();
    // A table already at kMaxUhren takes no more clocks.
    if (rows.size() >= kMaxUhren)
        return;
    // A known IP is not inserted a second time.
    if (std::none_of(rows.begin(), rows.end(), [&](const IUhrenTabelle::TRow& r) { return r.IP == aIP; }))
        tabelle_.Insert(aIP);
}

void TRaspberryUhr::OnAddressReply(const std::string& aIP, const std::array<std::uint8_t, 6>& aMac)
{
    // Zero and broadcast MACs in replies are ignored.
    const std::string mac = MacToText(aMac);
    if (!ValidMac(mac))
        return;
    for (const IUhrenTabelle::TRow& r : tabelle_.Rows())
        if (r.IP == aIP) {
            // Only a known IP without a stored MAC is updated; an unknown sender is ignored.
            if (r.MAC.empty())
                tabelle_.SetMac(aIP, mac);
            return;
        }
}

// ---- TZentraluhr -------------------------------------------------------------------------------

TZentraluhr::TZentraluhr(TRunControl& aControl, IUhrenTabelle* aTabelle, TZentraluhrConfig aConfig, QObject* aParent)
    : QObject(aParent), control_(aControl), config_(std::move(aConfig)),
      allowed_(TAllowList::FromText(pmNetzErlaubt.Get()))
{
    // An empty or unparsable leader setting leaves leader_ empty, and HandleDatagram then takes
    // every allowed sender as leader.
    if (!pmZeitLeiterIP.Get().empty())
        if (const auto leader = ParseIPv4(pmZeitLeiterIP.Get()))
            leader_.push_back(*leader);
    std::string error;
    // On failure the error text goes to status panel 9, and the object works without a port.
    port_ = UdpPort::Acquire(config_.Port, config_.BindAddress, &error);
    if (port_) {
        // Only datagrams that hold a clock command or a display-clock reply; the rest (the
        // controllers' discovery) goes to whoever else listens.
        subscription_ = port_->Listen(
            [](const UdpDatagram& d) {
                // Accepted when any byte anywhere in the datagram equals either marker.
                return std::any_of(d.Data.begin(), d.Data.end(),
                                   [](std::uint8_t c) { return c == kClockCommand || c == kDisplayReply; });
            },
            [this](const UdpDatagram& d) { HandleDatagram(d); });
    } else {
        control_.ShowStatus(9, QCoreApplication::translate("kv::TZentraluhr", "UDP-Port nicht verfügbar: %1")
                                   .arg(QString::fromStdString(error)));
    }
    // raspberry_ exists only with both a table and an open port; every use below checks it for
    // null.
    if (aTabelle && port_)
        raspberry_ = std::make_unique<TRaspberryUhr>(
            *aTabelle,
            [this](const std::string& aIP, const std::vector<std::uint8_t>& aData) { return SendTo(aIP, aData); });

    // Seeded from the run control and then kept current by runningChanged.
    running_ = control_.Running();
    connect(&control_, &TRunControl::timeChanged, this, [this](int aNowTime) {
        // Only a leader passes the time on; without a PhaseName hook the displays get an empty
        // text.
        if (ZeitTyp() != 1)
            return;
        ZeitKorvell(qbTimeToString(aNowTime));
        if (raspberry_)
            raspberry_->SendRaspiUhrZeit(running_, Latin1(PhaseName ? PhaseName(aktuellePhase_) : QString()), aNowTime);
    });
    connect(&control_, &TRunControl::phaseChanged, this, [this](int aPhase) {
        // The speed is announced only on a real change to a valid phase; the phase is stored
        // either way, so a repeated signal sends nothing.
        if (ZeitTyp() == 1 && aPhase != aktuellePhase_ && aPhase >= tpMorgen && aPhase <= tpNacht)
            ZeitKorvellFaktor(PhaseSpeed(aPhase));
        aktuellePhase_ = aPhase;
    });
    // ZeitKorvellFaktor checks the role itself.
    connect(&control_, &TRunControl::phaseSpeedAnnounced, this, [this](int aFaktor) { ZeitKorvellFaktor(aFaktor); });
    connect(&control_, &TRunControl::peerCommand, this, [this](char aCommand, int aValue) {
        (void)aValue;
        // 'g' and 's' are run letters; every other letter is passed on as a weather effect
        // switched on.
        if (aCommand == 'g' || aCommand == 's') {
            ZeitKorvellChar(aCommand);
            if (ZeitTyp() == 1 && raspberry_) {
                if (aCommand == 'g') {
                    raspberry_->SendRaspiUhrStart();
                } else {
                    // Before stopping, the displays show SystemText at 00:00:00 as not running.
                    raspberry_->SendRaspiUhrZeit(false, Latin1(SystemText), 0);
                    raspberry_->SendRaspiUhrStop();
                }
            }
        } else {
            ZeitKorvellWetter(aCommand, true);
        }
    });
    connect(&control_, &TRunControl::runningChanged, this, [this](bool aRunning) {
        running_ = aRunning;
        // Resetting the phase makes the first phase of the next run count as a change.
        if (!aRunning)
            aktuellePhase_ = 0;
        // A follower registers again on every start and stop.
        ZeitwunschAnServer();
    });
}

TZentraluhr::~TZentraluhr() = default;

// A config value of 0 or more overrides the setting.
int TZentraluhr::ZeitTyp() const { return config_.ZeitTyp >= 0 ? config_.ZeitTyp : pmZeitTyp.Load(); }

std::uint16_t TZentraluhr::LocalPort() const { return port_ ? port_->LocalPort() : 0; }

bool TZentraluhr::SendTo(const std::string& aIP, const std::vector<std::uint8_t>& aData) const
{
    // False without a port; every packet goes to config_.PeerPort.
    return port_ && port_->SendTo(aIP, config_.PeerPort, aData.data(), aData.size());
}

void TZentraluhr::ProgramStart()
{
    if (raspberry_) {
        raspberry_->SendRaspiUhrWakeOnLAN();
        // Wake first, then search; the address request waits SearchWaitMs so that search replies
        // can fill the table first.
        raspberry_->SendRaspiSuche(config_.RegistrationTarget.empty() ? CreateMultiCast() : config_.RegistrationTarget);
        QPointer<TZentraluhr> self(this);
        // The timer's context and the QPointer keep the lambda from running after destruction.
        QTimer::singleShot(config_.SearchWaitMs, this, [self] {
            if (self && self->raspberry_)
                self->raspberry_->SendAdressAnfrage();
        });
    }
    ZeitwunschAnServer();
}

void TZentraluhr::ProgramEnd()
{
    if (!raspberry_)
        return;
    // The same stop sequence as on a stop command, then shutdown to the rows that allow it.
    raspberry_->SendRaspiUhrZeit(false, Latin1(SystemText), 0);
    raspberry_->SendRaspiUhrStop();
    raspberry_->SendRaspiUhrShutdown();
}

void TZentraluhr::ZeitwunschAnServer()
{
    // Only a follower with an open port registers.
    if (ZeitTyp() != 2 || !port_)
        return;
    const std::string target = config_.RegistrationTarget.empty() ? CreateMultiCast() : config_.RegistrationTarget;
    // The leader stores the address text carried here and sends its time there.
    SendTo(target, ClockRegistration(MyIP.Get()));
}

void TZentraluhr::ToFollowers(const std::vector<std::uint8_t>& aData)
{
    // Followers are served in registration order.
    for (const std::string& ip : remoteLN_)
        SendTo(ip, aData);
}

void TZentraluhr::ZeitKorvell(const std::string& aHHMM)
{
    if (ZeitTyp() != 1)
        return;
    ToFollowers(ClockTime(aHHMM));
    emit zentraluhrMessage(kZentraluhrZeit, PackZentraluhrZeit(aHHMM));
}

void TZentraluhr::ZeitKorvellChar(char aChar)
{
    if (ZeitTyp() != 1)
        return;
    ToFollowers(ClockRun(aChar));
    emit zentraluhrMessage(kZentraluhrBefehl, static_cast<std::uint8_t>(aChar));
}

void TZentraluhr::ZeitKorvellFaktor(int aFaktor)
{
    if (ZeitTyp() != 1)
        return;
    ToFollowers(ClockSpeed(aFaktor));
    // Followers get the raw factor, but the message is clamped to 0..12, the range
    // SetVonZentraluhr accepts.
    emit zentraluhrMessage(kZentraluhrFaktor, static_cast<quint32>(std::clamp(aFaktor, 0, 12)));
}

void TZentraluhr::ZeitKorvellWetter(char aChar, bool aEin)
{
    if (ZeitTyp() != 1)
        return;
    ToFollowers(ClockWeather(aChar, aEin));
    // Emitted as a command letter; SetVonZentraluhr acts only on e, g, i and s.
    emit zentraluhrMessage(kZentraluhrBefehl, static_cast<std::uint8_t>(aChar));
}

void TZentraluhr::StartRun()
{
    // Starts from pmStartZeit at pmFaktor; a repeated 'g' while running does nothing.
    if (!control_.Running())
        control_.Start(pmStartZeit, pmFaktor);
}

void TZentraluhr::StopRun()
{
    if (control_.Running())
        control_.Stop();
}

void TZentraluhr::ShowTime(const std::string& aText)
{
    // The field shows the text even when it does not parse as a time.
    emit timeFieldText(FromLatin1(aText));
    const std::optional<int> ms = ParseClockText(aText);
    if (!ms)
        return;
    // Stopped, the time field is where the next start begins.
    if (control_.Running())
        control_.SetClock(qbTimeToDateTime(*ms), pmFaktor);
    else
        pmStartZeit = qbTimeToDateTime(*ms);
}

void TZentraluhr::SetVonZentraluhr(quint32 aParam1, quint32 aParam2)
{
    switch (aParam1) {
    case kZentraluhrBefehl:
        // The letter sits in the low 16 bits of aParam2.
        switch (aParam2 & 0xFFFF) {
        case 'e': emit titleNote(QString()); break;
        case 'g': StartRun(); break;
        case 'i': emit titleNote(QStringLiteral("  Zeitgeber: Local")); break;
        case 's': StopRun(); break;
        default: break;
        }
        break;
    case kZentraluhrFaktor:
        // Speed indexes above 12 are ignored.
        if (aParam2 < 13) {
            pmFaktor = static_cast<int>(aParam2);
            emit speedFieldIndex(static_cast<int>(aParam2));
        }
        break;
    case kZentraluhrZeit: ShowTime(UnpackZentraluhrZeit(aParam2)); break;
    default: break;
    }
}

void TZentraluhr::HandleDatagram(const UdpDatagram& aDatagram)
{
    // Counts every datagram, rejected ones included.
    ++received_;
    // Oversized datagrams and senders outside the allow-list are dropped before parsing.
    if (aDatagram.Data.size() > kMaxCommandDatagram || !allowed_.Allows(aDatagram.SenderIP)) {
        ++rejected_;
        return;
    }
    const TClockRole role{ZeitTyp() == 1, ZeitTyp() == 2};
    const bool fromLeader =
        leader_.empty() || std::find(leader_.begin(), leader_.end(), aDatagram.SenderIP) != leader_.end();
    bool counted = false;
    // One datagram may carry several commands. Registrations and clock replies are taken from any
    // allowed sender; all others only from the leader.
    for (const TClockCommand& c : ScanClockLink(aDatagram.Data, role)) {
        switch (c.Kind) {
        case TClockCommand::ccRegister: Register(c, aDatagram); break;
        case TClockCommand::ccSearchReply:
            if (raspberry_)
                raspberry_->OnSearchReply(aDatagram.SenderText());
            break;
        case TClockCommand::ccAddressReply:
            if (raspberry_ && c.Complete)
                raspberry_->OnAddressReply(aDatagram.SenderText(), c.Mac);
            break;
        default:
            if (fromLeader) {
                FollowerCommand(c);
            } else if (!counted) {
                // A datagram counts once toward rejected_, however many foreign commands it holds.
                counted = true;
                ++rejected_;
            }
            break;
        }
    }
}

void TZentraluhr::Register(const TClockCommand& aCommand, const UdpDatagram& aDatagram)
{
    const std::string sender = aDatagram.SenderText();
    // Senders whose text holds "127.255", and this PC itself, are refused without being counted.
    if (sender.find("127.255") != std::string::npos || sender == MyIP.Get())
        return;
    // A duplicate registration is ignored silently and not counted.
    if (std::find(remoteLN_.begin(), remoteLN_.end(), aCommand.Text) != remoteLN_.end())
        return;
    // The time goes wherever the text points: only to an address that may talk to this PC, and to
    // no more followers than a layout has PCs.
    const auto target = ParseIPv4(aCommand.Text);
    if (!target || !allowed_.Allows(*target) || remoteLN_.size() >= kMaxFollowers) {
        ++rejected_;
        return;
    }
    // The address stored is the one the text names, not the sender's.
    remoteLN_.push_back(aCommand.Text);
}

void TZentraluhr::FollowerCommand(const TClockCommand& aCommand)
{
    switch (aCommand.Kind) {
    case TClockCommand::ccTime: ShowTime(aCommand.Text); break;
    case TClockCommand::ccRun:
        if (aCommand.Letter == 'g')
            StartRun();
        else
            StopRun();
        break;
    case TClockCommand::ccSpeed:
        pmFaktor = aCommand.Value;
        emit speedFieldIndex(aCommand.Value); // the running clock keeps its speed until the next time
        break;
    case TClockCommand::ccPhase:
        // A phase jump needs a running clock; the time field then shows the phase's start.
        if (control_.Running() && control_.Clock()) {
            const double start = PhaseStart(aCommand.Letter);
            control_.SetClock(start, pmFaktor);
            emit timeFieldText(QString::fromStdString(qbTimeToString(DateTimeToqbTime(start))));
        }
        break;
    case TClockCommand::ccChannel:
        // Ignored without a room-light type or device, and for channel 0.
        if (pmRaumTyp != 0 && control_.RoomLight() && aCommand.Kanal != 0)
            control_.SetRoomLightChannel(aCommand.Kanal, aCommand.Value);
        break;
    case TClockCommand::ccWeather: {
        TWetterThread* w = control_.Weather().Wetter();
        // Weather commands need the weather thread, the sound engine and pmUnwetterSound.
        if (!w || !EngineFlag || !pmUnwetterSound)
            break;
        const bool plus = aCommand.Sign == '+';
        const bool minus = aCommand.Sign == '-';
        // The status field is cleared only by stop commands, never by starts.
        const auto clearField = [this] { emit control_.weatherStatus(wsKeins); };
        switch (aCommand.Letter) {
        // '0' stops clouds, rain, rumble and storm together.
        case '0':
            w->WolkenStopRemote();
            w->RegenStopRemote();
            w->UnwetterStopGrollenRemote();
            w->UnwetterStopRemote();
            clearField();
            break;
        // A near lightning strikes whatever the sign.
        case 'B': w->UnwetterStartNahblitzRemote(); break;
        case 'G':
            if (plus) {
                w->UnwetterStartGrollenRemote();
            } else if (minus) {
                w->UnwetterStopGrollenRemote();
                clearField();
            }
            break;
        case 'R':
            if (plus) {
                w->RegenStartRemote();
            } else if (minus) {
                w->RegenStopRemote();
                clearField();
            }
            break;
        case 'U':
            if (plus) {
                w->UnwetterStartRemote();
            } else if (minus) {
                w->UnwetterStopRemote();
                clearField();
            }
            break;
        case 'W':
            if (plus) {
                w->WolkenStartRemote();
            } else if (minus) {
                w->WolkenStopRemote();
                clearField();
            }
            break;
        default: break;
        }
        break;
    }
    default: break;
    }
}

} // namespace kv
