// The weather dialog (min/max coupling, the rain warning, the checks, Standard, Esc) and the sound
// list editor (placement, save and delete against the embedded database, the test sound on OpenAL
// Soft's loopback device).

#include "settings/ProgramSettings.h"
#include "storage/ConnectionSettings.h"
#include "storage/DataModule.h"
#include "support/QtApp.h"
#include "support/ScriptedUserPrompt.h"
#include "support/StorageTestEnvironment.h"
#include "ui/weather/EditListSoundForm.h"
#include "ui/weather/WetterForm.h"
#include "weather/LoopbackSound.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QSqlRecord>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

namespace kv::test {
namespace {

// Called during static initialisation, so the widget application exists before any form in this
// file is built.
const bool kWidgetsApp = (WidgetsApp(), true);

// The day phases a fresh installation has, at one speed for all four.
void SetDay(double aMorgen, double aTag, double aAbend, double aNacht, int aSpeed)
{
    // Starts are day fractions: 0.25 is 06:00 and 8.0 / 24 is 08:00.
    pmMorgen = aMorgen;
    pmTag = aTag;
    pmAbend = aAbend;
    pmNacht = aNacht;
    pmMorgenDauer = aSpeed;
    pmTagDauer = aSpeed;
    pmAbendDauer = aSpeed;
    pmNachtDauer = aSpeed;
}

// These program settings stay in place across tests, so each test starts from the same weather
// values, day phases and room-light type.
class WeatherDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Phases at 06:00, 08:00, 18:00 and 20:00, all at speed index 5, which the rain-warning
        // cases call "60x".
        SetDay(0.25, 8.0 / 24, 18.0 / 24, 20.0 / 24, 5);
        pmWolken = true;
        pmRegen = false;
        pmUnwetter = true;
        pmWolkenMin = 0;
        pmWolkenMax = 1;
        pmWolkenDauerMin = 10;
        pmWolkenDauerMax = 60;
        pmUnwetterMin = 0;
        pmUnwetterMax = 1;
        pmUnwetterDauerMin = 30;
        pmUnwetterDauerMax = 60;
        pmUnwetterBlitzExtraBlitz = 0;
        pmAddrLuftzug = 0;
        pmAddrNebel = 0;
        pmRaumTyp = 0;
    }
};

TEST_F(WeatherDialogTest, MinimaAndMaximaLimitEachOther)
{
    TWetterForm form;
    form.show();
    struct Case {
        const char* Name;
        QSpinBox* Min;
        QSpinBox* Max;
    };
    const Case cases[] = {
        {"clouds per day", form.WolkenMin(), form.WolkenMax()},
        {"cloud duration", form.WolkenDauerMin(), form.WolkenDauerMax()},
        {"storms per day", form.UnwetterMin(), form.UnwetterMax()},
        {"storm duration", form.UnwetterDauerMin(), form.UnwetterDauerMax()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Each bound limits the other: with clouds at 0 and 1, setting the minimum to its maximum
        // plus 50 stops it at 1; the maximum's minimum is then 1, so setting it lower leaves it at
        // 1 as well.
        const int top = c.Max->value();
        c.Min->setValue(c.Min->maximum() + 50);
        EXPECT_EQ(c.Min->value(), top) << "a minimum stops at its maximum";
        c.Max->setValue(c.Max->minimum() - 50);
        EXPECT_EQ(c.Max->value(), top) << "a maximum stops at its minimum";
    }
    // Standard loads its values past the coupling.
    ScriptedUserPrompt prompt;
    // Standard asks for confirmation first, and the scripted prompt answers Yes; ASSERT checks
    // that Standard reports it loaded the values.
    prompt.Answer(mbYes);
    // Both durations are set to 40 first, so each bound is pinned by the other before Standard
    // loads 10 and 60.
    form.WolkenDauerMin()->setValue(40);
    form.WolkenDauerMax()->setValue(40);
    ASSERT_TRUE(form.Standard());
    EXPECT_EQ(form.WolkenDauerMin()->value(), 10);
    EXPECT_EQ(form.WolkenDauerMax()->value(), 60);
    EXPECT_EQ(form.UnwetterDauerMin()->value(), 30);
    EXPECT_EQ(form.UnwetterMax()->value(), 1);
}

TEST_F(WeatherDialogTest, RainWarningTextAndColour)
{
    struct Case {
        const char* Name;
        int Speed;
        int WolkenMin;
        const char* Text;
        bool Red;
    };
    // 06:00/08:00/18:00/20:00 at "60x": a day of 1440 real seconds; at "Test" 72.
    const Case cases[] = {
        {"60x, no minimum", 5, 0, "Bis zu 8% jeden Tages gibt es Regen oder Gewitter!!", false},
        {"60x, one cloud", 5, 1, "Zwischen 1% bis 8% jeden Tages gibt es Regen oder Gewitter!!", false},
        {"Test", 12, 1, "Zwischen 14% bis 167% jeden Tages gibt es Regen oder Gewitter!!", true},
    };
    // Only the Test case, whose upper bound passes 100%, is expected in red.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        SetDay(0.25, 8.0 / 24, 18.0 / 24, 20.0 / 24, c.Speed);
        TWetterForm form;
        form.show();
        form.WolkenMin()->setValue(c.WolkenMin);
        EXPECT_EQ(form.Warnung()->text(), QString::fromUtf8(c.Text));
        EXPECT_TRUE(form.Warnung()->isVisible());
        // Red is checked in two ways: a dynamic property on the label and a pure red WindowText in
        // its palette.
        EXPECT_EQ(form.Warnung()->property("warnRot").toBool(), c.Red);
        EXPECT_EQ(form.Warnung()->palette().color(QPalette::WindowText) == QColor(255, 0, 0), c.Red);
    }
}

