// The layout view offscreen on a fresh embedded layout database (its default layout: module m,
// port p at x = 60 + 24 (p - 1) (+ 24 after every eighth port), y = 24 + 36 (m - 1)): the scene's
// raster and hit tests and finder, selecting, moving, labels, lines, deleting, running-mode clicks
// and a reload while the lights keep asking for repaints.

#include "engine/ShiftComputation.h"
#include "lights/LightTypes.h"
#include "lights/RunList.h"
#include "runcontrol/RunControl.h"
#include "runcontrol/StorageLayoutSource.h"
#include "settings/ProgramSettings.h"
#include "storage/ConnectionSettings.h"
#include "storage/LayoutEdits.h"
#include "support/QtApp.h"
#include "support/StorageTestEnvironment.h"
#include "support/TestLights.h"
#include "ui/layout/LayoutScene.h"
#include "ui/layout/LayoutView.h"

#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QSqlRecord>
#include <QTest>

#include <atomic>
#include <thread>

namespace kv::test {
namespace {

// The comma expression calls WidgetsApp during static initialisation, so the application object
// exists before any test in this file builds a widget. The bool itself is never read.
const bool kWidgetsApp = (WidgetsApp(), true);

// Builds a point keyed by system and position. Module, port and comment default to 0 and empty,
// which the scene tests use for points without an output.
TLightPoint PointAt(std::uint8_t aSystem, int aX, int aY, int aModul = 0, int aPort = 0, std::string aKommentar = {})
{
    TLightPoint p;
    p.Key = {aSystem, aX, aY};
    p.Modul = aModul;
    p.Port = aPort;
    p.Kommentar = std::move(aKommentar);
    return p;
}

// ---- The scene, without a widget ----

TEST(LayoutScene, SnapsToTheRasterWithHalvesToTheEvenPlace)
{
    // The raster is 12 px, and a quotient ending in .5 goes to the even multiple. For example, 17
    // / 12 = 1.42 gives 12 and 30 / 12 = 2.5 gives 24; 7 / 12 = 0.58 gives 12. With Snap false the
    // point comes back as given.
    struct Case {
        QPoint In;
        bool Snap;
        QPoint Out;
    } cases[] = {
        {{17, 30}, true, {12, 24}},  // 30 / 12 = 2.5 gives 2
        {{18, 42}, true, {24, 48}},  // 1.5 gives 2, 3.5 gives 4
        {{5, 7}, true, {0, 12}},
        {{6, 66}, true, {0, 72}},    // 0.5 gives 0, 5.5 gives 6
        {{17, 30}, false, {17, 30}}, // not snapping: as given
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.In.x() << "," << c.In.y() << " snap " << c.Snap);
        EXPECT_EQ(TLayoutScene::MoveToRaster(c.In, c.Snap), c.Out);
    }
}

// A hit counts within 6 px of a point in x and in y, so (67, 24), 7 px away, misses. At (200, 27)
// the Devo point at y 24 and the DCC point at y 30 are both 3 px away, and the Devo one is
// returned; at (200, 36) only the DCC point is within 6.
TEST(LayoutScene, HitTestsPointsLinesAndLabels)
{
    TLayoutScene scene;
    scene.SetPoints({PointAt(lsVIZ, 60, 24, 1, 1), PointAt(lsEasy, 200, 24), PointAt(lsDCC, 200, 30)});
    struct Case {
        QPoint At;
        std::optional<TLightKey> Hit;
    } cases[] = {
        {{60, 24}, TLightKey{lsVIZ, 60, 24}},
        {{66, 30}, TLightKey{lsVIZ, 60, 24}}, // 6 px in x and y still hits
        {{67, 24}, std::nullopt},
        {{200, 27}, TLightKey{lsEasy, 200, 24}}, // both are near: the Devo list comes first
        {{200, 36}, TLightKey{lsDCC, 200, 30}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.At.x() << "," << c.At.y());
        const TLightPoint* hit = scene.FindePunkt(c.At);
        ASSERT_EQ(hit != nullptr, c.Hit.has_value());
        if (hit != nullptr) {
            EXPECT_EQ(hit->Key, *c.Hit);
        }
    }
    // ExistPunkt takes a radius and an optional key to leave out, so a point being moved does not
    // block its own new place.
    EXPECT_TRUE(scene.ExistPunkt({64, 28}, 6));
    EXPECT_FALSE(scene.ExistPunkt({64, 28}, 6, TLightKey{lsVIZ, 60, 24})) << "the moved point itself does not count";
    EXPECT_TRUE(scene.ExistPunkt({204, 33}, 6, TLightKey{lsVIZ, 60, 24})) << "points of every system count";

    scene.Lines = {{7, 0, 100, 100, 100}, {8, 0, 100, 0, 200}};
    EXPECT_EQ(scene.FindLine({50, 102}), 7);
    EXPECT_EQ(scene.FindLine({1, 150}), 8);
    EXPECT_EQ(scene.FindLine({50, 110}), std::nullopt);
    EXPECT_EQ(scene.FindLine({0, 100}), 8) << "at a shared end the last drawn line wins";

    // A label is its row plus its drawn rectangle, and FindLabel tests the rectangle. QRect(10,
    // 10, 50, 14) spans x 10 to 59, so (20, 15) gives index 0 and (70, 15) gives -1.
    scene.Labels = {{{3, 10, 10, QStringLiteral("Bahnhof")}, QRect(10, 10, 50, 14)}};
    EXPECT_EQ(scene.FindLabel({20, 15}), 0);
    EXPECT_EQ(scene.FindLabel({70, 15}), -1);
}

// "3.12" and "3,12" both read as module 3, port 12. Text is matched regardless of case and only
// against shift-bus points, so the Devo "Bahnhof Ost" is passed over. "9.9" matches no module and
// port, and blank text finds nothing.
TEST(LayoutScene, FinderMatchesCommentsOrModuleAndPort)
{
    TLayoutScene scene;
    scene.SetPoints({PointAt(lsEasy, 10, 10, 0, 0, "Bahnhof Ost"), PointAt(lsVIZ, 20, 10, 3, 11, "Kirche"),
                     PointAt(lsVIZ, 30, 10, 3, 12, "Bahnhof West"), PointAt(lsVIZ, 40, 10, 1, 2, "Gleis 3-12")});
    struct Case {
        const char* Text;
        std::optional<TLightKey> Found;
    } cases[] = {
        {"3.12", TLightKey{lsVIZ, 30, 10}},
        {"3,12", TLightKey{lsVIZ, 30, 10}},
        {"bahnhof", TLightKey{lsVIZ, 30, 10}}, // a Devo point is not searched
        {"kirche", TLightKey{lsVIZ, 20, 10}},
        {"3-12", TLightKey{lsVIZ, 30, 10}},    // the port comes before the comment of a later point
        {"gleis 3", TLightKey{lsVIZ, 40, 10}},
        {"9.9", std::nullopt},
        {"  ", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Text);
        const TLightPoint* found = scene.Finder(QString::fromUtf8(c.Text));
        ASSERT_EQ(found != nullptr, c.Found.has_value());
        if (found != nullptr) {
            EXPECT_EQ(found->Key, *c.Found);
        }
    }
}

// The cases sit on the class edges. 205 and 1501 fall outside every class and give an empty text.
TEST(LayoutScene, ConsumptionClassesLeaveTheGapsEmpty)
{
    const std::pair<int, const char*> cases[] = {{0, "LED low"},        {35, "LED normal"},  {36, "Birne klein"},
                                                 {200, "Birne groß"},   {205, ""},           {210, "Gruppe 500mA"},
                                                 {1500, "Gruppe 1A"},   {1501, ""}};
    for (const auto& [value, text] : cases) {
        SCOPED_TRACE(value);
        EXPECT_EQ(ConsumptionClassText(value), QString::fromUtf8(text));
    }
}

// ---- The view on the layout database ----

class LayoutViewTest : public LayoutDatabaseTest {
protected:
    // The objects are built in dependency order: the run control works on the layout source, the
    // view works on the run control, and the edits object is attached for writing changes. The
    // view is shown so that mouse events and grab reach a visible widget, and the lights are
    // loaded before Reload so the scene has points to show.
    void SetUp() override
    {
        LayoutDatabaseTest::SetUp();
        // When the database could not be set up, the base class has already failed and nothing
        // else is built.
        if (HasFatalFailure())
            return;
        // With the grid on, placed and moved objects snap to the 12 px raster that the expected
        // positions in these tests assume.
        pmGrid = true;
        layout = std::make_unique<TStorageLayoutSource>(*dm_);
        control = std::make_unique<TRunControl>(*layout);
        edits = std::make_unique<TLayoutEdits>(*dm_);
        view = std::make_unique<TLayoutView>(*control);
        view->SetEdits(edits.get());
        view->show();
        layout->LoadLights(false);
        view->Reload();
    }

