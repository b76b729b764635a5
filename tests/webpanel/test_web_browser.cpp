// The web panel in a real browser: headless Chromium opens the page served by the panel on
// loopback (a run control with the simulated networked controller), switches a group and a light,
// and sees the states change on the page while the controller receives the frames. Without the
// pairing code the page is refused and asks for it. Skipped only when chromium is not installed.
#include "HeadlessChromium.h"
#include "WebPanelFixture.h"

#include <QDir>
#include <QFile>

using namespace kv;
using namespace kv::test;

namespace {

// Adds to the shared fixture the page's address and script snippets that find, tap and read a
// lamp's circle, all built from the same key the fixture gives each port.
class WebBrowserTest : public WebPanelTest {
protected:
    void SetUp() override
    {
        // The skip comes before the fixture's own SetUp, so a machine without chromium builds no
        // run control or layout at all.
        if (HeadlessChromium::Executable().isEmpty())
            GTEST_SKIP() << "chromium is not installed (scripts/install-deps.sh installs it)";
        WebPanelTest::SetUp();
    }
    QString Page(const QString& aQuery = {}) const
    {
        return QStringLiteral("http://127.0.0.1:%1/%2").arg(panel->Port()).arg(aQuery);
    }
    // The page's circle of the lamp at port aPort.
    static QString Lamp(int aPort)
    {
        const TLightKey k = LampKey(aPort);
        // The element id joins system, x and y with colons; for port 2 the lamp sits at x 60 +
        // 24·2 = 108, y 24, so the id reads L<system>:108:24.
        return QStringLiteral("document.getElementById('L%1:%2:%3')").arg(int{k.System}).arg(k.X).arg(k.Y);
    }
    static QString Tap(int aPort)
    {
        // A MouseEvent is dispatched because click() belongs to HTML elements, not SVG ones;
        // bubbles lets a listener on an enclosing element receive it.
        return Lamp(aPort) + QStringLiteral(".dispatchEvent(new MouseEvent('click', {bubbles: true}))");
    }
    // The tests read "s0" as off and "s1" as lit.
    static QString LampState(int aPort) { return Lamp(aPort) + QStringLiteral(".getAttribute('class')"); }
};

// Every check of page content first waits on this, so nothing is read before the page's WebSocket
// is up.
const QString kConnected = QStringLiteral("document.getElementById('link').classList.contains('on')");
// The checkbox of group 3, "Bahnhof", the group the fixture puts all three lamps in.
const QString kGroupBox = QStringLiteral("document.querySelector('input[data-group=\"3\"]')");

} // namespace