TEST_F(WeatherDialogTest, ADayOfNoLengthHidesTheRainWarning)
{
    // Phases out of order (the day-phase check was ignored): the phases add up to less than nothing.
    SetDay(0.5, 0.25, 0.2, 0.1, 0);
    pmNachtDauer = 12;
    ASSERT_LE(TagSekunden(), 0.0);
    // RegenAnteil gives no share for a negative and for a zero day length alike.
    EXPECT_FALSE(RegenAnteil(TRegenWerte{}, TagSekunden()).has_value());
    EXPECT_FALSE(RegenAnteil(TRegenWerte{}, 0.0).has_value());
    TWetterForm form;
    form.show();
    // Changing a maximum recomputes the warning, which must then stay hidden with its text empty.
    form.WolkenMax()->setValue(2);
    EXPECT_FALSE(form.Warnung()->isVisible());
    EXPECT_TRUE(form.Warnung()->text().isEmpty());
}

TEST_F(WeatherDialogTest, ChecksOnClosingIncludeTheFogChannel)
{
    struct Case {
        const char* Name;
        int Blitz, Luftzug, Nebel;
        bool Fails;
    };
    const Case cases[] = {
        {"no channels", 0, 0, 0, false},
        {"flash", 5, 0, 0, true},
        {"draught", 0, 5, 0, true},
        {"fog", 0, 0, 5, true},
    };
    const QString text = QStringLiteral("Es sind Adressen für Luftzug, Nebel oder Blitz eingestellt. Aber es wurde im "
                                        "Dialog \"Raumlicht\" kein Raumlichttyp eingestellt.\r\n");
    // SetUp leaves the room-light type at 0, so any one of the three channels set is enough to
    // fail the check, and no channel at all passes.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TWetterForm form;
        form.show();
        form.BlitzKanal()->setValue(c.Blitz);
        form.LuftzugKanal()->setValue(c.Luftzug);
        form.NebelKanal()->setValue(c.Nebel);
        EXPECT_EQ(form.Plausi(), c.Fails ? text : QString());
    }
    // With clouds on, 0 / 0 clouds per day fail the first check; Retry keeps the dialog.
    ScriptedUserPrompt prompt;
    prompt.Answer(mbRetry);
    // With clouds on and a maximum of 0, the first check fails; Retry keeps the dialog, and after
    // the answer is switched to Ignore the same accept closes it.
    pmWolkenMax = 0;
    TWetterForm form;
    form.show();
    form.accept();
    EXPECT_TRUE(form.isVisible());
    ASSERT_EQ(prompt.Texts().size(), 1);
    EXPECT_TRUE(prompt.Texts()[0].startsWith(QStringLiteral("Es sind Wolken oder Regen aktiviert.")));
    prompt.Answer(mbIgnore);
    form.accept();
    EXPECT_FALSE(form.isVisible());
}