    void TearDown() override
    {
        // Torn down in reverse order of construction, view first, since each object was built on a
        // reference to the one before it.
        view.reset();
        edits.reset();
        control.reset();
        layout.reset();
        // Puts the program-wide blink setting back for the next test.
        SetBlinklicht(0, 0);
        LayoutDatabaseTest::TearDown();
    }

    void Click(QPoint aAt) { QTest::mouseClick(view.get(), Qt::LeftButton, {}, aAt); }

    // Sends a mouse event straight to the view. Press and release carry the button that changed,
    // while a move carries NoButton and reports the held LeftButton in aButtons, as real moves do.
    void Send(QEvent::Type aType, QPoint aAt, Qt::MouseButton aButton, Qt::MouseButtons aButtons)
    {
        QMouseEvent event(aType, aAt, view->mapToGlobal(aAt), aButton, aButtons, Qt::NoModifier);
        QApplication::sendEvent(view.get(), &event);
    }

    // Press at aFrom, move in two steps to aTo with the button held, release there.
    void Drag(QPoint aFrom, QPoint aTo)
    {
        Send(QEvent::MouseButtonPress, aFrom, Qt::LeftButton, Qt::LeftButton);
        // The middle step lets the view see a move with the button held before the final position.
        Send(QEvent::MouseMove, (aFrom + aTo) / 2, Qt::NoButton, Qt::LeftButton);
        Send(QEvent::MouseMove, aTo, Qt::NoButton, Qt::LeftButton);
        Send(QEvent::MouseButtonRelease, aTo, Qt::LeftButton, Qt::NoButton);
    }

