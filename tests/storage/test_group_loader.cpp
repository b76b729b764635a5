// The group loader against a real embedded Firebird database file: the two tables with the
// columns the layout database gives them, the default groups a new database starts with, and
// rows with NULLs and values the clock must refuse.

#include "storage/SwitchingGroupLoader.h"

#include "engine/ClockDoubles.h"
#include "support/FirebirdLock.h"
#include "support/QtApp.h"

#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTime>

#include <gtest/gtest.h>

using namespace kv;
using namespace kv::test;

namespace {

// Each test gets a fresh Firebird file in its own temporary directory, created by isql-fb and then
// opened under a named QSqlDatabase connection. TearDown removes that connection so that the next
// test can add it again under the same name.
class GroupLoader : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path;
    QString connection = QStringLiteral("gruppen-test");

    void SetUp() override
    {
        QtApp();
        ASSERT_TRUE(dir.isValid());
        UsePrivateFirebirdLock();

        path = dir.filePath(QStringLiteral("KV.fdb"));
        // A missing isql-fb skips the test instead of failing it; GTEST_SKIP in SetUp keeps the
        // test body from running.
        const QString isql = QStandardPaths::findExecutable(QStringLiteral("isql-fb"));
        if (isql.isEmpty())
            GTEST_SKIP() << "isql-fb (firebird3.0-utils) is needed to create the test database";
        QProcess p;
        // The CREATE DATABASE statement goes in on stdin, and closing the write channel ends the
        // input so that isql exits within the 60 s wait.
        p.start(isql, {QStringLiteral("-q")});
        ASSERT_TRUE(p.waitForStarted());
        p.write(QStringLiteral("CREATE DATABASE '%1' USER 'SYSDBA' DEFAULT CHARACTER SET UTF8;\n").arg(path).toUtf8());
        p.closeWriteChannel();
        ASSERT_TRUE(p.waitForFinished(60000));
        ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();

        // ISC_DPB_LC_CTYPE=UTF8 makes non-ASCII text such as "Kirmes Süd" arrive unchanged in the
        // UTF8 database.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), connection);
        db.setDatabaseName(path);
        db.setUserName(QStringLiteral("SYSDBA"));
        db.setConnectOptions(QStringLiteral("ISC_DPB_LC_CTYPE=UTF8"));
        ASSERT_TRUE(db.open()) << db.lastError().text().toStdString();
        // "Manuell" uses this domain, so it can only hold NULL, 0 or 1.
        Exec("CREATE DOMAIN \"BOOLEAN\" AS SMALLINT CHECK (VALUE IS NULL OR VALUE IN (0, 1))");
        Exec("CREATE TABLE \"LichtGruppen\" (\"Nummer\" INTEGER NOT NULL PRIMARY KEY, \"Beschreibung\" VARCHAR(100), "
             "\"InModul\" INTEGER, \"InPort\" INTEGER, \"Wetter\" INTEGER, \"Zeiten\" VARCHAR(1000), "
             "\"LedModul\" INTEGER, \"LedRot\" INTEGER, \"LedGruen\" INTEGER, \"LedBlau\" INTEGER, "
             "\"Laufzeit\" INTEGER, \"Pause\" INTEGER, \"Manuell\" \"BOOLEAN\")");
        // "Referenz" has no foreign key, so a time can name a group number that has no row, such
        // as 0 in the default data.
        Exec("CREATE TABLE \"LichtZeiten\" (\"Referenz\" INTEGER, \"Ein\" TIME, \"Aus\" TIME)");
    }

    void TearDown() override
    {
        {
            QSqlDatabase db = QSqlDatabase::database(connection, false);
            if (db.isOpen())
                db.close();
        }
        QSqlDatabase::removeDatabase(connection);
    }

    // The false argument returns the connection without trying to open it.
    QSqlDatabase Db() { return QSqlDatabase::database(connection, false); }

    void Exec(const char* sql)
    {
        QSqlQuery q(Db());
        ASSERT_TRUE(q.exec(QString::fromUtf8(sql))) << sql << ": " << q.lastError().text().toStdString();
    }

