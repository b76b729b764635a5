// The times dialogs offscreen on a fresh embedded layout database: the day phases with their
// durations and check, the switching groups with their fixed groups, and the time source with its
// table of receiving PCs. Esc never stores and never marks a set-up step done.

#include "settings/ProgramSettings.h"
#include "storage/DataModule.h"
#include "storage/FBIniFile.h"
#include "support/QtApp.h"
#include "support/ScriptedUserPrompt.h"
#include "support/StorageTestEnvironment.h"
#include "ui/times/SchaltzeitenForm.h"
#include "ui/times/TageszeitenForm.h"
#include "ui/times/ZeitsteuerungForm.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlRecord>
#include <QTableView>
#include <QTest>
#include <QTimeEdit>
#include <QTranslator>

namespace kv::test {
namespace {

// Initialising this constant calls WidgetsApp() during static initialisation, so the widget
// application exists before any test here builds a form; the comma operator drops its result and
// yields true.
const bool kWidgetsApp = (WidgetsApp(), true);

// Each call opens the settings ini afresh, so it returns what is on disk at that moment, not a
// cached value; a missing key gives aDefault, -1 unless the caller passes another.
double IniTime(const char* aKey, double aDefault = -1)
{
    TFBIniFile ini(SettingsIniFile());
    return ini.ReadTime(QStringLiteral("Tag"), QString::fromLatin1(aKey), aDefault);
}

// The default -12345 sets a missing key apart from any value a test writes and then expects.
int IniInt(const QString& aGroup, const QString& aKey, int aDefault = -12345)
{
    TFBIniFile ini(SettingsIniFile());
    return ini.ReadInteger(aGroup, aKey, aDefault);
}

// Sets the four phase start editors in order; the tests pass morning, day, evening and night
// starts, which must ascend for the check on OK to pass.
void SetPhases(TTageszeitenForm& aForm, const std::array<QTime, 4>& aTimes)
{
    for (int p = 0; p < 4; ++p)
        aForm.Zeit(p)->setTime(aTimes[static_cast<std::size_t>(p)]);
}

using TimesDialogTest = LayoutDatabaseTest;

// ---- Day phases --------------------------------------------------------------------------------

TEST_F(TimesDialogTest, PhaseDurationsFollowStartsAndSpeeds)
{
    // Each duration is the span up to the next phase's start, shown in real seconds: 06:00 to
    // 08:00 is 7200 s, which is 120 s at 60 times; 08:00 to 18:00 gives 600, 18:00 to 20:00 gives
    // 120, and 20:00 round midnight to 06:00 gives 600.
    TTageszeitenForm form;
    form.show();
    SetPhases(form, {QTime(6, 0), QTime(8, 0), QTime(18, 0), QTime(20, 0)});
    for (int p = 0; p < 4; ++p)
        form.Speed(p)->setCurrentIndex(5); // "60x"
    ASSERT_EQ(form.Speed(0)->currentText(), QStringLiteral("60x"));
    const std::array<const char*, 4> expected{"120", "600", "120", "600"};
    for (int p = 0; p < 4; ++p) {
        SCOPED_TRACE(p);
        EXPECT_EQ(form.Dauer(p)->text(), QString::fromLatin1(expected[static_cast<std::size_t>(p)]));
    }
    // A new start of the day changes the morning's end and the day's start.
    form.Zeit(1)->setTime(QTime(7, 0));
    EXPECT_EQ(form.Dauer(0)->text(), QStringLiteral("60"));
    EXPECT_EQ(form.Dauer(1)->text(), QStringLiteral("660"));
    // "Test" runs 3600 times as fast.
    EXPECT_EQ(TTageszeitenForm::Sekunden(12, 1.0, 0.0), 24);
}

TEST_F(TimesDialogTest, NonAscendingDayAsksRetryOrIgnore)
{
    struct Case {
        const char* Name;
        std::array<QTime, 4> Times;
        TMsgDlgBtn Answer;
        bool StaysOpen;
    };
    // The first case has two equal starts, so equal starts count as not ascending too; Retry must
    // keep the dialog open, while Ignore closes it and marks the set-up step done.
    const Case cases[] = {
        {"morning equals day, Retry", {QTime(6, 0), QTime(6, 0), QTime(18, 0), QTime(20, 0)}, mbRetry, true},
        {"night before evening, Ignore", {QTime(6, 0), QTime(8, 0), QTime(18, 0), QTime(17, 0)}, mbIgnore, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        ScriptedUserPrompt prompt;
        prompt.Answer(c.Answer);
        TTageszeitenForm form;
        form.show();
        SetPhases(form, c.Times);
        // The scripted prompt answers the message, so accept() returns without waiting for a user.
        form.accept();
        ASSERT_EQ(prompt.Texts().size(), 1);
        EXPECT_TRUE(prompt.Texts()[0].startsWith(QStringLiteral("Die Tageszeiten sind nicht aufsteigend eingestellt.\r\n")));
        EXPECT_TRUE(prompt.Texts()[0].endsWith(QStringLiteral("Bitte korrigieren Sie dies!")));
        // The message offers Retry and Ignore only.
        EXPECT_EQ(prompt.Messages()[0].Buttons, mbRetry | mbIgnore);
        EXPECT_EQ(form.isVisible(), c.StaysOpen);
        EXPECT_EQ(form.WizzardOk(), !c.StaysOpen);
        // What OK stored stays stored either way.
        EXPECT_DOUBLE_EQ(pmNacht.Load(), c.Times[3].msecsSinceStartOfDay() / 86400000.0);
        EXPECT_NEAR(IniTime("Nacht"), pmNacht.Load(), 1e-9);
    }
}

// The in-memory values and the ini value are taken before any edit, so the checks after Esc show
// that neither place changed.
TEST_F(TimesDialogTest, EscStoresNothingAndLeavesTheStepOpen)
{
    ScriptedUserPrompt prompt;
    const double morgen = pmMorgen.Load();
    const int dauer = pmMorgenDauer.Load();
    const double stored = IniTime("Morgen");
    TTageszeitenForm form;
    form.show();
    form.Zeit(0)->setTime(QTime(5, 0)); // plausible
    form.Speed(0)->setCurrentIndex(1);
    // Esc on a QDialog goes to reject(), which must close the dialog without the ascending check
    // and without storing.
    QTest::keyClick(&form, Qt::Key_Escape);
    EXPECT_FALSE(form.isVisible());
    EXPECT_FALSE(form.WizzardOk());
    EXPECT_EQ(pmMorgen.Load(), morgen);
    EXPECT_EQ(pmMorgenDauer.Load(), dauer);
    EXPECT_EQ(IniTime("Morgen"), stored);
    // No message at all shows that Esc skipped the check.
    EXPECT_TRUE(prompt.Texts().isEmpty());

    // OK stores and marks the step, the second time too.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        form.show();
        // Showing the form again clears the done mark, so each round's OK has to set it anew.
        EXPECT_FALSE(form.WizzardOk());
        // The two rounds store 05:00 and then 05:10 (18600000 / 86400000 ≈ 0.2153), so a second OK
        // that stored nothing would show in the ini.
        form.Zeit(0)->setTime(QTime(5, round * 10));
        form.accept();
        EXPECT_TRUE(form.WizzardOk());
        EXPECT_FALSE(form.isVisible());
        EXPECT_NEAR(IniTime("Morgen"), QTime(5, round * 10).msecsSinceStartOfDay() / 86400000.0, 1e-9);
    }
    EXPECT_TRUE(prompt.Texts().isEmpty());
}

// ---- Switching groups --------------------------------------------------------------------------

class GroupDialogTest : public LayoutDatabaseTest {
protected:
    // An empty aWhere counts every row of the table; otherwise only the rows that match the given
    // field values.
    int Count(TSqlTable& aTable, const TFieldValues& aWhere = {}) { return aTable.Count(aWhere); }
};

TEST_F(GroupDialogTest, FixedGroupsCannotBeDeletedUserGroupsGoWithTheirTimes)
{
    ScriptedUserPrompt prompt;
    TSchaltzeitenForm form(*dm_);
    form.show();
    const int groups = Count(dm_->LichtGruppen);
    const int times = Count(dm_->LichtZeiten);
    ASSERT_GE(groups, 3);
    for (int nummer : {1, 2}) {
        SCOPED_TRACE(nummer);
        // RowOf maps a group number to its model row, and GeheZuGruppe makes that row current,
        // which also sets up the times view for it.
        form.GeheZuGruppe(form.Gruppen()->RowOf(nummer));
        // The fixed groups show no editable times.
        EXPECT_FALSE(form.ZeitenView()->isEnabled());
        // The refusal is reported through the prompt, and both counts stay unchanged, so neither
        // the group nor any of its times was touched.
        EXPECT_FALSE(form.LoescheGruppe());
        EXPECT_EQ(prompt.Texts().constLast(),
                  QStringLiteral("Einträge für <Manuell> und <Immer> dürfen nicht gelöscht werden"));
        EXPECT_EQ(Count(dm_->LichtGruppen), groups);
        EXPECT_EQ(Count(dm_->LichtZeiten), times);
    }
    // Group 3 "Morgens" has six times.
    form.GeheZuGruppe(form.Gruppen()->RowOf(3));
    // Group 3 is a user group: its times are editable, and the box title carries its name.
    EXPECT_TRUE(form.ZeitenView()->isEnabled());
    EXPECT_EQ(form.ZeitenBox()->title(), QStringLiteral("Zeiten: Morgens"));
    EXPECT_EQ(form.Zeiten()->rowCount(), 6);
    EXPECT_TRUE(form.LoescheGruppe());
    // The group and its six times go together: none is left with Referenz 3, and the total drops
    // by exactly 6, so no other group lost times.
    EXPECT_EQ(Count(dm_->LichtGruppen), groups - 1);
    EXPECT_EQ(Count(dm_->LichtZeiten, {{QStringLiteral("Referenz"), 3}}), 0);
    EXPECT_EQ(Count(dm_->LichtZeiten), times - 6);
}

// A new group stays unposted until PostNeueGruppe; until then OK and the times box are disabled.
TEST_F(GroupDialogTest, NewGroupsAndTimesAreStoredAsPosted)
{
    TSchaltzeitenForm form(*dm_);
    form.show();
    form.NeueGruppe();
    EXPECT_FALSE(form.OkButton()->isEnabled());
    EXPECT_FALSE(form.ZeitenBox()->isEnabled());
    QTest::keyClicks(form.NameField(), QStringLiteral("Hof<1>"));
    // keyClicks sends one key per character, and the name field drops the angle brackets as they
    // are typed.
    EXPECT_EQ(form.NameField()->text(), QStringLiteral("Hof1")); // "<" and ">" are dropped
    ASSERT_TRUE(form.PostNeueGruppe());
    EXPECT_TRUE(form.OkButton()->isEnabled());
    // After posting, the new group is the current row; its Nummer is the Referenz that the new
    // time's row must carry.
    const int row = form.GruppenView()->currentIndex().row();
    const int nummer = form.Gruppen()->Nummer(row);
    EXPECT_EQ(form.Gruppen()->Value(row, TGruppenModel::colBeschreibung).toString(), QStringLiteral("Hof1"));
    // NeueZeit returns the new time's row, 0 in a group that had no times.
    EXPECT_EQ(form.NeueZeit(), 0);
    // Column 1 is written straight to the table: the row already holds Aus 07:30 and Ein 00:00
    // with no OK or save.
    ASSERT_TRUE(form.Zeiten()->setData(form.Zeiten()->index(0, 1), QTime(7, 30), Qt::EditRole));
    const auto rows = dm_->LichtZeiten.Select({{QStringLiteral("Referenz"), nummer}});
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].value(QStringLiteral("Ein")).toTime(), QTime(0, 0));
    EXPECT_EQ(rows[0].value(QStringLiteral("Aus")).toTime(), QTime(7, 30));
}