    // Returns this PC's rows of the label table (Name = pmSQL.DataName) with the given Typ. The
    // tests use Typ 1 for text labels and Typ 2 for lines.
    QList<QSqlRecord> Rows(int aTyp)
    {
        QList<QSqlRecord> rows;
        for (const QSqlRecord& r : dm_->LichtLabel.Select({{QStringLiteral("Name"), pmSQL.DataName}}))
            if (r.value(QStringLiteral("Typ")).toInt() == aTyp)
                rows << r;
        return rows;
    }

    // True when this PC has a light point row at exactly (aX, aY).
    bool HasPointRow(int aX, int aY)
    {
        return !dm_->LichtPunkte.IsEmpty(
            {{QStringLiteral("Name"), pmSQL.DataName}, {QStringLiteral("PosX"), aX}, {QStringLiteral("PosY"), aY}});
    }

    std::unique_ptr<TStorageLayoutSource> layout;
    std::unique_ptr<TRunControl> control;
    std::unique_ptr<TLayoutEdits> edits;
    std::unique_ptr<TLayoutView> view;
};

// Selecting a point starts the blink test on its output, and choosing another point moves the
// blink there.
TEST_F(LayoutViewTest, ASelectedPointBlinksUntilEscapeOrAnotherClick)
{
    QSignalSpy selected(view.get(), &TLayoutView::pointSelected);
    Click({60, 24}); // module 1, port 1
    ASSERT_TRUE(view->SelectedPoint().has_value());
    EXPECT_EQ(*view->SelectedPoint(), (TLightKey{lsVIZ, 60, 24}));
    ASSERT_EQ(selected.count(), 1);
    EXPECT_EQ(selected[0][0].value<std::optional<TLightPoint>>()->Port, 1);
    EXPECT_TRUE(control->BlinkTestRunning()) << "the selected output blinks on the layout";

    Click({84, 60}); // module 2, port 2: the blink moves there
    EXPECT_EQ(*view->SelectedPoint(), (TLightKey{lsVIZ, 84, 60}));
    EXPECT_TRUE(control->BlinkTestRunning());

    // Delete leaves light points alone, both in the view and in the database.
    QTest::keyClick(view.get(), Qt::Key_Delete);
    EXPECT_TRUE(view->SelectedPoint().has_value()) << "Delete removes no light point";
    EXPECT_TRUE(HasPointRow(84, 60));

    QTest::keyClick(view.get(), Qt::Key_Escape);
    EXPECT_FALSE(view->SelectedPoint().has_value());
    Click({1000, 1000}); // empty place: the blink test ends
    EXPECT_FALSE(control->BlinkTestRunning());

    Click({60, 24});
    ASSERT_TRUE(control->BlinkTestRunning());
    // Starting the run ends the blink test. Stop follows so the run does not outlive the test.
    ASSERT_TRUE(control->Start(0.5, 0));
    EXPECT_FALSE(control->BlinkTestRunning()) << "a start ends the blink test";
    control->Stop();
}

TEST_F(LayoutViewTest, AMoveIsRefusedNextToAnotherPointAndStoredOtherwiseTwice)
{
    Click({60, 24});
    ASSERT_TRUE(view->SelectedPoint().has_value());
    QSignalSpy modified(view.get(), &TLayoutView::modified);

    Drag({60, 24}, {600, 600}); // "Licht" is not down: a slipping click moves nothing
    EXPECT_EQ(*view->SelectedPoint(), (TLightKey{lsVIZ, 60, 24}));
    EXPECT_TRUE(HasPointRow(60, 24));

    // With "Licht" down a drop is snapped first. (80, 26) gives 80 / 12 = 6.67, so 84, and 26 / 12
    // = 2.17, so 24: that is the place of port 2, so the move is refused and the row stays.
    view->SetEditMode(TEditMode::emLicht);
    Drag({60, 24}, {80, 26}); // snaps to (84, 24): port 2 is there
    EXPECT_EQ(*view->SelectedPoint(), (TLightKey{lsVIZ, 60, 24}));
    EXPECT_TRUE(HasPointRow(60, 24));
    Drag({60, 24}, {60, 65}); // snaps to (60, 60): module 2, port 1
    EXPECT_TRUE(HasPointRow(60, 24));
    // Refused moves write nothing and emit nothing.
    EXPECT_EQ(modified.count(), 0);

    // Each drop lands 3 px right of and 4 px above its target: (603, 596) snaps to (600, 600) and
    // (615, 644) to (612, 648). The selection's key, the row and the scene point all move, and
    // each stored move emits modified once.
    const QPoint targets[] = {{600, 600}, {612, 648}};
    QPoint from(60, 24);
    for (const QPoint& to : targets) {
        SCOPED_TRACE(testing::Message() << to.x() << "," << to.y());
        Drag(from, to + QPoint(3, -4));
        EXPECT_EQ(*view->SelectedPoint(), (TLightKey{lsVIZ, to.x(), to.y()}));
        EXPECT_FALSE(HasPointRow(from.x(), from.y()));
        EXPECT_TRUE(HasPointRow(to.x(), to.y()));
        EXPECT_NE(view->Scene().FindePunkt(to), nullptr) << "the light object moved with its row";
        from = to;
    }
    EXPECT_EQ(modified.count(), 2);
}

// A click in text mode stores one label at the snapped place, (17, 30) to (12, 24), with the
// default text "Textinfo" and zero stop coordinates. It then leaves text mode and emits
// editModeEnded.
TEST_F(LayoutViewTest, ALabelIsPlacedOnTheRasterEditedInPlaceAndDeleted)
{
    QSignalSpy ended(view.get(), &TLayoutView::editModeEnded);
    view->SetEditMode(TEditMode::emText);
    Click({17, 30});
    EXPECT_EQ(view->EditMode(), TEditMode::emOff) << "one label per click on \"Text\"";
    EXPECT_EQ(ended.count(), 1);
    QList<QSqlRecord> rows = Rows(1);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].value(QStringLiteral("StartX")).toInt(), 12);
    EXPECT_EQ(rows[0].value(QStringLiteral("StartY")).toInt(), 24);
    EXPECT_EQ(rows[0].value(QStringLiteral("StopX")).toInt(), 0);
    EXPECT_EQ(rows[0].value(QStringLiteral("StopY")).toInt(), 0);
    EXPECT_EQ(rows[0].value(QStringLiteral("Text")).toString(), QStringLiteral("Textinfo"));
    ASSERT_EQ(view->Scene().Labels.size(), 1);
    EXPECT_EQ(view->Scene().Labels[0].Rect.topLeft(), QPoint(12, 24)) << "drawn where it is stored";

    // The first click on a label selects it, and a second click on the selected label opens the
    // in-place editor.
    const QPoint onLabel(20, 30);
    Click(onLabel); // selects
    EXPECT_NE(view->SelectedLabel(), 0);
    EXPECT_TRUE(view->DeleteEnabled());
    Click(onLabel); // edits in place
    ASSERT_TRUE(view->LabelEditor()->isVisible());
    view->LabelEditor()->setText(QStringLiteral("Gleis 1"));
    // Escape closes the editor without writing, whereas Return writes the text to the row.
    QTest::keyClick(view->LabelEditor(), Qt::Key_Escape);
    EXPECT_FALSE(view->LabelEditor()->isVisible());
    EXPECT_EQ(Rows(1)[0].value(QStringLiteral("Text")).toString(), QStringLiteral("Textinfo")) << "Escape keeps";

    Click(onLabel);
    Click(onLabel);
    ASSERT_TRUE(view->LabelEditor()->isVisible());
    view->LabelEditor()->setText(QStringLiteral("Gleis 1"));
    QTest::keyClick(view->LabelEditor(), Qt::Key_Return);
    EXPECT_EQ(Rows(1)[0].value(QStringLiteral("Text")).toString(), QStringLiteral("Gleis 1"));

    view->Reload(); // the second time: from the row
    ASSERT_EQ(view->Scene().Labels.size(), 1);
    EXPECT_EQ(view->Scene().Labels[0].Row.Text, QStringLiteral("Gleis 1"));
    // With the label selected, Delete removes both its row and its scene entry.
    Click(onLabel);
    QTest::keyClick(view.get(), Qt::Key_Delete);
    EXPECT_TRUE(Rows(1).isEmpty());
    EXPECT_TRUE(view->Scene().Labels.isEmpty());
}