TEST_F(WebBrowserTest, ThePageSwitchesAGroupAndALightAndShowsWhatTheLayoutDoes)
{
    // Default config: loopback only and no pairing code, so the page connects without one.
    Open();
    HeadlessChromium browser;
    QString why;
    // When the browser cannot be launched, Start fills why with the reason and the assertion
    // prints it.
    ASSERT_TRUE(browser.Start(why)) << why.toStdString();
    browser.Navigate(Page());
    ASSERT_TRUE(browser.WaitUntil(kConnected));
    // Three point groups shows that the page has drawn one mark per lamp from the whole state, not
    // merely connected.
    ASSERT_TRUE(browser.WaitUntil(QStringLiteral("document.querySelectorAll('#points g').length === 3")));
    // The two bracketed groups count as list entries too, besides "Bahnhof".
    EXPECT_EQ(browser.Evaluate(QStringLiteral("document.querySelectorAll('#groups li').length")).toInt(), 3);
    EXPECT_EQ(browser.Evaluate(QStringLiteral("document.getElementById('runstate').textContent")).toString(),
              QStringLiteral("angehalten"));
    EXPECT_EQ(browser.Evaluate(LampState(2)).toString(), QStringLiteral("s0"));
    // Only the start of the href is checked, so a query after layout.svg still passes.
    EXPECT_TRUE(browser.Evaluate(QStringLiteral("document.getElementById('bg').getAttribute('href')"))
                    .toString()
                    .startsWith(QLatin1String("layout.svg")));

    // Two rounds show that a stop leaves the panel and the page ready for a second start.
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        browser.Evaluate(QStringLiteral("document.getElementById('start').click()"));
        // The click passes through the browser, the WebSocket and the panel before the run starts,
        // hence the polling wait of up to ten seconds.
        ASSERT_TRUE(QTest::qWaitFor([&] { return control->Running(); }, 10000));
        ASSERT_TRUE(browser.WaitUntil(QStringLiteral("document.getElementById('runstate').textContent === 'läuft'")));
        // The clock text must be two digits, a colon and two digits, such as "17:30".
        ASSERT_TRUE(browser.WaitUntil(QStringLiteral("/^\\d\\d:\\d\\d$/.test(document.getElementById('time').textContent)")));

        // A tap on a point: the controller lights its output, the page shows it lit.
        const std::size_t framesBefore = controller->State().ShiftFrames.size();
        browser.Evaluate(Tap(2));
        EXPECT_TRUE(ShowsSoon({2}));
        EXPECT_TRUE(browser.WaitUntil(LampState(2) + QStringLiteral(" === 's1'")));
        // More shift frames than before shows that the tap reached the controller as traffic, not
        // only as a change on the page.
        EXPECT_GT(controller->State().ShiftFrames.size(), framesBefore);

        // The group switch: every lamp of "Bahnhof" on, on the layout and on the page.
        ASSERT_TRUE(browser.WaitUntil(QStringLiteral("!") + kGroupBox + QStringLiteral(".disabled")));
        // The click comes only after the wait above finds the box enabled; a click on a disabled
        // checkbox does nothing.
        browser.Evaluate(kGroupBox + QStringLiteral(".click()"));
        // Lamp 2 is already lit from the tap, so the group adds ports 1 and 3.
        EXPECT_TRUE(ShowsSoon({1, 2, 3}));
        EXPECT_TRUE(browser.WaitUntil(LampState(1) + QStringLiteral(" === 's1' && ") + LampState(3) +
                                      QStringLiteral(" === 's1'")));
        EXPECT_TRUE(browser.Evaluate(kGroupBox + QStringLiteral(".checked")).toBool());
        // And off again.
        browser.Evaluate(kGroupBox + QStringLiteral(".click()"));
        // The empty list demands every output off, lamp 2 included, although the tap lit it by
        // hand.
        EXPECT_TRUE(ShowsSoon({}));
        EXPECT_TRUE(browser.WaitUntil(LampState(1) + QStringLiteral(" === 's0' && ") + LampState(2) +
                                      QStringLiteral(" === 's0'")));

        browser.Evaluate(QStringLiteral("document.getElementById('stop').click()"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !control->Running(); }, 10000));
        EXPECT_TRUE(browser.WaitUntil(QStringLiteral("document.getElementById('runstate').textContent === 'angehalten'")));
    }

    // The language follows the selector, and stays after a reload.
    browser.Evaluate(QStringLiteral("(() => { const s = document.getElementById('lang'); s.value = 'nl';"
                                    " s.dispatchEvent(new Event('change')); return true; })()"));
    // "Schakelgroepen" is the Dutch heading, present right after the change event without a
    // reload.
    EXPECT_EQ(browser.Evaluate(QStringLiteral("document.querySelector('[data-t=groups]').textContent")).toString(),
              QStringLiteral("Schakelgroepen"));
    // The reload drops the page's own state, so the Dutch texts checked next show that the choice
    // was kept across loads.
    browser.Navigate(Page());
    ASSERT_TRUE(browser.WaitUntil(kConnected));
    EXPECT_EQ(browser.Evaluate(QStringLiteral("document.getElementById('start').textContent")).toString(),
              QStringLiteral("Start"));
    EXPECT_EQ(browser.Evaluate(QStringLiteral("document.querySelector('[data-t=weather]').textContent")).toString(),
              QStringLiteral("Weer"));
    // Neither the runs nor the switches wrote the layout.
    EXPECT_EQ(layout.saves, 0);
    // No message of the whole session was refused.
    EXPECT_EQ(panel->Refused(), 0u);
}

TEST_F(WebBrowserTest, WithNetworkAccessAPageWithoutTheRightCodeIsRefusedAndAsksForIt)
{
    TWebPanelConfig config;
    config.NetworkAccess = true;
    // The panel is given only the hash, while the browser must present the plain code.
    config.CodeHash = web::HashPairingCode(QStringLiteral("ABCD2345"));
    Open(config);
    HeadlessChromium browser;
    QString why;
    ASSERT_TRUE(browser.Start(why)) << why.toStdString();
    // Once with no code and once with a wrong one; both must end in the same refusal.
    for (const QString& query : {QString(), QStringLiteral("?code=WRONG234")}) {
        SCOPED_TRACE(query.toStdString());
        // Clearing the log lets the Has check below see only the lines of this navigation.
        log.Clear();
        browser.Navigate(Page(query));
        ASSERT_TRUE(browser.WaitUntil(QStringLiteral("!document.getElementById('pairing').hidden")));
        EXPECT_FALSE(browser.Evaluate(kConnected).toBool());
        EXPECT_EQ(browser.Evaluate(QStringLiteral("document.querySelectorAll('#points g').length")).toInt(), 0);
        // The refused page was never counted as a client.
        EXPECT_EQ(panel->ClientCount(), 0);
        EXPECT_TRUE(log.Has(QStringLiteral("wrong or missing pairing code")));
        // The picture is guarded too: fetching it with the same query as the page gets 403.
        EXPECT_EQ(browser.Evaluate(QStringLiteral("fetch('layout.svg") + query + QStringLiteral("').then(r => r.status)")).toInt(), 403);
    }
    browser.Evaluate(QStringLiteral("document.getElementById('start').click()"));
    // Checked at once, because without a connection the click has nowhere to go.
    EXPECT_FALSE(control->Running());

    // The right code typed in: connected, the picture comes, commands work.
    browser.Evaluate(QStringLiteral("document.getElementById('code').value = 'abcd2345';"
                                    "document.getElementById('codeok').click()"));
    // The code was typed in lowercase and still pairs, although test_web_panel.cpp has the panel
    // refuse "abcd2345" when it is given in the URL.
    ASSERT_TRUE(browser.WaitUntil(kConnected));
    ASSERT_TRUE(browser.WaitUntil(QStringLiteral("document.querySelectorAll('#points g').length === 3")));
    // With the right code in the query the picture fetch returns 200.
    EXPECT_EQ(browser.Evaluate(QStringLiteral("fetch('layout.svg?code=ABCD2345').then(r => r.status)")).toInt(), 200);
    browser.Evaluate(QStringLiteral("document.getElementById('start').click()"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return control->Running(); }, 10000));
    control->Stop();
}

