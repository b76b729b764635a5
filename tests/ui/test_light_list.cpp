// The light list editor: its rows in memory (covered outputs, sorting, activation, copy and
// paste, comments the database cannot hold), reading and writing this PC's rows of a fresh
// embedded layout database (two PCs in turn and at once, Devo colours, push-button codes, DCC
// rows) and the list panel in the main window, all offscreen.

#include "hardware/tester/OutputTester.h"
#include "lights/LightPorts.h"
#include "lights/LightTypes.h"
#include "runcontrol/Hardware.h"
#include "runcontrol/RunControl.h"
#include "runcontrol/StorageLayoutSource.h"
#include "settings/ProgramSettings.h"
#include "storage/ConnectionSettings.h"
#include "storage/DataModule.h"
#include "support/QtApp.h"
#include "support/ScriptedUserPrompt.h"
#include "support/StorageTestEnvironment.h"
#include "ui/lists/EditListForm.h"
#include "ui/lists/LightListModel.h"
#include "ui/lists/LightListStore.h"
#include "ui/layout/LayoutView.h"
#include "ui/lists/ListPanel.h"
#include "ui/main/MainWindow.h"
#include "ui/weather/EditListSoundForm.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableView>
#include <QTest>

#include <set>

namespace kv::test {
namespace {

// As in the other UI tests, the application object is made during static initialisation, before
// any widget exists.
const bool kWidgetsApp = (WidgetsApp(), true);

// Turns UTF-8 literals into QString, so umlauts and other non-ASCII test text arrive intact.
QString S(const char* aText) { return QString::fromUtf8(aText); }

// Shift-bus rows of modules 1..aModules with 40 ports each, in list order; ID = row number.
std::vector<TLightRow> VizRows(int aModules)
{
    // IDs run 1, 2, … in list order, so ID n is module (n - 1) / 40 + 1, port (n - 1) % 40 + 1.
    // Every row starts active, with all other fields at their defaults.
    std::vector<TLightRow> rows;
    for (int m = 1; m <= aModules; ++m)
        for (int p = 1; p <= 40; ++p) {
            TLightRow r;
            r.ID = static_cast<int>(rows.size()) + 1;
            r.Modul = m;
            r.Port = p;
            r.Aktiv = true;
            rows.push_back(r);
        }
    return rows;
}

// Returns the index of the model row with that module and port, found by linear search, or -1 when
// no row has them.
int SourceRow(const TLightListModel& aModel, int aModul, int aPort)
{
    for (int i = 0; i < aModel.rowCount(); ++i)
        if (aModel.Row(i).Modul == aModul && aModel.Row(i).Port == aPort)
            return i;
    return -1;
}

// The (module, port) pairs the proxy hides.
std::set<std::pair<int, int>> Hidden(const TLightListModel& aModel, const TLightListProxy& aProxy)
{
    // Collects the (module, port) of every row the proxy shows, then returns those of the model's
    // rows that are not among them.
    std::set<std::pair<int, int>> shown;
    for (int i = 0; i < aProxy.rowCount(); ++i) {
        const TLightRow& r = aModel.Row(aProxy.mapToSource(aProxy.index(i, 0)).row());
        shown.insert({r.Modul, r.Port});
    }
    std::set<std::pair<int, int>> hidden;
    for (const TLightRow& r : aModel.Rows())
        if (!shown.count({r.Modul, r.Port}))
            hidden.insert({r.Modul, r.Port});
    return hidden;
}

std::set<std::pair<int, int>> Ports(int aModul, int aFrom, int aTo)
{
    // An inclusive range: Ports(2, 6, 14) is the nine pairs (2, 6) to (2, 14).
    std::set<std::pair<int, int>> s;
    for (int p = aFrom; p <= aTo; ++p)
        s.insert({aModul, p});
    return s;
}

// ---- The light model's output span ----

TEST(LightPorts, SpanOfEachEffectGroup)
{
    // GetPorts returns the last port an effect occupies when it starts on Port. A one-output
    // effect returns Port itself, 40 on port 5 returns 6, and 37 on port 5 returns 14, which is
    // ten outputs. GetPorts does not stop at a module's 40 ports: 37 on 38 gives 47. Unknown types
    // such as -1 and 81 take one output.
    struct Case {
        int Typ, Port, Last;
    } cases[] = {{0, 5, 5},    {3, 5, 5},   {40, 5, 6},  {70, 1, 2},   {38, 5, 7},  {4, 5, 8},   {54, 5, 8},
                 {69, 5, 8},   {78, 5, 8},  {10, 5, 9},  {36, 5, 9},   {75, 5, 10}, {17, 5, 12}, {31, 5, 12},
                 {37, 5, 14},  {37, 38, 47}, {32, 5, 5}, {-1, 5, 5},   {81, 5, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "Typ " << c.Typ << " on port " << c.Port);
        EXPECT_EQ(GetPorts(c.Typ, c.Port), c.Last);
    }
    // GetTypTyp maps an effect to its group, and -1 gives group 0.
    EXPECT_EQ(GetTypTyp(45), 5) << "in the railway group and last in the street group";
    EXPECT_EQ(GetTypTyp(52), 1);
    EXPECT_EQ(GetTypTyp(-1), 0);
}

// ---- The rows in memory ----

TEST(LightListModel, CoveredOutputsAreHiddenAndShownAgainWhenTheEffectChanges)
{
    // Each case changes one row of a three-module list and lists the outputs the proxy must then
    // hide.
    struct Case {
        const char* What;
        int Modul, Port, Typ;
        std::set<std::pair<int, int>> Hidden;
    } cases[] = {
        {"traffic light on port 5", 2, 5, 37, Ports(2, 6, 14)},
        {"on port 38 it does not reach into the next module", 2, 38, 37, Ports(2, 39, 40)},
        {"four outputs on the last ports", 3, 37, 10, Ports(3, 38, 40)},
        {"a one-output effect covers nothing", 1, 1, 3, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        TLightListModel model(lsVIZ);
        TLightListProxy proxy(model);
        model.SetRows(VizRows(3));
        const int row = SourceRow(model, c.Modul, c.Port);
        model.ChangeEffect(row, c.Typ);
        EXPECT_EQ(Hidden(model, proxy), c.Hidden);
        // PortBis keeps GetPorts' value even past port 40, while hiding stops at the module's end.
        // For example, 37 on port 38 stores 47 but hides only 39 and 40, and 10 on port 37 hides
        // 38 to 40.
        EXPECT_EQ(model.Row(row).PortBis, GetPorts(c.Typ, c.Port));
        // 120 rows from three modules of 40, less the hidden ones.
        EXPECT_EQ(proxy.rowCount(), 120 - static_cast<int>(c.Hidden.size()));
        model.ChangeEffect(row, 0); // back to a one-output effect: every row shows again
        EXPECT_TRUE(Hidden(model, proxy).empty());
        EXPECT_EQ(proxy.rowCount(), 120);
    }
}

// Typ 37 on port 5 hides ports 6 to 14 only in the shift-bus list, leaving 40 - 9 = 31 rows. The
// Devo and DCC lists show all 40.
TEST(LightListModel, LoadedEffectsHideTheirOutputsOnlyInTheShiftBusList)
{
    for (const TLichtSystem system : {lsVIZ, lsEasy, lsDCC}) {
        SCOPED_TRACE(static_cast<int>(system));
        std::vector<TLightRow> rows = VizRows(1);
        rows[4].Typ = 37;
        TLightListModel model(system);
        TLightListProxy proxy(model);
        model.SetRows(rows);
        EXPECT_EQ(proxy.rowCount(), system == lsVIZ ? 31 : 40);
    }
}

TEST(LightListModel, HeaderClicksToggleAndAktivCyclesBackToIdOrder)
{
    TLightListModel model(lsVIZ);
    TLightListProxy proxy(model);
    std::vector<TLightRow> rows = VizRows(1);
    std::reverse(rows.begin(), rows.end()); // loaded order is not ID order
    for (TLightRow& r : rows)
        r.Aktiv = r.ID % 3 == 0;
    model.SetRows(rows);
    // ids lists the IDs in the proxy's order, and firstAktiv reports the Aktiv value of the first
    // shown row.
    auto ids = [&] {
        std::vector<int> v;
        for (int i = 0; i < proxy.rowCount(); ++i)
            v.push_back(model.Row(proxy.mapToSource(proxy.index(i, 0)).row()).ID);
        return v;
    };
    auto firstAktiv = [&] { return model.Row(proxy.mapToSource(proxy.index(0, 0)).row()).Aktiv; };

    EXPECT_FALSE(proxy.HeaderClicked(TLightListModel::colPort)) << "the shift bus's port header does not sort";
    EXPECT_FALSE(proxy.HeaderClicked(TLightListModel::colLichter));
    // Aktiv cycles through three states: inactive first, then active first, then back to ID order.
    // Here ID order differs from the reversed loaded order.
    ASSERT_TRUE(proxy.HeaderClicked(TLightListModel::colAktiv));
    EXPECT_FALSE(firstAktiv());
    ASSERT_TRUE(proxy.HeaderClicked(TLightListModel::colAktiv));
    EXPECT_TRUE(firstAktiv());
    ASSERT_TRUE(proxy.HeaderClicked(TLightListModel::colAktiv));
    std::vector<int> sorted(40);
    std::iota(sorted.begin(), sorted.end(), 1);
    EXPECT_EQ(ids(), sorted) << "the third click returns to ID order";

    // Another header starts ascending and resets the others.
    ASSERT_TRUE(proxy.HeaderClicked(TLightListModel::colKommentar));
    EXPECT_EQ(proxy.State(TLightListModel::colAktiv), TLightListProxy::SortState::Keine);
    EXPECT_EQ(proxy.State(TLightListModel::colKommentar), TLightListProxy::SortState::Auf);
    // Kommentar has two states only, so its third click returns to ascending.
    ASSERT_TRUE(proxy.HeaderClicked(TLightListModel::colKommentar));
    EXPECT_EQ(proxy.State(TLightListModel::colKommentar), TLightListProxy::SortState::Ab);
    ASSERT_TRUE(proxy.HeaderClicked(TLightListModel::colKommentar));
    EXPECT_EQ(proxy.State(TLightListModel::colKommentar), TLightListProxy::SortState::Auf);

    // In the Devo list the port column holds addresses, and its header sorts.
    TLightListModel devo(lsEasy);
    TLightListProxy devoProxy(devo);
    EXPECT_TRUE(devoProxy.HeaderClicked(TLightListModel::colPort)) << "the Devo's address header sorts";
}

// Ticking Aktiv on a row with no consumption sets it to 20, while an existing value such as 5 or
// 120 is kept. Unticking leaves 0 as it was.
TEST(LightListModel, TickingAktivGivesAConsumptionOnlyWhereThereWasNone)
{
    struct Case {
        int Lichter;
        bool On;
        int After;
    } cases[] = {{0, true, 20}, {5, true, 5}, {0, false, 0}, {120, true, 120}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Lichter << (c.On ? " on" : " off"));
        TLightListModel model(lsVIZ);
        std::vector<TLightRow> rows = VizRows(1);
        rows[0].Aktiv = !c.On;
        rows[0].Lichter = c.Lichter;
        model.SetRows(rows);
        // Goes through setData with CheckStateRole, as the table's checkbox does.
        EXPECT_TRUE(model.setData(model.index(0, TLightListModel::colAktiv), c.On ? Qt::Checked : Qt::Unchecked,
                                  Qt::CheckStateRole));
        EXPECT_EQ(model.Row(0).Aktiv, c.On);
        EXPECT_EQ(model.Row(0).Lichter, c.After);
    }
}

TEST(LightListModel, CopyAndPasteCarrySixteenValues)
{
    TLightListModel model(lsVIZ);
    TLightListProxy proxy(model);
    std::vector<TLightRow> rows = VizRows(1);
    // GetPorts(38, 5) is 7, so this effect spans three ports: on port 1 it covers ports 2 and 3.
    TLightRow& from = rows[0];
    from.Typ = 38; // covers two outputs
    from.Gruppe = 4;
    from.Speed = 3;
    from.Kommentar = S("Bahnhof");
    from.Lichter = 40;
    from.Sound = true;
    from.InModul = 2;
    from.InPort = 3;
    from.Dauer = 10;
    from.Pause = 20;
    from.DCCAddr = 77;
    from.DCCTyp = 1;
    from.DCCAusgang = 5;
    from.Helligkeit = 60;
    from.Hue = 120.5;
    from.Saturation = 33.0;
    model.SetRows(rows);
    EXPECT_FALSE(model.Paste(10)) << "an empty clipboard pastes nothing";
    // Copy fills the model's clipboard from row 0, and the clipboard's Aktiv flag shows that it is
    // filled.
    model.Copy(0);
    ASSERT_TRUE(model.Zwischenablage().Aktiv);
    ASSERT_TRUE(model.Paste(10)); // port 11
    const TLightRow& a = model.Row(0);
    const TLightRow& b = model.Row(10);
    // All sixteen copied values are compared at once by tying them into tuples.
    EXPECT_EQ(std::tie(b.Typ, b.Gruppe, b.Speed, b.Kommentar, b.Lichter, b.Sound, b.InModul, b.InPort, b.Dauer,
                       b.Pause, b.DCCAddr, b.DCCTyp, b.DCCAusgang, b.Helligkeit, b.Hue, b.Saturation),
              std::tie(a.Typ, a.Gruppe, a.Speed, a.Kommentar, a.Lichter, a.Sound, a.InModul, a.InPort, a.Dauer,
                       a.Pause, a.DCCAddr, a.DCCTyp, a.DCCAusgang, a.Helligkeit, a.Hue, a.Saturation));
    EXPECT_EQ(b.ID, 11) << "the row keeps its own place";
    EXPECT_EQ(b.Port, 11);
    EXPECT_EQ(Hidden(model, proxy), (std::set<std::pair<int, int>>{{1, 2}, {1, 3}, {1, 12}, {1, 13}}))
        << "the pasted effect covers its outputs";
}

// CharsetCanHold decides by the column's character set. ISO8859_1 holds "ß" but neither "→" nor
// "€"; WIN1252 holds "€" and "–" but not Cyrillic; ASCII holds no "ß"; UTF8, NONE and an empty
// name hold every text.
TEST(LightListModel, CommentsTheColumnCannotHoldAreRefusedWithAMessage)
{
    struct Case {
        const char* Charset;
        const char* Text;
        bool Holds;
    } cases[] = {
        {"UTF8", "Straße → Bahnhof ☃", true},   {"ISO8859_1", "Straße Bahnhof", true},
        {"ISO8859_1", "Straße → Bahnhof", false}, {"ISO8859_1", "Preis 5 €", false},
        {"WIN1252", "Preis 5 € – Straße", true},  {"WIN1252", "Москва", false},
        {"ASCII", "Strasse", true},               {"ASCII", "Straße", false},
        {"NONE", "Москва", true},                 {"", "Москва", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Charset << ": " << c.Text);
        EXPECT_EQ(TLightListStore::CharsetCanHold(S(c.Charset), S(c.Text)), c.Holds);
        TLightListModel model(lsVIZ);
        model.SetRows(VizRows(1));
        const QString charset = S(c.Charset);
        // The model runs this check before it takes a comment. A refusal keeps the old text "alt",
        // makes setData return false and emits commentRefused once.
        model.SetCommentCheck([charset](const QString& t) { return TLightListStore::CharsetCanHold(charset, t); });
        model.SetKommentar(0, S("alt"));
        QStringList refused;
        QObject::connect(&model, &TLightListModel::commentRefused, [&](const QString& m) { refused << m; });
        EXPECT_EQ(model.setData(model.index(0, TLightListModel::colKommentar), S(c.Text)), c.Holds);
        EXPECT_EQ(model.Row(0).Kommentar, c.Holds ? S(c.Text) : S("alt"));
        EXPECT_EQ(refused.size(), c.Holds ? 0 : 1);
    }
    TLightListModel model(lsVIZ);
    model.SetRows(VizRows(1));
    // Length is checked too: 81 characters are refused and 80 are taken.
    EXPECT_FALSE(model.SetKommentar(0, QString(81, QLatin1Char('x')))) << "at most 80 characters";
    EXPECT_TRUE(model.SetKommentar(0, QString(80, QLatin1Char('x'))));
}

TEST(LightListStore, NewDccRowsArePlacedBelowAndRightOfTheOthers)
{
    struct Case {
        std::vector<std::pair<int, int>> Existing;
        int X, Y;
    } cases[] = {
        {{}, 60, 540},
        {{{60, 540}}, 84, 540},
        {{{204, 540}}, 252, 540}, // 228 is a gap
        {{{1068, 600}}, 60, 636}, // past the right edge: a new line
        {{{0, 300}}, 84, 300},    // x 0 counts as 60
        {{{300, 0}, {100, 0}}, 324, 540},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Existing.size() << " rows, expecting " << c.X << "," << c.Y);
        std::vector<TLightRow> rows;
        for (const auto& [x, y] : c.Existing) {
            TLightRow r;
            r.PosX = x;
            r.PosY = y;
            rows.push_back(r);
        }
        // x and y are out parameters, set by the call.
        int x = 0, y = 0;
        TLightListStore::NextDCCPosition(rows, x, y);
        EXPECT_EQ(x, c.X);
        EXPECT_EQ(y, c.Y);
    }
}

// ---- On the layout database ----

class LightListTest : public LayoutDatabaseTest {
protected:
    // The PC's own name is kept so that TearDown can restore it, whatever a test did to
    // pmSQL.DataName.
    void SetUp() override
    {
        LayoutDatabaseTest::SetUp();
        if (HasFatalFailure())
            return;
        ownName = pmSQL.DataName;
    }
    void TearDown() override
    {
        pmSQL.DataName = ownName;
        LayoutDatabaseTest::TearDown();
    }
    // The form takes pmSQL.DataName while it is being built and keeps working on that PC's rows.
    // The name is switched only for the constructor and put back at once, and in the two-PC test
    // each form's later saves still go to its own PC.
    std::unique_ptr<TEditListForm> Open(TLichtSystem aSystem, const QString& aName)
    {
        pmSQL.DataName = aName;
        auto form = std::make_unique<TEditListForm>(*dm_, aSystem, nullptr);
        pmSQL.DataName = ownName;
        return form;
    }
    // Picks the table by name, filters by PC name and key, plus Port when aPort is 0 or more, and
    // expects exactly one row. When none matches, rows.value(0) gives an empty record, so the test
    // goes on and fails on the value as well.
    QSqlRecord Stored(const char* aTable, const QString& aName, const char* aKey, int aValue, int aPort = -1)
    {
        TSqlTable& t = aTable == std::string("LichtPunkte") ? dm_->LichtPunkte
                       : aTable == std::string("LichtEasy") ? dm_->LichtEasy
                                                            : dm_->LichtDCC;
        TFieldValues where = {{S("Name"), aName}, {S(aKey), aValue}};
        if (aPort >= 0)
            where.append({S("Port"), aPort});
        const QList<QSqlRecord> rows = t.Select(where);
        EXPECT_EQ(rows.size(), 1);
        return rows.value(0);
    }
    // Inserts one Devo row for aName at address aAddr, placed at x 60 + 24 aAddr, y 400, with the
    // given hue, brightness and push-button code.
    void InsertEasy(const QString& aName, int aAddr, double aHue, int aHelligkeit, int aHsi = 0)
    {
        ASSERT_TRUE(dm_->LichtEasy.Insert({{S("Name"), aName},  {S("Aktiv"), true},      {S("PosX"), 60 + 24 * aAddr},
                                           {S("PosY"), 400},    {S("Typ"), 3},           {S("Gruppe"), 1},
                                           {S("Addr"), aAddr},  {S("Kommentar"), S("")}, {S("Lichter"), 5},
                                           {S("Hsi"), aHsi},    {S("Speed"), 2},         {S("Sound"), false},
                                           {S("Hue"), aHue},    {S("Helligkeit"), aHelligkeit},
                                           {S("Saturation"), 70.0}}));
    }
    // Inserts one DCC row at (aX, aY) with the given decoder address and push-button code.
    void InsertDCC(const QString& aName, int aX, int aY, int aAddr, int aHsi = 0)
    {
        ASSERT_TRUE(dm_->LichtDCC.Insert({{S("Name"), aName},    {S("Aktiv"), true},   {S("PosX"), aX},
                                          {S("PosY"), aY},       {S("Typ"), 0},        {S("Gruppe"), 1},
                                          {S("DCCAddr"), aAddr}, {S("DCCTyp"), 0},     {S("Kommentar"), S("")},
                                          {S("Lichter"), 20},    {S("Hsi"), aHsi},     {S("Speed"), 0},
                                          {S("Sound"), false},   {S("Einschaltwert"), 0}, {S("DCCAusgang"), 0}}));
    }

