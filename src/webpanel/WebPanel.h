#pragma once
// The web panel: an HTTP and WebSocket server inside the program, so that a phone or tablet
// browser on the home network follows the layout and switches it, with nothing to install.
//
// Everything runs on the main thread. The page (HTML, CSS, JavaScript from the program's
// resources) and the layout picture (SVG from the layout's lines and labels) come over HTTP GET
// of a fixed list of paths; no path of a request ever reaches the file system. The state goes to
// the browsers over WebSocket ("/ws"): the whole state when one connects, then only what changed,
// gathered by a timer at most every kBatchMs (never one message per light change). Commands come
// back the same way and go through the run control's slots, as the main window's do; none of them
// writes the stored layout.
//
// Who may connect: without network access the server listens on 127.0.0.1 only. With network
// access it listens on every IPv4 address, refuses senders outside the allow-list of the UDP
// remote control (pmNetzErlaubt), and every WebSocket connection, every command and the picture
// need the pairing code (WebAccess.h). Messages that are too long, not JSON, of an unknown
// command, with wrong field types or arriving too fast are dropped with a line in the log
// category "korvell.web"; at most MaxClients browsers are connected at once.

#include "engine/SwitchingGroups.h"
#include "network/SenderCheck.h"
#include "runcontrol/LightSnapshot.h"
#include "webpanel/WebAccess.h"
#include "webpanel/WebProtocol.h"

#include <QHostAddress>
#include <QLoggingCategory>
#include <QObject>
#include <QString>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QWebSocket;

namespace kv {

class TRunControl;
class ILayoutSource;

Q_DECLARE_LOGGING_CATEGORY(lcWeb)

namespace web {
class THttpFront;
}

struct TWebPanelConfig {
    int Port = 0;               // 0: a free port
    bool NetworkAccess = false; // listen on every IPv4 address (else on 127.0.0.1 only)
    QString CodeHash;           // the stored pairing code (HashPairingCode); empty: none set
    std::string AllowList;      // as pmNetzErlaubt
    int MaxClients = 8;
    int BatchMs = 50;

    // pmWebPort, pmWebNetworkAccess, pmWebCodeHash, pmNetzErlaubt.
    static TWebPanelConfig FromSettings();
};

class TWebPanel : public QObject {
    Q_OBJECT
public:
    static constexpr int kBatchMs = 50;
    using TPictureSource = std::function<web::TWebPicture()>;

    // aControl and aLayout outlive it. Listens at once; a port that cannot be bound is reported
    // in the status bar (panel 9) and in the log, and the panel stays closed.
    TWebPanel(TRunControl& aControl, ILayoutSource& aLayout, TPictureSource aPicture, TWebPanelConfig aConfig,
              QObject* aParent = nullptr);
    ~TWebPanel() override;
    TWebPanel(const TWebPanel&) = delete;
    TWebPanel& operator=(const TWebPanel&) = delete;

    bool Listening() const;
    quint16 Port() const { return port_; }
    int ClientCount() const;
    // Messages, connections and requests refused so far.
    std::uint64_t Refused() const { return refused_; }
    // Commands carried out so far.
    std::uint64_t Executed() const { return executed_; }
    // Whether a start may happen now (default: always). The program asks the main window, which
    // saves unsaved edits only when the user says so: a browser never writes the layout.
    void SetStartGuard(std::function<bool()> aMayStart) { mayStart_ = std::move(aMayStart); }
    // The milliseconds the rate limit counts in (default: GetTickCount).
    void SetClock(std::function<std::int64_t()> aNowMs) { nowMs_ = std::move(aNowMs); }

    // The page's address for this PC, e.g. "http://192.168.1.20:8088/" (loopback without network
    // access).
    QString PageAddress() const { return PageAddress(port_, config_.NetworkAccess); }
    // The same for a port and a network choice (this PC's first IPv4 address other than loopback).
    static QString PageAddress(int aPort, bool aNetworkAccess);

    // What the HTTP front answers (a path of the fixed list, else nothing): body and content type.
    struct TReply {
        int Status = 404;
        QByteArray Body;
        QByteArray ContentType;
    };
    TReply Answer(const QString& aPath, const QString& aCode, const QHostAddress& aPeer);
    // Whether a sender may reach the panel at all (loopback, or the allow-list with network access).
    bool SenderAllowed(const QHostAddress& aPeer) const;

private:
    struct TClient;
    void AcceptConnections();
    void Refuse(const QString& aWhy);
    void HandleMessage(TClient& aClient, const QByteArray& aText);
    void Execute(const web::TWebCommand& aCommand);
    void Forget(QWebSocket* aSocket);
    void Tick();
    void ReloadGroups();
    void TakeGroupStates();
    void SendFull(TClient& aClient);
    bool CodeNeeded() const { return config_.NetworkAccess; }

    TRunControl& control_;
    ILayoutSource& layout_;
    TPictureSource picture_;
    TWebPanelConfig config_;
    std::unique_ptr<web::THttpFront> http_;
    quint16 port_ = 0;
    std::vector<std::unique_ptr<TClient>> clients_;
    QTimer batch_;
    std::function<bool()> mayStart_;
    std::function<std::int64_t()> nowMs_;

    TAllowList allowed_;
    std::vector<TGroupRow> groupRows_;
    int pictureWidth_ = 0;
    int pictureHeight_ = 0;
    web::TPanelState state_; // as it is now
    web::TPanelState sent_;  // as the browsers were last told
    std::vector<TLightPoint> lights_;
    std::vector<std::pair<int, std::uint32_t>> sentLights_; // state code and colour, by index
    std::vector<TLightPoint> changed_;
    bool reloadLights_ = true;
    std::uint64_t refused_ = 0;
    std::uint64_t executed_ = 0;
};

} // namespace kv
