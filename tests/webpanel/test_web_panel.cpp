// The web panel's server on loopback against a run control with the simulated controller: the
// state reaches a WebSocket client whole and then in batches, commands reach the controller,
// hostile messages and strangers are refused with a log line, HTTP serves only its paths.
#include "WebPanelFixture.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <QTcpSocket>

using namespace kv;
using namespace kv::test;
using namespace std::chrono_literals;

namespace {

// Status stays 0 whenever no status line could be read.
struct HttpReply {
    int Status = 0;
    QByteArray Headers;
    QByteArray Body;
};

// One raw HTTP request on its own connection, so that nothing normalises the path on the way.
HttpReply Http(quint16 aPort, const QByteArray& aRequestLine)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, aPort);
    // A failed connect returns an empty reply, Status 0, which no check accepts.
    if (!socket.waitForConnected(5000))
        return {};
    // The request line is sent as given, then a Host header and the blank line that ends the
    // request; a caller can slip extra header lines in after a "\r\n" of its own.
    socket.write(aRequestLine + "\r\nHost: 127.0.0.1\r\n\r\n");
    QByteArray data;
    HttpReply reply;
    (void)QTest::qWaitFor(
        [&] {
            // Reads pile up across polls because the reply can arrive in pieces.
            data += socket.readAll();
            const qsizetype end = data.indexOf("\r\n\r\n");
            // Until the blank line after the headers arrives the wait goes on; it ends early only
            // if the server closes.
            if (end < 0)
                return socket.state() != QAbstractSocket::ConnectedState;
            reply.Headers = data.left(end);
            qsizetype length = 0;
            // "content-length:" is 15 characters, so mid(15) leaves the number; a reply without
            // that header keeps length 0 and is done once its headers are in.
            for (const QByteArray& line : reply.Headers.split('\n'))
                if (line.toLower().startsWith("content-length:"))
                    length = line.mid(15).trimmed().toLongLong();
            reply.Body = data.mid(end + 4);
            // The body only has to reach the announced length, and any bytes past it stay in Body.
            return reply.Body.size() >= length;
        },
        5000);
    // In "HTTP/1.1 200 OK" the code sits at offsets 9 to 11, so mid(9, 3) gives "200"; an empty
    // reply gives 0.
    reply.Status = reply.Headers.mid(9, 3).toInt();
    return reply;
}

// Only the whole state carries "t":"state", and batches lack it.
bool IsFull(const QJsonObject& m) { return m.value("t").toString() == QLatin1String("state"); }

// The state code the client was last told for the light at aX (from every message in order).
int LastLightState(const WebClient& aClient, int aX)
{
    // Stays -1 if no message named this light; each entry of "lights" is an array holding x at
    // index 1 and the state at index 3, and later messages overwrite earlier ones.
    int state = -1;
    for (const QJsonObject& m : aClient.messages)
        for (const auto& l : m.value("lights").toArray())
            if (l.toArray().at(1).toInt() == aX)
                state = l.toArray().at(3).toInt();
    return state;
}

bool LastGroupOn(const WebClient& aClient, int aGroup)
{
    // Stays false if no message named the group; the last mention wins.
    bool on = false;
    for (const QJsonObject& m : aClient.messages)
        for (const auto& g : m.value("groups").toArray())
            if (g.toObject().value("n").toInt() == aGroup)
                on = g.toObject().value("on").toBool();
    return on;
}

QByteArray LightCommand(int aPort)
{
    // The same key as LampKey, written as JSON: port 2 gives x 108, y 24.
    const TLightKey key{lsVIZ, 60 + 24 * aPort, 24};
    return QStringLiteral(R"({"cmd":"light","system":%1,"x":%2,"y":%3})").arg(int{key.System}).arg(key.X).arg(key.Y).toUtf8();
}

} // namespace