    QString ownName;
    ScriptedUserPrompt prompt;
};

TEST_F(LightListTest, TwoPcsEditOneDatabaseAtOnceAndEachKeepsItsRows)
{
    const QString other = S("Zweiter PC");
    // A second PC with one module: 40 rows of its own, alongside this PC's rows.
    ASSERT_TRUE(InsertPortRows(dm_->LichtPunkte, other, 1));
    const int ownCount = dm_->LichtPunkte.Count({{S("Name"), ownName}});
    ASSERT_GE(ownCount, 160); // a fresh layout: 40 ports of each module

    // Both PCs open the shift-bus list; each sees only its own rows.
    std::unique_ptr<TEditListForm> mine = Open(lsVIZ, ownName);
    std::unique_ptr<TEditListForm> theirs = Open(lsVIZ, other);
    EXPECT_EQ(mine->Model().rowCount(), ownCount);
    EXPECT_EQ(theirs->Model().rowCount(), 40);

    for (int round = 0; round < 2; ++round) { // and a second save of each
        SCOPED_TRACE(round);
        const QString a = S("hier %1").arg(round), b = S("dort %1").arg(round);
        ASSERT_TRUE(mine->Model().SetKommentar(SourceRow(mine->Model(), 1, 2), a));
        mine->Model().ChangeEffect(SourceRow(mine->Model(), 1, 3), 5);
        ASSERT_TRUE(theirs->Model().SetKommentar(SourceRow(theirs->Model(), 1, 2), b));
        theirs->Model().SetAktiv(SourceRow(theirs->Model(), 1, 4), true);
        // The other PC saves first, then this one, so the later save must not overwrite the other
        // PC's rows.
        ASSERT_TRUE(theirs->SaveData());
        ASSERT_TRUE(mine->SaveData());

        EXPECT_EQ(Stored("LichtPunkte", ownName, "Modul", 1, 2).value("Kommentar").toString(), a);
        EXPECT_EQ(Stored("LichtPunkte", ownName, "Modul", 1, 3).value("Typ").toInt(), 5);
        // This PC never touched port 4, so its stored Aktiv stays 0 while the other PC's becomes
        // 1. Likewise, port 3's effect 5 exists only in this PC's rows.
        EXPECT_EQ(Stored("LichtPunkte", ownName, "Modul", 1, 4).value("Aktiv").toInt(), 0);
        EXPECT_EQ(Stored("LichtPunkte", other, "Modul", 1, 2).value("Kommentar").toString(), b);
        EXPECT_EQ(Stored("LichtPunkte", other, "Modul", 1, 3).value("Typ").toInt(), 0);
        EXPECT_EQ(Stored("LichtPunkte", other, "Modul", 1, 4).value("Aktiv").toInt(), 1);
        // Saving keeps each PC's row count: no rows are added or lost.
        EXPECT_EQ(dm_->LichtPunkte.Count({{S("Name"), ownName}}), ownCount);
        EXPECT_EQ(dm_->LichtPunkte.Count({{S("Name"), other}}), 40);
    }
    EXPECT_EQ(dm_->LichtListe.Count(), 0) << "no shared working table is used";

    // Opened again in turn, each list shows what its PC saved.
    theirs.reset();
    mine.reset();
    // Each reopened form shows its own PC's comment from the last round.
    for (const auto& [name, text] : {std::pair{ownName, S("hier 1")}, std::pair{other, S("dort 1")}}) {
        std::unique_ptr<TEditListForm> form = Open(lsVIZ, name);
        EXPECT_EQ(form->Model().Row(SourceRow(form->Model(), 1, 2)).Kommentar, text);
    }
}

TEST_F(LightListTest, SavingWritesCoveredOutputsInactiveWithoutEffectAndComment)
{
    // Module 1 port 5 becomes a crossing's traffic light: ports 6..14 are its outputs.
    for (int p = 1; p <= 40; ++p)
        dm_->LichtPunkte.Update({{S("Name"), ownName}, {S("Modul"), 1}, {S("Port"), p}},
                                {{S("Aktiv"), true}, {S("Typ"), 3}, {S("Kommentar"), S("Port %1").arg(p)}});
    // rows counts this PC's rows over all modules, though only module 1 was set up here.
    const int rows = dm_->LichtPunkte.Count({{S("Name"), ownName}});
    std::unique_ptr<TEditListForm> form = Open(lsVIZ, ownName);
    // Effect 37 on port 5 covers ports 6 to 14, so the proxy at once shows 9 rows fewer.
    form->Model().ChangeEffect(SourceRow(form->Model(), 1, 5), 37);
    EXPECT_EQ(form->Proxy().rowCount(), rows - 9);
    ASSERT_TRUE(form->SaveData());
    // Ports 4 to 15 include both neighbours of the span. Ports 4 and 15 keep Typ 3 and their
    // comments, port 5 stores 37, and ports 6 to 14 are written inactive with Typ 0 and an empty
    // comment.
    for (int p = 4; p <= 15; ++p) {
        SCOPED_TRACE(p);
        const QSqlRecord r = Stored("LichtPunkte", ownName, "Modul", 1, p);
        const bool covered = p >= 6 && p <= 14;
        EXPECT_EQ(r.value("Aktiv").toInt(), covered ? 0 : 1);
        EXPECT_EQ(r.value("Typ").toInt(), covered ? 0 : p == 5 ? 37 : 3);
        EXPECT_EQ(r.value("Kommentar").toString(), covered ? QString() : S("Port %1").arg(p));
    }
    // Opened again, the covered outputs are hidden at once.
    form = Open(lsVIZ, ownName);
    // Reopened, the form hides the covered outputs from the stored Typ 37 alone.
    EXPECT_EQ(form->Proxy().rowCount(), rows - 9);
}

// The same code 515 goes into one row of each table: the shift-bus row for module 1 port 1, a Devo
// row at address 1 and a DCC row at decoder address 3. Each list shows the code as module 2, input
// 3, and two saves in a row write 515 back unchanged.
TEST_F(LightListTest, PushButtonCodesSplitIntoModuleAndInputAndKeepTheirValue)
{
    dm_->LichtPunkte.Update({{S("Name"), ownName}, {S("Modul"), 1}, {S("Port"), 1}}, {{S("Hsi"), 515}});
    InsertEasy(ownName, 1, 90.0, 40, 515);
    InsertDCC(ownName, 60, 540, 3, 515);
    struct Case {
        TLichtSystem System;
        const char* Table;
        const char* Key;
        int Value;
        int Port;
    } cases[] = {{lsVIZ, "LichtPunkte", "Modul", 1, 1}, {lsEasy, "LichtEasy", "Addr", 1, -1},
                 {lsDCC, "LichtDCC", "DCCAddr", 3, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Table);
        for (int pass = 0; pass < 2; ++pass) { // saved twice unchanged
            std::unique_ptr<TEditListForm> form = Open(c.System, ownName);
            ASSERT_GE(form->Model().rowCount(), 1);
            EXPECT_EQ(form->Model().Row(0).InModul, 2);
            EXPECT_EQ(form->Model().Row(0).InPort, 3);
            ASSERT_TRUE(form->SaveData());
            EXPECT_EQ(Stored(c.Table, ownName, c.Key, c.Value, c.Port).value("Hsi").toInt(), 515);
        }
    }
}

// Hue 0 counts as no colour, so that row takes the first profile: hue 51, saturation 41,
// brightness 36. A colour without brightness gets 50, and a full colour is kept with the inserted
// saturation 70. Every Devo row consumes 20, though inserted with 5, and that column cannot be
// edited.
TEST_F(LightListTest, DevoRowsWithoutHueGetTheFirstProfileAndAlwaysConsumeTwenty)
{
    InsertEasy(ownName, 1, 0.0, 0);   // no colour: profile 1
    InsertEasy(ownName, 2, 200.0, 0); // a colour without brightness: 50 %
    InsertEasy(ownName, 3, 200.0, 80);
    std::unique_ptr<TEditListForm> form = Open(lsEasy, ownName);
    ASSERT_EQ(form->Model().rowCount(), 3);
    struct Expect {
        double Hue, Saturation;
        int Helligkeit;
    } expected[] = {{51.0, 41.0, 36}, {200.0, 70.0, 50}, {200.0, 70.0, 80}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const TLightRow& r = form->Model().Row(i);
        // Port shows the Devo address, 1 to 3 here.
        EXPECT_EQ(r.Port, i + 1);
        EXPECT_DOUBLE_EQ(r.Hue, expected[i].Hue);
        EXPECT_DOUBLE_EQ(r.Saturation, expected[i].Saturation);
        EXPECT_EQ(r.Helligkeit, expected[i].Helligkeit);
        EXPECT_EQ(r.Lichter, 20);
        EXPECT_FALSE(form->Model().Editable(i, TLightListModel::colLichter));
    }
    // The profile's values are saved, not the hue 0 the row was inserted with.
    ASSERT_TRUE(form->SaveData());
    const QSqlRecord first = Stored("LichtEasy", ownName, "Addr", 1);
    EXPECT_DOUBLE_EQ(first.value("Hue").toDouble(), 51.0) << "saved with the profile's colour";
    EXPECT_EQ(first.value("Helligkeit").toInt(), 36);
    EXPECT_EQ(first.value("Lichter").toInt(), 20);
}

TEST_F(LightListTest, DccRowsAreAddedOnSaveAndDeletedAtOnce)
{
    InsertDCC(ownName, 60, 540, 3);
    InsertDCC(S("Zweiter PC"), 60, 540, 4); // the same place on another PC
    {
        std::unique_ptr<TEditListForm> form = Open(lsDCC, ownName);
        ASSERT_EQ(form->Model().rowCount(), 1);
        // Ten rows and then one more make twelve in all. New rows continue at 84, 108, … with IDs
        // following row 0's, and the eleventh new row lands at 60 + 24 × 11 + 24 = 348 because 228
        // is skipped.
        form->Add10Record();
        form->Add1Record();
        ASSERT_EQ(form->Model().rowCount(), 12);
        EXPECT_EQ(form->Model().Row(1).PosX, 84);
        EXPECT_EQ(form->Model().Row(1).ID, form->Model().Row(0).ID + 1);
        EXPECT_EQ(form->Model().Row(11).PosX, 60 + 24 * 11 + 24) << "the gap after 204";
        EXPECT_EQ(dm_->LichtDCC.Count({{S("Name"), ownName}}), 1) << "nothing is written before saving";
        // Saving writes all twelve rows.
        ASSERT_TRUE(form->SaveData());
        EXPECT_EQ(dm_->LichtDCC.Count({{S("Name"), ownName}}), 12);
    }
    {
        // "Löschen" then "Abbrechen": the point stays deleted; the other PC's point stays.
        std::unique_ptr<TEditListForm> form = Open(lsDCC, ownName);
        // Row 0 is the row at (60, 540). DeleteRecordDCC removes it from the database at once: the
        // form is then closed without saving and the row stays deleted, while the other PC's row
        // at the same place is kept.
        form->SetCurrentRow(0);
        form->DeleteRecordDCC();
        EXPECT_EQ(form->Model().rowCount(), 11);
    }
    EXPECT_EQ(dm_->LichtDCC.Count({{S("Name"), ownName}}), 11);
    EXPECT_EQ(dm_->LichtDCC.Count({{S("Name"), S("Zweiter PC")}}), 1);
    EXPECT_EQ(dm_->LichtDCC.Count({{S("Name"), ownName}, {S("PosX"), 60}, {S("PosY"), 540}}), 0);
}

TEST_F(LightListTest, ACommentTheStoredColumnCannotHoldIsRefusedAndNothingIsLost)
{
    // A layout database from an older installation: the comment column holds Latin-1 only.
    {
        QSqlQuery q(dm_->Database());
        // Dropping and re-adding the column gives it Latin-1; the old comments are gone with the
        // dropped column.
        ASSERT_TRUE(q.exec(S("ALTER TABLE \"LichtPunkte\" DROP \"Kommentar\"")));
        ASSERT_TRUE(q.exec(S("ALTER TABLE \"LichtPunkte\" ADD \"Kommentar\" VARCHAR(255) CHARACTER SET ISO8859_1")));
    }
    // The table's prepared statements are cleared after the schema change, before the table is
    // used again.
    dm_->LichtPunkte.ClearStatements();
    // Without a port, the update gives every module-1 row of this PC the comment "Straße", which
    // Latin-1 can hold.
    ASSERT_TRUE(dm_->LichtPunkte.Update({{S("Name"), ownName}, {S("Modul"), 1}},
                                        {{S("Kommentar"), S("Straße")}}) > 0);
    std::unique_ptr<TEditListForm> form = Open(lsVIZ, ownName);
    TLightListModel& model = form->Model();
    const int row1 = SourceRow(model, 1, 1), row2 = SourceRow(model, 1, 2);
    // "→" is not in Latin-1, so the model refuses it and the prompt shows one message containing
    // "Zeichen". The stored "Straße" is kept.
    EXPECT_FALSE(model.setData(model.index(row1, TLightListModel::colKommentar), S("Straße → Bahnhof")));
    ASSERT_EQ(prompt.Messages().size(), 1);
    EXPECT_TRUE(prompt.Messages()[0].Msg.contains(S("Zeichen"))) << prompt.Messages()[0].Msg.toStdString();
    EXPECT_EQ(model.Row(row1).Kommentar, S("Straße"));
    // "ü" fits Latin-1 and is taken.
    EXPECT_TRUE(model.setData(model.index(row2, TLightListModel::colKommentar), S("Gleis Süd")));
    ASSERT_TRUE(form->SaveData());
    EXPECT_EQ(prompt.Messages().size(), 1) << "the save itself reports nothing";
    EXPECT_EQ(Stored("LichtPunkte", ownName, "Modul", 1, 1).value("Kommentar").toString(), S("Straße"));
    EXPECT_EQ(Stored("LichtPunkte", ownName, "Modul", 1, 2).value("Kommentar").toString(), S("Gleis Süd"));
}


TEST_F(LightListTest, TheCellEditorsWriteThroughTheModelAndTheButtonsFollowTheRow)
{
    std::unique_ptr<TEditListForm> form = Open(lsVIZ, ownName);
    form->resize(900, 500);
    form->show();
    form->Activate();
    TLightListModel& model = form->Model();
    QAbstractItemDelegate* delegate = form->Table()->itemDelegate();
    const int rows = form->Proxy().rowCount();
    const int row5 = SourceRow(model, 1, 5);
    // Editors work on proxy indexes, so the source index is mapped through the proxy first.
    const QModelIndex typ = form->Proxy().mapFromSource(model.index(row5, TLightListModel::colTyp));

    // The effect drop-down: choosing the crossing's traffic light hides its nine outputs.
    std::unique_ptr<QWidget> editor(delegate->createEditor(form->Table()->viewport(), {}, typ));
    auto* combo = qobject_cast<QComboBox*>(editor.get());
    ASSERT_NE(combo, nullptr);
    // The drop-down lists the shift-bus effects, and each item carries its effect number as data,
    // which findData(37) looks up.
    EXPECT_EQ(combo->count(), TLightListDelegate::EffectList(lsVIZ).size());
    delegate->setEditorData(combo, typ);
    combo->setCurrentIndex(combo->findData(37));
    // setModelData through the proxy writes Typ 37 into the source row, and the proxy hides ports
    // 6 to 14.
    delegate->setModelData(combo, &form->Proxy(), typ);
    EXPECT_EQ(model.Row(row5).Typ, 37);
    EXPECT_EQ(form->Proxy().rowCount(), rows - 9);

    // The comment field takes at most 80 characters.
    const QModelIndex comment = form->Proxy().mapFromSource(model.index(row5, TLightListModel::colKommentar));
    editor.reset(delegate->createEditor(form->Table()->viewport(), {}, comment));
    auto* line = qobject_cast<QLineEdit*>(editor.get());
    ASSERT_NE(line, nullptr);
    // The line edit's limit equals the model's kMaxKommentar, so the editor cannot take more than
    // the model accepts.
    EXPECT_EQ(line->maxLength(), TLightListModel::kMaxKommentar);
    line->setText(S("Kreuzung Süd"));
    delegate->setModelData(line, &form->Proxy(), comment);
    EXPECT_EQ(model.Row(row5).Kommentar, S("Kreuzung Süd"));

    // "Kopieren" needs an active row; "Einfügen" a filled clipboard.
    auto* kopieren = form->findChild<QPushButton*>(S("btnKopieren"));
    auto* einfuegen = form->findChild<QPushButton*>(S("btnEinfuegen"));
    // With the row inactive, Kopieren is disabled, and Einfügen stays disabled while nothing has
    // been copied. Setting Aktiv again enables Kopieren at once.
    model.SetAktiv(row5, false);
    form->SetCurrentRow(row5);
    EXPECT_FALSE(kopieren->isEnabled());
    EXPECT_FALSE(einfuegen->isEnabled());
    model.SetAktiv(row5, true);
    EXPECT_TRUE(kopieren->isEnabled());
    kopieren->click();
    EXPECT_TRUE(einfuegen->isEnabled());
    // Pasting onto port 20 gives it the same effect, which covers ports 21 to 29: 9 more rows are
    // hidden, 18 in all.
    const int row20 = SourceRow(model, 1, 20);
    form->SetCurrentRow(row20);
    einfuegen->click();
    EXPECT_EQ(model.Row(row20).Typ, 37);
    EXPECT_EQ(model.Row(row20).Kommentar, S("Kreuzung Süd"));
    EXPECT_EQ(form->Proxy().rowCount(), rows - 18);
}


// The DC list (lsVantor) loads no rows however often it is opened; its empty-list label is shown
// and saving succeeds with nothing to write. The shift-bus list hides that label.
TEST_F(LightListTest, TheDcListIsAlwaysEmptyAndSaysSo)
{
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        std::unique_ptr<TEditListForm> form = Open(lsVantor, ownName);
        form->show();
        EXPECT_EQ(form->Model().rowCount(), 0);
        auto* empty = form->findChild<QLabel*>(S("lblLeer"));
        ASSERT_NE(empty, nullptr);
        EXPECT_TRUE(empty->isVisible());
        EXPECT_EQ(empty->text(), S("<Keine Lichtpunkte>"));
        EXPECT_TRUE(form->SaveData()) << "nothing to write";
    }
    std::unique_ptr<TEditListForm> viz = Open(lsVIZ, ownName);
    viz->show();
    EXPECT_FALSE(viz->findChild<QLabel*>(S("lblLeer"))->isVisible());
}