TEST_F(GroupDialogTest, CheckNeedsUserGroupsWithTimesOrAnotherWayToSwitch)
{
    // A fresh layout passes.
    {
        TSchaltzeitenForm form(*dm_);
        // PlausiText is streamed on failure to show which rule the fresh layout broke.
        EXPECT_TRUE(form.SindEingabenPlausibel()) << form.PlausiText().toStdString();
    }
    // A group without times fails, unless it is manual or has both indicator LEDs.
    ASSERT_TRUE(dm_->LichtZeiten.Delete({{QStringLiteral("Referenz"), 4}}) >= 0);
    struct Case {
        const char* Name;
        TFieldValues Values;
        bool Passes;
    };
    const Case cases[] = {
        {"no times", {}, false},
        {"manual", {{QStringLiteral("Manuell"), 1}}, true},
        {"both LEDs", {{QStringLiteral("LedRot"), 3}, {QStringLiteral("LedGruen"), 4}}, true},
        {"one LED", {{QStringLiteral("LedRot"), 3}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Each case starts from all three fields at 0 and then overrides only the fields it names,
        // matched by name, so no value carries over from the case before.
        TFieldValues values{{QStringLiteral("Manuell"), 0}, {QStringLiteral("LedRot"), 0}, {QStringLiteral("LedGruen"), 0}};
        for (const auto& v : c.Values)
            for (auto& w : values)
                if (w.first == v.first)
                    w.second = v.second;
        // Exactly one updated row confirms that group 4 exists in the fresh layout.
        ASSERT_EQ(dm_->LichtGruppen.Update({{QStringLiteral("Nummer"), 4}}, values), 1);
        // A new form per case reads the table as just changed.
        TSchaltzeitenForm form(*dm_);
        EXPECT_EQ(form.SindEingabenPlausibel(), c.Passes);
        if (!c.Passes) {
            EXPECT_EQ(form.PlausiText(), QStringLiteral("Zu einer oder mehr Schaltgruppen fehlen Ein- und Ausschaltzeiten.\r\n"));
        }
    }
    // Only the two fixed groups left.
    ASSERT_TRUE(dm_->LichtGruppen.Delete({{QStringLiteral("Nummer"), 3}}) >= 0);
    for (int n = 4; n <= 7; ++n)
        ASSERT_TRUE(dm_->LichtGruppen.Delete({{QStringLiteral("Nummer"), n}}) >= 0);
    ScriptedUserPrompt prompt;
    prompt.Answer(mbIgnore);
    TSchaltzeitenForm form(*dm_);
    form.show();
    EXPECT_FALSE(form.SindEingabenPlausibel());
    EXPECT_EQ(form.PlausiText(), QStringLiteral("Es sind keine Schaltgruppen definiert.\r\n"));
    // With Ignore as the answer, OK closes the dialog and marks the step done although the check
    // failed; the message is the check's text followed by a warning and a request to correct it.
    form.accept();
    EXPECT_FALSE(form.isVisible());
    EXPECT_TRUE(form.WizzardOk());
    ASSERT_EQ(prompt.Texts().size(), 1);
    EXPECT_EQ(prompt.Texts()[0], QStringLiteral("Es sind keine Schaltgruppen definiert.\r\nDadurch können manche "
                                                "Lichtpunkte nicht geschaltet werden!\r\n\nBitte korrigieren Sie dies!"));
}

// Answers English names for the two fixed groups.
class FixedGroupTranslator : public QTranslator {
public:
    // Reports that the translator is not empty, so it is not treated as an empty one.
    bool isEmpty() const override { return false; }
    // Only the two fixed source texts get English names; any other text gets an empty string,
    // which Qt treats as not translated.
    QString translate(const char*, const char* aSource, const char*, int) const override
    {
        const QByteArray s(aSource);
        if (s == "<Manuell>")
            return QStringLiteral("<Manual>");
        if (s == "<Immer>")
            return QStringLiteral("<Always>");
        return {};
    }
};

TEST_F(GroupDialogTest, FixedGroupNamesAreTranslatedWhenShownOnly)
{
    TSchaltzeitenForm form(*dm_);
    form.show();
    FixedGroupTranslator translator;
    // processEvents gives any queued language-change event a chance to be delivered before the
    // model is read.
    QCoreApplication::installTranslator(&translator);
    QCoreApplication::processEvents();
    TGruppenModel* m = form.Gruppen();
    EXPECT_EQ(m->data(m->index(m->RowOf(1), TGruppenModel::colBeschreibung), Qt::DisplayRole).toString(),
              QStringLiteral("<Manual>"));
    EXPECT_EQ(m->data(m->index(m->RowOf(2), TGruppenModel::colBeschreibung), Qt::DisplayRole).toString(),
              QStringLiteral("<Always>"));
    // The fixed names cannot be edited, and the dialog's OK writes nothing of them.
    EXPECT_FALSE(m->setData(m->index(m->RowOf(1), TGruppenModel::colBeschreibung), QStringLiteral("X"), Qt::EditRole));
    form.accept();
    // The translator is installed by address, so it is removed before it goes out of scope at the
    // end of the test.
    QCoreApplication::removeTranslator(&translator);
    // Sorted by Nummer, so the first two rows are the fixed groups 1 and 2, whose stored names
    // must still be the German ones.
    const auto rows = dm_->LichtGruppen.Select({}, {QStringLiteral("Nummer")});
    ASSERT_GE(rows.size(), 2);
    EXPECT_EQ(rows[0].value(QStringLiteral("Beschreibung")).toString(), QStringLiteral("<Manuell>"));
    EXPECT_EQ(rows[1].value(QStringLiteral("Beschreibung")).toString(), QStringLiteral("<Immer>"));
}

// ---- Time source -------------------------------------------------------------------------------

TEST_F(TimesDialogTest, TimeSourceEscPutsBackWhatWasRead)
{
    const QString section = QStringLiteral("Zeitsteuerung");
    std::vector<TColorTriple> shown;
    int resets = 0;
    // These static hooks take the place of the real display output: one records each previewed
    // colour, the other counts resets; both are cleared at the end so that later tests don't call
    // into this test's locals.
    TZeitsteuerungForm::SetDisplayTest([&](TColorTriple c, int) { shown.push_back(c); });
    TZeitsteuerungForm::SetDisplayReset([&] { ++resets; });
    {
        TFBIniFile ini(SettingsIniFile());
        ini.WriteInteger(section, QStringLiteral("Typ"), 0);
        // Colours are packed with the third component in the high byte: green {0, 255, 0} is 65280
        // = 0x00FF00, and blue {0, 0, 255} is written as 0xFF0000 further down.
        ini.WriteInteger(section, QStringLiteral("ColorModell"), 65280);
        ASSERT_TRUE(ini.UpdateFile());
    }
    // The in-memory settings are made to match the file, so the form reads the same values from
    // both.
    pmZeitModell.Set(TColorTriple{0, 255, 0});
    pmZeitTyp = 0;
    const TColorTriple modell = pmZeitModell.Get();
    {
        TZeitsteuerungForm form(*dm_);
        form.show();
        form.TypField()->setCurrentIndex(1);
        form.ModellField()->setCurrentIndex(12); // "Blau"
        // Choosing a colour previews it at once: the display receives blue, and the setting
        // already holds it before OK or Esc.
        form.ColourChosen(true);
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0], (TColorTriple{0, 0, 255}));
        EXPECT_EQ(pmZeitModell.Get(), (TColorTriple{0, 0, 255}));
        // Esc puts back the colour and type that were read when the form opened.
        QTest::keyClick(&form, Qt::Key_Escape);
        EXPECT_EQ(pmZeitModell.Get(), modell);
        EXPECT_EQ(pmZeitTyp.Load(), 0);
    }
    // The reset runs once, by the time the form is destroyed at the end of the block, and the file
    // keeps the values written above.
    EXPECT_EQ(resets, 1);
    EXPECT_EQ(IniInt(section, QStringLiteral("ColorModell")), 65280);
    EXPECT_EQ(IniInt(section, QStringLiteral("Typ")), 0);
    // OK writes, and a second opening reads what OK wrote.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        TZeitsteuerungForm form(*dm_);
        form.show();
        // The first opening reads type 0 from the file; the second reads the 1 that the first
        // round's OK wrote.
        EXPECT_EQ(form.TypField()->currentIndex(), round == 0 ? 0 : 1);
        form.TypField()->setCurrentIndex(1);
        form.ModellField()->setCurrentIndex(12);
        form.accept();
        EXPECT_EQ(IniInt(section, QStringLiteral("ColorModell")), 0xFF0000);
        EXPECT_EQ(IniInt(section, QStringLiteral("Typ")), 1);
    }
    TZeitsteuerungForm::SetDisplayTest({});
    TZeitsteuerungForm::SetDisplayReset({});
}