// Not a check: with KORVELL_WEB_SCREENSHOTS=<folder> (scripts/web_screenshots.sh) the page of a
// running layout is photographed at phone size (360 x 740) and desktop size (1280 x 800).
TEST_F(WebBrowserTest, ScreenshotsAtPhoneAndDesktopSize)
{
    // Without the variable the test skips, so ordinary runs take no screenshots.
    const QString folder = qEnvironmentVariable("KORVELL_WEB_SCREENSHOTS");
    if (folder.isEmpty())
        GTEST_SKIP() << "set KORVELL_WEB_SCREENSHOTS to a folder to take the screenshots";
    // The fixture's three groups are replaced by six, so that each row of lamps can have a group
    // of its own.
    layout.groups.clear();
    const std::pair<int, const char*> groups[] = {{1, "<Manuell>"}, {2, "<Immer>"}, {3, "Bahnhof"},
                                                  {4, "Straßenlaternen"}, {5, "Häuser Oberdorf"}, {6, "Kirche"}};
    for (const auto& [nummer, name] : groups) {
        TGroupRow g;
        g.Nummer = nummer;
        g.Beschreibung = name;
        layout.groups.push_back(g);
    }
    layout.fill = [] {
        for (int p = 1; p <= 32; ++p) {
            const int row = (p - 1) / 8;
            // Eight lamps per row, each row in group 3 + row: p 9 lands in row 1, column 0, at x
            // 80, y 190, and p 32 in row 3, column 7, at x 850, y 430.
            AddLamp(RunListeLow, 1, p, 3 + row)->SetPosition(80 + 110 * ((p - 1) % 8), 70 + 120 * row);
        }
    };
    picture.Lines.clear();
    picture.Labels.clear();
    for (int row = 0; row < 4; ++row) {
        picture.Lines.append(TLineRow{row + 1, 40, 90 + 120 * row, 900, 90 + 120 * row});
        picture.Labels.append(TLabelRow{10 + row, 40, 20 + 120 * row, QString::fromStdString(groups[row + 2].second)});
    }
    // Two vertical lines at x 40 and x 900 run from the first row's line (y 90) to the last (y
    // 450) and close the rows into a frame.
    picture.Lines.append(TLineRow{9, 40, 90, 40, 450});
    picture.Lines.append(TLineRow{10, 900, 90, 900, 450});
    // The lights are loaded only after fill has been replaced, so the 32 lamps take the place of
    // the fixture's three.
    layout.LoadLights(false);
    Open();
    HeadlessChromium browser;
    QString why;
    ASSERT_TRUE(browser.Start(why)) << why.toStdString();
    // The run is started on the run control directly, not through the page.
    ASSERT_TRUE(control->Start(17.5 / 24.0, 0));
    // Groups 3 and 5 light rows 0 and 2, sixteen lamps.
    control->SwitchGroup(3, true);
    control->SwitchGroup(5, true);
    // The position formula is the same as in fill; these five lamps lie in rows 1 and 3, which no
    // group lights, so 21 are lit in all.
    for (int p : {9, 12, 14, 27, 30})
        control->SwitchByHand(TLightKey{lsVIZ, 80 + 110 * ((p - 1) % 8), 70 + 120 * ((p - 1) / 8)});
    browser.Navigate(Page());
    ASSERT_TRUE(browser.WaitUntil(kConnected));
    // The wait holds the shots back until the lit state has reached the page.
    ASSERT_TRUE(browser.WaitUntil(QStringLiteral("document.querySelectorAll('#points g.s1').length >= 10")));
    // A nonzero bounding box shows that the background picture has loaded and been laid out.
    ASSERT_TRUE(browser.WaitUntil(QStringLiteral("document.getElementById('bg').getBBox().width > 0")));
    QDir().mkpath(folder);
    for (const auto& [name, w, h, mobile] :
         {std::tuple{"web_phone_360x740.png", 360, 740, true}, std::tuple{"web_desktop_1280x800.png", 1280, 800, false}}) {
        // The tuple's last value, true only for the phone size, is passed as Screenshot's third
        // argument.
        const QByteArray png = browser.Screenshot(w, h, mobile);
        ASSERT_FALSE(png.isEmpty()) << name;
        QFile file(QDir(folder).filePath(QLatin1String(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(png);
    }
    control->Stop();
}
