/*
 * Reads and writes the connection record in a TSQLConnection to and from an ini file, and works
 * out from it where the two database files are. A "/CONFIG:" command-line argument is kept in
 * pmdbIniIndividuell and wins over db.ini in the common data folder. Reading forces locations and
 * the port into their valid ranges and fills the PC name from the host. Both reading and writing
 * end by passing through ResetWhenEmbedded, so after either call a record with both databases
 * embedded holds no server, no parameters and the default credentials. File lookups try the
 * configured folder, then a common folder, and answer empty when neither has the file.
 */
#include "storage/ConnectionSettings.h"

#include "storage/FirebirdDatabase.h"
#include "storage/IniFile.h"
#include "storage/KorvellFolders.h"

#include <QFileInfo>
#include <QSysInfo>

namespace kv {

TSQLConnection pmSQL;
// Set only by GetDatabaseIniFile and never cleared, so a name found by an earlier call stays in
// effect for later ones.
QString pmdbIniIndividuell;

namespace {

// With both databases embedded there is no server to log in to.
void ResetWhenEmbedded(TSQLConnection& sql)
{
    // Both locations must be embedded; while one database still sits on a server, its server,
    // parameters and credentials are kept.
    if (sql.DataStandort == dlEmbedded && sql.IniStandort == dlEmbedded) {
        sql.Server.clear();
        sql.Parameter.clear();
        sql.User = QString::fromLatin1(defDatabaseUser);
        sql.Password = QString::fromLatin1(defDatabasePassword);
    }
}

// An out-of-range value falls back to dlEmbedded, not to the nearest bound: 3 and -1 both become
// 0.
int ClampLocation(int value) { return value < dlEmbedded || value > dlServerOnNetwork ? dlEmbedded : value; }

// Tries the folder first, then the common folder, else answers empty. With folder "D:/kv" and file
// "KV.fdb" it checks "D:/kv/KV.fdb", then commonFolder + "KV.fdb". An empty folder or programData
// answers the common path without checking that the file exists.
QString ResolveFile(const QString& folder, const QString& file, bool programData, const QString& commonFolder)
{
    if (folder.isEmpty() || programData)
        return commonFolder + file;
    QString inFolder = WithTrailingSlash(folder) + file;
    if (QFileInfo::exists(inFolder))
        return inFolder;
    if (QFileInfo::exists(commonFolder + file))
        return commonFolder + file;
    return QString();
}

} // namespace

QString DefaultDatabaseIniFile() { return KorvellDataFolder() + QStringLiteral("db.ini"); }

QString GetDatabaseIniFile(const QStringList& arguments)
{
    // The match may sit anywhere inside an argument, and only the first matching argument counts.
    for (const QString& argument : arguments) {
        // Searched without changing the text: upper-casing "ß" or a ligature makes it longer and
        // would move the position of the file name.
        const qsizetype at = argument.indexOf(QLatin1String("/CONFIG:"), 0, Qt::CaseInsensitive);
        if (at >= 0) {
            // The offset 8 skips the eight characters of "/CONFIG:", and at most 255 characters
            // are taken. For "x/config:C:/a.ini", at is 1 and the name "C:/a.ini" starts at 9.
            pmdbIniIndividuell = argument.mid(at + 8, 255);
            break;
        }
    }
    if (!pmdbIniIndividuell.isEmpty() && QFileInfo::exists(pmdbIniIndividuell))
        return pmdbIniIndividuell;
    if (QFileInfo::exists(DefaultDatabaseIniFile()))
        return DefaultDatabaseIniFile();
    return QString();
}

QString GetHeadName(const QString& pcName)
{
    if (!pcName.isEmpty())
        return pcName;
    const QString host = QSysInfo::machineHostName();
    // "Korvell" is used only when the host name cannot be found.
    return host.isEmpty() ? QStringLiteral("Korvell") : host;
}

void ReadDatabaseFromIni(const QString& fileName, TSQLConnection& sql) { ReadDatabaseFromIni(TIniFile(fileName), sql); }

void ReadDatabaseFromIni(const TIniFile& ini, TSQLConnection& sql)
{
    sql.AppName = ini.ReadString(QStringLiteral("App"), QStringLiteral("AppName"), QString());
    sql.PCName = ini.ReadString(QStringLiteral("App"), QStringLiteral("PCName"), QString());
    // The default 0 is dlEmbedded, so a missing key means an embedded database.
    sql.DataStandort = ClampLocation(ini.ReadInteger(QStringLiteral("Database"), QStringLiteral("DataStandort"), 0));
    sql.DataPfad = ini.ReadString(QStringLiteral("Database"), QStringLiteral("DataPfad"), QString());
    sql.IniStandort = ClampLocation(ini.ReadInteger(QStringLiteral("Ini"), QStringLiteral("IniStandort"), 0));
    sql.IniPfad = ini.ReadString(QStringLiteral("Ini"), QStringLiteral("IniPfad"), QString());
    sql.Server = ini.ReadString(QStringLiteral("Database"), QStringLiteral("Server"), QString());
    sql.Port = ini.ReadInteger(QStringLiteral("Database"), QStringLiteral("Port"), defDatabasePort);
    // A port of 0 or 70000 becomes defDatabasePort.
    if (sql.Port <= 0 || sql.Port > 65535)
        sql.Port = defDatabasePort;
    sql.User = ini.ReadString(QStringLiteral("Database"), QStringLiteral("User"), QString::fromLatin1(defDatabaseUser));
    sql.Password = ini.ReadString(QStringLiteral("Database"), QStringLiteral("Password"),
                                  QString::fromLatin1(defDatabasePassword));
    // The name goes into a column of limited length; a longer one could not be stored at all.
    sql.DataName = ini.ReadString(QStringLiteral("Database"), QStringLiteral("DataName"), GetHeadName(sql.PCName))
                       .left(kMaxDataNameLength);
    // An empty name, whether stored in the file or read back, is replaced by the PC name, cut to
    // the same length.
    if (sql.DataName.isEmpty())
        sql.DataName = GetHeadName(sql.PCName).left(kMaxDataNameLength);
    sql.DataDatabase = ini.ReadString(QStringLiteral("Database"), QStringLiteral("Database"), QString());
    sql.IniDatabase = ini.ReadString(QStringLiteral("Ini"), QStringLiteral("Database"), QString());
    sql.Parameter = ini.ReadString(QStringLiteral("Database"), QStringLiteral("Parameter"), QString());
    sql.ProgramData = ini.ReadBool(QStringLiteral("Debug"), QStringLiteral("ProgramData"), false);
    // Runs last so that it overrides the Server, Parameter, User and Password just read.
    ResetWhenEmbedded(sql);
}

bool WriteDatabaseToIni(const QString& fileName, TSQLConnection& sql)
{
    TIniFile ini(fileName.isEmpty() ? DefaultDatabaseIniFile() : fileName);
    WriteDatabaseToIni(ini, sql);
    // The record is written in full before saving; the answer is the result of Save.
    return ini.Save(nullptr, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

void WriteDatabaseToIni(TIniFile& ini, TSQLConnection& sql)
{
    // Changes the caller's record too, not just what gets written.
    ResetWhenEmbedded(sql);
    const QString local = QStringLiteral("127.0.0.1");
    ini.WriteString(QStringLiteral("App"), QStringLiteral("AppName"), sql.AppName);
    ini.WriteString(QStringLiteral("App"), QStringLiteral("PCName"), sql.PCName);
    ini.WriteInteger(QStringLiteral("Database"), QStringLiteral("DataStandort"), sql.DataStandort);
    ini.WriteString(QStringLiteral("Database"), QStringLiteral("DataPfad"), sql.DataPfad);
    ini.WriteInteger(QStringLiteral("Ini"), QStringLiteral("IniStandort"), sql.IniStandort);
    ini.WriteString(QStringLiteral("Ini"), QStringLiteral("IniPfad"), sql.IniPfad);
    ini.WriteString(QStringLiteral("Database"), QStringLiteral("Server"),
                    sql.DataStandort == dlServiceOnThisPC ? local : sql.Server);
    ini.WriteInteger(QStringLiteral("Database"), QStringLiteral("Port"), sql.Port);
    ini.WriteString(QStringLiteral("Database"), QStringLiteral("User"), sql.User);
    ini.WriteString(QStringLiteral("Database"), QStringLiteral("Password"), sql.Password);
    ini.WriteString(QStringLiteral("Ini"), QStringLiteral("Server"),
                    sql.IniStandort == dlServiceOnThisPC ? local : sql.Server);
    ini.WriteString(QStringLiteral("Ini"), QStringLiteral("Parameter"), sql.Parameter);
    ini.WriteString(QStringLiteral("Ini"), QStringLiteral("User"), sql.User);
    ini.WriteString(QStringLiteral("Ini"), QStringLiteral("Password"), sql.Password);
    ini.WriteString(QStringLiteral("Database"), QStringLiteral("Parameter"), sql.Parameter);
    ini.WriteString(QStringLiteral("Ini"), QStringLiteral("Database"), sql.IniDatabase);
    ini.WriteString(QStringLiteral("Database"), QStringLiteral("Database"), sql.DataDatabase);
    // RealDatabase and RealIni are written here, but ReadDatabaseFromIni does not read them back.
    ini.WriteString(QStringLiteral("Database"), QStringLiteral("RealDatabase"), sql.RealDatabase);
    ini.WriteString(QStringLiteral("Ini"), QStringLiteral("RealIni"), sql.RealIni);
}

QString DataDatabaseFileName(const TSQLConnection& sql)
{
    return sql.DataDatabase.isEmpty() ? QStringLiteral("KV.fdb") : sql.DataDatabase;
}

QString IniDatabaseFileName(const TSQLConnection& sql)
{
    return sql.IniDatabase.isEmpty() ? QStringLiteral("INI.fdb") : sql.IniDatabase;
}

QString GetDatabaseKVfdbFile(const TSQLConnection& sql)
{
    // The layout file falls back to KorvellDataFolder; the configuration file at 153 falls back to
    // SharedDataFolder.
    return ResolveFile(sql.DataPfad, DataDatabaseFileName(sql), sql.ProgramData, KorvellDataFolder());
}

QString GetDatabaseINIfdbFile(const TSQLConnection& sql)
{
    return ResolveFile(sql.IniPfad, IniDatabaseFileName(sql), sql.ProgramData, SharedDataFolder());
}

} // namespace kv
