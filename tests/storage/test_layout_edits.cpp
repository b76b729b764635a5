// The layout view's writes into the layout tables: labels and lines by their id, a point's move,
// the module chains, fitting the rows to the modules and arranging the points. Every write stays
// on this PC's rows; another PC ("Nachbar") shares the database in most cases.

#include "support/StorageTestEnvironment.h"

#include "settings/ProgramSettings.h"
#include "storage/ConnectionSettings.h"
#include "storage/DataModule.h"
#include "storage/LayoutEdits.h"
#include "storage/LoadSave.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <map>
#include <utility>
#include <vector>

namespace kv {
namespace {

// kHere is the PC whose rows every edit writes and may change; kOther's rows are expected to stay
// exactly as they were.
const QString kHere = QStringLiteral("Anlage");
const QString kOther = QStringLiteral("Nachbar");

// Fills Modules from index 0; entries after the list keep their TModuleChains defaults.
TModuleChains Chain(std::initializer_list<int> modules)
{
    TModuleChains chains;
    std::size_t i = 0;
    for (int m : modules)
        chains.Modules[i++] = m;
    return chains;
}

// Adds a TLayoutEdits on the shared data module. The tests change the global pmHardware, so
// TearDown restores the Devo count and turns KVEasyAktiv off.
class LayoutEdits : public test::LayoutDatabaseTest {
protected:
    void SetUp() override
    {
        LayoutDatabaseTest::SetUp();
        // After a fatal failure in the base setup, dm_ may not be usable, so no edits object is
        // built.
        if (HasFatalFailure())
            return;
        savedEasyCount_ = pmHardware.KVEasyAnzahl;
        edits_ = std::make_unique<TLayoutEdits>(*dm_);
    }
    void TearDown() override
    {
        pmHardware.KVEasyAnzahl = savedEasyCount_;
        pmHardware.KVEasyAktiv = false;
        // edits_ refers to *dm_, so it goes before the base TearDown.
        edits_.reset();
        LayoutDatabaseTest::TearDown();
    }

    void Sql(const QString& statement)
    {
        QSqlQuery q(dm_->Database());
        ASSERT_TRUE(q.exec(statement)) << q.lastError().text().toStdString();
    }
    // Every row of a PC in a table as text, in key order: what a write must leave alone.
    QStringList Snapshot(TSqlTable& table, const QString& name)
    {
        QStringList rows;
        for (const QSqlRecord& r : table.Select({{"Name", name}}, {"Nummer"})) {
            QStringList fields;
            for (int i = 0; i < r.count(); ++i)
                fields.append(r.value(i).toString());
            rows.append(fields.join('|'));
        }
        return rows;
    }
    // The snapshots taken from these tables are compared in this same order.
    std::vector<TSqlTable*> PointTables()
    {
        return {&dm_->LichtPunkte, &dm_->LichtEasy, &dm_->LichtDCC, &dm_->LichtSounds};
    }
    // The ports stored for a module of this PC.
    std::vector<int> Ports(int modul)
    {
        std::vector<int> ports;
        // The ports come back in ascending order, so comparing with a vector 1..n shows both gaps
        // and extra rows.
        for (const QSqlRecord& r : dm_->LichtPunkte.Select({{"Name", kHere}, {"Modul", modul}}, {"Port"}))
            ports.push_back(r.value("Port").toInt());
        return ports;
    }
    std::vector<int> EasyAddresses(const QString& name)
    {
        std::vector<int> addresses;
        for (const QSqlRecord& r : dm_->LichtEasy.Select({{"Name", name}}, {"Addr"}))
            addresses.push_back(r.value("Addr").toInt());
        return addresses;
    }
    std::pair<int, int> PointAt(int modul, int port)
    {
        const auto rows = dm_->LichtPunkte.Select({{"Name", kHere}, {"Modul", modul}, {"Port", port}});
        // If there is no row, rows.value(0) gives an empty record, so a missing point fails the
        // expectation without crashing.
        EXPECT_EQ(rows.size(), 1) << modul << "." << port;
        return {rows.value(0).value("PosX").toInt(), rows.value(0).value("PosY").toInt()};
    }
    int LabelRows() { return dm_->LichtLabel.Count(); }
    // A row of another PC in each point table, and its shift-bus module 2 complete.
    void AddOtherPc()
    {
        ASSERT_TRUE(InsertPortRows(dm_->LichtPunkte, kOther, 2));
        ASSERT_TRUE(dm_->LichtEasy.Insert(
            {{"Name", kOther}, {"Aktiv", true}, {"PosX", 100}, {"PosY", 700}, {"Typ", 0}, {"Addr", 200}}));
        ASSERT_TRUE(dm_->LichtDCC.Insert(
            {{"Name", kOther}, {"Aktiv", true}, {"PosX", 200}, {"PosY", 800}, {"Typ", 0}, {"DCCAddr", 33}}));
        ASSERT_TRUE(dm_->LichtSounds.Insert(
            {{"Name", kOther}, {"Aktiv", true}, {"PosX", 300}, {"PosY", 900}, {"Pfad", QString("glocke.kvs")}}));
        ASSERT_TRUE(dm_->LichtLabel.Insert({{"Name", kOther},
                                            {"Ebene", 0},
                                            {"Typ", 2},
                                            {"StartX", 60},
                                            {"StartY", 24},
                                            {"StopX", 240},
                                            {"StopY", 24},
                                            {"Text", QString("")}}));
    }

