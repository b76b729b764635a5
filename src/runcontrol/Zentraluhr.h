#pragma once
// Port 11080: the model clock shared between PCs, and the networked display clocks.
//
// The clock display type pmZeitTyp gives this PC's role: 0 own clock, no network role; 1 leader
// (its clock goes to the followers that registered in RemoteLN, and to the display clocks);
// 2 follower (it registers with the leaders by a subnet broadcast and takes over their time,
// speed, start and stop and weather). The same clock commands travel between programs on this PC
// as the session-bus message dhZentraluhr (zentraluhrMessage out, SetVonZentraluhr in; the bus
// service drops the messages this program sent itself).
//
// The port has one owner (UdpPort); discovery of the light controllers shares it, this service
// listens for the datagrams that hold clock commands ("p") or display-clock replies ("!").
// Everything runs on the main thread. Who may send:
// - anybody on the allow-list pmNetzErlaubt (empty: this PC's subnets and loopback); others are
//   counted and dropped, never answered;
// - a follower takes clock commands only from pmZeitLeiterIP when that is set;
// - a leader takes a registration only for an address on the allow-list, at most kMaxFollowers.
// The display clocks found by a search are capped at TRaspberryUhr::kMaxUhren.

#include "network/ClockProtocol.h"
#include "network/SenderCheck.h"
#include "network/UdpPort.h"
#include "settings/ProgramSettings.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kv {

class TRunControl;
class TSqlTable;

// The display clocks: the rows of the table "SyncIP".
class IUhrenTabelle {
public:
    struct TRow {
        std::string IP;
        bool Shutdown = false;
        bool WakeOnLAN = false;
        std::string MAC;
    };
    virtual ~IUhrenTabelle() = default;
    virtual std::vector<TRow> Rows() = 0;
    // A new row: both flags false, no MAC.
    virtual bool Insert(const std::string& aIP) = 0;
    virtual bool SetMac(const std::string& aIP, const std::string& aMAC) = 0;
};

// "SyncIP" of the layout database.
class TSyncIPTabelle final : public IUhrenTabelle {
public:
    explicit TSyncIPTabelle(TSqlTable& aTable) : table_(aTable) {}
    std::vector<TRow> Rows() override;
    bool Insert(const std::string& aIP) override;
    bool SetMac(const std::string& aIP, const std::string& aMAC) override;

private:
    TSqlTable& table_;
};

// The client of the display clocks (all commands to port 11080 of every row's "IP").
class TRaspberryUhr {
public:
    // A search adds no more rows than this (anybody on the network can answer).
    static constexpr std::size_t kMaxUhren = 32;
    using TSend = std::function<bool(const std::string& aIP, const std::vector<std::uint8_t>& aData)>;

    TRaspberryUhr(IUhrenTabelle& aTabelle, TSend aSend) : tabelle_(aTabelle), send_(std::move(aSend)) {}

    void SendRaspiUhrStart();
    void SendRaspiUhrStop();
    // Only to rows that ask for it ("Shutdown").
    void SendRaspiUhrShutdown();
    // aZeit: milliseconds of the day.
    void SendRaspiUhrZeit(bool aAktiv, const std::string& aText, int aZeit);
    // The text "Display Test" in a colour on a background (0..3), as the clock-display dialog shows
    // a choice before it is stored; aZeit: milliseconds of the day shown with it.
    void SendRaspiUhrTest(TColorTriple aFarbe, int aHintergrund, int aZeit);
    // Wakes the rows that ask for it ("WakeOnLAN"): with their MAC when it is a valid twelve-digit
    // one, else with the one the network tells (stored in the row); without a valid one, nothing.
    void SendRaspiUhrWakeOnLAN();
    // The search byte to aBroadcast; the address requests follow after the wait (SendAdressAnfrage).
    void SendRaspiSuche(const std::string& aBroadcast);
    void SendAdressAnfrage();

    // Replies, by sender.
    void OnSearchReply(const std::string& aIP);
    void OnAddressReply(const std::string& aIP, const std::array<std::uint8_t, 6>& aMac);