TEST_F(WebPanelTest, TheStateArrivesWholeThenInBatchesAndCommandsReachTheController)
{
    Open();
    WebClient client(panel->Port());
    ASSERT_TRUE(client.WaitConnected());
    ASSERT_TRUE(client.WaitFor(IsFull));
    // The whole state must be the first message the client receives.
    const QJsonObject& full = client.messages.front();
    EXPECT_FALSE(full.value("running").toBool());
    EXPECT_EQ(full.value("groups").toArray().size(), 3);
    EXPECT_EQ(full.value("lights").toArray().size(), 3);
    EXPECT_GE(full.value("w").toInt(), 300);

    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        // Clearing the messages each round keeps the waits below from matching what the previous
        // round received.
        client.messages.clear();
        Command(client, R"({"cmd":"start"})");
        ASSERT_TRUE(QTest::qWaitFor([&] { return control->Running(); }, 5000));
        ASSERT_TRUE(client.WaitFor([](const QJsonObject& m) { return m.value("running").toBool(); }));
        // toInt(-1) makes a message without "time" fail the check.
        ASSERT_TRUE(client.WaitFor([](const QJsonObject& m) { return m.value("time").toInt(-1) >= 0; }));

        // A tap on a point switches it as a click in the main window does.
        Command(client, LightCommand(2));
        EXPECT_TRUE(Shows({2}));
        // Waits on the client's view separately from the controller's; state code 1 is lit.
        ASSERT_TRUE(QTest::qWaitFor([&] { return LastLightState(client, LampKey(2).X) == 1; }, 5000));

        // Three switches at once arrive as one message, not three.
        client.messages.clear();
        // Lamp 2 is lit from the tap, so these three toggles leave 1 and 3 lit and 2 off, as the
        // check below expects.
        control->SwitchByHand(LampKey(1));
        control->SwitchByHand(LampKey(2));
        control->SwitchByHand(LampKey(3));
        // The single batch lists all three lights.
        ASSERT_TRUE(client.WaitFor([](const QJsonObject& m) { return m.value("lights").toArray().size() == 3; }));
        EXPECT_TRUE(Shows({1, 3}));
        int lightMessages = 0;
        for (const QJsonObject& m : client.messages)
            lightMessages += m.contains("lights") ? 1 : 0;
        // Exactly one message carries lights, so the three changes were not sent one by one.
        EXPECT_EQ(lightMessages, 1);

        // The group switch: every lamp of "Bahnhof" on, and the page is told the group is on.
        Command(client, R"({"cmd":"group","group":3,"on":true})");
        EXPECT_TRUE(ShowsSoon({1, 2, 3}));
        EXPECT_TRUE(QTest::qWaitFor([&] { return LastGroupOn(client, 3); }, 5000));
        Command(client, R"({"cmd":"group","group":3,"on":false})");
        EXPECT_TRUE(ShowsSoon({}));
        EXPECT_TRUE(QTest::qWaitFor([&] { return !LastGroupOn(client, 3); }, 5000));
        // Command still returns because Executed grows for an unknown group, and the Refused check
        // at the end shows it was not refused either.
        Command(client, R"({"cmd":"group","group":99,"on":true})"); // no such group: nothing

        Command(client, R"({"cmd":"stop"})");
        ASSERT_TRUE(QTest::qWaitFor([&] { return !control->Running(); }, 5000));
        // A stop sends the whole state again, now with running false.
        ASSERT_TRUE(client.WaitFor([](const QJsonObject& m) { return IsFull(m) && !m.value("running").toBool(); }));
    }
    EXPECT_EQ(layout.saves, 0) << "no command writes the layout";
    EXPECT_EQ(panel->Refused(), 0u);
}

