// The rows of the two printed lists, read from a layout database that another PC ("Nachbar")
// shares: the light-point list of every PC, the module currents of this PC only.

#include "support/StorageTestEnvironment.h"

#include "lights/LightTypes.h"
#include "storage/DataModule.h"
#include "storage/PrintLists.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTime>

#include <climits>
#include <vector>

namespace kv {
namespace {

// The two PC names written into the "Name" column. The light-point list takes rows of both, while
// the module-current list is built for kHere alone.
const QString kHere = QStringLiteral("Anlage");
const QString kOther = QStringLiteral("Nachbar");

// Each case is an effect type, its first port and the printed text. The range covers as many
// outputs as the type occupies: type 37 from port 5 takes ten outputs, 5 to 14, while type 2 takes
// one and prints "5" alone. With port INT_MAX or a negative port, the text is the bare port with
// no range.
TEST(PrintListTexts, PortRangeFollowsTheOutputsAnEffectOccupies)
{
    struct Case {
        int Typ, Port;
        const char* Text;
    };
    const Case cases[] = {{37, 5, "5-14"}, {2, 5, "5"},   {0, 1, "1"},      {45, 1, "1-2"}, {38, 3, "3-5"},
                          {4, 3, "3-6"},   {56, 1, "1-4"}, {10, 20, "20-24"}, {75, 10, "10-15"}, {17, 1, "1-8"},
                          {31, 33, "33-40"}, {60, 5, "5-8"}, {37, INT_MAX, "2147483647"}, {37, -3, "-3"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "Typ " << c.Typ << " on port " << c.Port);
        EXPECT_EQ(PortRangeText(c.Typ, c.Port), QString::fromLatin1(c.Text));
    }
}

// Only the listed consumption values have a class name. 10 lies between 5 and 20 but gets an empty
// name, like 0 and -5, so a value is not rounded to the next class.
TEST(PrintListTexts, ConsumptionClasses)
{
    const std::pair<int, const char*> cases[] = {{5, "LED low"},      {20, "LED normal"},  {40, "Birne klein"},
                                                 {120, "Birne groß"}, {500, "Gruppe 500mA"}, {1000, "Gruppe 1A"},
                                                 {0, ""},             {10, ""},            {-5, ""}};
    for (const auto& [lichter, text] : cases) {
        SCOPED_TRACE(lichter);
        // fromUtf8 because "Birne groß" holds a non-ASCII letter.
        EXPECT_EQ(ConsumptionClassName(lichter), QString::fromUtf8(text));
    }
}

// Works on the layout database of the shared test base. SetUp empties the six light tables, so
// each test sees only the rows it inserts itself.
class PrintLists : public test::LayoutDatabaseTest {
protected:
    void SetUp() override
    {
        LayoutDatabaseTest::SetUp();
        // After a fatal failure in the base SetUp, the deletes are skipped.
        if (HasFatalFailure())
            return;
        // Quoted, so the mixed-case table names are matched exactly rather than folded.
        for (const char* table : {"LichtPunkte", "LichtEasy", "LichtDCC", "LichtGruppen", "LichtZeiten", "LichtModule"})
            Sql(QStringLiteral("delete from \"%1\"").arg(QLatin1String(table)));
    }