// ---- The list panel in the main window ----

class ListPanelTest : public LightListTest {
protected:
    void SetUp() override
    {
        LightListTest::SetUp();
        if (HasFatalFailure())
            return;
        layout = std::make_unique<TStorageLayoutSource>(*dm_);
        control = std::make_unique<TRunControl>(*layout);
        // The hardware's delay calls its continuation at once, so steps that would wait run
        // straight through in the test.
        control->Hardware().SetDelay([](int, std::function<void()> aContinue) { aContinue(); });
        window = std::make_unique<TTamselForm>(*control, *layout);
        // Each of the four systems gets a factory that builds a list form on the database with the
        // control's hardware; sound has none until a test sets one.
        for (const TLichtSystem system : {lsVIZ, lsEasy, lsVantor, lsDCC})
            window->SetListEditor(system, [this, system]() -> std::unique_ptr<IListEditor> {
                return std::make_unique<TEditListForm>(*dm_, system, &control->Hardware());
            });
        window->show();
        window->StartUp();
    }
    void TearDown() override
    {
        // The window is destroyed first, since it refers to the control and the layout source.
        window.reset();
        control.reset();
        layout.reset();
        LightListTest::TearDown();
    }
    // Looks up a main-window action by its object name.
    QAction* Act(const char* aName) { return window->Action(QString::fromLatin1(aName)); }
    QScrollArea* Picture() { return window->findChild<QScrollArea*>(); }
    // The panel's editor is a TEditListForm here because every factory registered in this fixture
    // builds one; the sound test never calls Form.
    TEditListForm& Form() { return static_cast<TEditListForm&>(window->ListPanel()->Editor()); }
    // Finds a panel button by object name and clicks it. qWait(0) and processEvents let events
    // posted by the click run before the test checks anything.
    void Click(const char* aButton)
    {
        auto* b = window->ListPanel()->findChild<QPushButton*>(QString::fromLatin1(aButton));
        ASSERT_NE(b, nullptr) << aButton;
        b->click();
        QTest::qWait(0);
        QCoreApplication::processEvents();
    }
    std::unique_ptr<TStorageLayoutSource> layout;
    std::unique_ptr<TRunControl> control;
    std::unique_ptr<TTamselForm> window;
};