    std::unique_ptr<TLayoutEdits> edits_;
    int savedEasyCount_ = 60;
};

TEST_F(LayoutEdits, ALabelIsStoredAsGivenAndFoundByItsId)
{
    const auto id = edits_->InsertLabel(12, 24, "Bahnhof");
    ASSERT_TRUE(id.has_value());
    const auto rows = dm_->LichtLabel.Select({{"Nummer", *id}});
    ASSERT_EQ(rows.size(), 1);
    const QSqlRecord& row = rows[0];
    EXPECT_EQ(row.value("Name").toString(), kHere);
    EXPECT_EQ(row.value("Ebene").toInt(), 0);
    // A label has "Typ" 1 and unused stop coordinates of 0; lines below have "Typ" 2.
    EXPECT_EQ(row.value("Typ").toInt(), 1);
    EXPECT_EQ(row.value("StartX").toInt(), 12); // picture coordinates, as the loader reads them
    EXPECT_EQ(row.value("StartY").toInt(), 24);
    EXPECT_EQ(row.value("StopX").toInt(), 0);
    EXPECT_EQ(row.value("StopY").toInt(), 0);
    EXPECT_EQ(row.value("Text").toString(), "Bahnhof");

    // A second label at the same place is a row of its own; edits reach only the one named.
    const auto second = edits_->InsertLabel(12, 24, "Bahnhof");
    ASSERT_TRUE(second.has_value());
    EXPECT_NE(*second, *id);
    EXPECT_TRUE(edits_->UpdateLabelText(*second, "Güterbahnhof"));
    const auto labels = edits_->Labels();
    ASSERT_EQ(labels.size(), 2);
    EXPECT_EQ(labels[0].Nummer, *id);
    EXPECT_EQ(labels[0].Text, "Bahnhof");
    EXPECT_EQ(labels[1].Nummer, *second);
    EXPECT_EQ(labels[1].Text, "Güterbahnhof");
    // The loader reads the same rows, with X and Y taken from StartX and StartY.
    const auto loaded = TLoadSave(*dm_).LoadLabel();
    ASSERT_EQ(loaded.size(), 2);
    EXPECT_EQ(loaded[0].X, 12);
    EXPECT_EQ(loaded[0].Y, 24);
}

TEST_F(LayoutEdits, ALineIsStoredUnlessItsEndsCoincide)
{
    struct Case {
        const char* What;
        int X1, Y1, X2, Y2;
        bool Stored;
    };
    const Case cases[] = {
        {"horizontal", 60, 24, 240, 24, true},
        {"diagonal", 0, 0, 2199, 1199, true},
        {"start = end", 120, 48, 120, 48, false},
        {"start = end at the origin", 0, 0, 0, 0, false},
    };
    // Each case counts the label rows before and after, so a refused line must leave the table
    // unchanged, not just return no id.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        const int before = LabelRows();
        const auto id = edits_->InsertLine(c.X1, c.Y1, c.X2, c.Y2);
        EXPECT_EQ(id.has_value(), c.Stored);
        EXPECT_EQ(LabelRows(), before + (c.Stored ? 1 : 0));
        if (!id)
            continue;
        const auto rows = dm_->LichtLabel.Select({{"Nummer", *id}});
        ASSERT_EQ(rows.size(), 1);
        EXPECT_EQ(rows[0].value("Name").toString(), kHere);
        EXPECT_EQ(rows[0].value("Typ").toInt(), 2);
        EXPECT_EQ(rows[0].value("StartX").toInt(), c.X1);
        EXPECT_EQ(rows[0].value("StartY").toInt(), c.Y1);
        EXPECT_EQ(rows[0].value("StopX").toInt(), c.X2);
        EXPECT_EQ(rows[0].value("StopY").toInt(), c.Y2);
        EXPECT_EQ(rows[0].value("Text").toString(), "");
    }
    // Only the two stored lines exist, since the two lines with coinciding ends were refused.
    EXPECT_EQ(edits_->Lines().size(), 2);
}

TEST_F(LayoutEdits, DeletingALineByItsIdLeavesTheLinesAtTheSamePlace)
{
    AddOtherPc(); // its line runs from (60, 24) to (240, 24)
    const auto target = edits_->InsertLine(60, 24, 240, 24);
    const auto twin = edits_->InsertLine(60, 24, 240, 24);
    const auto crossing = edits_->InsertLine(60, 24, 60, 240); // shares the start point
    const auto label = edits_->InsertLabel(60, 24, "Weiche");
    ASSERT_TRUE(target && twin && crossing && label);
    const QStringList other = Snapshot(dm_->LichtLabel, kOther);

    // A delete checks the row's kind, so a line's id cannot delete it as a label, and the reverse.
    EXPECT_FALSE(edits_->DeleteLabel(*target)); // a line is no label
    EXPECT_FALSE(edits_->DeleteLine(*label));   // and a label no line
    EXPECT_TRUE(edits_->DeleteLine(*target));
    EXPECT_FALSE(edits_->DeleteLine(*target)); // the second time finds nothing

    QList<int> left;
    for (const TLineRow& l : edits_->Lines())
        left.append(l.Nummer);
    // The twin with the same ends and the line sharing its start both remain, in id order.
    EXPECT_EQ(left, (QList<int>{*twin, *crossing}));
    ASSERT_EQ(edits_->Labels().size(), 1);
    EXPECT_EQ(Snapshot(dm_->LichtLabel, kOther), other);

    // Another PC's line is out of reach, even by its id.
    const auto foreign = dm_->LichtLabel.Select({{"Name", kOther}});
    ASSERT_EQ(foreign.size(), 1);
    // The delete is limited to this PC's rows, so the other PC's id finds nothing.
    EXPECT_FALSE(edits_->DeleteLine(foreign[0].value("Nummer").toInt()));
    EXPECT_EQ(Snapshot(dm_->LichtLabel, kOther), other);

    EXPECT_TRUE(edits_->DeleteLabel(*label));
    EXPECT_TRUE(edits_->Labels().isEmpty());
    EXPECT_EQ(edits_->Lines().size(), 2);
}

TEST_F(LayoutEdits, AMoveReachesOnlyThePointAtTheOldPlaceOfThisPc)
{
    AddOtherPc();
    struct Case {
        const char* What;
        TLichtSystem System;
        TSqlTable* Table;
        TFieldValues Extra;
    };
    const Case cases[] = {
        {"shift bus", lsVIZ, &dm_->LichtPunkte, {{"Modul", 9}, {"Port", 1}}},
        {"Devo", lsEasy, &dm_->LichtEasy, {{"Addr", 7}}},
        {"DCC", lsDCC, &dm_->LichtDCC, {{"DCCAddr", 7}}},
        {"sound", lsSound, &dm_->LichtSounds, {}},
    };
    // For each point table, the move is found by this PC's name and the exact old position. The
    // other PC's point at the same place and this PC's neighbour 24 lower both stay.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        // A point of this PC at (1500, 1000), another PC's point there and a neighbour 24 lower.
        auto add = [&](const QString& name, int y) {
            // Extra adds the key columns each table needs, such as Modul and Port for the shift
            // bus.
            return c.Table->Insert(TFieldValues{{"Name", name}, {"Aktiv", true}, {"PosX", 1500}, {"PosY", y}} +
                                   c.Extra);
        };
        ASSERT_TRUE(add(kHere, 1000));
        ASSERT_TRUE(add(kOther, 1000));
        ASSERT_TRUE(add(kHere, 1024));
        const QStringList other = Snapshot(*c.Table, kOther);

        EXPECT_TRUE(edits_->UpdateDatabaseLichtPos(c.System, 1500, 1000, 1536, 1000));
        EXPECT_EQ(c.Table->Count({{"Name", kHere}, {"PosX", 1536}, {"PosY", 1000}}), 1);
        EXPECT_EQ(c.Table->Count({{"Name", kHere}, {"PosX", 1500}, {"PosY", 1000}}), 0);
        EXPECT_EQ(c.Table->Count({{"Name", kHere}, {"PosX", 1500}, {"PosY", 1024}}), 1);
        EXPECT_EQ(Snapshot(*c.Table, kOther), other);
        // Nothing is left at the old place the second time.
        EXPECT_FALSE(edits_->UpdateDatabaseLichtPos(c.System, 1500, 1000, 1560, 1000));
        EXPECT_EQ(c.Table->Count({{"Name", kHere}, {"PosX", 1536}, {"PosY", 1000}}), 1);
    }
    // An unknown system moves nothing, and the shift-bus point 1.1 stays at (60, 24).
    EXPECT_FALSE(edits_->UpdateDatabaseLichtPos(lsUnbekannt, 60, 24, 84, 24));
    EXPECT_EQ(PointAt(1, 1), std::make_pair(60, 24));
}