    // The ASSERT leaves only this helper. A refused statement is reported with the driver's error
    // text.
    void Sql(const QString& statement)
    {
        QSqlQuery q(dm_->Database());
        ASSERT_TRUE(q.exec(statement)) << q.lastError().text().toStdString();
    }
    // Inserts the group, then one LichtZeiten row per on/off pair, linked through Referenz = group
    // number. The times are given as "hh:mm".
    void Group(int nummer, const QString& text, std::initializer_list<std::pair<const char*, const char*>> times)
    {
        ASSERT_TRUE(dm_->LichtGruppen.Insert({{"Nummer", nummer}, {"Beschreibung", text}}));
        for (const auto& [ein, aus] : times)
            ASSERT_TRUE(dm_->LichtZeiten.Insert({{"Referenz", nummer},
                                                 {"Ein", QTime::fromString(QString::fromLatin1(ein), "hh:mm")},
                                                 {"Aus", QTime::fromString(QString::fromLatin1(aus), "hh:mm")}}));
    }
    void Point(const QString& name, bool aktiv, int modul, int port, int typ, int gruppe, int lichter, bool sound = false,
               const QString& kommentar = {})
    {
        ASSERT_TRUE(dm_->LichtPunkte.Insert({{"Name", name},
                                             {"Aktiv", aktiv},
                                             {"Modul", modul},
                                             {"Port", port},
                                             {"Typ", typ},
                                             {"Gruppe", gruppe},
                                             {"Lichter", lichter},
                                             {"Sound", sound},
                                             {"Kommentar", kommentar}}));
    }
    void Module(const QString& name, int nummer, const QString& typ, int ports)
    {
        ASSERT_TRUE(dm_->LichtModule.Insert({{"Name", name}, {"Nummer", nummer}, {"Typ", typ}, {"Ports", ports}}));
    }
};

// One row as text, the columns in the order of the struct.
QString RowText(const TPrintRow& r)
{
    return QStringList{QString::number(r.Index), QString::number(r.Hsi), r.Text10,    r.TextTyp, r.TextVerbrauch,
                       r.TextGruppe,             r.TextZeiten,           r.Text11,    r.Text}
        .join(QLatin1Char('|'));
}

TEST_F(PrintLists, LightPointRowsOfAllSystemsWithGroupsTimesAndSeparators)
{
    // The expected rows show that groups 1 (00:00-23:59) and 2 (22:00-06:00) print no times.
    // Groups 5, 6 and 7 list every pair, joined by "; ".
    Group(1, "Immer", {{"00:00", "23:59"}});
    Group(2, "Nachts", {{"22:00", "06:00"}});
    Group(5, "Abends", {{"19:00", "22:00"}, {"05:30", "07:00"}});
    Group(6, "Bahnhof", {{"18:00", "19:00"}});
    Group(7, "Gasse", {{"06:00", "07:00"}, {"12:00", "13:00"}, {"20:00", "23:00"}});
    // Inserted out of order: the list orders by PC name, module and port.
    Point(kOther, true, 1, 3, 0, 6, 40, false, "beim Nachbarn");
    // Group 99 has no row and 777 is no listed consumption, so this point's group, times and
    // consumption class stay blank (expected row 3).
    Point(kHere, true, 2, 1, 2, 99, 777);
    // Type 60 from port 20 prints "20-23", four outputs. A consumption of 5 gives "LED low".
    Point(kHere, true, 1, 20, 60, 2, 5);
    Point(kHere, true, 1, 5, 37, 5, 20, true, "Kirmes");
    // Inactive, so it gets no row: module 1 of Anlage lists only ports 5 and 20.
    Point(kHere, false, 1, 7, 2, 5, 20, true, "aus");
    Point(kHere, true, 3, 1, 2, 7, 1000);
    // LichtEasy rows have no module or port. The expected row shows address 12 in Hsi and "RGB" in
    // place of the port range, after a blank separator row with Hsi 0.
    ASSERT_TRUE(dm_->LichtEasy.Insert({{"Name", kHere}, {"Aktiv", true}, {"Typ", 2}, {"Gruppe", 6}, {"Addr", 12},
                                       {"Sound", true}, {"Kommentar", "Laterne"}}));
    // This inactive Easy point at address 13 is left out of the list.
    ASSERT_TRUE(dm_->LichtEasy.Insert({{"Name", kHere}, {"Aktiv", false}, {"Typ", 2}, {"Addr", 13}}));
    // DCC rows print "DCC" and the consumption "Unbekannt", sorted by address, so 200 comes before
    // 201 though it is inserted later. The type column shows TypToText of Typ for DCCTyp 1 and
    // DCCTypToText for DCCTyp 2.
    ASSERT_TRUE(dm_->LichtDCC.Insert({{"Name", kHere}, {"Aktiv", true}, {"Typ", 3}, {"DCCTyp", 1}, {"Gruppe", 1},
                                      {"DCCAddr", 201}, {"Sound", false}, {"Kommentar", "Signal"}}));
    ASSERT_TRUE(dm_->LichtDCC.Insert({{"Name", kHere}, {"Aktiv", true}, {"Typ", 33}, {"DCCTyp", 2}, {"Gruppe", 0},
                                      {"DCCAddr", 200}}));

    // The expected type names come from TypToText, so the test does not rest on the name texts.
    auto typ = [](int code) { return QString::fromStdString(TypToText(code)); };
    const QStringList expected{
        QStringLiteral("1|1|5-14|%1|LED normal|Abends|19:00-22:00; 05:30-07:00|ja|Kirmes").arg(typ(37)),
        QStringLiteral("2|1|20-23|%1|LED low|Nachts|||").arg(typ(60)),
        QStringLiteral("3|2|1|%1|||||").arg(typ(2)),
        QStringLiteral("4|3|1|%1|Gruppe 1A|Gasse|06:00-07:00; 12:00-13:00; 20:00-23:00||").arg(typ(2)),
        QStringLiteral("5|1|3|%1|Birne klein|Bahnhof|18:00-19:00||beim Nachbarn").arg(typ(0)),
        QStringLiteral("6|0|||||||"),
        QStringLiteral("7|12|RGB|%1|LED normal|Bahnhof|18:00-19:00|ja|Laterne").arg(typ(2)),
        QStringLiteral("8|0|||||||"),
        QStringLiteral("9|200|DCC|%1|Unbekannt||||").arg(QString::fromStdString(DCCTypToText(2))),
        QStringLiteral("10|201|DCC|%1|Unbekannt|Immer|||Signal").arg(typ(3)),
    };
    // No PC filter is applied: the neighbour's point is in the list, placed after all of Anlage's
    // points by name order (row 5).
    const std::vector<TPrintRow> rows = BuildLightPointRows(dm_->Database());
    QStringList got;
    for (const TPrintRow& r : rows)
        got.append(RowText(r));
    EXPECT_EQ(got.join('\n').toStdString(), expected.join('\n').toStdString());

    // The printed columns: "Modul" joins the number and the output; separators stay blank.
    const QList<QStringList> columns = LightPointColumns(rows);
    ASSERT_EQ(columns.size(), 10);
    EXPECT_EQ(columns[0], (QStringList{QStringLiteral("1 / 5-14"), typ(37), "LED normal", "Abends",
                                      "19:00-22:00; 05:30-07:00", "ja", "Kirmes"}));
    EXPECT_EQ(columns[5], QStringList(7, QString()));
    EXPECT_EQ(columns[6][0], QStringLiteral("12 / RGB"));
}

TEST_F(PrintLists, ModuleCurrentsOfThisPcWithOverloadMarks)
{
    // Light modules 1 and 2 reach 2000 mA and power modules 3 and 4 reach 4000 mA without a mark.
    // One mA more puts "zu hoch !" into the TextTyp column, as expected below.
    Module(kHere, 1, "Light Module", 40);
    Module(kHere, 2, "Light Module", 40);
    Module(kHere, 3, "Power Module", 24);
    Module(kHere, 4, "Power Module", 24);
    // Module 5 has no type: its sum of 10 is kept in Speed, but no current is printed.
    Module(kHere, 5, "", 40);
    // The neighbour's module 2 is a power module, its module 1 has no type.
    Module(kOther, 1, "", 40);
    Module(kOther, 2, "Power Module", 24);
    Point(kHere, true, 1, 1, 2, 1, 1000);
    Point(kHere, true, 1, 2, 2, 1, 500);
    Point(kOther, true, 1, 1, 2, 1, 999); // the neighbour's module 1 is another module
    Point(kHere, true, 1, 3, 2, 1, 500);
    Point(kHere, false, 1, 4, 2, 1, 5000); // not active: not counted
    Point(kHere, true, 2, 1, 2, 1, 2001);
    Point(kHere, true, 2, 2, 2, 1, 0); // draws nothing: not counted
    Point(kHere, true, 3, 1, 2, 1, 4000);
    Point(kHere, true, 4, 1, 2, 1, 4001);
    Point(kHere, true, 5, 1, 2, 1, 10);
    // Module 9 has no LichtModule row, yet it still gets a row, with its current left blank.
    Point(kHere, true, 9, 1, 2, 1, 20);
    Point(kHere, true, 0, 1, 2, 1, 20); // no module

    // Module 1 sums 1000 + 500 + 500 = 2000. The neighbour's 999, the inactive 5000 and the zero
    // point are not added.
    const QStringList expected{
        QStringLiteral("1|1|||2000 mA||||"),       QStringLiteral("4|2||zu hoch !|2001 mA||||"),
        QStringLiteral("5|3|||4000 mA||||"),
        QStringLiteral("6|4||zu hoch !|4001 mA||||"), QStringLiteral("7|5|||||||"),
        QStringLiteral("8|9|||||||"),
    };
    for (int pass = 0; pass < 2; ++pass) { // nothing is stored: the second list is the same
        SCOPED_TRACE(pass);
        const std::vector<TPrintRow> rows = BuildModuleCurrentRows(dm_->Database(), kHere);
        QStringList got;
        for (const TPrintRow& r : rows)
            got.append(RowText(r));
        EXPECT_EQ(got.join('\n').toStdString(), expected.join('\n').toStdString());
        ASSERT_EQ(rows.size(), 6u);
        EXPECT_EQ(rows[0].Speed, 2000);
        EXPECT_EQ(rows[4].Speed, 10);
        // ModuleCurrentColumns gives module number, current and mark, in that order.
        EXPECT_EQ(ModuleCurrentColumns(rows)[1], (QStringList{"2", "2001 mA", "zu hoch !"}));
    }
    EXPECT_TRUE(dm_->LichtDruck.IsEmpty());
    // A narrow sum keeps its width: "%4d mA".
    Sql("delete from \"LichtPunkte\"");
    Point(kHere, true, 1, 1, 2, 1, 20);
    EXPECT_EQ(BuildModuleCurrentRows(dm_->Database(), kHere).at(0).TextVerbrauch, QStringLiteral("  20 mA"));
}

} // namespace
} // namespace kv