// The open shift-bus list is closed in four ways: Anwenden, Abbrechen, Escape in the table and the
// list's action again, and only Anwenden saves. While the list is open the picture is hidden, the
// action stays checked, and the other lists, Start and Licht are disabled. Afterwards all four
// list actions and Licht are enabled again.
TEST_F(ListPanelTest, OpeningHidesThePictureAndLocksTheOtherListsApplyAndCancelClose)
{
    struct Case {
        const char* How;
        bool Saved;
    } cases[] = {{"btnAnwenden", true}, {"btnAbbrechen", false}, {"Escape", false}, {"button again", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.How);
        ASSERT_TRUE(Act("actListeVIZ")->isEnabled());
        Act("actListeVIZ")->trigger();
        ASSERT_NE(window->ListPanel(), nullptr);
        EXPECT_EQ(window->OpenListSystem(), lsVIZ);
        EXPECT_FALSE(Picture()->isVisible());
        EXPECT_TRUE(Act("actListeVIZ")->isChecked());
        for (const char* other : {"actListeRGB", "actListeDC", "actListeDCC", "actListeSound"})
            EXPECT_FALSE(Act(other)->isEnabled()) << other;
        EXPECT_FALSE(Act("actStart")->isEnabled());
        EXPECT_FALSE(Act("actLicht")->isEnabled());
        EXPECT_EQ(window->ListPanel()->findChild<QPushButton*>(S("btnPlus1")), nullptr) << "only the DCC list adds";

        TLightListModel& model = Form().Model();
        const QString text = S("geändert %1").arg(c.How);
        // The comment on module 1, port 7 carries the closing method's name, so each case checks
        // its own text in the database.
        ASSERT_TRUE(model.SetKommentar(SourceRow(model, 1, 7), text));
        if (c.How == std::string("Escape")) {
            // The table gets focus so that the Escape key reaches the list.
            Form().Table()->setFocus();
            QTest::keyClick(Form().Table(), Qt::Key_Escape);
        } else if (c.How == std::string("button again")) {
            Act("actListeVIZ")->trigger();
        } else {
            Click(c.How);
        }
        // Lets the panel finish closing before the checks.
        QCoreApplication::processEvents();
        EXPECT_EQ(window->ListPanel(), nullptr);
        EXPECT_TRUE(Picture()->isVisible());
        EXPECT_FALSE(Act("actListeVIZ")->isChecked());
        for (const char* list : {"actListeVIZ", "actListeRGB", "actListeDC", "actListeDCC"})
            EXPECT_TRUE(Act(list)->isEnabled()) << list;
        EXPECT_FALSE(Act("actListeSound")->isEnabled()) << "no sound editor is set in this test";
        EXPECT_TRUE(Act("actLicht")->isEnabled());
        // The stored text equals the edited one only after Anwenden.
        EXPECT_EQ(Stored("LichtPunkte", ownName, "Modul", 1, 7).value("Kommentar").toString() == text, c.Saved);
    }
}