TEST_F(LayoutEdits, TheModuleChainsFollowTheModuleTables)
{
    ASSERT_EQ(dm_->LichtModule.Update({{"Nummer", 2}}, {{"Typ", QString("Power Module")}}), 1);
    ASSERT_EQ(dm_->LichtModuleQ.Update({{"Nummer", 1}}, {{"Typ", QString("Dimmer")}}), 1);
    ASSERT_EQ(dm_->LichtModuleQ.Update({{"Nummer", 2}}, {{"Typ", QString("Power Module")}}), 1);
    // pmModule is filled with 99 first so that the check below shows LoadModule writes every
    // entry.
    for (auto& m : pmModule)
        m = 99;
    const TModuleChains chains = edits_->LoadModule();
    // Module 2, now a Power Module, counts 24; the chain ends with 0 entries. In the Q chain,
    // Dimmer counts 8 and Power Module 24.
    EXPECT_EQ(std::vector<int>(chains.Modules.begin(), chains.Modules.begin() + 6),
              (std::vector<int>{40, 24, 40, 40, 0, 0}));
    EXPECT_EQ(std::vector<int>(chains.ModulesQ.begin(), chains.ModulesQ.end()), (std::vector<int>{8, 24, 0}));
    // 40 + 24 + 40 + 40 = 144.
    EXPECT_EQ(chains.IstLichter(), 144);
    EXPECT_EQ(pmModule[0], 0);
    for (std::size_t m = 1; m < pmModule.size(); ++m)
        EXPECT_EQ(pmModule[m], chains.Modules[m - 1]) << m;

    // A PC without module rows of its own reads the others' rows, in the loader too.
    ASSERT_GT(dm_->LichtModule.Update({}, {{"Name", kOther}}), 0);
    ASSERT_GT(dm_->LichtModuleQ.Update({}, {{"Name", kOther}}), 0);
    const TModuleChains shared = edits_->LoadModule();
    EXPECT_EQ(shared.Modules, chains.Modules);
    EXPECT_EQ(shared.ModulesQ, chains.ModulesQ);
    // The trailing space in "Light Module " still counts 40 outputs, and "Servo" counts 0, which
    // ends the chain at module 4.
    ASSERT_EQ(dm_->LichtModule.Update({{"Nummer", 3}}, {{"Typ", QString("Light Module ")}}), 1); // padded
    ASSERT_EQ(dm_->LichtModule.Update({{"Nummer", 4}}, {{"Typ", QString("Servo")}}), 1);         // ends it
    pmModule[4] = 99;
    TLoadSave(*dm_).ReadModuleList();
    EXPECT_EQ(pmModule[3], 40);
    EXPECT_EQ(pmModule[4], 0);
    EXPECT_EQ(Chain({40, 24, 40}).IstLichter(), 104);
    EXPECT_EQ(Chain({40, 0, 40}).IstLichter(), 40); // 0 ends the chain
}