    // The network's hardware address of an IP (default GetMACAddress) and the wake-up sender
    // (default WakeUpComputer).
    std::function<std::string(const std::string&)> MacLookup;
    std::function<void(const std::string&)> Wake;

private:
    void SendAnzeige(bool aAktiv, const std::string& aText, int aZeit, TColorTriple aFarbe, int aHintergrund);
    void ToAll(const std::vector<std::uint8_t>& aData);
    IUhrenTabelle& tabelle_;
    TSend send_;
};

struct TZentraluhrConfig {
    std::string BindAddress = "0.0.0.0";
    std::uint16_t Port = kClockLinkPort;     // where this PC listens
    std::uint16_t PeerPort = kClockLinkPort; // where followers and display clocks listen
    // Where a follower's registration goes; empty: this PC's subnet broadcast address.
    std::string RegistrationTarget;
    // Real time between the search broadcast and the address requests.
    int SearchWaitMs = 1000;
    // The role (pmZeitTyp values); -1: pmZeitTyp as it is at each datagram and each send.
    int ZeitTyp = -1;
};

class TZentraluhr : public QObject {
    Q_OBJECT
public:
    static constexpr std::size_t kMaxFollowers = 32;

    // aTabelle may be null (no display clocks). aControl outlives it.
    TZentraluhr(TRunControl& aControl, IUhrenTabelle* aTabelle, TZentraluhrConfig aConfig = {},
                QObject* aParent = nullptr);
    ~TZentraluhr() override;

    bool Open() const { return port_ != nullptr; }
    std::uint16_t LocalPort() const;
    const std::vector<std::string>& RemoteLN() const { return remoteLN_; }
    TRaspberryUhr* Raspberry() { return raspberry_.get(); }
    std::uint64_t Rejected() const { return rejected_; }
    // Datagrams handled (taken or rejected).
    std::uint64_t Received() const { return received_; }

    // Follower: registers with the leaders.
    void ZeitwunschAnServer();
    // Leader: to every follower, then the session-bus message (also without followers).
    void ZeitKorvell(const std::string& aHHMM);
    void ZeitKorvellChar(char aChar);
    void ZeitKorvellFaktor(int aFaktor);
    void ZeitKorvellWetter(char aChar, bool aEin);
    // The dhZentraluhr message of another program on this PC.
    void SetVonZentraluhr(quint32 aParam1, quint32 aParam2);
    // The program starts (wake the display clocks, search them, register as follower) and ends
    // (display clocks to the system time, stop, shutdown).
    void ProgramStart();
    void ProgramEnd();

    void HandleDatagram(const UdpDatagram& aDatagram);

    // The name of a day phase shown on the display clocks (the window's texts); and the text
    // while the layout does not run.
    std::function<QString(int)> PhaseName;
    QString SystemText = QStringLiteral("Systemzeit");

signals:
    // The session-bus message dhZentraluhr to the other programs of this PC.
    void zentraluhrMessage(quint32 aParam1, quint32 aParam2);
    void timeFieldText(const QString& aText);
    void speedFieldIndex(int aFaktor);
    // A note for the window title (TUdpRemote::TitleWithNote).
    void titleNote(const QString& aNote);

private:
    void ToFollowers(const std::vector<std::uint8_t>& aData);
    void FollowerCommand(const TClockCommand& aCommand);
    void Register(const TClockCommand& aCommand, const UdpDatagram& aDatagram);
    void ShowTime(const std::string& aText);
    void StartRun();
    void StopRun();
    bool SendTo(const std::string& aIP, const std::vector<std::uint8_t>& aData) const;
    int ZeitTyp() const;

    TRunControl& control_;
    TZentraluhrConfig config_;
    std::shared_ptr<UdpPort> port_;
    UdpPort::Subscription subscription_;
    TAllowList allowed_;
    std::vector<std::uint32_t> leader_; // what pmZeitLeiterIP names; empty: any allowed sender
    std::vector<std::string> remoteLN_;
    std::unique_ptr<TRaspberryUhr> raspberry_;
    std::uint64_t rejected_ = 0;
    std::uint64_t received_ = 0;
    int aktuellePhase_ = 0;
    bool running_ = false;
};

} // namespace kv
