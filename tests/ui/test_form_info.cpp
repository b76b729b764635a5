// Window placement offscreen: dialogs and the main window come back where they were left, also
// the second time; placements out of reach are pulled back; damaged files change nothing; the
// placement file lives in the settings folder, never in the working folder.
#include "ui/common/FormInfo.h"

#include "settings/ProgramSettings.h"
#include "support/QtApp.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <string>

#include <unistd.h>

namespace kv {
namespace {

// The usable area of the primary screen; every expected position below is measured from it.
QRect Available() { return QGuiApplication::primaryScreen()->availableGeometry(); }

// An unreadable file reads as empty, so a later comparison fails instead of this helper.
QByteArray ReadAll(const QString& aPath)
{
    QFile file(aPath);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteAll(const QString& aPath, const QByteArray& aText)
{
    QFile file(aPath);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(aText);
}

// pmMainWin is program-wide, so every field is reset to its default to keep one test's placement
// out of the next.
void ResetMainWin()
{
    TMainWinSettings& s = pmMainWin;
    for (auto* v : {&s.Width, &s.Height, &s.Left, &s.Top, &s.MWidth, &s.MHeight, &s.MLeft, &s.MTop})
        *v = v->Default();
    s.Max = s.Max.Default();
    s.IsImport = s.IsImport.Default();
}

class FormInfoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Windows need the widgets application, and this call makes it if this is the first test
        // of the program.
        test::WidgetsApp();
        ASSERT_TRUE(dir_.isValid());
        // Each test points TFormInfo at its own file in a fresh temporary folder instead of the
        // settings folder.
        path_ = dir_.filePath(QStringLiteral("FormSave.ini"));
        ResetMainWin();
    }
    void TearDown() override { ResetMainWin(); }