TEST_F(LayoutViewTest, LinesAreStoredWithALengthAndDeletedByTheirIdOnly)
{
    // In line mode, a drag from press to release adds a line row between the snapped ends.
    view->SetEditMode(TEditMode::emLine);
    Drag({300, 300}, {304, 302}); // snaps to the same place: no line
    EXPECT_TRUE(Rows(2).isEmpty());
    EXPECT_TRUE(view->Scene().Lines.isEmpty());

    // Two lines ending at one light point that is drawn red (an output used twice), a third
    // line elsewhere.
    Drag({36, 96}, {60, 24});
    Drag({60, 24}, {60, 300}); // starts on a point: in line mode a press draws
    Drag({600, 600}, {700, 600});
    // Three line rows: the two that end at (60, 24) and the one elsewhere.
    ASSERT_EQ(Rows(2).size(), 3);
    view->SetEditMode(TEditMode::emOff);
    // stAlarm on the light at (60, 24) marks it for the red symbol, and Refresh makes the scene
    // pick up the change.
    RunListeLow.ForEach([](TLicht& l) {
        if (l.GetX() == 60 && l.GetY() == 24)
            l.stAlarm = true;
    });
    view->Refresh();

    // (48, 60) is the middle of the first line, which runs from (36, 96) to (60, 24).
    Click({48, 60}); // on the first line, away from every point
    ASSERT_TRUE(view->SelectedLine().has_value());
    const int first = *view->SelectedLine();
    EXPECT_TRUE(view->DeleteEnabled());
    // Only the selected line's row is removed, matched by its Nummer. The other two rows remain,
    // including the one sharing the end at (60, 24); the selection is cleared, so Delete is
    // disabled again.
    EXPECT_TRUE(view->DeleteIrgendeinObject());
    const QList<QSqlRecord> left = Rows(2);
    ASSERT_EQ(left.size(), 2);
    for (const QSqlRecord& r : left)
        EXPECT_NE(r.value(QStringLiteral("Nummer")).toInt(), first);
    EXPECT_EQ(view->Scene().Lines.size(), 2);
    EXPECT_FALSE(view->DeleteEnabled());

    view->Reload(); // the second time: from the rows
    EXPECT_EQ(view->Scene().Lines.size(), 2);
}