TEST_F(LayoutEdits, AModuleChangedFrom40To24OutputsLosesPorts25To40)
{
    AddOtherPc();
    // A Devo count of 0 lets the alignment create no Devo rows, so only shift-bus rows change.
    pmHardware.KVEasyAnzahl = 0;
    std::vector<QStringList> other;
    for (TSqlTable* t : PointTables())
        other.push_back(Snapshot(*t, kOther));
    std::vector<int> all(40), power(24);
    for (int p = 1; p <= 40; ++p)
        all[static_cast<std::size_t>(p - 1)] = p;
    for (int p = 1; p <= 24; ++p)
        power[static_cast<std::size_t>(p - 1)] = p;
    ASSERT_EQ(Ports(2), all);
    ASSERT_EQ(Ports(7), all); // the new layout has port rows for all 7 module rows

    // The alignment drops ports 25 to 40 of module 2 and deletes every module after the fourth.
    ASSERT_TRUE(edits_->AbgleichLichterMitModulen(Chain({40, 24, 40, 40})));
    EXPECT_EQ(Ports(1), all);
    EXPECT_EQ(Ports(2), power);
    EXPECT_EQ(Ports(4), all);
    EXPECT_TRUE(Ports(5).empty()); // beyond the chain
    EXPECT_TRUE(Ports(7).empty());
    // Port 24 of module 2 stays at 60 + 23 × 24 + 2 × 24 = 660 in the module 2 row at y 60.
    EXPECT_EQ(PointAt(2, 24), std::make_pair(660, 60)); // the rows that stay keep their places

    // The second alignment finds everything in place.
    const QStringList after = Snapshot(dm_->LichtPunkte, kHere);
    ASSERT_TRUE(edits_->AbgleichLichterMitModulen(Chain({40, 24, 40, 40})));
    EXPECT_EQ(Snapshot(dm_->LichtPunkte, kHere), after);

    // Back to 40 outputs: the missing ports come back below the lowest point (module 4 at y 132),
    // in the row of their module.
    ASSERT_TRUE(edits_->AbgleichLichterMitModulen(Chain({40, 40, 40, 40})));
    EXPECT_EQ(Ports(2), all);
    // Port 25 has three gaps before it (after ports 8, 16 and 24), so x = 60 + 24 × 24 + 3 × 24 =
    // 708. The new rows start 36 below the lowest point at y 132, and module 2 takes the second of
    // them: y = 132 + 36 + 36 = 204.
    EXPECT_EQ(PointAt(2, 25), std::make_pair(60 + 24 * 24 + 3 * 24, 132 + 36 + 36));
    const auto row = dm_->LichtPunkte.Select({{"Name", kHere}, {"Modul", 2}, {"Port", 25}});
    ASSERT_EQ(row.size(), 1);
    // A port that comes back starts inactive, with Typ 0, group 1 and no comment.
    EXPECT_FALSE(row[0].value("Aktiv").toBool());
    EXPECT_EQ(row[0].value("Typ").toInt(), 0);
    EXPECT_EQ(row[0].value("Gruppe").toInt(), 1);
    EXPECT_EQ(row[0].value("Kommentar").toString(), "");

    std::size_t i = 0;
    for (TSqlTable* t : PointTables()) {
        SCOPED_TRACE(t->Name().toStdString());
        EXPECT_EQ(Snapshot(*t, kOther), other[i++]);
    }
}