    QTemporaryDir dir_;
    QString path_;
};

TEST_F(FormInfoTest, DialogComesBackWhereItWasLeftAlsoTheSecondTime)
{
    const TFormInfo info(path_);
    // The round trip runs twice: once saving size and position, once saving the position only.
    for (const bool withSize : {true, false}) {
        SCOPED_TRACE(withSize ? "with size" : "position only");
        QDialog first;
        first.resize(320, 210);
        first.move(Available().topLeft() + QPoint(70, 50));
        first.show();
        ASSERT_TRUE(info.Save(first, QStringLiteral("Optionen"), withSize));
        // afterFirst holds the file as written by the first save; every later save must write the
        // same bytes.
        const QByteArray afterFirst = ReadAll(path_);

        for (int round = 1; round <= 2; ++round) {
            SCOPED_TRACE(round);
            QDialog again;
            // The different starting size shows whether Restore applies the saved size; a
            // position-only restore leaves the dialog at 150 × 100.
            again.resize(150, 100);
            info.Restore(again, QStringLiteral("Optionen"), withSize);
            again.show();
            EXPECT_EQ(again.pos(), first.pos());
            EXPECT_EQ(again.size(), withSize ? first.size() : QSize(150, 100));
            ASSERT_TRUE(info.Save(again, QStringLiteral("Optionen"), withSize));
            if (withSize) {
                // The same bytes after each round mean that restoring never shifts the position or
                // grows the size.
                EXPECT_EQ(ReadAll(path_), afterFirst); // nothing moves or grows
            }
        }
    }
}

TEST_F(FormInfoTest, SectionsOfOtherWindowsStay)
{
    const TFormInfo info(path_);
    QDialog a, b;
    a.move(Available().topLeft() + QPoint(11, 12));
    b.move(Available().topLeft() + QPoint(33, 44));
    ASSERT_TRUE(info.Save(a, QStringLiteral("A"), false));
    ASSERT_TRUE(info.Save(b, QStringLiteral("B"), false));
    QDialog back;
    info.Restore(back, QStringLiteral("A"), false);
    EXPECT_EQ(back.pos(), a.pos());
}

TEST_F(FormInfoTest, PlaceThatCannotBeReadIsNeitherOverwrittenNorUsed)
{
    // A folder at the file's path makes Save fail; Restore must then leave the dialog where it is,
    // and the folder must not be replaced.
    ASSERT_TRUE(QDir().mkpath(path_)); // a folder where the file should be
    const TFormInfo info(path_);
    QDialog dialog;
    dialog.resize(200, 120);
    dialog.move(Available().topLeft() + QPoint(15, 25));
    EXPECT_FALSE(info.Save(dialog, QStringLiteral("Dlg"), true));
    info.Restore(dialog, QStringLiteral("Dlg"), true);
    EXPECT_EQ(dialog.pos(), Available().topLeft() + QPoint(15, 25));
    EXPECT_TRUE(QFileInfo(path_).isDir());
}

TEST_F(FormInfoTest, PlacementOutOfReachIsPulledBack)
{
    const QRect area = Available();
    const QSize size(300, 200);
    // centred is the top-left of a 300 × 200 rectangle centred on the area; for a 1920 × 1050 area
    // at 0,0 that is (810, 425).
    QRect centredRect(QPoint(), size);
    centredRect.moveCenter(area.center());
    const QPoint centred = centredRect.topLeft();
    // A frame that reaches up to 24 px past the right edge is kept. A wider overhang is moved back
    // until its right edge meets the area's: with a 300 px wide dialog, x = right − 100 leaves 200
    // px outside, so x becomes right + 1 − 300.
    struct Case {
        const char* What;
        QPoint Stored;
        QPoint Expected;
    } cases[] = {
        {"inside", area.topLeft() + QPoint(40, 30), area.topLeft() + QPoint(40, 30)},
        {"20 px beyond the right edge is left", QPoint(area.right() + 1 + 20 - size.width(), area.top() + 30),
         QPoint(area.right() + 1 + 20 - size.width(), area.top() + 30)},
        {"beyond the right edge", QPoint(area.right() - 100, area.top() + 30),
         QPoint(area.right() + 1 - size.width(), area.top() + 30)},
        {"beyond the bottom edge", QPoint(area.left() + 40, area.bottom() - 60),
         QPoint(area.left() + 40, area.bottom() + 1 - size.height())},
        {"title bar above the screen", QPoint(area.left() + 40, area.top() - 10), QPoint(area.left() + 40, area.top())},
        {"far away: on no screen, centred", QPoint(area.right() + 5000, area.bottom() + 4000), centred},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        // Each case writes the file by hand, with the Left, Top, Width and Height keys in the
        // [Dlg] section, so only the stored position differs between cases.
        WriteAll(path_, QStringLiteral("[Dlg]\nLeft=%1\nTop=%2\nWidth=%3\nHeight=%4\n")
                            .arg(c.Stored.x())
                            .arg(c.Stored.y())
                            .arg(size.width())
                            .arg(size.height())
                            .toUtf8());
        QDialog dialog;
        // A new TFormInfo for each case reads the file that was just written.
        TFormInfo(path_).Restore(dialog, QStringLiteral("Dlg"), true);
        dialog.show();
        EXPECT_EQ(dialog.size(), size);
        EXPECT_EQ(dialog.pos(), c.Expected);
        // frameGeometry includes the title bar, so this checks that the title bar can be reached.
        EXPECT_TRUE(area.contains(dialog.frameGeometry().topLeft()));
    }
}

TEST_F(FormInfoTest, DamagedValuesKeepTheWindowsOwnPlacement)
{
    using namespace std::string_literals;
    // The cases cover unparsable numbers, values at the limits of int, zero or negative sizes and
    // files of stray bytes. The s suffix keeps embedded zero bytes in the strings, and each case
    // must leave the position and size alone and never maximise the dialog.
    const std::string files[] = {
        "[Dlg]\nLeft=abc\nTop=\nWidth=-5\nHeight=99999999999\nWindowState=xyz\n"s,
        "[Dlg]\nLeft=2147483647\nTop=-2147483648\nWidth=0\nHeight=200000\n"s,
        "[Dlg]\nLeft=1e3\nTop=12px\nWidth= \nHeight=0x\n"s,
        "[Dlg]\n\x01\x02\xff\xfe=\x80\nLeft\nTop==\n[Dlg\nWidth"s,
        "\xff\xfe\x00[\x00D\x00g\x00]\x00\n\x00L\x00"s,
    };
    const QPoint defaultPos = Available().topLeft() + QPoint(60, 40);
    for (const std::string& text : files) {
        SCOPED_TRACE(text);
        // The length is passed explicitly so that bytes after an embedded zero are written as
        // well.
        WriteAll(path_, QByteArray(text.data(), qsizetype(text.size())));
        QDialog dialog;
        dialog.resize(240, 160);
        dialog.move(defaultPos);
        TFormInfo(path_).Restore(dialog, QStringLiteral("Dlg"), true);
        dialog.show();
        EXPECT_EQ(dialog.pos(), defaultPos);
        EXPECT_EQ(dialog.size(), QSize(240, 160));
        EXPECT_FALSE(dialog.isMaximized());
    }
}

TEST_F(FormInfoTest, MaximisedDialogComesBackMaximisedWithItsNormalPlace)
{
    const TFormInfo info(path_);
    QDialog first;
    first.resize(260, 180);
    first.move(Available().topLeft() + QPoint(30, 20));
    first.show();
    // normal is taken before maximising; the restored dialog must come back to it when it leaves
    // the maximised state, so Save has to keep the normal geometry alongside that state.
    const QRect normal = first.geometry();
    first.showMaximized();
    // Processing events lets the change of window state take effect before Save reads it.
    QCoreApplication::processEvents();
    ASSERT_TRUE(info.Save(first, QStringLiteral("Gross"), true));

    QDialog again;
    info.Restore(again, QStringLiteral("Gross"), true);
    again.show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(again.isMaximized());
    again.showNormal();
    QCoreApplication::processEvents();
    EXPECT_EQ(again.geometry(), normal);
}

TEST_F(FormInfoTest, MainWindowDefaultsAndMaximisedRoundTrip)
{
    const TFormInfo info(path_);
    const QRect area = Available();
    {
        QMainWindow fresh;
        info.RestoreMain(fresh);
        fresh.show();
        // With nothing stored, the main window opens at 790 × 620, cut down to the available area,
        // 10 px in from its top-left corner.
        EXPECT_EQ(fresh.size(), QSize(790, 620).boundedTo(area.size()));
        EXPECT_EQ(fresh.pos(), area.topLeft() + QPoint(10, 10));
        EXPECT_FALSE(fresh.isMaximized());
    }

    QMainWindow first;
    first.resize(400, 300);
    first.move(area.topLeft() + QPoint(50, 40));
    first.show();
    first.showMaximized();
    QCoreApplication::processEvents();
    info.SaveMain(first);
    EXPECT_TRUE(pmMainWin.Max);
    // Left, Top, Width and Height keep the normal place from before maximising, while the M fields
    // hold the maximised frame's position and size.
    EXPECT_EQ(QRect(pmMainWin.Left, pmMainWin.Top, pmMainWin.Width, pmMainWin.Height),
              QRect(area.topLeft() + QPoint(50, 40), QSize(400, 300)));
    EXPECT_EQ(QRect(pmMainWin.MLeft, pmMainWin.MTop, pmMainWin.MWidth, pmMainWin.MHeight),
              QRect(first.frameGeometry().topLeft(), first.size()));

    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        QMainWindow again;
        info.RestoreMain(again);
        again.show();
        QCoreApplication::processEvents();
        EXPECT_TRUE(again.isMaximized());
        // Saving while maximised must not replace the normal place with the maximised one; the
        // second round checks this.
        info.SaveMain(again); // maximised again: the normal place is kept
        again.showNormal();
        QCoreApplication::processEvents();
        EXPECT_EQ(again.pos(), area.topLeft() + QPoint(50, 40));
        EXPECT_EQ(again.size(), QSize(400, 300));
    }
    EXPECT_TRUE(pmMainWin.Max);
    EXPECT_EQ(pmMainWin.Width, 400);