// While running, a click near a point switches its light by hand: three clicks give on, off, on,
// and the scene's icon follows each time. No blink test is started.
TEST_F(LayoutViewTest, RunningAClickSwitchesByHandAndDeletesNothing)
{
    view->SetEditMode(TEditMode::emLine);
    view->SetRunning(true);
    EXPECT_EQ(view->EditMode(), TEditMode::emOff) << "starting releases the editing modes";
    auto lit = [] {
        bool on = false;
        RunListeLow.ForEach([&](TLicht& l) {
            if (l.GetX() == 60 && l.GetY() == 24)
                on = l.GetOn();
        });
        return on;
    };
    for (bool expected : {true, false, true}) {
        Click({61, 25});
        EXPECT_EQ(lit(), expected);
        const TLightPoint* p = view->Scene().FindePunkt({60, 24});
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->On, expected) << "the icon follows";
    }
    EXPECT_FALSE(control->BlinkTestRunning());

    // A line drawn and selected while stopped cannot be deleted once the run has started.
    view->SetRunning(false);
    view->SetEditMode(TEditMode::emLine);
    Drag({600, 600}, {700, 600});
    view->SetEditMode(TEditMode::emOff);
    Click({650, 600});
    ASSERT_TRUE(view->SelectedLine().has_value());
    view->SetRunning(true);
    EXPECT_FALSE(view->DeleteIrgendeinObject());
    EXPECT_EQ(Rows(2).size(), 1) << "nothing is deleted while running";
}

