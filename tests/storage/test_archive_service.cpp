// Export, import and backups on a real embedded layout: an archive brings back exactly what was
// exported, a bad archive or a database the engine cannot open changes nothing and leaves the
// databases open, and at most 100 backups are kept.

#include "support/StorageTestEnvironment.h"

#include "storage/ArchiveService.h"
#include "storage/ConnectionSettings.h"
#include "storage/DataModule.h"
#include "storage/FBIniFile.h"
#include "storage/IniFile.h"
#include "storage/KorvellFolders.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>

namespace kv {
namespace {

class ArchiveService : public test::LayoutDatabaseTest {
protected:
    void SetUp() override
    {
        LayoutDatabaseTest::SetUp();
        if (HasFatalFailure())
            return;
        service_ = std::make_unique<TArchiveService>(*dm_);
    }
    void TearDown() override
    {
        service_.reset();
        LayoutDatabaseTest::TearDown();
    }

    // Every row of every layout table as text, sorted.
    QStringList Content()
    {
        QStringList rows;
        for (TSqlTable* t : {&dm_->LichtGruppen, &dm_->LichtZeiten, &dm_->LichtPunkte, &dm_->LichtEasy, &dm_->LichtDCC,
                             &dm_->LichtLabel, &dm_->LichtModule, &dm_->LichtModuleQ, &dm_->Einschaltwerte,
                             &dm_->LichtSounds, &dm_->LichtHubs, &dm_->LichtNodes, &dm_->SyncIP}) {
            for (const QSqlRecord& r : t->Select()) {
                QStringList fields{t->Name()};
                for (int i = 0; i < r.count(); ++i)
                    fields.append(r.value(i).toString());
                rows.append(fields.join('|'));
            }
        }
        rows.sort();
        return rows;
    }
    void Sql(const QString& statement)
    {
        QSqlQuery q(dm_->Database());
        ASSERT_TRUE(q.exec(statement)) << statement.toStdString();
    }
    // Every kind of object changed after the export.
    void ChangeEverything()
    {
        Sql("insert into \"LichtLabel\" (\"Name\", \"Typ\", \"Text\", \"StartX\", \"StartY\") values ('Anlage', 1, 'neu', 5, 5)");
        Sql("delete from \"LichtPunkte\" where \"Port\" = 3");
        Sql("update \"LichtGruppen\" set \"Beschreibung\" = 'Umbenannt' where \"Nummer\" = (select min(\"Nummer\") from \"LichtGruppen\")");
        Sql("delete from \"LichtModule\"");
        TFBIniFile ini(SettingsIniFile());
        ini.WriteString("Test", "Wert", "nachher");
    }
    static QString Setting()
    {
        TFBIniFile ini(SettingsIniFile());
        return ini.ReadString("Test", "Wert", "");
    }
    static QByteArray Hash(const QString& file)
    {
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
    }