TEST_F(LayoutEdits, TheDevoRowsFollowTheAddressCount)
{
    AddOtherPc(); // its Devo row has address 200
    struct Step {
        int Count;
        int Rows;
    };
    // Each step gives the Devo count asked for and the rows expected. The second 60 adds nothing,
    // 300 is capped at 240, and -5 gives no rows.
    const Step steps[] = {{60, 60}, {60, 60}, {20, 20}, {0, 0}, {240, 240}, {300, 240}, {-5, 0}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.Count);
        pmHardware.KVEasyAnzahl = s.Count;
        ASSERT_TRUE(edits_->AbgleichLichterMitModulen(Chain({40, 40, 40, 40})));
        const auto addresses = EasyAddresses(kHere);
        ASSERT_EQ(addresses.size(), static_cast<std::size_t>(s.Rows));
        // The addresses are always 1..n with no gaps.
        for (std::size_t a = 0; a < addresses.size(); ++a)
            EXPECT_EQ(addresses[a], static_cast<int>(a) + 1);
        EXPECT_EQ(EasyAddresses(kOther), std::vector<int>{200});
    }
    // Rows of 40, a gap after every eighth, one row below the lowest point (module 7 at y 240 was
    // deleted by the first alignment, so module 4 at y 132 is the lowest).
    pmHardware.KVEasyAnzahl = 41;
    ASSERT_TRUE(edits_->AbgleichLichterMitModulen(Chain({40, 40, 40, 40})));
    auto place = [&](int addr) {
        const auto r = dm_->LichtEasy.Select({{"Name", kHere}, {"Addr", addr}});
        EXPECT_EQ(r.size(), 1);
        return std::make_pair(r.value(0).value("PosX").toInt(), r.value(0).value("PosY").toInt());
    };
    // Address 1 starts the row 36 below y 132; address 9 is at 60 + 8 × 24 + 24 = 276 after the
    // first gap; address 41 starts a new row 36 lower, at y 204.
    EXPECT_EQ(place(1), std::make_pair(60, 168));
    EXPECT_EQ(place(9), std::make_pair(276, 168));
    EXPECT_EQ(place(41), std::make_pair(60, 204));
}