// Only the DCC panel has the add buttons: ten and then one give 11 rows, since this PC had no DCC
// rows before. Deleting row 0 leaves 10, and Anwenden saves them and closes the panel.
TEST_F(ListPanelTest, TheDccPanelAddsAndDeletesRows)
{
    Act("actListeDCC")->trigger();
    ASSERT_NE(window->ListPanel(), nullptr);
    Click("btnPlus10");
    Click("btnPlus1");
    EXPECT_EQ(Form().Model().rowCount(), 11);
    Form().SetCurrentRow(0);
    Click("btnLoeschen");
    EXPECT_EQ(Form().Model().rowCount(), 10);
    Click("btnAnwenden");
    EXPECT_EQ(window->ListPanel(), nullptr);
    EXPECT_EQ(dm_->LichtDCC.Count({{S("Name"), ownName}}), 10);
}


// Closing the window with a list open asks the question once, and the answer decides: No, on the
// first pass, leaves the database as it was, and Yes saves the comment. After the first pass the
// window is gone, so the second pass builds a fresh one with only the shift-bus editor.
TEST_F(ListPanelTest, ClosingTheWindowOffersToSaveTheOpenList)
{
    for (const TMsgDlgBtn answer : {mbNo, mbYes}) {
        SCOPED_TRACE(answer == mbYes ? "yes" : "no");
        if (window == nullptr) {
            window = std::make_unique<TTamselForm>(*control, *layout);
            window->SetListEditor(lsVIZ, [this]() -> std::unique_ptr<IListEditor> {
                return std::make_unique<TEditListForm>(*dm_, lsVIZ, &control->Hardware());
            });
            window->show();
        }
        Act("actListeVIZ")->trigger();
        ASSERT_NE(window->ListPanel(), nullptr);
        const QString text = S("beim Schliessen %1").arg(answer);
        ASSERT_TRUE(Form().Model().SetKommentar(SourceRow(Form().Model(), 1, 9), text));
        // asked counts the earlier messages, so only the question from this close is checked.
        const int asked = static_cast<int>(prompt.Messages().size());
        prompt.Answer(answer);
        window->close();
        ASSERT_EQ(static_cast<int>(prompt.Messages().size()), asked + 1);
        EXPECT_EQ(prompt.Messages().back().Msg,
                  S("Sollen eventuell gemachte Änderungen dieser Liste gespeichert werden?"));
        EXPECT_EQ(Stored("LichtPunkte", ownName, "Modul", 1, 9).value("Kommentar").toString() == text,
                  answer == mbYes);
        // Destroying the window here leaves window null for the next pass and for TearDown.
        window.reset();
    }
}