// Every state a point can be in draws a symbol of its own; with KORVELL_SHOT_DIR set the picture
// is kept there (scripts/screenshots.sh takes it under Xvfb).
TEST_F(LayoutViewTest, EveryPointStateDrawsASymbolOfItsOwn)
{
    // Module 1, ports 1 to 10: x = 60 + 24 (p - 1), + 24 from port 9 on.
    auto xOf = [](int aPort) { return 60 + 24 * (aPort - 1) + (aPort > 8 ? 24 : 0); };
    // A label, a line and a selected point first: the selection's blink test switches every
    // point off.
    view->SetEditMode(TEditMode::emText);
    // First come a label at (60, 168), a vertical line at x 48 to the left of the points, and a
    // selection on port 11, which is not among the ten squares compared below.
    Click({60, 60 + 36 * 3});
    view->SetEditMode(TEditMode::emLine);
    Drag({48, 12}, {48, 200});
    view->SetEditMode(TEditMode::emOff);
    Click({xOf(11), 24});
    // Module 1 only: port 10 becomes inactive and port 8 goes into alarm. Together with the icons
    // drawn on ports 1 to 7 and the ellipse filled on port 9, the ten ports get ten different
    // looks.
    RunListeLow.ForEach([&](TLicht& l) {
        if (l.GetModul() != 1)
            return;
        l.Aktiv = l.GetPort() != 10; // an inactive point is drawn dimmed while editing
        if (l.GetPort() == 8)
            l.stAlarm = true;
    });
    view->Refresh();
    const LightIcon icons[] = {LightIcon::Off,    LightIcon::On,    LightIcon::Init,     LightIcon::Function,
                               LightIcon::SndOff, LightIcon::SndOn, LightIcon::Invisible};
    for (std::size_t i = 0; i < std::size(icons); ++i) {
        const int x = xOf(static_cast<int>(i) + 1);
        // Each icon is drawn in a 12 px square centred on the port's place (x, 24).
        view->DrawIcon(icons[i], {x - 6, 18, x + 6, 30});
    }
    const int rgb = xOf(9);
    view->FillEllipse(0x00FF8000, {rgb - 6, 18, rgb + 6, 30}); // blue 255, green 128

    // The grab is in device pixels, so scene rectangles are multiplied by devicePixelRatio to find
    // them in the image.
    const QImage picture = view->grab(QRect(0, 0, 400, 220)).toImage();
    const int scale = static_cast<int>(picture.devicePixelRatio()); // 2 on a doubled screen
    std::vector<QImage> squares;
    for (int port = 1; port <= 10; ++port) {
        const QRect r = TLayoutScene::IconRect({lsVIZ, xOf(port), 24});
        // IconRect gives a point's square in scene coordinates; once scaled, it cuts that port's
        // square out of the picture.
        squares.push_back(picture.copy(QRect(r.topLeft() * scale, r.size() * scale)));
    }
    // Every pair of the ten squares must differ.
    for (std::size_t a = 0; a < squares.size(); ++a)
        for (std::size_t b = a + 1; b < squares.size(); ++b)
            EXPECT_NE(squares[a], squares[b]) << "ports " << a + 1 << " and " << b + 1 << " look alike";
    // Pixel (6, 6) of a square, scaled, is its centre: it must be red for the alarm point and the
    // filled colour for port 9.
    const QColor alarm = squares[7].pixelColor(6 * scale, 6 * scale);
    EXPECT_GT(alarm.red(), 200);
    EXPECT_LT(alarm.green(), 60) << "an output used twice is red";
    const QColor colour = squares[8].pixelColor(6 * scale, 6 * scale);
    EXPECT_EQ(colour.blue(), 255);
    EXPECT_EQ(colour.green(), 128);

    if (const QByteArray dir = qgetenv("KORVELL_SHOT_DIR"); !dir.isEmpty())
        view->grab(QRect(0, 0, 400, 220)).save(QString::fromLocal8Bit(dir) + QStringLiteral("/layout-states.png"));
}