TEST_F(LayoutEdits, AFailedAlignmentChangesNothing)
{
    pmHardware.KVEasyAnzahl = 10;
    // The database refuses one of the rows to be inserted (module 4, port 30), after the ports
    // 25..40 of module 2 have been deleted.
    Sql("CREATE EXCEPTION \"E_Refused\" 'refused'");
    // Point 4.30 was deleted, so the alignment must insert it again, which the trigger refuses
    // after module 2's ports 25 to 40 have already been deleted.
    Sql("CREATE TRIGGER \"T_Refused\" FOR \"LichtPunkte\" BEFORE INSERT AS BEGIN "
        "IF (NEW.\"Modul\" = 4 AND NEW.\"Port\" = 30) THEN EXCEPTION \"E_Refused\"; END");
    ASSERT_EQ(dm_->LichtPunkte.Delete({{"Name", kHere}, {"Modul", 4}, {"Port", 30}}), 1);
    const QStringList before = Snapshot(dm_->LichtPunkte, kHere);

    EXPECT_FALSE(edits_->AbgleichLichterMitModulen(Chain({40, 24, 40, 40})));
    // The failed alignment leaves nothing behind: the deletions are undone and none of the 10 Devo
    // rows exist.
    EXPECT_EQ(Snapshot(dm_->LichtPunkte, kHere), before); // module 2 keeps its 40 ports
    EXPECT_EQ(Ports(2).size(), 40u);
    EXPECT_TRUE(EasyAddresses(kHere).empty());
}

