#pragma once
// The web panel on a run control with the simulated networked controller on loopback: three
// lamps of the switching group "Bahnhof" on module 1, ports 1..3, a picture with a line and a
// label, and the panel's log lines captured.

#include "webpanel/WebPanel.h"

#include "runcontrol/RunControlFixture.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QMutex>
#include <QStringList>
#include <QTest>
#include <QWebSocket>

#include <memory>

namespace kv::test {

// The lines of the category "korvell.web" while it lives; everything else goes on as before.
class WebLogCapture {
public:
    WebLogCapture() { previous_ = qInstallMessageHandler(&WebLogCapture::Handle); Instance() = this; }
    ~WebLogCapture()
    {
        qInstallMessageHandler(previous_);
        Instance() = nullptr;
    }
    WebLogCapture(const WebLogCapture&) = delete;
    WebLogCapture& operator=(const WebLogCapture&) = delete;

    QStringList Lines() const
    {
        QMutexLocker lock(&mutex_);
        return lines_;
    }
    bool Has(const QString& aFragment) const { return !Lines().filter(aFragment).isEmpty(); }
    void Clear()
    {
        QMutexLocker lock(&mutex_);
        lines_.clear();
    }

private:
    static WebLogCapture*& Instance()
    {
        static WebLogCapture* instance = nullptr;
        return instance;
    }
    static void Handle(QtMsgType aType, const QMessageLogContext& aContext, const QString& aText)
    {
        WebLogCapture* self = Instance();
        if (self && aContext.category && QLatin1String(aContext.category) == QLatin1String("korvell.web")) {
            QMutexLocker lock(&self->mutex_);
            self->lines_.append(aText);
            return;
        }
        if (self && self->previous_)
            self->previous_(aType, aContext, aText);
    }
    QtMessageHandler previous_ = nullptr;
    mutable QMutex mutex_;
    QStringList lines_;
};

// A browser's WebSocket as the tests drive it: every text message received, parsed.
class WebClient {
public:
    explicit WebClient(quint16 aPort, const QString& aCode = {})
    {
        QObject::connect(&socket, &QWebSocket::textMessageReceived, [this](const QString& aText) {
            messages.push_back(QJsonDocument::fromJson(aText.toUtf8()).object());
        });
        QObject::connect(&socket, &QWebSocket::disconnected, [this] { closed = true; });
        QString url = QStringLiteral("ws://127.0.0.1:%1/ws").arg(aPort);
        if (!aCode.isEmpty())
            url += QStringLiteral("?code=") + aCode;
        socket.open(QUrl(url));
    }
    bool WaitConnected()
    {
        return QTest::qWaitFor([this] { return socket.state() == QAbstractSocket::ConnectedState; }, 5000);
    }
    bool WaitClosed() { return QTest::qWaitFor([this] { return closed; }, 5000); }
    void Send(const QByteArray& aText) { socket.sendTextMessage(QString::fromUtf8(aText)); }
    // Waits until a message satisfies aWhat.
    template <class F>
    bool WaitFor(F aWhat)
    {
        return QTest::qWaitFor(
            [&] {
                for (const QJsonObject& m : messages)
                    if (aWhat(m))
                        return true;
                return false;
            },
            5000);
    }

    QWebSocket socket;
    std::vector<QJsonObject> messages;
    bool closed = false;
};

class WebPanelTest : public RunControlTest {
protected:
    void SetUp() override
    {
        RunControlTest::SetUp();
        for (const auto& [nummer, name] :
             {std::pair<int, const char*>{1, "<Manuell>"}, {2, "<Immer>"}, {3, "Bahnhof"}}) {
            TGroupRow g;
            g.Nummer = nummer;
            g.Beschreibung = name;
            layout.groups.push_back(g);
        }
        layout.fill = [] {
            for (int p = 1; p <= 3; ++p)
                AddLamp(RunListeLow, 1, p, 3)->SetPosition(60 + 24 * p, 24);
        };
        layout.LoadLights(false);
        picture.Lines = {TLineRow{1, 20, 40, 300, 40}};
        picture.Labels = {TLabelRow{2, 20, 60, QStringLiteral("Bahnhof <Nord> & Süd")}};
    }
    void TearDown() override
    {
        panel.reset();
        RunControlTest::TearDown();
    }
    void Open(TWebPanelConfig aConfig = {})
    {
        panel.reset();
        panel = std::make_unique<TWebPanel>(*control, layout, [this] { return picture; }, std::move(aConfig));
        ASSERT_TRUE(panel->Listening());
    }
    // Sends a command and waits until the panel has carried it out (the controller's own wait
    // does not run the event loop that delivers it).
    void Command(WebClient& aClient, const QByteArray& aText)
    {
        const std::uint64_t before = panel->Executed();
        aClient.Send(aText);
        ASSERT_TRUE(QTest::qWaitFor([&] { return panel->Executed() > before; }, 5000)) << aText.toStdString();
    }
    // The controller shows exactly these of its first eight outputs lit, soon; the event loop runs
    // meanwhile (the clock's group switches reach the lights through it).
    bool ShowsSoon(std::vector<int> aLit)
    {
        return QTest::qWaitFor(
            [&] {
                const sim::ZelnetSimState s = controller->State();
                if (s.Outputs.size() < 9)
                    return aLit.empty();
                for (int out = 1; out <= 8; ++out)
                    if (s.Outputs[static_cast<std::size_t>(out)] !=
                        (std::find(aLit.begin(), aLit.end(), out) != aLit.end()))
                        return false;
                return true;
            },
            5000);
    }
    // The key of the lamp at port aPort, as the page sends it.
    static TLightKey LampKey(int aPort) { return TLightKey{lsVIZ, 60 + 24 * aPort, 24}; }

    WebLogCapture log;
    web::TWebPicture picture;
    std::unique_ptr<TWebPanel> panel;
};

} // namespace kv::test
