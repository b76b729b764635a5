/*
 * Serves the browser panel over HTTP and WebSocket and drives the run control from it. THttpFront
 * answers GETs through Answer and leaves upgrades on /ws to the base class, which hands them to
 * AcceptConnections; that checks sender, path, pairing code and client count. A client's text
 * messages pass HandleMessage (rate, parse, code) into Execute, which calls TRunControl.
 * Run-control signals update state_, and the batch timer's Tick sends each client either the full
 * state or a delta against sent_ and sentLights_.
 */
#include "webpanel/WebPanel.h"

#include "engine/Zeitgeber.h"
#include "platform/Tick.h"
#include "runcontrol/LayoutSource.h"
#include "runcontrol/RunControl.h"
#include "settings/ProgramSettings.h"

#include <QAbstractHttpServer>
#include <QFile>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QNetworkInterface>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrlQuery>
#include <QWebSocket>

namespace kv {

Q_LOGGING_CATEGORY(lcWeb, "korvell.web")

namespace web {

// The HTTP side: only GET of the panel's fixed paths; the WebSocket upgrade is taken by the base
// class and handed to the panel as a pending connection.
class THttpFront : public QAbstractHttpServer {
public:
    explicit THttpFront(TWebPanel& aPanel) : panel_(aPanel) {}

protected:
    // Returning true marks the request as handled; every plain request gets exactly one answer
    // here.
    bool handleRequest(const QHttpServerRequest& aRequest, QTcpSocket* aSocket) override
    {
        // A WebSocket upgrade: the base class completes it after this answer (true, nothing
        // written) and hands the connection to the panel, which checks it there and closes it
        // with a reason the page understands. An upgrade anywhere else is not found.
        if (aRequest.value("upgrade").compare("websocket", Qt::CaseInsensitive) == 0)
            return aRequest.url().path() == QLatin1String("/ws");
        // The sender is checked before the method, so a refused peer learns nothing about which
        // paths exist.
        const QHostAddress peer = aSocket->peerAddress();
        QHttpServerResponder responder = makeResponder(aRequest, aSocket);
        if (!panel_.SenderAllowed(peer)) {
            qCWarning(lcWeb) << "refused HTTP request from" << peer.toString() << ": sender not allowed";
            responder.write(QHttpServerResponder::StatusCode::Forbidden);
            return true;
        }
        if (aRequest.method() != QHttpServerRequest::Method::Get) {
            qCWarning(lcWeb) << "refused HTTP request from" << peer.toString() << ": only GET is served";
            responder.write(QHttpServerResponder::StatusCode::MethodNotAllowed);
            return true;
        }
        const QUrl url = aRequest.url();
        const TWebPanel::TReply reply =
            panel_.Answer(url.path(), QUrlQuery(url).queryItemValue(QStringLiteral("code")), peer);
        // An empty body carries only a status: 403 for a wrong code, 404 for an unknown path, 500
        // for a resource that could not be read.
        if (reply.Body.isEmpty()) {
            responder.write(static_cast<QHttpServerResponder::StatusCode>(reply.Status));
            return true;
        }
        // The body is always one of the panel's own files or the layout picture, so caching, type
        // sniffing, referrers and framing are all switched off.
        responder.write(reply.Body,
                        {{"Content-Type", reply.ContentType},
                         {"Cache-Control", "no-store"},
                         {"X-Content-Type-Options", "nosniff"},
                         {"Referrer-Policy", "no-referrer"},
                         {"Content-Security-Policy", "default-src 'self'; img-src 'self'; connect-src 'self'; "
                                                     "frame-ancestors 'none'"}},
                        static_cast<QHttpServerResponder::StatusCode>(reply.Status));
        return true;
    }

