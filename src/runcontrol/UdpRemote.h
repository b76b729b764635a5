#pragma once
// The remote-control port and the status port: other programs and devices on the network switch
// lights and groups, start and stop the run, set the time and speed, jump to day phases and write
// room-light channels; the companion app (TAndroid) registers on the status port, asks for the
// groups and features, toggles groups and the weather, and is told the time, the run state and
// group changes.
//
// Each port has one owner (UdpPort); every datagram is handled on the main thread, where this
// object lives, and the commands go through the run control. Who may send:
// - the remote port (pmRemotePort, open only when pmRemoteIP is set) takes datagrams from the
//   address pmRemoteIP names and from nobody else;
// - the status port (pmStatistikPort) takes datagrams from the allow-list pmNetzErlaubt (empty:
//   this PC's subnets and loopback).
// Datagrams from anybody else, and datagrams longer than 2048 bytes, are counted and dropped,
// never answered. Replies go only to registered apps, and the list of apps is capped.

#include "platform/Log.h"
#include "network/RemoteProtocol.h"
#include "network/SenderCheck.h"
#include "network/UdpPort.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kv {

class TRunControl;
class ILayoutSource;

// The companion apps: their addresses and what is sent to them.
class TAndroid {
public:
    // More apps than this are not taken: anybody on the network could grow the list.
    static constexpr std::size_t kMaxApps = 16;
    using TSend = std::function<bool(const std::string& aIP, const std::string& aText)>;

    explicit TAndroid(TSend aSend) : send_(std::move(aSend)) {}

    // Adds the address when absent; false when the list is full (the app is not registered).
    bool AddApp(const std::string& aIP);
    void DelApp(const std::string& aIP);
    bool HasApp(const std::string& aIP) const;
    const std::vector<std::string>& AndroidListe() const { return liste_; }

    // To every registered app in list order; nothing without apps or without a network.
    void BroadcastZeit(const std::string& aHHMM);
    void BroadcastCmd(const std::string& aCmd); // also needs a working loopback (LoopbackOk)
    void BroadcastStatus(const std::string& aName, bool aAktiv);
    bool SendData(const std::string& aIP, const std::string& aText);

    // Whether the network is there (default: IsNetworkConnected or a loopback-only PC).
    std::function<bool()> NetworkOk;
    // The check before a command broadcast (default: always true; the loopback always answers).
    std::function<bool()> LoopbackOk;

private:
    void Broadcast(const std::string& aText);
    TSend send_;
    std::vector<std::string> liste_;
};

// Where the services listen; the program takes the ports from the settings, tests choose their own
// (0: a free port). The apps listen on AppPort.
struct TUdpRemoteConfig {
    std::string BindAddress = "0.0.0.0";
    int RemotePort = -1; // -1: pmRemotePort
    int StatusPort = -1; // -1: pmStatistikPort
    int AppPort = -1;    // -1: pmStatistikPort
};

class TUdpRemote : public QObject {
    Q_OBJECT
public:
    // aControl and aLayout outlive it. The sockets are bound at once; a port that cannot be bound
    // is reported once in the status bar (panel 9) and left closed.
    TUdpRemote(TRunControl& aControl, ILayoutSource& aLayout, TUdpRemoteConfig aConfig = {},
               QObject* aParent = nullptr);
    // Tells the apps "AX".
    ~TUdpRemote() override;

    bool RemoteOpen() const { return remote_ != nullptr; }
    bool StatusOpen() const { return status_ != nullptr; }
    std::uint16_t RemotePort() const;
    std::uint16_t StatusPort() const;
    TAndroid& Android() { return android_; }
    // Datagrams dropped for their sender or their size.
    std::uint64_t Rejected() const { return rejected_; }
    // Datagrams handled on either port (taken or rejected).
    std::uint64_t Received() const { return received_; }

    // The datagrams as the sockets hand them over (tests may call these directly).
    void HandleRemote(const UdpDatagram& aDatagram);
    void HandleStatus(const UdpDatagram& aDatagram);

    // The window's title with a note of who drives the clock: a note is appended unless the title
    // holds one (" Zeit") already; an empty note cuts the title before its first " Zeit".
    static QString TitleWithNote(const QString& aTitle, const QString& aNote);

signals:
    // The main window's time field shows this text (hh:mm).
    void timeFieldText(const QString& aText);
    // The main window's speed field shows this speed index.
    void speedFieldIndex(int aFaktor);
    // A note for the window title (TitleWithNote).
    void titleNote(const QString& aNote);

private:
    void StartRun();
    void StopRun();
    void ShowTime(const std::string& aText);
    void AppCommand(const TStreamCommand& aCommand, const UdpDatagram& aDatagram);
    void AppToggle(const std::string& aBeschreibung);
    void AppWeather(const TStreamCommand& aCommand);
    void SendGroupList(const std::string& aIP);

    TRunControl& control_;
    ILayoutSource& layout_;
    TUdpRemoteConfig config_;
    std::shared_ptr<UdpPort> remote_;
    std::shared_ptr<UdpPort> status_;
    UdpPort::Subscription remoteSub_;
    UdpPort::Subscription statusSub_;
    std::vector<std::uint32_t> remoteSenders_; // what pmRemoteIP names
    TAllowList allowed_;
    TAndroid android_;
    std::uint64_t rejected_ = 0;
    TLogThrottle rejectNote_; // dropped datagrams reach the log once a minute
    std::uint64_t received_ = 0;
};

} // namespace kv