TEST_F(LayoutEdits, OnlyVizAlignmentCompletesTheFirstModulesAtTheFixedGrid)
{
    AddOtherPc();
    const QStringList other = Snapshot(dm_->LichtPunkte, kOther);
    ASSERT_EQ(dm_->LichtPunkte.Delete({{"Name", kHere}, {"Modul", 2}, {"Port", 9}}), 1);
    // The VIZ-only alignment completes modules 1 to 3 with 40 ports each and removes the modules
    // after them.
    ASSERT_TRUE(edits_->AbgleichLichterNurVIZ(3));
    EXPECT_EQ(Ports(2).size(), 40u);
    // The port rebuilt on the fixed grid is at x 60 + 8 × 24 + 24 = 276 in the module 2 row at y
    // 60.
    EXPECT_EQ(PointAt(2, 9), std::make_pair(276, 60));
    EXPECT_EQ(Ports(3).size(), 40u);
    EXPECT_TRUE(Ports(4).empty());
    EXPECT_TRUE(Ports(7).empty());
    EXPECT_EQ(Snapshot(dm_->LichtPunkte, kOther), other);
    EXPECT_TRUE(EasyAddresses(kHere).empty()); // the Devo is not its business
}

TEST_F(LayoutEdits, ArrangingPlacesThePointsInRowsAndGroups)
{
    AddOtherPc();
    ASSERT_TRUE(dm_->LichtSounds.Insert(
        {{"Name", kHere}, {"Aktiv", true}, {"PosX", 2000}, {"PosY", 1100}, {"Pfad", QString("zug.kvs")}}));
    ASSERT_TRUE(dm_->LichtDCC.Insert(
        {{"Name", kHere}, {"Aktiv", true}, {"PosX", 2000}, {"PosY", 1150}, {"Typ", 0}, {"DCCAddr", 5}}));
    ASSERT_TRUE(dm_->LichtDCC.Insert(
        {{"Name", kHere}, {"Aktiv", true}, {"PosX", 1900}, {"PosY", 1150}, {"Typ", 0}, {"DCCAddr", 3}}));
    const TModuleChains chains = Chain({40, 24, 40, 40});
    pmHardware.KVEasyAnzahl = 0;
    ASSERT_TRUE(edits_->AbgleichLichterMitModulen(chains));
    // Scatter the shift-bus points: arranging must not depend on where they were.
    Sql("UPDATE \"LichtPunkte\" SET \"PosX\" = 2100 - \"Port\", \"PosY\" = 1100 - \"Modul\" WHERE \"Name\" = 'Anlage'");
    std::vector<QStringList> other;
    for (TSqlTable* t : PointTables())
        other.push_back(Snapshot(*t, kOther));

    ASSERT_TRUE(edits_->LichtpunkteNeuArrangieren(chains));
    struct Case {
        int Modul, Port, X, Y;
    };
    // Every case fits x = 60 + (port − 1) × 24 + 24 × ⌊(port − 1) / 8⌋ and y = 24 + 36 × (module −
    // 1); for example 4.40 gives 60 + 936 + 96 = 1092 and y 132.
    const Case cases[] = {
        {1, 1, 60, 24},
        {1, 8, 228, 24},
        {1, 9, 276, 24}, // 60 + 8 × 24 + 24
        {1, 40, 60 + 39 * 24 + 4 * 24, 24},
        {2, 1, 60, 60},
        {2, 24, 60 + 23 * 24 + 2 * 24, 60}, // a power module row ends after 24 points
        {3, 1, 60, 96},
        {4, 40, 1092, 132},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Modul << "." << c.Port);
        EXPECT_EQ(PointAt(c.Modul, c.Port), std::make_pair(c.X, c.Y));
    }
    // The sound points start a group a gap below the last row, then the DCC points by address.
    auto placeOf = [&](TSqlTable& t, const TFieldValues& key) {
        const auto r = t.Select(TFieldValues{{"Name", kHere}} + key);
        EXPECT_EQ(r.size(), 1);
        return std::make_pair(r.value(0).value("PosX").toInt(), r.value(0).value("PosY").toInt());
    };
    // Below the last row at y 132, the sound point starts a group at y 216 and the DCC points
    // follow at y 264, 24 apart.
    EXPECT_EQ(placeOf(dm_->LichtSounds, {}), std::make_pair(60, 216));
    EXPECT_EQ(placeOf(dm_->LichtDCC, {{"DCCAddr", 3}}), std::make_pair(60, 264));
    EXPECT_EQ(placeOf(dm_->LichtDCC, {{"DCCAddr", 5}}), std::make_pair(84, 264));

    // The second time changes nothing.
    const QStringList arranged = Snapshot(dm_->LichtPunkte, kHere);
    ASSERT_TRUE(edits_->LichtpunkteNeuArrangieren(chains));
    EXPECT_EQ(Snapshot(dm_->LichtPunkte, kHere), arranged);

    std::size_t i = 0;
    for (TSqlTable* t : PointTables()) {
        SCOPED_TRACE(t->Name().toStdString());
        EXPECT_EQ(Snapshot(*t, kOther), other[i++]);
    }
}