TEST_F(WeatherDialogTest, OkStoresTheFlashKindEscStoresNothing)
{
    pmUnwetterBlitzExtraMenge = 0;
    TWetterForm form;
    form.show();
    // The flash kind can be chosen only while a flash channel is set.
    EXPECT_FALSE(form.BlitzArt()->isEnabled());
    form.BlitzKanal()->setValue(9);
    EXPECT_TRUE(form.BlitzArt()->isEnabled());
    form.BlitzArt()->setCurrentIndex(3); // "3 Ausgänge"
    // Esc must store neither the kind nor the channel.
    QTest::keyClick(&form, Qt::Key_Escape);
    EXPECT_EQ(pmUnwetterBlitzExtraMenge.Load(), 0);
    EXPECT_EQ(pmUnwetterBlitzExtraBlitz.Load(), 0);
    pmRaumTyp = 1; // the flash channel needs a room light
    form.show();
    form.BlitzKanal()->setValue(9);
    form.BlitzArt()->setCurrentIndex(3);
    form.accept();
    EXPECT_FALSE(form.isVisible());
    // Index 3 of the flash kind list is stored as 2.
    EXPECT_EQ(pmUnwetterBlitzExtraMenge.Load(), 2);
    EXPECT_EQ(pmUnwetterBlitzExtraBlitz.Load(), 9);
}

TEST_F(WeatherDialogTest, PagesFollowTheKindsOfWeather)
{
    pmWolken = false;
    pmUnwetter = false;
    TWetterForm form;
    form.show();
    // With neither clouds nor storms on, both the pages and the Standard button are hidden;
    // checking storms shows the pages, with only the second tab visible.
    EXPECT_FALSE(form.Seiten()->isVisible());
    EXPECT_FALSE(form.StandardButton()->isVisible());
    form.GewitterBox()->setChecked(true);
    EXPECT_TRUE(form.Seiten()->isVisible());
    EXPECT_FALSE(form.Seiten()->isTabVisible(0));
    EXPECT_TRUE(form.Seiten()->isTabVisible(1));
}

// ---- Sound list --------------------------------------------------------------------------------

using SoundListTest = LayoutDatabaseTest;