    // After an archive import the window comes up in its normal size, once.
    pmMainWin.IsImport = true;
    // RestoreMain skips maximising while IsImport is set, and clears the flag so this happens only
    // once.
    QMainWindow imported;
    info.RestoreMain(imported);
    imported.show();
    EXPECT_FALSE(imported.isMaximized());
    EXPECT_EQ(imported.size(), QSize(400, 300));
    EXPECT_FALSE(pmMainWin.IsImport);
}

TEST_F(FormInfoTest, MainWindowStoredPlaceIsKeptOnTheDesktop)
{
    const QRect area = Available();
    // A stored 0,0 counts as nothing stored and gives the default 10,10 offset. A position left of
    // or above the desktop is moved to the area's top-left. A size that is not positive gives the
    // default size, while the stored position still applies.
    struct Case {
        const char* What;
        int Left, Top, Width, Height;
        QPoint Pos;
        QSize Size;
    } cases[] = {
        {"stored", area.left() + 30, area.top() + 20, 300, 200, area.topLeft() + QPoint(30, 20), {300, 200}},
        {"left of and above the desktop", area.left() - 500, area.top() - 300, 300, 200, area.topLeft(), {300, 200}},
        {"0 is not applied", 0, 0, 300, 200, area.topLeft() + QPoint(10, 10), {300, 200}},
        {"damaged size", area.left() + 30, area.top() + 20, -4, 0, area.topLeft() + QPoint(30, 20),
         QSize(790, 620).boundedTo(area.size())},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        pmMainWin.Left = c.Left;
        pmMainWin.Top = c.Top;
        pmMainWin.Width = c.Width;
        pmMainWin.Height = c.Height;
        QMainWindow window;
        TFormInfo(path_).RestoreMain(window);
        window.show();
        EXPECT_EQ(window.pos(), c.Pos);
        EXPECT_EQ(window.size(), c.Size);
    }
}