TEST_F(LayoutViewTest, AReloadWhileTheLightsAskForRepaintsIsSafe)
{
    // The output threads' passes ask for repaints under the lists' locks; the requests carry
    // keys, so a reload that destroys the lights in between leaves nothing dangling.
    std::atomic<bool> stop{false};
    // Until stop is set, the thread flips every light and asks for a repaint as fast as it can.
    std::thread passes([&stop] {
        while (!stop.load())
            RunListeLow.ForEach([](TLicht& l) {
                l.stLight = !l.stLight.Load();
                RequestRepaint(&l);
            });
    });
    // Twenty reloads destroy and recreate the lights while the thread runs. Refresh on every key,
    // an immediate paint and processEvents let queued repaint requests arrive after the lights
    // they named are gone.
    for (int i = 0; i < 20; ++i) {
        layout->LoadLights(false);
        view->Reload();
        QList<TLightKey> keys;
        for (const TLightPoint& p : view->Scene().Points())
            keys << p.Key;
        view->Refresh(keys, false);
        view->grab(); // paints now
        QCoreApplication::processEvents();
    }
    stop = true;
    passes.join();
    // After the last reload the scene holds one point per light.
    EXPECT_EQ(view->Scene().Points().size(), RunListeLow.Count());
}

} // namespace
} // namespace kv::test