    // Inserts a group row; a QVariant() stands for NULL.
    void InsertGroup(QVariantList values)
    {
        QSqlQuery q(Db());
        ASSERT_TRUE(q.prepare(QStringLiteral(
            "insert into \"LichtGruppen\" (\"Nummer\", \"Beschreibung\", \"InModul\", \"InPort\", \"Wetter\", "
            "\"LedModul\", \"LedRot\", \"LedGruen\", \"Laufzeit\", \"Pause\", \"Manuell\") values (?, ?, ?, ?, ?, ?, "
            "?, ?, ?, ?, ?)")));
        // Short lists are padded with NULLs up to the 11 bound columns. "Zeiten" and "LedBlau" are
        // not in the column list and stay NULL.
        while (values.size() < 11)
            values.append(QVariant());
        for (int i = 0; i < values.size(); ++i)
            q.bindValue(i, values[i]);
        ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
    }

    // A QVariant of type QTime with no value binds a typed NULL for "Ein" or "Aus".
    void InsertTime(int reference, const QVariant& ein, const QVariant& aus)
    {
        QSqlQuery q(Db());
        ASSERT_TRUE(
            q.prepare(QStringLiteral("insert into \"LichtZeiten\" (\"Referenz\", \"Ein\", \"Aus\") values (?, ?, ?)")));
        q.bindValue(0, reference);
        q.bindValue(1, ein);
        q.bindValue(2, aus);
        ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
    }
};

QTime T(int h, int m) { return QTime(h, m); }

} // namespace

TEST_F(GroupLoader, ReadsTheDefaultGroupsOfANewDatabase)
{
    // The rows a new layout database starts with ("InModul" NULL, "InPort" 0, "LedModul" 0).
    const struct {
        int Nummer;
        const char* Name;
        int Wetter;
    } defaultGroups[] = {
        {1, "<Manuell>", 0},           {2, "<Immer>", 0},          {3, "Morgens", 0},    {4, "Abends", 0},
        {5, "Strassenbeleuchtung", 0}, {6, "Bahnhofsvorplatz", 0}, {7, "Beutelgasse", 2}};
    for (const auto& g : defaultGroups)
        InsertGroup({g.Nummer, QString::fromUtf8(g.Name), QVariant(), 0, g.Wetter, 0});
    // Each entry is the reference, then the hour and minute of "Ein", then of "Aus". Group 3 gets
    // six windows, group 7 one from 20:00 to 01:00 across midnight, and reference 0 belongs to no
    // group.
    const struct {
        int Ref, E1, E2, A1, A2;
    } zeiten[] = {{0, 10, 0, 23, 0}, {3, 0, 1, 0, 11},   {3, 7, 0, 8, 45},  {3, 8, 0, 9, 20},
                  {3, 11, 0, 12, 0}, {3, 13, 0, 13, 30}, {3, 17, 0, 18, 0}, {4, 19, 0, 22, 0},
                  {5, 6, 0, 8, 30},  {5, 18, 0, 23, 0},  {6, 17, 0, 22, 0}, {7, 20, 0, 1, 0}};
    for (const auto& z : zeiten)
        InsertTime(z.Ref, T(z.E1, z.E2), T(z.A1, z.A2));

    QSqlDatabase db = Db();
    std::vector<TGroupRow> rows;
    QString error;
    ASSERT_TRUE(LoadGroupRows(db, rows, &error)) << error.toStdString();
    // The time row with reference 0 adds no row of its own: there are still seven groups, with
    // rows[2] being group 3.
    ASSERT_EQ(rows.size(), 7u);
    EXPECT_EQ(rows[2].Beschreibung, "Morgens");
    EXPECT_EQ(rows[2].Zeiten.size(), 6u);
    EXPECT_EQ(rows[2].InModul, 0); // NULL
    EXPECT_EQ(rows[6].Wetter, 2);
    ASSERT_EQ(rows[6].Zeiten.size(), 1u);
    EXPECT_EQ(rows[6].Zeiten[0].Ein, ModelMs(20, 0));
    EXPECT_EQ(rows[6].Zeiten[0].Aus, ModelMs(1, 0));
    EXPECT_FALSE(rows[6].Manuell); // NULL

    // The clock builds groups 3..7 from them.
    TSwitchingGroups groups;
    groups.LoadZeiten(rows, nullptr);
    EXPECT_EQ(groups.Count(), 5u);
    // At 23:30, group 7 (20:00 to 01:00 across midnight) is on and group 4 (19:00 to 22:00) is
    // off.
    groups.CalculateZeiten(ModelMs(23, 30), {});
    EXPECT_EQ(groups.GetSchaltgruppeAktiv(7).Aktiv, lsEin);
    EXPECT_EQ(groups.GetSchaltgruppeAktiv(4).Aktiv, lsAus);
}

