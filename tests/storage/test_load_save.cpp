/*
 * Exercises TLoadSave against the layout database that LayoutDatabaseTest sets up. Rows of the
 * shift-bus, Devo, DCC, sound, label and module tables are loaded into the global run lists,
 * changed through their TLicht objects, saved back and read again. Loading has two modes: editing
 * (false) takes every row named "Anlage", and running (true) takes only the active ones. A
 * shift-bus point of module m, port p sits at x = 60 + 24 * (p - 1), y = 24 + 36 * (m - 1), and
 * that is how the tests find lights with FindAt. Reload, Reopen and TearDown clear the global
 * lists first.
 */
#include "support/StorageTestEnvironment.h"

#include "lights/RunList.h"
#include "settings/ProgramSettings.h"
#include "storage//ConnectionSettings.h"
#include "storage/DataModule.h"
#include "storage/FBIniFile.h"
#include "storage/LoadSave.h"
#include "storage/MessageDialog.h"
#include "storage/PushButtonMap.h"
#include "storage/SettingsStore.h"
#include "support/ScriptedUserPrompt.h"
#include "support/TestLights.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <typeinfo>

namespace kv {
namespace {

using test::FindAt;

class LoadSave : public test::LayoutDatabaseTest {
protected:
    void SetUp() override
    {
        // If the base setup fails fatally there is no database to build on, so the fixture stops
        // before it sets hardware flags or creates io_.
        LayoutDatabaseTest::SetUp();
        if (HasFatalFailure())
            return;
        // These pmHardware flags are globals; TearDown switches them off again so they do not
        // carry into the next test.
        pmHardware.KVEasyAktiv = true;
        pmHardware.GenAktiv = true;
        io_ = std::make_unique<TLoadSave>(*dm_);
    }
    void TearDown() override
    {
        // The run lists and push-button registrations are global, so they are emptied before io_
        // goes to keep this test's lights out of the next test.
        TLoadSave::ClearLichterSounds();
        pmHardware.KVEasyAktiv = false;
        pmHardware.GenAktiv = false;
        io_.reset();
        LayoutDatabaseTest::TearDown();
    }
    // Sets columns of the shift-bus row at (module, port).
    void Point(int modul, int port, const TFieldValues& values)
    {
        // Exactly one row must match. A failed assertion here only returns from this helper, so
        // the calling test carries on.
        ASSERT_EQ(dm_->LichtPunkte.Update({{"Name", QString("Anlage")}, {"Modul", modul}, {"Port", port}}, values), 1);
    }
    QSqlRecord PointRow(int modul, int port)
    {
        // One row is expected. With none, value(0) gives an empty record whose fields read as
        // null.
        const auto rows = dm_->LichtPunkte.Select({{"Name", QString("Anlage")}, {"Modul", modul}, {"Port", port}});
        EXPECT_EQ(rows.size(), 1);
        return rows.value(0);
    }
    void Reload(bool runMode)
    {
        // Clearing first stops a second load from adding its lights on top of the first.
        TLoadSave::ClearLichterSounds();
        io_->LoadLichter(runMode);
        io_->LoadSounds(runMode);
    }
    // Closes the database and opens it again as the next start of the program does.
    void Reopen()
    {
        TLoadSave::ClearLichterSounds();
        // io_ was built on *dm_, so it is destroyed before dm_ and rebuilt after the new data
        // module is created.
        io_.reset();
        dm_.reset();
        dm_ = std::make_unique<TDM>();
        ASSERT_TRUE(dm_->DataModuleCreate());
        io_ = std::make_unique<TLoadSave>(*dm_);
    }
    void Sql(const QString& statement)
    {
        QSqlQuery q(dm_->Database());
        ASSERT_TRUE(q.exec(statement)) << q.lastError().text().toStdString();
    }
    // One light of each table that saving writes: shift bus, Devo, DCC and a sound point.
    void AddOneOfEachKind()
    {
        // The shift-bus light needs no insert, because the layout already has the row of module 1,
        // port 1 at (60, 24).
        ASSERT_TRUE(dm_->LichtEasy.Insert(
            {{"Name", QString("Anlage")}, {"Aktiv", true}, {"PosX", 100}, {"PosY", 700}, {"Typ", 0}, {"Addr", 12}}));
        ASSERT_TRUE(dm_->LichtDCC.Insert(
            {{"Name", QString("Anlage")}, {"Aktiv", true}, {"PosX", 200}, {"PosY", 800}, {"Typ", 0}, {"DCCAddr", 33}}));
        ASSERT_TRUE(dm_->LichtSounds.Insert({{"Name", QString("Anlage")},
                                             {"Aktiv", true},
                                             {"PosX", 300},
                                             {"PosY", 264},
                                             {"Pfad", QString("glocke.kvs")}}));
    }
    struct Kinds {
        TLicht* Point;
        TLicht* Easy;
        TLicht* Dcc;
        TLicht* Sound;
    };
    Kinds FindOneOfEachKind()
    {
        // The order matches Kinds. The sound point is looked up in RunListeLow, the list that
        // sound points load into.
        return {FindAt(RunListeLow, 60, 24), FindAt(RunListeEasy, 100, 700), FindAt(RunListeDCC, 200, 800),
                FindAt(RunListeLow, 300, 264)};
    }
    // The comments stored for the lights of AddOneOfEachKind, joined by "|".
    std::string StoredComments()
    {
        auto first = [](const QList<QSqlRecord>& rows) { return rows.value(0).value("Kommentar").toString(); };
        // An empty comment and a missing row both give an empty part, so "|||" means none of the
        // four comments is stored.
        return QStringList{PointRow(1, 1).value("Kommentar").toString(), first(dm_->LichtEasy.Select({{"Addr", 12}})),
                           first(dm_->LichtDCC.Select({{"DCCAddr", 33}})),
                           first(dm_->LichtSounds.Select({{"PosX", 300}}))}
            .join('|')
            .toStdString();
    }

