#pragma once
// Export and import of archives, the automatic backups and their restore: the file work around
// this PC's three files (the connection file, the layout database and the configuration
// database).
//
// Nothing here replaces a file until everything that replaces it is complete and checked: an
// archive is read whole into a staging folder first, each new file is copied next to its target
// (name + ".kv"), each new database must open, and only then are the targets swapped; any failure
// puts the old files back. Exactly the three resolved files are ever replaced.
//
// Main thread only, while the layout is stopped; the database connections are closed while files
// are copied or replaced and opened again afterwards.

#include "storage/Archive.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace kv {

class TDM;
struct TSQLConnection;

// This PC's three files as the program resolved them at start.
struct TDatabaseFiles {
    QString Connection, Layout, Config;
};
TDatabaseFiles CurrentDatabaseFiles();

// ---- Backups ---------------------------------------------------------------------------------

// The data folder of the backups: common data folder + "Korvell/".
QString GetKVDataPath();
// Where the backups live: GetKVDataPath() + "Backup/Data/"; one subfolder per backup, named by
// its time "yyyy-MM-dd-hhmm".
QString BackupDataFolder();
inline constexpr int kMaxBackups = 100;

// With more than 100 backups in aFolder, removes the oldest so that 99 remain.
void Check100(const QString& aFolder);
// Copies the three files into a new backup folder named by aNow (one of the same minute is
// overwritten) with "Backup.log"; Check100 first. A file that cannot be copied is skipped. False
// only when the backup folder cannot be made.
bool DoDataBackup(const TDatabaseFiles& aFiles, const QDateTime& aNow, const QString& aFolder);
// The backups in aFolder, oldest first.
QStringList BackupNames(const QString& aFolder);
// "yyyy-MM-dd-hhmm" shown as "dd.MM.yyyy hh:mm".
QString BackupDisplayName(const QString& aName);

// ---- Replacing files -------------------------------------------------------------------------

struct TFileMove {
    QString From; // the new content
    QString To;   // the file it replaces (or creates)
    bool Database = false;
};

// Opens a database file on its own, to tell whether the engine can use it.
using TDatabaseCheck = std::function<bool(const QString& aFile, QString* aWhy)>;
bool CheckFirebirdFile(const QString& aFile, QString* aWhy);

// Copies each new file next to its target, checks each database, then swaps them all in; on any
// failure every target is as it was. False with the reason in aError.
bool ReplaceFiles(const QList<TFileMove>& aMoves, const TDatabaseCheck& aCheck, QString* aError);

// Which staged archive entries replace which of this PC's files: "db.ini" the connection file;
// the layout and configuration databases by the names that the archive's own connection file
// gives them (by default "KV.fdb" and "INI.fdb"), in the folders where this PC keeps them. An
// entry that becomes none of the three is listed in aUnplaced.
QList<TFileMove> PlanArchiveRestore(const TArchiveContent& aContent, const TDatabaseFiles& aCurrent,
                                    QStringList* aUnplaced = nullptr);

// ---- The service -----------------------------------------------------------------------------

enum class TArchiveImport {
    Done,      // the files are replaced: the program must start again
    NoArchive, // not an archive (or damaged): nothing changed
    Version2,  // an archive of a generation that cannot be read any more
    Failed,    // nothing changed, the databases are open again
};

class TArchiveService {
public:
    explicit TArchiveService(TDM& aDM, TDatabaseCheck aCheck = CheckFirebirdFile,
                             TDatabaseFiles aFiles = CurrentDatabaseFiles(), QString aBackupFolder = BackupDataFolder());

    // Writes aArchive with this PC's files (connections closed meanwhile, opened again after).
    bool Export(const QString& aArchive, QString* aError = nullptr);

    // Backs up, reads the archive and replaces the files. On anything but Done the files are as
    // they were; the connections are open again in every case. aSkipped lists entries that were
    // left out.
    TArchiveImport Import(const QString& aArchive, QString* aError = nullptr, QStringList* aSkipped = nullptr);

    // Puts back the files of one backup (by its folder name, one of BackupNames); the program must
    // start again.
    bool RestoreBackup(const QString& aName, QString* aError = nullptr);

    // The automatic backup at the program's end (the connections are closed by then).
    bool Backup(const QDateTime& aNow = QDateTime::currentDateTime());

    const TDatabaseFiles& Files() const { return files_; }
    const QString& BackupFolder() const { return backupFolder_; }

private:
    void CloseConnections();
    bool OpenConnections();

    TDM& dm_;
    TDatabaseCheck check_;
    TDatabaseFiles files_;
    QString backupFolder_;
};

} // namespace kv