TEST_F(WebPanelTest, PhaseJumpsAndTheWeatherMenuGoThroughTheRunControl)
{
    Open();
    // The spy records every peerCommand; the character that is announced is its first argument.
    QSignalSpy peers(control.get(), &TRunControl::peerCommand);
    WebClient client(panel->Port());
    ASSERT_TRUE(client.WaitConnected());
    ASSERT_TRUE(client.WaitFor(IsFull));
    // Command sees Executed grow here as well, so a phase jump counts as carried out even while
    // stopped.
    Command(client, R"({"cmd":"phase","phase":3})"); // stopped: a phase jump does nothing
    EXPECT_FALSE(control->Running());
    Command(client, R"({"cmd":"start"})");
    // Checked without waiting: the run has started by the time Executed grows.
    ASSERT_TRUE(control->Running());
    for (int phase : {3, 4}) {
        Command(client, QStringLiteral(R"({"cmd":"phase","phase":%1})").arg(phase).toUtf8());
        EXPECT_TRUE(client.WaitFor([phase](const QJsonObject& m) { return m.value("phase").toInt() == phase; }));
    }
    // The weather menu: each command is announced to the following PCs as the menu's are.
    peers.clear();
    // Command waits for each one in turn, which keeps the announcements in the order sent.
    for (const char* what : {"clouds", "rain", "storm", "off"})
        Command(client, QByteArray(R"({"cmd":"weather","what":")") + what + "\"}");
    std::vector<char> announced;
    for (const QList<QVariant>& p : peers)
        announced.push_back(p.at(0).value<char>());
    // Clouds, rain, storm and off are announced as 'W', 'R', 'U' and '0'.
    EXPECT_EQ(announced, (std::vector<char>{'W', 'R', 'U', '0'}));
    control->Stop();
}

TEST_F(WebPanelTest, NothingIsSentWhileNothingChanges)
{
    Open();
    WebClient client(panel->Port());
    ASSERT_TRUE(client.WaitConnected());
    ASSERT_TRUE(client.WaitFor(IsFull));
    // Four batch periods without a change must add nothing to the whole state received first.
    QTest::qWait(4 * TWebPanel::kBatchMs); // several batches pass by with nothing to tell
    EXPECT_EQ(client.messages.size(), 1u);
}

TEST_F(WebPanelTest, HostileMessagesAreDroppedWithALogLineAndTheConnectionStays)
{
    Open();
    WebClient client(panel->Port());
    ASSERT_TRUE(client.WaitConnected());
    struct Case {
        QByteArray Text;
        const char* Log;
    };
    // Each case pairs a message with the fragment its log line must hold: an unknown command, 5000
    // characters inside a start, a phase given as a string, "on" given as a string, x given as an
    // array, and text that is no JSON object.
    const Case cases[] = {
        {R"({"cmd":"reboot"})", "unknown command \"reboot\""},
        {QByteArray(R"({"cmd":"start","x":")") + QByteArray(5000, 'x') + "\"}", "is longer than 1024"},
        {R"({"cmd":"phase","phase":"1"})", "\"phase\" is not a number"},
        {R"({"cmd":"group","group":3,"on":"true"})", "\"on\" is not true or false"},
        {R"({"cmd":"light","system":1,"x":[84],"y":24})", "\"x\" is not a number"},
        {"}{", "no JSON object"},
    };
    std::uint64_t refused = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Log);
        // Send rather than Command, because a dropped message never raises Executed.
        client.Send(c.Text);
        // Each drop raises Refused by exactly one, and refused counts the expected total.
        ASSERT_TRUE(QTest::qWaitFor([&] { return panel->Refused() == refused + 1; }, 5000));
        ++refused;
        const QStringList lines = log.Lines().filter(QStringLiteral("dropped message from 127.0.0.1: "));
        // Exactly one matching line per case, so each drop is logged once; on failure the whole
        // log is printed.
        EXPECT_EQ(lines.filter(QLatin1String(c.Log)).size(), 1) << log.Lines().join('\n').toStdString();
    }
    client.socket.sendBinaryMessage("\x01\x02");
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel->Refused() == refused + 1; }, 5000));
    EXPECT_TRUE(log.Has(QStringLiteral("binary messages are not taken")));
    // None of the seven messages was carried out, not even the start hidden in the oversized one.
    EXPECT_EQ(panel->Executed(), 0u);
    EXPECT_FALSE(control->Running());
    // The connection is still there, and a good command still works.
    client.Send(R"({"cmd":"start"})");
    // The same connection still carries a valid start, so drops do not close it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return control->Running(); }, 5000));
    control->Stop();
}