TEST_F(GroupLoader, PassesOddValuesOnForTheClockToRefuse)
{
    ClockSettingsGuard guard;
    // Group 9 has input module 1, port 2, Wetter NULL, LED module 3, red 7, green 8, run time 30,
    // pause 60, and Manuell 0.
    InsertGroup({9, QStringLiteral("Kirmes Süd"), 1, 2, QVariant(), 3, 7, 8, 30, 60, 0});
    InsertGroup({10, QStringLiteral("App"), 0, 0, 0, 0, 0, 0, 0, 0, 1});
    // Group 11 has no input and no description, LED module 25 and a negative run time.
    InsertGroup({11, QVariant(), QVariant(), QVariant(), QVariant(), 25, 1, 2, -4, QVariant(), QVariant()});
    InsertTime(9, T(18, 0), QVariant(QMetaType(QMetaType::QTime)));
    InsertTime(9, T(18, 0), T(19, 0));
    InsertTime(11, QVariant(QMetaType(QMetaType::QTime)), T(1, 0));

    QSqlDatabase db = Db();
    std::vector<TGroupRow> rows;
    ASSERT_TRUE(LoadGroupRows(db, rows));
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].Beschreibung, "Kirmes Süd");
    EXPECT_EQ(rows[0].LedRot, 7);
    EXPECT_EQ(rows[0].Laufzeit, 30);
    ASSERT_EQ(rows[0].Zeiten.size(), 2u);
    // A NULL "Aus" reads as -1; the loader keeps both times and leaves it to the clock to drop the
    // one with the NULL.
    EXPECT_EQ(rows[0].Zeiten[0].Aus, -1); // NULL
    EXPECT_TRUE(rows[1].Manuell);
    EXPECT_EQ(rows[2].Beschreibung, "");
    EXPECT_EQ(rows[2].Laufzeit, -4);

    // Every module from 1 to 20 counts 40 outputs, so the indicator numbers below follow from 40
    // per module.
    for (int m = 1; m <= 20; ++m)
        pmModule[static_cast<std::size_t>(m)] = 40;
    TSwitchingGroups groups;
    groups.LoadZeiten(rows, nullptr);
    ASSERT_EQ(groups.Count(), 2u); // the app group stays outside the clock
    EXPECT_EQ(groups.GetSchaltgruppe(9)->Zeiten.size(), 1u);
    // With 40 outputs per module, 87 equals 2 × 40 + 7 for module 3, output 7.
    EXPECT_EQ(groups.GetSchaltgruppe(9)->LedRot, 87u);
    EXPECT_TRUE(groups.GetSchaltgruppe(9)->IsPushButtonGroup());
    // Group 11's only time had a NULL "Ein", so the clock keeps none.
    EXPECT_TRUE(groups.GetSchaltgruppe(11)->Zeiten.empty());
    EXPECT_EQ(groups.GetSchaltgruppe(11)->LedRot, 0u); // no input: no indicators
}

TEST_F(GroupLoader, MissingTableIsReported)
{
    // With "LichtZeiten" gone, the load has to fail and fill in the error text, even though the
    // group table still has a row.
    Exec("DROP TABLE \"LichtZeiten\"");
    InsertGroup({3, QStringLiteral("Morgens")});
    QSqlDatabase db = Db();
    std::vector<TGroupRow> rows;
    QString error;
    EXPECT_FALSE(LoadGroupRows(db, rows, &error));
    EXPECT_FALSE(error.isEmpty());
}
