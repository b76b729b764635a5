// The splash window offscreen: its two modes and status line, and that a message box of the
// program's prompt never appears with the splash window above it.
#include "ui/common/Splash.h"

#include "ui/common/MessageBoxPrompt.h"

#include "support/MessageBoxWait.h"
#include "support/QtApp.h"

#include <QApplication>
#include <QImage>
#include <QMessageBox>
#include <QTimer>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>

namespace kv {
namespace {

using test::WhenShown;

class SplashTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::WidgetsApp();
        before_ = InstallUserPrompt(&prompt_);
    }
    void TearDown() override { InstallUserPrompt(before_); }

    TMessageBoxPrompt prompt_;
    IUserPrompt* before_ = nullptr;
};

TEST_F(SplashTest, MessageBoxFindsTheSplashHiddenEachTime)
{
    for (const TSplashMode mode : {TSplashMode::smStart, TSplashMode::smEnd}) {
        SCOPED_TRACE(mode == TSplashMode::smStart ? "start" : "end");
        TSplash splash(mode, QStringLiteral("Version 1.2.3"));
        splash.show();
        ASSERT_TRUE(splash.isVisible());

        bool splashVisible = true;
        WhenShown([&](QMessageBox& box) {
            splashVisible = splash.isVisible();
            box.accept();
        });
        InformUser("Keine Verbindung zum Controller", TMsgDlgType::mtError);
        EXPECT_FALSE(splashVisible);

        // Shown again (the start goes on), the next box hides it again.
        splash.show();
        splashVisible = true;
        WhenShown([&](QMessageBox& box) {
            splashVisible = splash.isVisible();
            box.accept();
        });
        InformUser("Noch ein Hinweis");
        EXPECT_FALSE(splashVisible);
    }
}

TEST_F(SplashTest, ClosedOrFreedSplashLeavesTheMessageBoxesAlone)
{
    int hooksRun = 0;
    const int counter = AddBeforeMessageBox([&hooksRun] { ++hooksRun; });
    {
        TSplash splash(TSplashMode::smStart, QStringLiteral("1.0"));
        splash.show();
        splash.Close();
        EXPECT_FALSE(splash.isVisible());
        WhenShown([](QMessageBox& box) { box.accept(); });
        InformUser("Nach dem Schließen");
        EXPECT_FALSE(splash.isVisible()); // not shown again by anything
        splash.show();
    } // freed while visible
    WhenShown([](QMessageBox& box) { box.accept(); });
    InformUser("Nach dem Freigeben");
    EXPECT_EQ(hooksRun, 2);
    RemoveBeforeMessageBox(counter);
}

TEST_F(SplashTest, ModesStatusLineAndDrawing)
{
    TSplash start(TSplashMode::smStart, QStringLiteral("Version 1.2.3"));
    TSplash end(TSplashMode::smEnd, QStringLiteral("Version 1.2.3"));
    EXPECT_EQ(start.Message(), QStringLiteral("Korvell wird gestartet …"));
    EXPECT_EQ(end.Message(), QStringLiteral("Korvell wird beendet …"));
    EXPECT_FALSE(start.Subtitle().isEmpty());
    EXPECT_TRUE(start.windowFlags().testFlag(Qt::FramelessWindowHint));

    start.show();
    start.ShowMessage(QStringLiteral("Datenbank wird geöffnet"));
    EXPECT_EQ(start.Message(), QStringLiteral("Datenbank wird geöffnet"));
    const QImage before = start.grab().toImage();
    start.ShowMessage(QStringLiteral("Hardware wird gestartet"));
    const QImage after = start.grab().toImage();
    EXPECT_FALSE(before.isNull());
    EXPECT_NE(before, after); // the status line is drawn
    // A click puts it away at once.
    QTest::mouseClick(&start, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_FALSE(start.isVisible());
}

} // namespace
} // namespace kv