TEST_F(WebPanelTest, AStartWaitsWhileTheWindowHasUnsavedEditsAndNothingIsSaved)
{
    // A start saves the window's unsaved edits first; a browser must never cause that.
    Open();
    bool unsaved = true;
    // The guard answers true when a start may go ahead, and unsaved holds it back.
    panel->SetStartGuard([&unsaved] { return !unsaved; });
    WebClient client(panel->Port());
    ASSERT_TRUE(client.WaitConnected());
    const int savesBefore = layout.saves;
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        // Command returns even for a held start, since Executed still grows.
        Command(client, R"({"cmd":"start"})");
        EXPECT_FALSE(control->Running());
        EXPECT_EQ(layout.saves, savesBefore);
        // One log line per held start: one after the first round, two after the second.
        EXPECT_EQ(log.Lines().filter(QStringLiteral("the layout has unsaved edits")).size(), round);
    }
    unsaved = false; // the window saved them
    Command(client, R"({"cmd":"start"})");
    EXPECT_TRUE(control->Running());
    control->Stop();
}

TEST_F(WebPanelTest, MessagesArrivingTooFastAreDroppedWithOneLogLine)
{
    Open();
    // With the clock fixed at 5000 no time passes for the limiter, so once the burst is spent
    // every further message is refused.
    panel->SetClock([] { return std::int64_t{5000}; }); // time stands still: no token comes back
    WebClient client(panel->Port());
    ASSERT_TRUE(client.WaitConnected());
    for (int i = 0; i < 30; ++i)
        client.Send(R"({"cmd":"phase","phase":2})"); // not running: does nothing
    // Each of the 30 messages ends up either executed or refused.
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel->Executed() + panel->Refused() == 30; }, 5000));
    EXPECT_EQ(panel->Executed(), static_cast<std::uint64_t>(web::TRateLimit::kBurst));
    // One line for the whole run of drops, not one per dropped message.
    EXPECT_EQ(log.Lines().filter(QStringLiteral("too many messages")).size(), 1);
}

TEST_F(WebPanelTest, WithNetworkAccessEveryConnectionCommandAndPictureNeedsThePairingCode)
{
    TWebPanelConfig config;
    config.NetworkAccess = true;
    config.CodeHash = web::HashPairingCode(QStringLiteral("ABCD2345"));
    Open(config);
    // No code, a wrong code, and the right code in lowercase: all three are refused, so a code in
    // the URL must match its case.
    for (const QString& code : {QString(), QStringLiteral("WRONG234"), QStringLiteral("abcd2345")}) {
        SCOPED_TRACE(code.toStdString());
        log.Clear();
        WebClient stranger(panel->Port(), code);
        // The panel closes such a connection itself, with the policy-violation close code.
        EXPECT_TRUE(stranger.WaitClosed());
        EXPECT_EQ(stranger.socket.closeCode(), QWebSocketProtocol::CloseCodePolicyViolated);
        EXPECT_TRUE(stranger.messages.empty()) << "nothing of the state reaches it";
        EXPECT_TRUE(log.Has(QStringLiteral("refused WebSocket connection from 127.0.0.1: wrong or missing pairing code")));
        // Neither the right code nor any part of it may show up in the logged lines.
        EXPECT_FALSE(log.Lines().join(' ').contains(QLatin1String("ABCD2345"))) << "the code is never logged";
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return panel->ClientCount() == 0; }, 1000));

    WebClient paired(panel->Port(), QStringLiteral("ABCD2345"));
    ASSERT_TRUE(paired.WaitConnected());
    ASSERT_TRUE(paired.WaitFor(IsFull));
    const std::uint64_t refused = panel->Refused();
    // A paired connection is not enough, because every command must carry the code as well.
    paired.Send(R"({"cmd":"start"})"); // without the code
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel->Refused() == refused + 1; }, 5000));
    EXPECT_TRUE(log.Has(QStringLiteral("dropped command from 127.0.0.1: wrong or missing pairing code")));
    // One character off is refused too, and nothing starts.
    paired.Send(R"({"cmd":"start","code":"ABCD2346"})");
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel->Refused() == refused + 2; }, 5000));
    EXPECT_FALSE(control->Running());
    paired.Send(R"({"cmd":"start","code":"ABCD2345"})");
    EXPECT_TRUE(QTest::qWaitFor([&] { return control->Running(); }, 5000));
    control->Stop();

    // Over plain HTTP the picture needs the code in its query, but the page does not.
    EXPECT_EQ(Http(panel->Port(), "GET /layout.svg HTTP/1.1").Status, 403);
    EXPECT_EQ(Http(panel->Port(), "GET /layout.svg?code=WRONG234 HTTP/1.1").Status, 403);
    const HttpReply svg = Http(panel->Port(), "GET /layout.svg?code=ABCD2345 HTTP/1.1");
    EXPECT_EQ(svg.Status, 200);
    // The body opens with the svg tag, so the picture itself came back.
    EXPECT_TRUE(svg.Body.startsWith("<svg "));
    EXPECT_EQ(Http(panel->Port(), "GET / HTTP/1.1").Status, 200) << "the page itself holds nothing secret";
}