TEST_F(TimesDialogTest, OnlyValidAddressesReachTheReceiverTable)
{
    // Type 1 is set in the setting and in the dialog's field, the same value in both places.
    pmZeitTyp = 1;
    TZeitsteuerungForm form(*dm_);
    form.show();
    form.TypField()->setCurrentIndex(1);
    TSyncIPModel* m = form.Sync();
    struct Case {
        const char* Ip;
        const char* Mac;
        bool IpTaken;
        bool MacTaken;
        const char* StoredIp;
        const char* StoredMac;
    };
    // Valid entries are normalised: leading zeros go from the IP, and a MAC becomes twelve
    // upper-case hex digits with no separators. An octet of 256, eleven hex digits, trailing text,
    // a G and a host name are refused and leave the cell empty, while an empty MAC is accepted.
    const Case cases[] = {
        {"192.168.1.20", "00:1A:2b:3C:4d:5E", true, true, "192.168.1.20", "001A2B3C4D5E"},
        {"192.168.001.021", "001a2b3c4d5f", true, true, "192.168.1.21", "001A2B3C4D5F"},
        {"192.168.1.256", "001A2B3C4D5", false, false, "", ""},
        {"10.0.0.1; rm -rf /", "00-1A-2B-3C-4D-5G", false, false, "", ""},
        {"host.example", "", false, true, "", ""},
    };
    // Only the rows whose IP was accepted are expected in the table after OK, here 2 of the 5.
    int stored = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Ip);
        const int row = m->AppendRow();
        EXPECT_EQ(m->setData(m->index(row, TSyncIPModel::colIP), QString::fromLatin1(c.Ip), Qt::EditRole), c.IpTaken);
        EXPECT_EQ(m->setData(m->index(row, TSyncIPModel::colMAC), QString::fromLatin1(c.Mac), Qt::EditRole), c.MacTaken);
        EXPECT_EQ(m->data(m->index(row, TSyncIPModel::colIP), Qt::DisplayRole).toString(), QString::fromLatin1(c.StoredIp));
        EXPECT_EQ(m->data(m->index(row, TSyncIPModel::colMAC), Qt::DisplayRole).toString(),
                  QString::fromLatin1(c.StoredMac));
        stored += c.IpTaken ? 1 : 0;
    }
    // The Wake-on-LAN check on the first row must be stored as 1.
    m->setData(m->index(0, TSyncIPModel::colWakeOnLAN), Qt::Checked, Qt::CheckStateRole);
    form.accept();
    const auto rows = dm_->SyncIP.Select({}, {QStringLiteral("IP")});
    ASSERT_EQ(rows.size(), stored);
    EXPECT_EQ(rows[0].value(QStringLiteral("IP")).toString(), QStringLiteral("192.168.1.20"));
    EXPECT_EQ(rows[0].value(QStringLiteral("MAC")).toString(), QStringLiteral("001A2B3C4D5E"));
    EXPECT_EQ(rows[0].value(QStringLiteral("WakeOnLAN")).toInt(), 1);
    // Each stored IP normalises to a non-empty value, and each MAC is empty or already in normal
    // form.
    for (const QSqlRecord& r : rows) {
        EXPECT_FALSE(TSyncIPModel::NormalIP(r.value(QStringLiteral("IP")).toString()).isEmpty());
        const QString mac = r.value(QStringLiteral("MAC")).toString();
        EXPECT_TRUE(mac.isEmpty() || TSyncIPModel::NormalMAC(mac) == mac);
    }
    // Esc after an added row leaves the table as it was.
    TZeitsteuerungForm again(*dm_);
    // A second form adds a row and then gets Esc; the table count must stay at what the first
    // form's OK stored.
    again.show();
    const int row = again.Sync()->AppendRow();
    again.Sync()->setData(again.Sync()->index(row, TSyncIPModel::colIP), QStringLiteral("192.168.1.99"), Qt::EditRole);
    QTest::keyClick(&again, Qt::Key_Escape);
    EXPECT_EQ(dm_->SyncIP.Count(), stored);
}

} // namespace
} // namespace kv::test
