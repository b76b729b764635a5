#pragma once
// The connection file "db.ini": where the layout and configuration databases live, how to reach
// a server, and the PC name that partitions the per-layout tables.

#include <QString>
#include <QStringList>

namespace kv {

// Where a database lives ("DataStandort", "IniStandort").
enum TDatabaseLocation : int { dlEmbedded = 0, dlServiceOnThisPC = 1, dlServerOnNetwork = 2 };

// The longest PC name the "Name" columns hold.
inline constexpr int kMaxDataNameLength = 100;

struct TSQLConnection {
    QString AppName;
    QString PCName;
    QString PCTeilen;
    int DataStandort = dlEmbedded;
    QString DataPfad;
    QString DataDatabase;
    QString DataName;
    int IniStandort = dlEmbedded;
    QString IniPfad;
    QString IniDatabase;
    QString Server;
    int Port = 3050;
    QString User;
    QString Password;
    QString Parameter;
    QString RealDatabase;
    QString RealIni;
    QString RealDBIni;
    bool ProgramData = false;
};

// The connection record of this program (main thread only).
extern TSQLConnection pmSQL;
// The connection file named with "/CONFIG:" on the command line, if any.
extern QString pmdbIniIndividuell;

// The file name of "db.ini" in the common data folder.
QString DefaultDatabaseIniFile();

// The connection file: the one named by a "/CONFIG:" argument when it exists, else "db.ini" of
// the common data folder when it exists, else empty.
QString GetDatabaseIniFile(const QStringList& arguments);

// The PC name: `pcName` when not empty, else this computer's host name.
QString GetHeadName(const QString& pcName);

class TIniFile;

// Reads the record from the file (empty name: every key takes its default).
void ReadDatabaseFromIni(const QString& fileName, TSQLConnection& sql);
void ReadDatabaseFromIni(const TIniFile& ini, TSQLConnection& sql);
// Writes the record back (empty name: "db.ini" of the common data folder). The file holds the
// database password, so only its owner may read it. Answers false when it cannot be written.
bool WriteDatabaseToIni(const QString& fileName, TSQLConnection& sql);
// The same into an ini file in memory (not saved).
void WriteDatabaseToIni(TIniFile& ini, TSQLConnection& sql);

// The layout and configuration database files (empty when not found).
QString GetDatabaseKVfdbFile(const TSQLConnection& sql);
QString GetDatabaseINIfdbFile(const TSQLConnection& sql);

// The file names with their defaults "KV.fdb" and "INI.fdb".
QString DataDatabaseFileName(const TSQLConnection& sql);
QString IniDatabaseFileName(const TSQLConnection& sql);

} // namespace kv
