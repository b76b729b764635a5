// This PC's switch-on rows of the networked controller: the 132 rows are completed without losing
// what is stored, values stay within a byte, and another PC ("Nachbar") sharing the database
// keeps its own rows.

#include "support/StorageTestEnvironment.h"

#include "storage/ConnectionSettings.h"
#include "storage/DataModule.h"
#include "storage/StartValues.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace kv {
namespace {

const QString kHere = QStringLiteral("Anlage");
const QString kOther = QStringLiteral("Nachbar");

class StartValues : public test::LayoutDatabaseTest {
protected:
    void TearDown() override
    {
        pmSQL.DataName = kHere;
        LayoutDatabaseTest::TearDown();
    }
    void Sql(const QString& statement)
    {
        QSqlQuery q(dm_->Database());
        ASSERT_TRUE(q.exec(statement)) << q.lastError().text().toStdString();
    }
    int Count(const QString& name, const QString& typ = {})
    {
        TFieldValues where{{"Name", name}};
        if (!typ.isEmpty())
            where.append({"Typ", typ});
        return dm_->Einschaltwerte.Count(where);
    }
    // Every row of a PC as text, in key order.
    QStringList Snapshot(const QString& name)
    {
        QStringList rows;
        for (const QSqlRecord& r : dm_->Einschaltwerte.Select({{"Name", name}}, {"Record"})) {
            QStringList fields;
            for (int i = 0; i < r.count(); ++i)
                fields.append(r.value(i).toString());
            rows.append(fields.join('|'));
        }
        return rows;
    }
    static TStartValueRow Find(const QList<TStartValueRow>& rows, int nr)
    {
        for (const TStartValueRow& r : rows)
            if (r.Nr == nr)
                return r;
        return {};
    }
};

TEST_F(StartValues, MissingRowsAreAddedAndStoredValuesKeptForEachPC)
{
    TStartValues store(*dm_);
    ASSERT_TRUE(store.EnsureRows());
    EXPECT_EQ(Count(kHere), TStartValues::kRowsPerPC);
    EXPECT_EQ(Count(kHere, "S"), 40);
    EXPECT_EQ(Count(kHere, "Q"), 80);
    EXPECT_EQ(Count(kHere, "D"), 12);
    EXPECT_FALSE(store.HasStartValues());

    // Values set, then one row lost: the count is 131. Opening again adds the one row and keeps
    // every value (the rows used to be deleted and made again, all zero).
    Sql("update \"Einschaltwerte\" set \"Wert\" = 77 where \"Name\" = 'Anlage' and \"Typ\" = 'D' and \"Nr\" = 3");
    Sql("update \"Einschaltwerte\" set \"Bit2\" = 1 where \"Name\" = 'Anlage' and \"Typ\" = 'S' and \"Nr\" = 40");
    Sql("delete from \"Einschaltwerte\" where \"Name\" = 'Anlage' and \"Typ\" = 'Q' and \"Nr\" = 17");
    ASSERT_EQ(Count(kHere), 131);
    ASSERT_TRUE(store.EnsureRows());
    EXPECT_EQ(Count(kHere), TStartValues::kRowsPerPC);
    EXPECT_EQ(Find(store.Rows('D'), 3).Wert, 77);
    EXPECT_TRUE(Find(store.Rows('S'), 40).Bits[1]);
    EXPECT_EQ(Find(store.Rows('Q'), 17).Nr, 17);
    EXPECT_TRUE(store.HasStartValues());

    // A second opening adds nothing; a second PC gets its own rows and leaves these alone.
    const QStringList mine = Snapshot(kHere);
    ASSERT_TRUE(store.EnsureRows());
    EXPECT_EQ(Snapshot(kHere), mine);
    pmSQL.DataName = kOther;
    ASSERT_TRUE(store.EnsureRows());
    EXPECT_EQ(Count(kOther), TStartValues::kRowsPerPC);
    EXPECT_FALSE(store.HasStartValues());
    auto rows = store.Rows('D');
    rows[0].Wert = 9;
    ASSERT_TRUE(store.Save({rows[0]}));
    pmSQL.DataName = kHere;
    EXPECT_EQ(Snapshot(kHere), mine);
    EXPECT_EQ(Find(store.Rows('D'), 1).Wert, 0);
}

TEST_F(StartValues, ValuesStayWithinAByte)
{
    TStartValues store(*dm_);
    ASSERT_TRUE(store.EnsureRows());
    Sql("update \"Einschaltwerte\" set \"Wert\" = 300 where \"Name\" = 'Anlage' and \"Typ\" = 'D' and \"Nr\" = 1");
    Sql("update \"Einschaltwerte\" set \"Wert\" = -5 where \"Name\" = 'Anlage' and \"Typ\" = 'D' and \"Nr\" = 2");
    auto rows = store.Rows('D');
    EXPECT_EQ(Find(rows, 1).Wert, 255);
    EXPECT_EQ(Find(rows, 2).Wert, 0);

    TStartValueRow row = Find(rows, 5);
    row.Wert = 999;
    ASSERT_TRUE(store.Save({row}));
    EXPECT_EQ(dm_->Einschaltwerte.Select({{"Record", row.Record}}).first().value("Wert").toInt(), 255);

    // The room light's channels: only rows that exist are set, and their old values come back.
    bool ok = false;
    const auto before = store.SetDmxValues({{1, 10}, {2, 400}, {13, 50}}, &ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(before, (std::map<int, int>{{1, 255}, {2, 0}}));
    rows = store.Rows('D');
    EXPECT_EQ(Find(rows, 1).Wert, 10);
    EXPECT_EQ(Find(rows, 2).Wert, 255);
}

TEST_F(StartValues, TheQBusLimitFollowsTheFirstQBusModule)
{
    TStartValues store(*dm_);
    struct Case {
        const char* name;
        QList<int> ports; // rows of "LichtModuleQ" in order
        int maximum;
    };
    const Case cases[] = {
        {"no module", {}, 32},
        {"a dimmer first", {8, 16}, 255},
        {"a dimmer second", {16, 8}, 32},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Sql("delete from \"LichtModuleQ\"");
        int nummer = 1;
        for (int ports : c.ports)
            ASSERT_TRUE(dm_->LichtModuleQ.Insert({{"Name", kHere}, {"Nummer", nummer++}, {"Typ", "Dimmer"}, {"Ports", ports}}));
        EXPECT_EQ(store.QBusMaximum(), c.maximum);
    }
}

} // namespace
} // namespace kv