// Choosing a row in the open shift-bus list starts the VIZ tester on that row's module and output,
// and moving to another row moves the tester with it. Cancelling the list ends the tester, and the
// hardware has none afterwards.
TEST_F(ListPanelTest, TheTesterFollowsTheCurrentRowAndEndsWithTheList)
{
    Act("actListeVIZ")->trigger();
    ASSERT_NE(window->ListPanel(), nullptr);
    for (const int port : {7, 12}) {
        SCOPED_TRACE(port);
        Form().SetCurrentRow(SourceRow(Form().Model(), 2, port));
        auto* tester = dynamic_cast<TTesterVIZ*>(control->Hardware().Tester());
        ASSERT_NE(tester, nullptr);
        EXPECT_TRUE(tester->Running());
        EXPECT_EQ(tester->Modul(), 2);
        EXPECT_EQ(tester->Ausgang(), port);
    }
    Click("btnAbbrechen");
    EXPECT_EQ(window->ListPanel(), nullptr);
    EXPECT_EQ(control->Hardware().Tester(), nullptr);
}

} // namespace
} // namespace kv::test

namespace kv::test {
namespace {

// The sound editor is set only in this test. Each round opens the sound list, adds one point and
// applies; the database then holds one more sound row, and the layout picture shows it without the
// test reloading.
TEST_F(ListPanelTest, TheSoundPanelAddsPointsThatThePictureShowsAfterApplying)
{
    window->SetListEditor(lsSound, [this]() -> std::unique_ptr<IListEditor> {
        return std::make_unique<TEditListSoundForm>(*dm_, nullptr);
    });
    // Counts the scene points whose Typ is kTypSoundpunkt.
    auto soundPoints = [this] {
        int n = 0;
        for (const TLightPoint& p : window->View()->Scene().Points())
            n += p.Typ == kTypSoundpunkt ? 1 : 0;
        return n;
    };
    EXPECT_EQ(soundPoints(), 0);
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(Act("actListeSound")->isEnabled());
        Act("actListeSound")->trigger();
        ASSERT_NE(window->ListPanel(), nullptr);
        Click("btnPlus1");
        Click("btnAnwenden");
        EXPECT_EQ(window->ListPanel(), nullptr);
        EXPECT_EQ(dm_->LichtSounds.Count({{S("Name"), ownName}}), round);
        EXPECT_EQ(soundPoints(), round) << "the picture shows the new point";
    }
}

} // namespace
} // namespace kv::test