    void missingHandler(const QHttpServerRequest& aRequest, QTcpSocket* aSocket) override
    {
        makeResponder(aRequest, aSocket).write(QHttpServerResponder::StatusCode::NotFound);
    }

private:
    TWebPanel& panel_;
};

} // namespace web

using namespace web;

namespace {

// Qt drops anything longer than this before it reaches the panel (which drops what is longer
// than kMaxMessageBytes itself, with a log line).
constexpr qint64 kMaxIncomingBytes = qint64{64} * 1024;

// Reads a file bundled under the Qt resource prefix; it yields an empty array when the file is
// missing, which Answer turns into a 500.
QByteArray Resource(const char* aName)
{
    QFile file(QStringLiteral(":/webpanel/") + QLatin1String(aName));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

} // namespace

// One accepted browser. It lives in clients_ until Forget or the destructor, and the lambdas hold
// its raw pointer for just that long.
struct TWebPanel::TClient {
    std::unique_ptr<QWebSocket> Socket;
    QString Name; // the peer's address, for the log
    TRateLimit Rate;
    bool Throttled = false; // a message was dropped for its rate since the last one that passed
    // Starts true, so the first Tick after connecting sends this client the whole state rather
    // than a delta.
    bool NeedsFull = true;
};

TWebPanelConfig TWebPanelConfig::FromSettings()
{
    TWebPanelConfig config;
    config.Port = pmWebPort;
    config.NetworkAccess = pmWebNetworkAccess;
    config.CodeHash = QString::fromStdString(pmWebCodeHash.Get());
    config.AllowList = pmNetzErlaubt.Get();
    return config;
}

TWebPanel::TWebPanel(TRunControl& aControl, ILayoutSource& aLayout, TPictureSource aPicture,
                     TWebPanelConfig aConfig, QObject* aParent)
    : QObject(aParent), control_(aControl), layout_(aLayout), picture_(std::move(aPicture)),
      config_(std::move(aConfig)), nowMs_([] { return static_cast<std::int64_t>(GetTickCount()); })
{
    // The allow list is parsed only with network access on; otherwise SenderAllowed never consults
    // it.
    if (config_.NetworkAccess)
        allowed_ = TAllowList::FromText(config_.AllowList);
    http_ = std::make_unique<THttpFront>(*this);
    connect(http_.get(), &QAbstractHttpServer::newWebSocketConnection, this, &TWebPanel::AcceptConnections);
    // Without network access the server binds only to loopback, so other machines cannot even
    // connect.
    const QHostAddress address = config_.NetworkAccess ? QHostAddress(QHostAddress::AnyIPv4)
                                                       : QHostAddress(QHostAddress::LocalHost);
    auto server = std::make_unique<QTcpServer>();
    // The range check comes before the cast to quint16, so a port such as 70000 fails here instead
    // of wrapping. With port 0 the system picks a port, and serverPort reports the real one.
    if (config_.Port >= 0 && config_.Port <= 65535 && server->listen(address, static_cast<quint16>(config_.Port))) {
        port_ = server->serverPort();
        http_->bind(server.release()); // the front owns it from here
        qCInfo(lcWeb) << "web panel listening on" << address.toString() << "port" << port_;
    } else {
        const QString why = server->errorString();
        qCWarning(lcWeb) << "web panel could not listen on port" << config_.Port << ":" << why;
        control_.ShowStatus(9, tr("Web-Panel: Port %1 nicht verfügbar").arg(config_.Port));
    }
    if (config_.NetworkAccess && config_.CodeHash.isEmpty())
        qCWarning(lcWeb) << "network access is on but no pairing code is set: every browser is refused";

    // The timer runs only while browsers are connected; AcceptConnections and Execute start it,
    // while Forget and Tick stop it.
    batch_.setInterval(config_.BatchMs);
    connect(&batch_, &QTimer::timeout, this, &TWebPanel::Tick);
    // A start or stop changes which lights and groups exist, so both the light snapshot and the
    // group rows are reloaded; the clock is cleared when stopped.
    connect(&control_, &TRunControl::runningChanged, this, [this](bool aRunning) {
        state_.Running = aRunning;
        if (!aRunning)
            state_.Time = -1;
        reloadLights_ = true;
        ReloadGroups();
    });
    connect(&control_, &TRunControl::timeChanged, this, [this](int aNow) {
        // Rounds down to the minute so that ticks within a minute produce no delta: 125432 ms
        // gives 120000.
        state_.Time = aNow < 0 ? -1 : aNow - aNow % 60'000; // the page shows hours and minutes
    });
    connect(&control_, &TRunControl::phaseChanged, this, [this](int aPhase) { state_.Phase = aPhase; });
    connect(&control_, &TRunControl::weatherStatus, this, [this](int aCode) { state_.Weather = aCode; });
    // Only a full repaint forces a new snapshot; single changes are left to Tick's refresh.
    connect(&control_, &TRunControl::lightsToRepaint, this, [this](const QList<TLightKey>&, bool aAll) {
        if (aAll)
            reloadLights_ = true;
    });
    state_.Running = control_.Running();
    ReloadGroups();
}

TWebPanel::~TWebPanel()
{
    // The signals are disconnected first so that aborting cannot queue a Forget for a panel that
    // is going away.
    for (auto& client : clients_) {
        client->Socket->disconnect(this);
        client->Socket->abort();
    }
    clients_.clear();
}

bool TWebPanel::Listening() const
{
    // port_ is set only after a successful listen, so it stays 0 when listening failed.
    return port_ != 0;
}

int TWebPanel::ClientCount() const
{
    return static_cast<int>(clients_.size());
}

QString TWebPanel::PageAddress(int aPort, bool aNetworkAccess)
{
    QString host = QStringLiteral("127.0.0.1");
    if (aNetworkAccess)
        for (const QHostAddress& a : QNetworkInterface::allAddresses())
            if (a.protocol() == QAbstractSocket::IPv4Protocol && !a.isLoopback()) {
                host = a.toString();
                break;
            }
    return QStringLiteral("http://%1:%2/").arg(host).arg(aPort);
}

bool TWebPanel::SenderAllowed(const QHostAddress& aPeer) const
{
    bool ok = false;
    const quint32 v4 = aPeer.toIPv4Address(&ok);
    // An address with no IPv4 form is allowed only if it is loopback itself.
    if (!ok)
        return aPeer.isLoopback();
    // The loopback net is always allowed; any other IPv4 sender needs network access and a match
    // in the allow list.
    if ((v4 & kLoopbackMask) == kLoopbackNet)
        return true;
    return config_.NetworkAccess && allowed_.Allows(v4);
}

TWebPanel::TReply TWebPanel::Answer(const QString& aPath, const QString& aCode, const QHostAddress& aPeer)
{
    TReply reply;
    reply.Status = 200;
    // The page, style and script need no pairing code, because they hold no layout data; only the
    // picture is protected.
    if (aPath == QLatin1String("/") || aPath == QLatin1String("/index.html")) {
        reply.Body = Resource("index.html");
        reply.ContentType = "text/html; charset=utf-8";
    } else if (aPath == QLatin1String("/panel.css")) {
        reply.Body = Resource("panel.css");
        reply.ContentType = "text/css; charset=utf-8";
    } else if (aPath == QLatin1String("/panel.js")) {
        reply.Body = Resource("panel.js");
        reply.ContentType = "text/javascript; charset=utf-8";
    } else if (aPath == QLatin1String("/layout.svg")) {
        if (CodeNeeded() && !CheckPairingCode(config_.CodeHash, aCode)) {
            qCWarning(lcWeb) << "refused the layout picture to" << aPeer.toString() << ": wrong or missing pairing code";
            ++refused_;
            return TReply{403, {}, {}};
        }
        // Without a picture source an empty picture is drawn, and the size comes from a fresh
        // light snapshot rather than the one the batch loop keeps.
        const TWebPicture picture = picture_ ? picture_() : TWebPicture{};
        int w = 0, h = 0;
        PictureSize(picture, TakeLightSnapshot(), w, h);
        reply.Body = PictureSvg(picture, w, h);
        reply.ContentType = "image/svg+xml";
    } else {
        return TReply{404, {}, {}};
    }
    if (reply.Body.isEmpty())
        reply.Status = 500;
    return reply;
}

void TWebPanel::Refuse(const QString& aWhy)
{
    ++refused_;
    qCWarning(lcWeb).noquote() << aWhy;
}

// Takes every pending upgrade in one call, because the signal may stand for several connections.
void TWebPanel::AcceptConnections()
{
    while (http_->hasPendingWebSocketConnections()) {
        std::unique_ptr<QWebSocket> socket = http_->nextPendingWebSocketConnection();
        if (!socket)
            continue;
        const QHostAddress peer = socket->peerAddress();
        const QUrl url = socket->requestUrl();
        QString why;
        // The first failing check decides the reason, in this order: sender, path, pairing code,
        // client limit. The reason is both logged and sent as the close reason.
        if (!SenderAllowed(peer))
            why = QStringLiteral("sender not allowed");
        else if (url.path() != QLatin1String("/ws"))
            why = QStringLiteral("unknown path");
        else if (CodeNeeded() &&
                 !CheckPairingCode(config_.CodeHash, QUrlQuery(url).queryItemValue(QStringLiteral("code"))))
            why = QStringLiteral("wrong or missing pairing code");
        else if (ClientCount() >= config_.MaxClients)
            why = QStringLiteral("too many browsers connected (%1)").arg(config_.MaxClients);
        if (!why.isEmpty()) {
            Refuse(QStringLiteral("refused WebSocket connection from %1: %2").arg(peer.toString(), why));
            socket->close(QWebSocketProtocol::CloseCodePolicyViolated, why);
            // The refused socket is handed to deferred deletion, so it outlives this call while
            // the close is under way.
            socket.release()->deleteLater();
            continue;
        }
        auto client = std::make_unique<TClient>();
        client->Name = peer.toString();
        client->Socket = std::move(socket);
        QWebSocket* s = client->Socket.get();
        // Large messages are cut off by Qt before HandleMessage sees them.
        s->setMaxAllowedIncomingMessageSize(kMaxIncomingBytes);
        s->setMaxAllowedIncomingFrameSize(kMaxIncomingBytes);
        TClient* c = client.get();
        connect(s, &QWebSocket::textMessageReceived, this,
                [this, c](const QString& aText) { HandleMessage(*c, aText.toUtf8()); });
        connect(s, &QWebSocket::binaryMessageReceived, this, [this, c](const QByteArray&) {
            Refuse(QStringLiteral("dropped message from %1: binary messages are not taken").arg(c->Name));
        });
        // Queued: a socket may drop while the batch loop writes to it; it is forgotten afterwards.
        connect(s, &QWebSocket::disconnected, this, [this, s] { Forget(s); }, Qt::QueuedConnection);
        clients_.push_back(std::move(client));
        qCInfo(lcWeb) << "browser connected from" << peer.toString() << "(" << ClientCount() << "connected )";
        // Starting the timer here ensures the batch loop runs from the first client on.
        if (!batch_.isActive())
            batch_.start();
        // Only the new client has NeedsFull set, so unless the snapshot is reloaded the others get
        // just a delta.
        Tick(); // the whole state at once
    }
}

// Finds the client by its socket. The socket is disconnected from the panel and left to deferred
// deletion, because this runs in reaction to that socket's own signal.
void TWebPanel::Forget(QWebSocket* aSocket)
{
    for (auto it = clients_.begin(); it != clients_.end(); ++it)
        if ((*it)->Socket.get() == aSocket) {
            qCInfo(lcWeb) << "browser disconnected:" << (*it)->Name;
            (*it)->Socket->disconnect(this);
            (*it)->Socket.release()->deleteLater();
            clients_.erase(it);
            break;
        }
    // The timer stops with the last client and restarts on the next connection or command.
    if (clients_.empty())
        batch_.stop();
}

void TWebPanel::HandleMessage(TClient& aClient, const QByteArray& aText)
{
    // The rate is checked before parsing, so a flood costs one bucket step per message. Throttled
    // limits the log to one warning for each run of drops.
    if (!aClient.Rate.Take(nowMs_())) {
        ++refused_;
        if (!aClient.Throttled)
            qCWarning(lcWeb) << "dropped message from" << aClient.Name << ": too many messages";
        aClient.Throttled = true;
        return;
    }
    aClient.Throttled = false;
    QString why;
    const std::optional<TWebCommand> command = ParseCommand(aText, why);
    if (!command) {
        Refuse(QStringLiteral("dropped message from %1: %2").arg(aClient.Name, why));
        return;
    }
    // The code is checked on every command, not only at connect time, so each message must carry
    // it.
    if (CodeNeeded() && !CheckPairingCode(config_.CodeHash, command->Code)) {
        Refuse(QStringLiteral("dropped command from %1: wrong or missing pairing code").arg(aClient.Name));
        return;
    }
    Execute(*command);
}

void TWebPanel::Execute(const TWebCommand& aCommand)
{
    // Counts every parsed command, including ones ignored below because the run is stopped or the
    // group is unknown.
    ++executed_;
    switch (aCommand.Kind) {
    case TCommandKind::Start:
        if (!control_.Running()) {
            // An unset mayStart_ allows the start; a set one can veto it, which only logs the
            // refusal.
            if (mayStart_ && !mayStart_()) {
                qCInfo(lcWeb) << "start from the web panel refused: the layout has unsaved edits";
                return;
            }
            // The run starts with the stored start time and speed factor; a start while already
            // running is ignored.
            control_.Start(pmStartZeit, pmFaktor);
        }
        break;
    case TCommandKind::Stop: control_.Stop(); break;
    case TCommandKind::Phase:
        if (control_.Running())
            control_.JumpToPhase(aCommand.Phase);
        break;
    case TCommandKind::Weather:
        switch (aCommand.Weather) {
        case TWeatherCommand::Clouds: control_.DoWolken(); break;
        case TWeatherCommand::Rain: control_.DoRegen(); break;
        case TWeatherCommand::Storm: control_.DoGewitter(); break;
        case TWeatherCommand::Off: control_.DoWetterAus(); break;
        }
        break;
    case TCommandKind::Group:
        // Only group numbers from the last reload are switched, so a stale or invented number does
        // nothing.
        if (control_.Running())
            for (const TGroupRow& g : groupRows_)
                if (g.Nummer == aCommand.Group) {
                    control_.SwitchGroup(g.Nummer, aCommand.On);
                    break;
                }
        break;
    case TCommandKind::Light:
        // As a click on the layout view while running.
        if (control_.Running())
            control_.SwitchByHand(aCommand.Key);
        break;
    }
    // Restarts the timer if it stopped, so that the command's effect reaches the browsers on the
    // next tick.
    if (!batch_.isActive() && !clients_.empty())
        batch_.start();
}

void TWebPanel::ReloadGroups()
{
    // Every group starts as off here; TakeGroupStates fills in the real states on each tick.
    groupRows_ = layout_.SwitchingGroups();
    state_.Groups.clear();
    for (const TGroupRow& g : groupRows_)
        state_.Groups.push_back({g.Nummer, g.Beschreibung, false});
}

void TWebPanel::TakeGroupStates()
{
    // While stopped, every group reads as off without asking the run control.
    for (TGroupState& g : state_.Groups)
        g.On = state_.Running && control_.GroupOn(g.Nummer);
}

void TWebPanel::SendFull(TClient& aClient)
{
    // A full message carries the state, every light and the picture size, and it clears the
    // client's need for a full state.
    aClient.Socket->sendTextMessage(
        QString::fromUtf8(EncodeFullState(state_, lights_, pictureWidth_, pictureHeight_)));
    aClient.NeedsFull = false;
}

void TWebPanel::Tick()
{
    // With no client left the timer stops itself, so the snapshot is not refreshed for nobody.
    if (clients_.empty()) {
        batch_.stop();
        return;
    }
    bool whole = false;
    // A reload replaces the whole snapshot, while a refresh updates it in place. Either way the
    // picture size is recomputed and every client gets the full state.
    if (reloadLights_) {
        lights_ = TakeLightSnapshot();
        reloadLights_ = false;
        whole = true;
    } else if (RefreshLightStates(lights_)) {
        whole = true;
    }
    if (whole) {
        const TWebPicture picture = picture_ ? picture_() : TWebPicture{};
        PictureSize(picture, lights_, pictureWidth_, pictureHeight_);
    }
    TakeGroupStates();
    changed_.clear();
    // After a full send, sentLights_ is rebuilt from the snapshot so the next deltas compare
    // against what the browsers now show.
    if (whole) {
        sentLights_.clear();
        for (const TLightPoint& p : lights_)
            sentLights_.emplace_back(LightStateCode(p), p.Rgb);
    } else {
        // A light enters the delta when its state code or colour differs from what was last sent.
        for (std::size_t i = 0; i < lights_.size(); ++i) {
            const std::pair<int, std::uint32_t> now{LightStateCode(lights_[i]), lights_[i].Rgb};
            if (now != sentLights_[i]) {
                sentLights_[i] = now;
                changed_.push_back(lights_[i]);
            }
        }
    }
    // The delta is computed once for all clients, and sent_ advances even when nothing changed, so
    // the next delta covers only later changes.
    const QByteArray delta = whole ? QByteArray() : EncodeDelta(sent_, state_, changed_);
    sent_ = state_;
    QString deltaText;
    if (!delta.isEmpty())
        deltaText = QString::fromUtf8(delta);
    for (auto& client : clients_) {
        // A client that still needs the whole state gets it even on a delta tick, while the others
        // get the shared delta or nothing when it is empty.
        if (whole || client->NeedsFull)
            SendFull(*client);
        else if (!deltaText.isEmpty())
            client->Socket->sendTextMessage(deltaText);
    }
}

} // namespace kv