TEST_F(WebPanelTest, WithoutAPairingCodeSetNetworkAccessLetsNobodyIn)
{
    TWebPanelConfig config;
    config.NetworkAccess = true;
    Open(config);
    // Opening with network access but no hash logs this at once.
    EXPECT_TRUE(log.Has(QStringLiteral("no pairing code is set")));
    // With no hash to compare against, even this code gets nobody in.
    WebClient client(panel->Port(), QStringLiteral("ABCD2345"));
    EXPECT_TRUE(client.WaitClosed());
    EXPECT_EQ(panel->ClientCount(), 0);
}

TEST_F(WebPanelTest, SendersOutsideTheAllowListAreRefused)
{
    TWebPanelConfig config;
    config.NetworkAccess = true;
    config.AllowList = "192.168.7.0/24";
    Open(config);
    EXPECT_TRUE(panel->SenderAllowed(QHostAddress(QStringLiteral("192.168.7.20"))));
    EXPECT_FALSE(panel->SenderAllowed(QHostAddress(QStringLiteral("192.168.8.20"))));
    EXPECT_FALSE(panel->SenderAllowed(QHostAddress(QStringLiteral("10.0.0.1"))));
    // An IPv4 address in IPv6-mapped form is judged by its IPv4 part, and the link-local fe80::1
    // lies outside the list.
    EXPECT_TRUE(panel->SenderAllowed(QHostAddress(QStringLiteral("::ffff:192.168.7.3"))));
    EXPECT_FALSE(panel->SenderAllowed(QHostAddress(QStringLiteral("fe80::1"))));
    EXPECT_TRUE(panel->SenderAllowed(QHostAddress::LocalHost)) << "this PC itself";
    // Without network access nobody but this PC, whatever the list says.
    Open(TWebPanelConfig{});
    EXPECT_FALSE(panel->SenderAllowed(QHostAddress(QStringLiteral("192.168.7.20"))));
    EXPECT_TRUE(panel->SenderAllowed(QHostAddress::LocalHost));
}