    std::unique_ptr<TLoadSave> io_;
};

TEST_F(LoadSave, EditingLoadsEveryRowAndRunningOnlyTheActiveOnes)
{
    Point(1, 1, {{"Aktiv", true}, {"Typ", 6}});
    Point(1, 2, {{"Aktiv", true}, {"Typ", 26}, {"Speed", QVariant()}, {"Sound", QVariant()}});
    Point(2, 3, {{"Aktiv", true}, {"Typ", 74}, {"Speed", 4}, {"Sound", true}, {"Hsi", 0x0203}});
    // Only the name differs from this PC's rows, so this row must not load in either mode.
    ASSERT_TRUE(dm_->LichtPunkte.Insert(
        {{"Name", QString("Bahnhof")}, {"Aktiv", true}, {"Modul", 1}, {"Port", 4}, {"PosX", 5}, {"PosY", 5}}));

    // Editing loads all 280 "Anlage" rows, active or not. The expected LetzterPunkt is 24 + 36 * 6
    // = 240, the y of the seventh module row.
    Reload(false);
    EXPECT_EQ(RunListeLow.Count(), 280u);
    EXPECT_EQ(RunListeHigh.Count(), 0u);
    EXPECT_EQ(io_->LetzterPunkt, 24 + 36 * 6);
    // This is module 1, port 5. Its shift position is 5 because module 1 is the first in the
    // chain.
    TLicht* inactive = FindAt(RunListeLow, 60 + 24 * 4, 24);
    ASSERT_NE(inactive, nullptr);
    EXPECT_FALSE(inactive->Aktiv);
    EXPECT_EQ(inactive->ShiftPos, 5u);

    // Running keeps only the three active "Anlage" rows.
    Reload(true);
    ASSERT_EQ(RunListeLow.Count(), 3u);
    TLicht* funktion = FindAt(RunListeLow, 60, 24);
    ASSERT_NE(funktion, nullptr);
    EXPECT_NE(dynamic_cast<TLichtFunktion*>(funktion), nullptr);
    TLicht* plain = FindAt(RunListeLow, 84, 24);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(typeid(*plain), typeid(TLicht)); // code 26: a plain lamp
    EXPECT_EQ(plain->EffektSpeed, spNormal);   // NULL speed
    EXPECT_FALSE(plain->Sound);                // NULL sound
    // Module 2, port 3 lies at (60 + 48, 24 + 36). Its shift position 43 is the 40 ports of module
    // 1 plus 3, and Hsi 0x0203 registers it as push-button module 2, input 3.
    TLicht* pushed = FindAt(RunListeLow, 60 + 24 * 2, 60);
    ASSERT_NE(pushed, nullptr);
    EXPECT_EQ(typeid(*pushed), typeid(TLicht)); // code 74
    EXPECT_EQ(pushed->EffektSpeed, spSehrLangsam);
    EXPECT_TRUE(pushed->Sound);
    EXPECT_EQ(pushed->System, lsVIZ);
    EXPECT_EQ(pushed->ShiftPos, 43u);
    EXPECT_EQ(GetHsiMelder(2, 3), pushed);
    EXPECT_EQ(GetHsiMelder(0, 1), nullptr);
    EXPECT_EQ(FindAt(RunListeLow, 5, 5), nullptr); // another PC's row
}

TEST_F(LoadSave, PushButtonCodesOutsideTheMapAreNotedAndKept)
{
    // Hsi packs module * 256 + input. Module 5 and input 17 both fall outside the push-button map,
    // so each gives one note and registers nothing.
    Point(1, 1, {{"Aktiv", true}, {"Hsi", 5 * 256 + 1}});
    Point(1, 2, {{"Aktiv", true}, {"Hsi", 2 * 256 + 17}});
    Reload(true);
    EXPECT_EQ(io_->Notes.size(), 2);
    for (int m = 0; m < kHsiModules; ++m)
        for (int i = 1; i <= kHsiInputs; ++i)
            EXPECT_EQ(GetHsiMelder(m, i), nullptr);
    // The unmapped code is kept by the light and written back unchanged.
    io_->SaveLichter();
    EXPECT_EQ(PointRow(1, 1).value("Hsi").toInt(), 5 * 256 + 1);
}

TEST_F(LoadSave, SavingWritesEachLightToTheRowAtItsPosition)
{
    // Quotes, SQL text and a non-ASCII letter must come back exactly as set, both in the row and
    // after a reload.
    const QString hostile = "Kirche'; DELETE FROM \"LichtPunkte\"; -- \"ä\"";
    // The row of module 3, port 7 is the light found below at (60 + 24 * 6, 24 + 36 * 2).
    Point(3, 7, {{"Wert3", 11}, {"Wert4", 12}});
    Reload(false);
    // Modified is set by hand; a successful save is expected to clear it.
    io_->Modified = true;
    TLicht* church = FindAt(RunListeLow, 60 + 24 * 6, 24 + 36 * 2);
    ASSERT_NE(church, nullptr);
    church->SetAktiv(true);
    church->SetKommentar(hostile.toStdString());
    church->SetOption(spSchnell, 0, 0, true);
    church->SetHSI(1, 9);
    church->Gruppe = 4;
    TLicht* moved = FindAt(RunListeLow, 60, 24);
    ASSERT_NE(moved, nullptr);
    moved->SetKommentar("verschoben");
    moved->SetPosition(2000, 1000); // not yet written by the position update: not found

    io_->SaveLichter();
    EXPECT_FALSE(io_->Modified);
    const QSqlRecord row = PointRow(3, 7);
    EXPECT_EQ(row.value("Aktiv").toInt(), 1);
    EXPECT_EQ(row.value("Kommentar").toString(), hostile);
    EXPECT_EQ(row.value("Speed").toInt(), 1);
    EXPECT_EQ(row.value("Sound").toInt(), 1);
    // 1 * 256 + 9 = 265 is the packed form of SetHSI(1, 9).
    EXPECT_EQ(row.value("Hsi").toInt(), 1 * 256 + 9);
    EXPECT_EQ(row.value("Gruppe").toInt(), 4);
    EXPECT_EQ(row.value("Wert3").toInt(), 11); // values the light does not hold stay as stored
    EXPECT_EQ(row.value("Wert4").toInt(), 12);
    // No row is found at the moved light's new position, so its comment is not stored and no row
    // is added for it; the count stays 280.
    EXPECT_EQ(PointRow(1, 1).value("Kommentar").toString(), "");
    EXPECT_EQ(dm_->LichtPunkte.Count(), 280);

    Reload(false);
    TLicht* again = FindAt(RunListeLow, 60 + 24 * 6, 24 + 36 * 2);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->GetKommentar(), hostile.toStdString());
}

TEST_F(LoadSave, EverySaveOfASessionIsStoredAndSurvivesTheNextStart)
{
    AddOneOfEachKind();
    Reload(false);
    const Kinds lights = FindOneOfEachKind();
    for (TLicht* l : {lights.Point, lights.Easy, lights.Dcc, lights.Sound})
        ASSERT_NE(l, nullptr);
    // Three saves happen in one session, and each one must reach the database, not only the first.
    for (int round = 1; round <= 3; ++round) {
        SCOPED_TRACE(round);
        const std::string text = "Runde " + std::to_string(round);
        for (TLicht* l : {lights.Point, lights.Easy, lights.Dcc, lights.Sound}) {
            l->SetKommentar(text);
            l->Gruppe = round;
        }
        io_->Modified = true;
        EXPECT_TRUE(io_->SaveLichter());
        EXPECT_FALSE(io_->Modified);
        EXPECT_EQ(StoredComments(), text + "|" + text + "|" + text + "|" + text);
    }
    // After a fresh data module, the comments and group of the third round are what was stored.
    Reopen();
    EXPECT_EQ(StoredComments(), "Runde 3|Runde 3|Runde 3|Runde 3");
    EXPECT_EQ(PointRow(1, 1).value("Gruppe").toInt(), 3);
    Reload(false);
    EXPECT_EQ(FindOneOfEachKind().Sound->Gruppe, 3);
}

TEST_F(LoadSave, AFailedWriteIsReportedAndNothingOfThatSaveIsKept)
{
    AddOneOfEachKind();
    // The database refuses one comment, as a full disk or a lost server would refuse a write.
    Sql("CREATE EXCEPTION \"TestWriteRefused\" 'write refused'");
    // Only the DCC update with the comment 'refused' fails; the other three tables accept their
    // rows.
    Sql("CREATE TRIGGER \"TestRefuseComment\" FOR \"LichtDCC\" BEFORE UPDATE AS BEGIN "
        "IF (NEW.\"Kommentar\" = 'refused') THEN EXCEPTION \"TestWriteRefused\"; END");
    Reload(false);
    const Kinds lights = FindOneOfEachKind();
    lights.Point->SetKommentar("eins");
    lights.Easy->SetKommentar("zwei");
    lights.Dcc->SetKommentar("refused");
    lights.Sound->SetKommentar("vier");
    io_->Modified = true;

    test::ScriptedUserPrompt answers;
    // The save returns false, shows one error that names the failing table and keeps Modified set.
    // None of the four comments is stored, not even those of tables that accepted their update.
    EXPECT_FALSE(io_->SaveLichter());
    ASSERT_EQ(answers.Messages().size(), 1);
    EXPECT_EQ(answers.Messages()[0].Type, TMsgDlgType::mtError);
    EXPECT_TRUE(answers.Messages()[0].Msg.contains("LichtDCC")) << answers.Messages()[0].Msg.toStdString();
    EXPECT_TRUE(io_->Modified);
    EXPECT_EQ(StoredComments(), "|||");

    // The edits are still there; once the cause is gone the next save stores all of them.
    lights.Dcc->SetKommentar("drei");
    // A successful save shows no further message.
    EXPECT_TRUE(io_->SaveLichter());
    EXPECT_EQ(answers.Messages().size(), 1);
    EXPECT_FALSE(io_->Modified);
    Reopen();
    EXPECT_EQ(StoredComments(), "eins|zwei|drei|vier");
}

TEST_F(LoadSave, TablesWrittenInOneTransactionAreWrittenAgainInTheNextAndWithoutOne)
{
    // Each table gets three committed transactions that insert a row and then update it, followed
    // by one insert and one delete outside any transaction.
    for (TSqlTable* table : {&dm_->LichtZeiten, &dm_->LichtLabel}) {
        SCOPED_TRACE(table->Name().toStdString());
        const int before = table->Count();
        const bool zeiten = table == &dm_->LichtZeiten;
        auto row = [&](int n) -> TFieldValues {
            if (zeiten)
                return {{"Referenz", 100 + n}, {"Ein", QTime(n, 0)}, {"Aus", QTime(n, 30)}};
            return {
                {"Name", QString("Anlage")}, {"Typ", 1}, {"StartX", n}, {"StartY", n}, {"Text", QString::number(n)}};
        };
        const QString key = zeiten ? "Referenz" : "StartX";
        for (int n = 1; n <= 3; ++n) {
            TSqlTransaction transaction(TDM::kConnectionName);
            ASSERT_TRUE(transaction.Active());
            QString error;
            EXPECT_TRUE(table->Insert(row(n), &error)) << n << ": " << error.toStdString();
            // The key value matches the row inserted in this round, so exactly one row is updated.
            EXPECT_EQ(table->Update({{key, zeiten ? 100 + n : n}},
                                    {{zeiten ? "Ein" : "Text", zeiten ? QVariant(QTime(n, 5)) : QVariant("neu")}},
                                    &error),
                      1)
                << n << ": " << error.toStdString();
            EXPECT_TRUE(transaction.Commit());
        }
        EXPECT_TRUE(table->Insert(row(4)));
        EXPECT_EQ(table->Delete({{key, zeiten ? 101 : 1}}), 1);
        // Four inserts minus the deleted first row give before + 3.
        EXPECT_EQ(table->Count(), before + 3);
    }
    // After reopening, Zeiten keeps row 103 at 3:05 (101 was deleted and 102 has 2:05). The labels
    // keep Text "neu" only on rows 2 and 3, because row 1 was deleted and row 4 was never updated.
    Reopen();
    EXPECT_EQ(dm_->LichtZeiten.Count({{"Ein", QTime(3, 5)}}), 1);
    EXPECT_EQ(dm_->LichtLabel.Count({{"Text", QString("neu")}}), 2);
}

TEST_F(LoadSave, TheSlavesOfAMultiOutputEffectAreNotSavedAsLights)
{
    Point(1, 1, {{"Aktiv", true}, {"Typ", 4}, {"Kommentar", QString("Lauflicht")}}); // drives ports 2..5 too
    Point(1, 2, {{"Kommentar", QString("Port 2")}});
    Reload(true);
    EXPECT_GT(RunListeLow.Count(), 1u); // the effect and its slaves
    // The slave on port 2 must not overwrite row (1, 2), so its comment and inactive flag stay as
    // stored.
    io_->SaveLichter();
    EXPECT_EQ(PointRow(1, 1).value("Typ").toInt(), 4);
    EXPECT_EQ(PointRow(1, 2).value("Kommentar").toString(), "Port 2");
    EXPECT_EQ(PointRow(1, 2).value("Aktiv").toInt(), 0);
}

TEST_F(LoadSave, LightsSharingAPositionKeepTheirOwnRows)
{
    // Moving port 2 to x = 60 puts it on port 1's spot at (60, 24).
    Point(1, 2, {{"PosX", 60}, {"Kommentar", QString("unten")}});
    Reload(false);
    int n = 0;
    // The list is visited in load order, so port 1 gets "erster". The save must still match each
    // light to its own row, not to the first row at that position.
    RunListeLow.ForEach([&](TLicht& l) {
        if (l.GetX() == 60 && l.GetY() == 24)
            l.SetKommentar(++n == 1 ? "erster" : "zweiter");
    });
    ASSERT_EQ(n, 2);
    io_->SaveLichter();
    EXPECT_EQ(PointRow(1, 1).value("Kommentar").toString(), "erster");
    EXPECT_EQ(PointRow(1, 2).value("Kommentar").toString(), "zweiter");
}

TEST_F(LoadSave, DevoAndDccLightsLoadIntoTheirListsAndAddressesOutsideTheBuffersAreSkippedForRunning)
{
    // Inserts an active Devo row at y = 700 with a fractional hue.
    auto easy = [&](int addr, int x, double hue) {
        ASSERT_TRUE(dm_->LichtEasy.Insert({{"Name", QString("Anlage")},
                                           {"Aktiv", true},
                                           {"PosX", x},
                                           {"PosY", 700},
                                           {"Typ", 3},
                                           {"Gruppe", 2},
                                           {"Addr", addr},
                                           {"Lichter", 5},
                                           {"Helligkeit", 60},
                                           {"Hue", hue},
                                           {"Saturation", 70.0}}));
    };
    easy(12, 100, 120.5);
    // Devo address 241 and DCC address 10000 are the ones expected to lie outside the buffers; 12
    // and 9998 lie inside.
    easy(241, 130, 0);
    ASSERT_TRUE(dm_->LichtDCC.Insert({{"Name", QString("Anlage")},
                                      {"Aktiv", true},
                                      {"PosX", 200},
                                      {"PosY", 800},
                                      {"Typ", 0},
                                      {"DCCAddr", 9998},
                                      {"DCCTyp", 2},
                                      {"Hsi", 4 * 256 + 16}}));
    ASSERT_TRUE(dm_->LichtDCC.Insert(
        {{"Name", QString("Anlage")}, {"Aktiv", true}, {"PosX", 230}, {"PosY", 800}, {"Typ", 0}, {"DCCAddr", 10000}}));
    // Editing loads all four lights and notes each out-of-range address. The expected LetzterPunkt
    // 800 is the y of the DCC rows, the largest of any loaded light.
    Reload(false);
    EXPECT_EQ(RunListeEasy.Count(), 2u);
    EXPECT_EQ(RunListeDCC.Count(), 2u);
    EXPECT_EQ(io_->Notes.size(), 2);
    EXPECT_EQ(io_->LetzterPunkt, 800);

    // Notes is cleared so that the count below belongs to the running load alone.
    io_->Notes.clear();
    Reload(true);
    // Running skips the out-of-range addresses and notes them again.
    ASSERT_EQ(RunListeEasy.Count(), 1u);
    ASSERT_EQ(RunListeDCC.Count(), 1u);
    EXPECT_EQ(io_->Notes.size(), 2);
    TLicht* rgb = FindAt(RunListeEasy, 100, 700);
    ASSERT_NE(rgb, nullptr);
    EXPECT_EQ(rgb->System, lsEasy);
    EXPECT_EQ(rgb->Addr, 12u);
    EXPECT_EQ(rgb->Helligkeit, 60);
    EXPECT_EQ(rgb->Hue, 120); // rounded half to even
    EXPECT_EQ(rgb->Saturation, 70);
    TLicht* dcc = FindAt(RunListeDCC, 200, 800);
    ASSERT_NE(dcc, nullptr);
    EXPECT_EQ(dcc->Addr, 9998u);
    EXPECT_EQ(dcc->DCCTyp, 2u);
    EXPECT_EQ(GetHsiMelder(4, 16), dcc);

    rgb->SetKommentar("Karussell");
    dcc->SetAktiv(false);
    io_->SaveLichter();
    const auto easyRow = dm_->LichtEasy.Select({{"Addr", 12}});
    EXPECT_EQ(easyRow[0].value("Kommentar").toString(), "Karussell");
    EXPECT_DOUBLE_EQ(easyRow[0].value("Hue").toDouble(), 120.5); // the stored hue keeps its fraction
    EXPECT_EQ(dm_->LichtDCC.Select({{"DCCAddr", 9998}})[0].value("Aktiv").toInt(), 0);
    EXPECT_EQ(dm_->LichtPunkte.Count({{"Aktiv", true}}), 0); // shift-bus rows untouched
}

TEST_F(LoadSave, SoundPointsLoadSaveAndFollowTheirActiveFlag)
{
    ASSERT_TRUE(dm_->LichtSounds.Insert({{"Name", QString("Anlage")},
                                         {"Aktiv", true},
                                         {"PosX", 300},
                                         {"PosY", 264},
                                         {"Gruppe", 3},
                                         {"Pfad", QString("/klang/glocke.kvs")},
                                         {"Loop", true},
                                         {"Volume", 80},
                                         {"Hsi", 1 * 256 + 2}}));
    // This second sound row is inactive, so only editing loads it.
    ASSERT_TRUE(dm_->LichtSounds.Insert({{"Name", QString("Anlage")}, {"Aktiv", false}, {"PosX", 324}, {"PosY", 264}}));
    pmHardware.ZelnetAktiv = false;
    Reload(true);
    ASSERT_EQ(RunListeLow.Count(), 1u);
    TLicht* bell = FindAt(RunListeLow, 300, 264);
    ASSERT_NE(bell, nullptr);
    EXPECT_TRUE(bell->SoundPunkt);
    EXPECT_EQ(bell->System, lsSound);
    EXPECT_EQ(bell->SoundPfad, "/klang/glocke.kvs");
    EXPECT_EQ(bell->SoundVolume, 80);
    EXPECT_EQ(GetHsiMelder(1, 2), bell);

    // SetSoundpunkt takes path, loop and volume, as the saved columns below show.
    bell->SetSoundpunkt("/klang/hahn.kvs", false, 55);
    io_->SaveSounds();
    const auto row = dm_->LichtSounds.Select({{"PosX", 300}});
    EXPECT_EQ(row[0].value("Pfad").toString(), "/klang/hahn.kvs");
    EXPECT_EQ(row[0].value("Loop").toInt(), 0);
    EXPECT_EQ(row[0].value("Volume").toInt(), 55);

    Reload(false);
    EXPECT_EQ(RunListeLow.Count(), 2u);
    // Clearing also drops the sound point's push-button registration.
    TLoadSave::ClearLichterSounds();
    EXPECT_EQ(RunListeLow.Count(), 0u);
    EXPECT_EQ(GetHsiMelder(1, 2), nullptr);
}

TEST_F(LoadSave, LabelsAndLinesOfThisPc)
{
    // Typ 1 rows come back from LoadLabel and Typ 2 rows from LoadLines; rows with another name
    // are not loaded.
    auto label = [&](const QString& name, int typ, int x1, int y1, int x2, int y2, const QString& text) {
        ASSERT_TRUE(dm_->LichtLabel.Insert({{"Name", name},
                                            {"Ebene", 0},
                                            {"Typ", typ},
                                            {"StartX", x1},
                                            {"StartY", y1},
                                            {"StopX", x2},
                                            {"StopY", y2},
                                            {"Text", text}}));
    };
    label("Anlage", 1, 10, 20, 0, 0, "Bahnhof");
    label("Anlage", 2, 10, 20, 110, 20, "");
    label("Anlage", 2, 50, 50, 50, 50, ""); // start equals end: not drawn
    label("Bahnhof", 1, 1, 1, 0, 0, "fremd");
    const auto labels = io_->LoadLabel();
    ASSERT_EQ(labels.size(), 1);
    EXPECT_EQ(labels[0].Text, "Bahnhof");
    EXPECT_EQ(labels[0].Y, 20);
    const auto lines = io_->LoadLines();
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines[0].StopX, 110);
}

TEST_F(LoadSave, TheModuleChainFollowsTheModuleTable)
{
    // Making module 2 a "Power Module" gives it 24 ports, while light modules keep 40.
    ASSERT_EQ(dm_->LichtModule.Update({{"Nummer", 2}}, {{"Typ", QString("Power Module")}}), 1);
    io_->ReadModuleList();
    EXPECT_EQ(pmModule[1], 40);
    EXPECT_EQ(pmModule[2], 24);
    EXPECT_EQ(pmModule[4], 40);
    EXPECT_EQ(pmModule[5], 0); // an empty type ends the chain
    // The shift position adds up the ports of the modules before: 40 + 24 + 1 = 65 for module 3,
    // port 1.
    EXPECT_EQ(TLicht::GetShiftPos(3, 1), 65);
}

} // namespace
} // namespace kv