TEST_F(LayoutEdits, ArrangingLeavesTheSystemsThatAreOff)
{
    // With the shift bus off, its scattered points keep their positions; the DCC rows are expected
    // to stay too.
    pmHardware.ZelnetAktiv = false;
    pmHardware.KVEasyAktiv = true;
    pmHardware.KVEasyAnzahl = 9;
    ASSERT_TRUE(edits_->AbgleichLichterMitModulen(Chain({40, 40, 40, 40})));
    ASSERT_TRUE(dm_->LichtDCC.Insert(
        {{"Name", kHere}, {"Aktiv", true}, {"PosX", 2000}, {"PosY", 1150}, {"Typ", 0}, {"DCCAddr", 5}}));
    Sql("UPDATE \"LichtPunkte\" SET \"PosX\" = 2100 - \"Port\" WHERE \"Name\" = 'Anlage'");
    const QStringList points = Snapshot(dm_->LichtPunkte, kHere);
    const QStringList dcc = Snapshot(dm_->LichtDCC, kHere);

    ASSERT_TRUE(edits_->LichtpunkteNeuArrangieren(Chain({40, 40, 40, 40})));
    EXPECT_EQ(Snapshot(dm_->LichtPunkte, kHere), points);
    EXPECT_EQ(Snapshot(dm_->LichtDCC, kHere), dcc);
    // No shift bus and no sound points: the Devo rows are the first group.
    const auto first = dm_->LichtEasy.Select({{"Name", kHere}, {"Addr", 1}});
    const auto ninth = dm_->LichtEasy.Select({{"Name", kHere}, {"Addr", 9}});
    ASSERT_EQ(first.size(), 1);
    ASSERT_EQ(ninth.size(), 1);
    EXPECT_EQ(first[0].value("PosX").toInt(), 60);
    EXPECT_EQ(first[0].value("PosY").toInt(), 24);
    // The Devo rows start at (60, 24), and address 9 comes after the gap that follows the eighth,
    // at x 276.
    EXPECT_EQ(ninth[0].value("PosX").toInt(), 276);
    EXPECT_EQ(ninth[0].value("PosY").toInt(), 24);
}

} // namespace
} // namespace kv