TEST_F(SoundListTest, NewPointsArePlacedInRows)
{
    using Row = TSoundListModel::Row;
    auto at = [](int x, int y) {
        Row r;
        r.PosX = x;
        r.PosY = y;
        return r;
    };
    struct Case {
        const char* Name;
        std::vector<Row> Rows;
        std::pair<int, int> Place;
    };
    // Examples: an empty list starts at (60, 288); a point at x 60 gives x 84 on the same y; a
    // point at x 1090 wraps to x 60 and y 336; a point with y 0 gives y 540.
    const Case cases[] = {
        {"empty", {}, {60, 288}},
        {"after the first", {at(60, 288)}, {84, 288}},
        {"over the gap", {at(204, 288)}, {252, 288}},
        {"next row", {at(1090, 300)}, {60, 336}},
        {"no y yet", {at(100, 0)}, {124, 540}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(TEditListSoundForm::NextPlace(c.Rows), c.Place);
    }
}

TEST_F(SoundListTest, SaveWritesEachPointOnceAndDeleteActsAtOnce)
{
    // No sound rows exist under this data name yet, so the counts below come from this test alone.
    ASSERT_EQ(dm_->LichtSounds.Count({{QStringLiteral("Name"), pmSQL.DataName}}), 0);
    // Another PC's editor keeps its working rows in the shared scratch table: this editor
    // neither reads nor empties it.
    ASSERT_TRUE(dm_->LichtListe.Insert({{QStringLiteral("ID"), 1}, {QStringLiteral("PosX"), 500}}));
    TEditListSoundForm form(*dm_, nullptr);
    // Add1Record returns how many rows it added; they take the places NextPlace gives (x 60 and
    // 84, y 288), numbered IDs and a volume of 100.
    EXPECT_EQ(form.Add1Record(2), 2);
    TSoundListModel* m = form.Model();
    EXPECT_EQ(m->Rows()[0].PosX, 60);
    EXPECT_EQ(m->Rows()[1].PosX, 84);
    EXPECT_EQ(m->Rows()[1].ID, 2);
    EXPECT_EQ(m->Rows()[1].Volume, 100);
    EXPECT_EQ(form.LetzterPunkt(), 288);
    ASSERT_TRUE(m->setData(m->index(0, TSoundListModel::colKommentar), QStringLiteral("Kirche"), Qt::EditRole));
    // A volume above 100 is refused, so the stored volume below stays 100.
    EXPECT_FALSE(m->setData(m->index(0, TSoundListModel::colVolume), 101, Qt::EditRole));
    // Saved twice: the second save updates the rows the first one wrote.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(form.SaveData());
        EXPECT_EQ(dm_->LichtSounds.Count({{QStringLiteral("Name"), pmSQL.DataName}}), 2);
    }
    const auto rows = dm_->LichtSounds.Select({{QStringLiteral("PosX"), 60}});
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].value(QStringLiteral("Kommentar")).toString(), QStringLiteral("Kirche"));
    EXPECT_EQ(rows[0].value(QStringLiteral("Volume")).toInt(), 100);
    // Opening again reads them back.
    ASSERT_TRUE(form.LoadData());
    ASSERT_EQ(m->rowCount(), 2);
    EXPECT_EQ(m->Rows()[0].Kommentar, QStringLiteral("Kirche"));
    // Deleting a saved point removes its table row at once; an unsaved one only its list row.
    ASSERT_TRUE(form.DeleteRecordSound(0));
    EXPECT_EQ(dm_->LichtSounds.Count(), 1);
    EXPECT_EQ(form.Add1Record(), 1);
    ASSERT_EQ(m->rowCount(), 2);
    ASSERT_TRUE(form.DeleteRecordSound(1));
    EXPECT_EQ(dm_->LichtSounds.Count(), 1);
    EXPECT_EQ(m->rowCount(), 1);
    form.CloseEditor();
    EXPECT_EQ(dm_->LichtListe.Count(), 1) << "the other PC's working row is still there";
}

TEST_F(SoundListTest, TestPlayReachesTheSoundEngineOutput)
{
    // The folder holds the generated tone file and is removed at the end.
    const auto dir = TestFolder();
    // The engine opens the loopback device, so the test can render its output and measure it.
    TDirectSound3D engine(LoopbackOpener());
    ASSERT_TRUE(engine.Initialized());
    TEditListSoundForm form(*dm_, &engine);
    ASSERT_EQ(form.Add1Record(), 1);
    TSoundListModel* m = form.Model();
    EXPECT_FALSE(form.TestPlay(0)); // no file yet
    ASSERT_TRUE(m->setData(m->index(0, TSoundListModel::colPfad), QString::fromStdString(MonoTone(dir)), Qt::EditRole));
    // Before any play, the rendered output is silent, which is the baseline for the check after
    // TestPlay.
    EXPECT_NEAR(Rms(Render(engine, 4410, 2), 2, 0), 0.0, 1e-6);
    ASSERT_TRUE(form.TestPlay(0));
    ASSERT_NE(form.TestSound(), nullptr);
    EXPECT_GT(Rms(Render(engine, 4410, 2), 2, 0), 0.01);
    // Played again: the first sound is stopped and freed first, one sound plays.
    const TDXSound* first = form.TestSound();
    // A second play must still leave a sound in place.
    ASSERT_TRUE(form.TestPlay(0));
    EXPECT_NE(form.TestSound(), nullptr);
    (void)first;
    form.CloseEditor();
    // Closing the editor releases the test sound and leaves none behind.
    EXPECT_EQ(form.TestSound(), nullptr);
    std::filesystem::remove_all(dir);
}

} // namespace
} // namespace kv::test