TEST_F(FormInfoTest, FileLivesInTheSettingsFolderNeverInTheWorkingFolder)
{
    // The working folder and XDG_CONFIG_HOME belong to the whole process, so both are saved here
    // and put back at the end.
    const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
    const QString oldWorking = QDir::currentPath();
    const QString config = dir_.filePath(QStringLiteral("config"));
    const QString working = dir_.filePath(QStringLiteral("work"));
    ASSERT_TRUE(QDir().mkpath(working));
    qputenv("XDG_CONFIG_HOME", config.toUtf8());
    ASSERT_EQ(chdir(working.toLocal8Bit().constData()), 0);

    // Without a path, TFormInfo derives the file's location from XDG_CONFIG_HOME, so it lands
    // under the config folder set above.
    const TFormInfo info;
    EXPECT_EQ(info.IniPath(), config + QStringLiteral("/Quorbit/Korvell/FormSave.ini"));
    QDialog dialog;
    dialog.move(Available().topLeft() + QPoint(20, 20));
    EXPECT_TRUE(info.Save(dialog, QStringLiteral("Dlg"), true));
    QDialog back;
    info.Restore(back, QStringLiteral("Dlg"), true);

    EXPECT_TRUE(QFile::exists(info.IniPath()));
    // The listing counts hidden entries too, so no file of any kind may appear in the working
    // folder.
    EXPECT_TRUE(QDir(working).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());

    ASSERT_EQ(chdir(oldWorking.toLocal8Bit().constData()), 0);
    if (oldConfig.isNull())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", oldConfig);
}

TEST(KeepOnScreen, PullsBackAndRescuesFromUnpluggedScreens)
{
    // The available areas of two screens: a 1920 × 1050 primary and a 1280 × 1024 screen to its
    // right.
    const QRect left(0, 0, 1920, 1050);     // primary, task bar below
    const QRect right(1920, 0, 1280, 1024); // beside it
    // A 24 px overhang is kept, but at 25 px the frame at x = 1545 (1920 + 25 − 400) comes back to
    // 1520. A frame that lies on no area is centred on the primary: (1919 / 2) − (399 / 2) = 760
    // and (1049 / 2) − (299 / 2) = 375 in integer steps. A frame larger than the screen goes to
    // the area's top-left.
    struct Case {
        const char* What;
        QList<QRect> Areas;
        QRect Frame;
        QRect Expected;
    } cases[] = {
        {"inside stays", {left}, {100, 100, 400, 300}, {100, 100, 400, 300}},
        {"24 px beyond the right edge stays",
         {left},
         {1920 + 24 - 400, 100, 400, 300},
         {1920 + 24 - 400, 100, 400, 300}},
        {"25 px beyond the right edge comes back",
         {left},
         {1920 + 25 - 400, 100, 400, 300},
         {1920 - 400, 100, 400, 300}},
        {"beyond the bottom edge comes back", {left}, {100, 900, 400, 300}, {100, 1050 - 300, 400, 300}},
        {"across two screens side by side stays", {left, right}, {1800, 100, 400, 300}, {1800, 100, 400, 300}},
        {"beyond the second screen comes back onto it",
         {left, right},
         {3000, 100, 400, 300},
         {3200 - 400, 100, 400, 300}},
        {"on an unplugged screen: centred on the primary one", {left}, {2200, 100, 400, 300}, {760, 375, 400, 300}},
        {"primary is the second area", {right, left}, {-2000, -900, 400, 300}, {760, 375, 400, 300}},
        {"larger than the screen: title bar stays reachable", {left}, {-50, 500, 2400, 1300}, {0, 0, 2400, 1300}},
        {"title bar above the screen comes down", {left}, {100, -12, 400, 300}, {100, 0, 400, 300}},
        {"no screens: unchanged", {}, {5000, 5000, 10, 10}, {5000, 5000, 10, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        // The primary index is 1 only for the case whose second area is the left screen; in every
        // other case the primary is listed first.
        const qsizetype primary = c.Areas.size() == 2 && c.Areas[1] == left ? 1 : 0;
        EXPECT_EQ(KeepOnScreen(c.Frame, c.Areas, primary), c.Expected);
    }
}

} // namespace
} // namespace kv