    std::unique_ptr<TArchiveService> service_;
};

TEST_F(ArchiveService, AnImportBringsBackExactlyWhatWasExportedTwice)
{
    {
        TFBIniFile ini(SettingsIniFile());
        ini.WriteString("Test", "Wert", "vorher");
    }
    Sql("insert into \"SyncIP\" (\"IP\", \"Shutdown\", \"WakeOnLAN\", \"MAC\") values ('192.168.1.9', 1, 0, '')");
    const QStringList before = Content();
    const QString archive = Path("export.kvArc");
    QString error;
    ASSERT_TRUE(service_->Export(archive, &error)) << error.toStdString();
    ASSERT_TRUE(dm_->Connected()) << "the export opens the database again";

    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        ChangeEverything();
        ASSERT_NE(Content(), before);
        QStringList skipped;
        ASSERT_EQ(service_->Import(archive, &error, &skipped), TArchiveImport::Done) << error.toStdString();
        EXPECT_TRUE(skipped.isEmpty()) << skipped.join(", ").toStdString();
        // The program starts again now; here the connection is simply opened again.
        ASSERT_TRUE(dm_->Reconnect());
        EXPECT_EQ(Content(), before);
        EXPECT_EQ(Setting(), "vorher");
        TIniFile connection(service_->Files().Connection);
        EXPECT_TRUE(connection.ReadBool("Database", "Converted", false));
    }
    // Each import made a backup of what it replaced.
    EXPECT_FALSE(BackupNames(service_->BackupFolder()).isEmpty());
}

TEST_F(ArchiveService, ABadArchiveOrABadDatabaseChangesNothing)
{
    const QString good = Path("good.kvArc");
    ASSERT_TRUE(service_->Export(good));
    {
        TFBIniFile ini(SettingsIniFile());
        ini.WriteString("Test", "Wert", "vorher");
    }
    // The databases' own files change whenever they are opened; their content and the connection
    // file must not.
    const QByteArray connection = Hash(service_->Files().Connection);
    const QStringList content = Content();

    // A layout "database" the engine cannot open, in an otherwise sound archive.
    WriteFile(Path("bad/KV.fdb"), QByteArray(64 * 1024, 'x'));
    WriteFile(Path("bad/db.ini"), "[Database]\nDataName=Anlage\n");
    ASSERT_TRUE(WriteArchive(Path("bad.kvArc"), {Path("bad/db.ini"), Path("bad/KV.fdb")}, "Anlage", "pc"));
    // Not an archive at all.
    WriteFile(Path("junk.kvArc"), "junk");
    // An archive that was cut short.
    QFile whole(good);
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    WriteFile(Path("cut.kvArc"), whole.readAll().left(2000));

    struct Case {
        const char* archive;
        TArchiveImport result;
    };
    for (const Case c : {Case{"bad.kvArc", TArchiveImport::Failed}, Case{"junk.kvArc", TArchiveImport::NoArchive},
                         Case{"cut.kvArc", TArchiveImport::NoArchive}}) {
        SCOPED_TRACE(c.archive);
        QString error;
        EXPECT_EQ(service_->Import(Path(c.archive), &error), c.result);
        EXPECT_FALSE(error.isEmpty());
        EXPECT_TRUE(dm_->Connected()) << "the database is open again";
        EXPECT_EQ(Content(), content);
        EXPECT_EQ(Hash(service_->Files().Connection), connection);
        EXPECT_EQ(Setting(), "vorher");
        const QDir folder = QFileInfo(service_->Files().Layout).absoluteDir();
        EXPECT_TRUE(folder.entryList({"*.kv", "*.old", "import-*"}, QDir::Files | QDir::Dirs).isEmpty())
            << folder.entryList().join(", ").toStdString();
    }
}

TEST_F(ArchiveService, DatabasesUnderTheirOwnNamesAreRestoredUnderThem)
{
    // An archive from a PC whose layout database is "Bahnhof.fdb".
    const QString layout = service_->Files().Layout;
    dm_->CloseConnection();
    ASSERT_TRUE(QDir().mkpath(Path("other")));
    ASSERT_TRUE(QFile::copy(layout, Path("other/Bahnhof.fdb")));
    ASSERT_TRUE(dm_->Reconnect());
    WriteFile(Path("other/db.ini"), "[Database]\nDataName=Anlage\nDatabase=Bahnhof.fdb\nDataPfad=C:\\Daten\n");
    ASSERT_TRUE(WriteArchive(Path("other.kvArc"), {Path("other/db.ini"), Path("other/Bahnhof.fdb")}, "Anlage", "pc"));

    // Files whose names merely contain the database names stay as they are.
    const QDir folder = QFileInfo(layout).absoluteDir();
    WriteFile(folder.filePath("alt-kv.fdb"), "mine");
    WriteFile(folder.filePath("Bahnhof.fdb.txt"), "mine");
    WriteFile(Path("common/Quorbit/db.ini.bak"), "mine");

    QString error;
    ASSERT_EQ(service_->Import(Path("other.kvArc"), &error), TArchiveImport::Done) << error.toStdString();
    for (const QString& other : {folder.filePath("alt-kv.fdb"), folder.filePath("Bahnhof.fdb.txt"),
                                 Path("common/Quorbit/db.ini.bak")}) {
        QFile f(other);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << other.toStdString();
        EXPECT_EQ(f.readAll(), "mine") << other.toStdString();
    }
    const QString restored = QFileInfo(layout).absoluteDir().filePath("Bahnhof.fdb");
    EXPECT_TRUE(QFileInfo::exists(restored));
    // The next start finds it: the connection file names it in the folder it went to.
    TSQLConnection sql;
    ReadDatabaseFromIni(service_->Files().Connection, sql);
    EXPECT_EQ(GetDatabaseKVfdbFile(sql), restored);
    EXPECT_TRUE(dm_->Reconnect());
}

TEST_F(ArchiveService, AtMostAHundredBackupsAndOneIsRestored)
{
    const QString folder = service_->BackupFolder();
    // 101 old backups, one minute apart.
    const QDateTime first(QDate(2026, 1, 1), QTime(0, 0));
    for (int i = 0; i < 101; ++i) {
        const QString name = first.addSecs(60 * i).toString("yyyy-MM-dd-hhmm");
        WriteFile(folder + name + "/Backup.log", "[Log]\n");
    }
    const QStringList old = BackupNames(folder);
    const QDateTime now(QDate(2026, 12, 14), QTime(5, 30));
    const QStringList content = Content();
    ASSERT_TRUE(service_->Backup(now));
    ASSERT_TRUE(dm_->Reconnect());
    const QStringList names = BackupNames(folder);
    ASSERT_EQ(names.size(), 100);
    EXPECT_EQ(names.front(), old[2]) << "the two oldest went";
    EXPECT_EQ(names.back(), "2026-12-14-0530");
    EXPECT_EQ(BackupDisplayName(names.back()), "14.12.2026 05:30");
    const QDir backup(folder + names.back());
    for (const QString& file : {service_->Files().Layout, service_->Files().Config, service_->Files().Connection})
        EXPECT_TRUE(backup.exists(QFileInfo(file).fileName())) << file.toStdString();
    TIniFile log(backup.filePath("Backup.log"));
    EXPECT_EQ(log.ReadString("Log", QFileInfo(service_->Files().Layout).fileName(), ""),
              QFileInfo(service_->Files().Layout).absolutePath());

    // Restoring it brings back the layout of that moment.
    ChangeEverything();
    QString error;
    ASSERT_TRUE(service_->RestoreBackup(names.back(), &error)) << error.toStdString();
    ASSERT_TRUE(dm_->Reconnect());
    EXPECT_EQ(Content(), content);
    EXPECT_FALSE(service_->RestoreBackup("../../etc", &error)) << "only a listed backup";
}

TEST_F(ArchiveService, AVersion3ArchiveLeavesItsTablesForTheNextStartToImport)
{
    // An archive of the previous generation: its table files and its settings file.
    QByteArray stream;
    const auto entry = [&stream](const QByteArray& aName, const QByteArray& aData) {
        THeader3 h;
        h.Name = aName;
        h.Size = static_cast<std::int32_t>(aData.size());
        const auto bytes = h.Encode();
        stream.append(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
        stream.append(aData);
    };
    entry("LichtPunkte.dat", "points");
    entry("LichtPunkte.idx", "index");
    entry("Tamsel.ini", "[old]");
    entry("", "");
    // qCompress puts the length in front of the zlib stream; the archive is the stream alone.
    WriteFile(Path("old.kvArc"), qCompress(stream).mid(4));

    QString error;
    ASSERT_EQ(service_->Import(Path("old.kvArc"), &error), TArchiveImport::Done) << error.toStdString();
    const QDir import(PerUserKorvellFolder());
    EXPECT_TRUE(import.exists("LichtPunkte.dat"));
    EXPECT_TRUE(import.exists("LichtPunkte.idx"));
    EXPECT_FALSE(import.exists("Tamsel.ini")) << "the old settings file is left out";
    TIniFile connection(service_->Files().Connection);
    EXPECT_FALSE(connection.ReadBool("Database", "Converted", true)) << "the next start imports them";
    EXPECT_TRUE(dm_->Connected());
}

} // namespace
} // namespace kv