TEST_F(WebPanelTest, OnlyGetOfTheKnownPathsIsServedAndNoPathReachesTheDisk)
{
    Open();
    EXPECT_EQ(panel->PageAddress(), QStringLiteral("http://127.0.0.1:%1/").arg(panel->Port()));
    // The static form builds an address for any port, and only its port part is checked.
    EXPECT_TRUE(TWebPanel::PageAddress(8088, true).endsWith(QLatin1String(":8088/")));
    const HttpReply page = Http(panel->Port(), "GET / HTTP/1.1");
    EXPECT_EQ(page.Status, 200);
    EXPECT_TRUE(page.Body.contains("<script src=\"panel.js\""));
    // The page comes with a content security policy that limits its sources to its own origin.
    EXPECT_TRUE(page.Headers.contains("Content-Security-Policy: default-src 'self'"));
    EXPECT_TRUE(page.Headers.contains("text/html"));
    // /index.html serves the same bytes as /.
    EXPECT_EQ(Http(panel->Port(), "GET /index.html HTTP/1.1").Body, page.Body);
    EXPECT_TRUE(Http(panel->Port(), "GET /panel.js HTTP/1.1").Headers.contains("text/javascript"));
    EXPECT_TRUE(Http(panel->Port(), "GET /panel.css HTTP/1.1").Headers.contains("text/css"));
    const HttpReply svg = Http(panel->Port(), "GET /layout.svg HTTP/1.1");
    EXPECT_EQ(svg.Status, 200);
    // The label's <, > and & come out escaped, so the text cannot turn into markup.
    EXPECT_TRUE(svg.Body.contains("Bahnhof &lt;Nord&gt; &amp; Süd"));
    // Dots, encoded dots, resource-path prefixes, a doubled slash and an encoded NUL must each get
    // 404, and no reply may hold the "root:" of a passwd file.
    for (const QByteArray& path : {QByteArray("/etc/passwd"), QByteArray("/../../../../etc/passwd"),
                                   QByteArray("/%2e%2e/%2e%2e/etc/passwd"), QByteArray("/panel.js/../../CMakeLists.txt"),
                                   QByteArray("/:/webpanel/index.html"), QByteArray("/qrc:/webpanel/panel.js"),
                                   QByteArray("//etc/passwd"), QByteArray("/index.html%00.png")}) {
        SCOPED_TRACE(path.toStdString());
        const HttpReply r = Http(panel->Port(), "GET " + path + " HTTP/1.1");
        EXPECT_EQ(r.Status, 404);
        EXPECT_FALSE(r.Body.contains("root:"));
    }
    for (const QByteArray& method : {QByteArray("POST"), QByteArray("PUT"), QByteArray("DELETE")})
        EXPECT_EQ(Http(panel->Port(), method + " / HTTP/1.1\r\nContent-Length: 0").Status, 405) << method.toStdString();
    EXPECT_TRUE(log.Has(QStringLiteral("only GET is served")));
}

TEST_F(WebPanelTest, MoreBrowsersThanTheLimitAreRefused)
{
    TWebPanelConfig config;
    config.MaxClients = 2;
    Open(config);
    WebClient first(panel->Port()), second(panel->Port());
    ASSERT_TRUE(first.WaitConnected());
    ASSERT_TRUE(second.WaitConnected());
    // Both must be counted before the third tries to connect.
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel->ClientCount() == 2; }, 5000));
    WebClient third(panel->Port());
    // The panel closes the third itself, and the log names the limit.
    EXPECT_TRUE(third.WaitClosed());
    EXPECT_TRUE(log.Has(QStringLiteral("too many browsers connected (2)")));
    // One leaves: the next one gets in.
    first.socket.close();
    // The count must drop before the fourth connects, or the fourth could still find the limit
    // reached.
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel->ClientCount() == 1; }, 5000));
    WebClient fourth(panel->Port());
    EXPECT_TRUE(fourth.WaitConnected());
    // The newcomer receives the whole state like the first two.
    EXPECT_TRUE(fourth.WaitFor(IsFull));
}

TEST_F(WebPanelTest, APortInUseIsReportedAndTheProgramGoesOn)
{
    Open();
    QSignalSpy status(control.get(), &TRunControl::statusText);
    TWebPanelConfig config;
    config.Port = panel->Port();
    // The second panel asks for the port that the first one already holds.
    TWebPanel second(*control, layout, {}, config);
    EXPECT_FALSE(second.Listening());
    // Exactly one status text reports the failure, and the panel is left built but not listening.
    EXPECT_EQ(status.size(), 1);
    EXPECT_TRUE(log.Has(QStringLiteral("could not listen")));
}
