/*
 * Backs up, exports, imports and restores this PC's three files: the connection file, the layout
 * database and the configuration database. CurrentDatabaseFiles reads the resolved paths from the
 * global pmSQL. DoDataBackup copies them into a time-named folder. ReplaceFiles swaps new content
 * in through ".kv" and ".old" siblings of each target. TArchiveService ties these together around
 * its TDM and the shared settings file: every method that touches the files closes the connections
 * first, and all but Backup open them again afterwards, whatever the result.
 */
#include "storage/ArchiveService.h"

#include "storage/ConnectionSettings.h"
#include "storage/DataModule.h"
#include "storage/FBIniFile.h"
#include "storage/FirebirdDatabase.h"
#include "storage/IniFile.h"
#include "storage/KorvellFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <algorithm>

namespace kv {

namespace {

// Both suffixes are appended to a move's To path: ".kv" holds the new content beside its target,
// and ".old" holds the previous target while the swap is under way.
const QString kTemporary = QStringLiteral(".kv");
const QString kPrevious = QStringLiteral(".old");
// The fields run from largest to smallest at fixed width, so sorting folder names by text also
// sorts them by time.
const QString kBackupTimeFormat = QStringLiteral("yyyy-MM-dd-hhmm");

// The error out-parameter is optional everywhere; a null pointer simply drops the text.
void SetError(QString* aError, const QString& aText)
{
    if (aError)
        *aError = aText;
}

// Removes a file, also one without write permission.
bool RemoveFile(const QString& aFile)
{
    // A missing file counts as removed, so callers can clear a path before copying to it without
    // checking first.
    if (!QFileInfo::exists(aFile))
        return true;
    // Write permission is added first, because a read-only file may otherwise refuse removal.
    QFile::setPermissions(aFile, QFile::permissions(aFile) | QFileDevice::WriteOwner);
    return QFile::remove(aFile);
}

// File names are compared without case.
bool SameName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

} // namespace

TDatabaseFiles CurrentDatabaseFiles()
{
    TDatabaseFiles f;
    // When no connection file was resolved, the default one is used.
    f.Connection = pmSQL.RealDBIni.isEmpty() ? DefaultDatabaseIniFile() : pmSQL.RealDBIni;
    f.Layout = pmSQL.RealDatabase;
    f.Config = pmSQL.RealIni;
    return f;
}

// ---- Backups ---------------------------------------------------------------------------------

QString GetKVDataPath() { return CommonDataFolder() + QStringLiteral("Korvell/"); }

QString BackupDataFolder() { return GetKVDataPath() + QStringLiteral("Backup/Data/"); }

QStringList BackupNames(const QString& aFolder)
{
    // Only subfolders count, and any subfolder counts, including one not named by the time format.
    QStringList names = QDir(aFolder).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    names.sort();
    return names;
}

QString BackupDisplayName(const QString& aName)
{
    // A name that does not parse as a backup time is shown unchanged.
    const QDateTime t = QDateTime::fromString(aName, kBackupTimeFormat);
    return t.isValid() ? t.toString(QStringLiteral("dd.MM.yyyy hh:mm")) : aName;
}

void Check100(const QString& aFolder)
{
    const QStringList names = BackupNames(aFolder);
    if (names.size() <= kMaxBackups)
        return;
    // Example: with 103 folders and kMaxBackups 100, indices 0 to 3 are removed (103 - 99 = 4),
    // leaving the 99 newest.
    for (qsizetype i = 0; i < names.size() - (kMaxBackups - 1); ++i)
        QDir(QDir(aFolder).filePath(names[i])).removeRecursively();
}

bool DoDataBackup(const TDatabaseFiles& aFiles, const QDateTime& aNow, const QString& aFolder)
{
    // Pruning comes first, so the folder made next brings the count back up to at most 100.
    Check100(aFolder);
    const QString folder = QDir(aFolder).filePath(aNow.toString(kBackupTimeFormat));
    // mkpath also succeeds on an existing folder, so a second backup in the same minute reuses it.
    if (!QDir().mkpath(folder))
        return false;
    TIniFile log(QDir(folder).filePath(QStringLiteral("Backup.log")));
    // Empty or missing paths are skipped, so a PC without one of the files still gets a backup of
    // the others.
    for (const QString& file : {aFiles.Layout, aFiles.Config, aFiles.Connection}) {
        if (file.isEmpty() || !QFileInfo::exists(file))
            continue;
        const QFileInfo info(file);
        const QString copy = QDir(folder).filePath(info.fileName());
        // QFile::copy does not overwrite, so a copy left by an earlier backup in the same minute
        // must go first.
        RemoveFile(copy);
        // Only successful copies are logged, under "Log", as file name to original folder; a
        // failed copy is silently left out.
        if (QFile::copy(file, copy))
            log.WriteString(QStringLiteral("Log"), info.fileName(), info.absolutePath());
    }
    // The result is true even if no file could be copied.
    log.Save();
    return true;
}

// ---- Replacing files -------------------------------------------------------------------------

bool CheckFirebirdFile(const QString& aFile, QString* aWhy)
{
    // A fixed connection name means each check opens, and closes, the same connection.
    static const QString kConnection = QStringLiteral("kvArchiveCheck");
    TFirebirdTarget target;
    target.Embedded = true;
    target.Database = aFile;
    bool ok = OpenFirebird(target, kConnection, aWhy);
    if (ok) {
        QSqlQuery q(QSqlDatabase::database(kConnection, false));
        // Opening alone is not taken as proof; the one-row system table must also be readable.
        ok = q.exec(QStringLiteral("SELECT 1 FROM RDB$DATABASE")) && q.next();
        if (!ok && aWhy)
            *aWhy = QStringLiteral("%1 cannot be read").arg(aFile);
    }
    // The connection is closed on success as well, so the checked file is not held open during the
    // swap that follows.
    CloseFirebird(kConnection);
    return ok;
}

bool ReplaceFiles(const QList<TFileMove>& aMoves, const TDatabaseCheck& aCheck, QString* aError)
{
    // Removes every temporary, including those not yet made; RemoveFile treats a missing file as
    // success.
    const auto cleanTemporaries = [&] {
        for (const TFileMove& m : aMoves)
            RemoveFile(m.To + kTemporary);
    };
    // 1. Every new file beside its target, and every new database checked.
    for (const TFileMove& m : aMoves) {
        const QString temporary = m.To + kTemporary;
        // Creates the target's folder, so both the copy and the later rename have somewhere to go.
        QDir().mkpath(QFileInfo(m.To).absolutePath());
        // A temporary left by an earlier failed run is removed first, because copy will not
        // overwrite it.
        if (!RemoveFile(temporary) || !QFile::copy(m.From, temporary)) {
            cleanTemporaries();
            SetError(aError, QStringLiteral("%1 cannot be written").arg(temporary));
            return false;
        }
        QFile::setPermissions(temporary, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        QString why;
        // Only database moves are checked, and only when a check is given; an empty function skips
        // checking.
        if (m.Database && aCheck && !aCheck(temporary, &why)) {
            cleanTemporaries();
            SetError(aError, QStringLiteral("%1 is no database Korvell can open: %2").arg(QFileInfo(m.To).fileName(), why));
            return false;
        }
    }
    // 2. The swap: each target is kept as ".old" until all are in place.
    QList<const TFileMove*> done;
    const auto rollBack = [&] {
        for (const TFileMove* m : done) {
            // A target that did not exist before has no ".old", so the file created for it is
            // simply removed.
            RemoveFile(m->To);
            if (QFileInfo::exists(m->To + kPrevious))
                QFile::rename(m->To + kPrevious, m->To);
        }
        cleanTemporaries();
    };
    for (const TFileMove& m : aMoves) {
        // A stale ".old" is removed first, because rename fails when its destination exists.
        RemoveFile(m.To + kPrevious);
        const bool had = QFileInfo::exists(m.To);
        // A target that does not exist yet is created rather than replaced, so there is nothing to
        // keep.
        if (had && !QFile::rename(m.To, m.To + kPrevious)) {
            rollBack();
            SetError(aError, QStringLiteral("%1 cannot be replaced (is it still in use?)").arg(m.To));
            return false;
        }
        // The move is recorded before its temporary is renamed, so a failed rename still restores
        // the ".old" made just above.
        done.append(&m);
        if (!QFile::rename(m.To + kTemporary, m.To)) {
            rollBack();
            SetError(aError, QStringLiteral("%1 cannot be replaced").arg(m.To));
            return false;
        }
    }
    // The old files are discarded only after every target is in place.
    for (const TFileMove& m : aMoves)
        RemoveFile(m.To + kPrevious);
    return true;
}

QList<TFileMove> PlanArchiveRestore(const TArchiveContent& aContent, const TDatabaseFiles& aCurrent,
                                    QStringList* aUnplaced)
{
    QList<TFileMove> moves;
    // The database names the restored connection file will look for.
    QString layoutName = QFileInfo(aCurrent.Layout).fileName();
    QString configName = QFileInfo(aCurrent.Config).fileName();
    const std::optional<QString> connection = aContent.Staged(QStringLiteral("db.ini"));
    if (connection) {
        TSQLConnection sql;
        // The database names come from the archive's own connection file, not from this PC's.
        ReadDatabaseFromIni(*connection, sql);
        layoutName = DataDatabaseFileName(sql);
        configName = IniDatabaseFileName(sql);
        // The connection file is not a database, so ReplaceFiles does not check it.
        moves.append({*connection, aCurrent.Connection, false});
    }
    const QDir layoutFolder = QFileInfo(aCurrent.Layout).absoluteDir();
    const QDir configFolder = QFileInfo(aCurrent.Config).absoluteDir();
    for (const TStagedFile& f : aContent.Files) {
        if (SameName(f.Name, QStringLiteral("db.ini")))
            continue;
        // The names come from the archive's connection file, so they are also checked as plain
        // names; otherwise a name could reach outside the folder.
        if (SameName(f.Name, layoutName) && ArchiveEntryNameSafe(layoutName))
            moves.append({f.Path, layoutFolder.filePath(layoutName), true});
        else if (SameName(f.Name, configName) && ArchiveEntryNameSafe(configName))
            moves.append({f.Path, configFolder.filePath(configName), true});
        else if (aUnplaced)
            aUnplaced->append(f.Name);
    }
    return moves;
}

// ---- The service -----------------------------------------------------------------------------

TArchiveService::TArchiveService(TDM& aDM, TDatabaseCheck aCheck, TDatabaseFiles aFiles, QString aBackupFolder)
    : dm_(aDM), check_(std::move(aCheck)), files_(std::move(aFiles)), backupFolder_(std::move(aBackupFolder))
{}

void TArchiveService::CloseConnections()
{
    dm_.CloseConnection();
    // The shared settings file is closed as well, so neither database is held open while files
    // change.
    TFBIniFile::CloseShared();
}

bool TArchiveService::OpenConnections()
{
    // The settings connection opens again by itself when the settings are next used.
    return dm_.Reconnect();
}

bool TArchiveService::Export(const QString& aArchive, QString* aError)
{
    CloseConnections();
    // The connections are closed during the write so the files are copied while no connection
    // holds them; the reopen result is ignored.
    const bool ok = WriteArchive(aArchive, {files_.Connection, files_.Layout, files_.Config}, pmSQL.DataName,
                                 GetHeadName(pmSQL.PCName), aError);
    OpenConnections();
    return ok;
}

TArchiveImport TArchiveService::Import(const QString& aArchive, QString* aError, QStringList* aSkipped)
{
    switch (GetArchivVersion(aArchive)) {
    case 2: return TArchiveImport::Version2;
    case 3:
    case 4: break;
    default: SetError(aError, QStringLiteral("not an archive")); return TArchiveImport::NoArchive;
    }
    // QTemporaryDir deletes the staging folder and its contents when it goes out of scope, on
    // every return path.
    QTemporaryDir staging(QFileInfo(files_.Layout).absolutePath() + QStringLiteral("/import-XXXXXX"));
    if (!staging.isValid()) {
        SetError(aError, staging.errorString());
        return TArchiveImport::Failed;
    }
    TArchiveContent content;
    // Up to here nothing was closed or changed.
    if (!ReadArchive(aArchive, staging.path(), content, aError))
        return TArchiveImport::NoArchive;
    if (aSkipped)
        *aSkipped = content.Skipped;

    CloseConnections();
    // The backup's result is ignored; a failed backup does not stop the import.
    DoDataBackup(files_, QDateTime::currentDateTime(), backupFolder_);
    bool ok = false;
    if (content.Version == 4) {
        QStringList unplaced;
        const QList<TFileMove> moves = PlanArchiveRestore(content, files_, &unplaced);
        if (aSkipped)
            for (const QString& name : unplaced)
                aSkipped->append(name + QStringLiteral(": not one of this PC's files"));
        // An archive with only a connection file is refused.
        const bool hasDatabase = std::any_of(moves.begin(), moves.end(), [](const TFileMove& m) { return m.Database; });
        if (!hasDatabase) {
            SetError(aError, QStringLiteral("the archive holds no database to restore"));
        } else {
            // The restored connection file points at the folders the databases went to, and the
            // next start does not import old table files.
            for (const TFileMove& m : moves)
                if (m.To == files_.Connection) {
                    // The staged "db.ini" is edited before the swap, so the file swapped in
                    // already points at this PC's folders.
                    TIniFile ini(m.From);
                    TSQLConnection sql;
                    ReadDatabaseFromIni(ini, sql);
                    for (const TFileMove& db : moves) {
                        if (!db.Database)
                            continue;
                        // A database whose name matches the layout name counts as the layout; any
                        // other counts as the configuration. A path is rewritten only for embedded
                        // locations.
                        const bool layout = SameName(QFileInfo(db.To).fileName(), DataDatabaseFileName(sql));
                        if (layout && sql.DataStandort == dlEmbedded)
                            ini.WriteString(QStringLiteral("Database"), QStringLiteral("DataPfad"), QFileInfo(db.To).absolutePath());
                        else if (!layout && sql.IniStandort == dlEmbedded)
                            ini.WriteString(QStringLiteral("Ini"), QStringLiteral("IniPfad"), QFileInfo(db.To).absolutePath());
                    }
                    // Converted = true stops the next start from importing old table files.
                    ini.WriteBool(QStringLiteral("Database"), QStringLiteral("Converted"), true);
                    ini.Save(nullptr, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
                }
            ok = ReplaceFiles(moves, check_, aError);
            if (ok && !content.OrgApp.isEmpty()) {
                // The archive's settings become this PC's.
                TFBIniFile::CloseShared();
                TFBIniFile ini(SettingsIniFile());
                ini.ChangeAppHead(content.OrgApp, content.OrgHead, GetHeadName(pmSQL.PCName), pmSQL.DataName);
                TFBIniFile::CloseShared();
            }
        }
    } else {
        // The previous generation's table files: into the import folder; the next start reads
        // them into the databases.
        QList<TFileMove> moves;
        for (const TStagedFile& f : content.Files)
            moves.append({f.Path, PerUserKorvellFolder() + f.Name, false});
        ok = ReplaceFiles(moves, check_, aError);
        if (ok) {
            TIniFile ini(files_.Connection);
            // Converted = false for both databases makes the next start import these table files.
            ini.WriteBool(QStringLiteral("Database"), QStringLiteral("Converted"), false);
            ini.WriteBool(QStringLiteral("Ini"), QStringLiteral("Converted"), false);
            ok = ini.Save(aError, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        }
    }
    // Open again in any case: on failure the old files, else the new ones, which the rest of the
    // close reads until the program starts again.
    OpenConnections();
    return ok ? TArchiveImport::Done : TArchiveImport::Failed;
}

bool TArchiveService::RestoreBackup(const QString& aName, QString* aError)
{
    // aName must be one of the existing backup folder names, so it cannot name a folder elsewhere.
    if (!BackupNames(backupFolder_).contains(aName)) {
        SetError(aError, QStringLiteral("no backup \"%1\"").arg(aName));
        return false;
    }
    const QDir backup(QDir(backupFolder_).filePath(aName));
    QList<TFileMove> moves;
    // The layout and configuration files are checked as databases; the connection file is not.
    for (const auto& [file, database] : {std::pair{files_.Layout, true}, {files_.Config, true}, {files_.Connection, false}}) {
        const QString copy = backup.filePath(QFileInfo(file).fileName());
        if (!file.isEmpty() && QFileInfo::exists(copy))
            moves.append({copy, file, database});
    }
    if (moves.isEmpty()) {
        SetError(aError, QStringLiteral("the backup \"%1\" holds none of this PC's files").arg(aName));
        return false;
    }
    CloseConnections();
    const bool ok = ReplaceFiles(moves, check_, aError);
    OpenConnections();
    return ok;
}

bool TArchiveService::Backup(const QDateTime& aNow)
{
    CloseConnections();
    // The connections stay closed afterwards, since this runs as the program ends.
    return DoDataBackup(files_, aNow, backupFolder_);
}

} // namespace kv
