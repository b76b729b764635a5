/*
 * Stores program settings in the Parameter table of the configuration database and falls back to a
 * plain ini file when that database cannot be used. All TFBIniFile objects share one named
 * connection and one process-wide SettingsUnit. CreateFirstTime reads the connection settings and
 * opens or creates the database once; each object then caches the rows of its own App and Head and
 * answers reads from that cache. Writes open one shared transaction on first use and record its
 * first failure. The object that opened the transaction commits or rolls it back as a whole in
 * UpdateFile, which its destructor calls, and every changed value also gets a History row.
 */
#include "storage/FBIniFile.h"

#include "storage/ConnectionSettings.h"
#include "storage/DatabaseSchema.h"
#include "storage/FirebirdDatabase.h"
#include "storage/KorvellFolders.h"
#include "storage/MessageDialog.h"
#include "storage/SqlTable.h"
#include "storage/StorageTexts.h"
#include "storage/ValueText.h"

#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>

namespace kv {

namespace {

// Every object works on this one named connection, and CreateDB and CloseShared close it by this
// name.
const QString kConnectionName = QStringLiteral("kvSettings");

// The longest history text the "History" table holds.
constexpr int kHistoryValueLength = 127;
// Passed to ProbeServer together with the server and port before each server attempt.
constexpr int kServerProbeMs = 2000;

// State shared by all objects. FirstRun lets CreateFirstTime read the settings only once.
// Connected and Failed decide whether EnsureConnected reuses the connection, refuses at once or
// tries again. TransactionOpen says a write transaction is running on the shared connection.
struct SettingsUnit {
    TFBIniConnection Record;
    bool FirstRun = true;
    bool Connected = false;
    bool Failed = false;
    bool TransactionOpen = false;
    // The first write of the open transaction that failed: the transaction is then rolled back
    // as a whole instead of committing part of a sequence.
    QString WriteError;
};

// A function-local static, created on first use and kept until the program ends, so it exists
// before any settings object.
SettingsUnit& Unit()
{
    static SettingsUnit unit;
    return unit;
}

// Only looks the connection up; opening happens in CreateDB.
QSqlDatabase SharedDatabase() { return QSqlDatabase::database(kConnectionName, false); }

// Prefers the file in IniPfad when it exists there and otherwise takes the file of that name in
// SharedDataFolder. For example, with IniPfad "D:/kv" an existing "D:/kv/INI.fdb" is used;
// otherwise SharedDataFolder() + "INI.fdb". An empty IniDatabase means INI.fdb.
TFirebirdTarget EmbeddedTarget(const TFBIniConnection& r)
{
    TFirebirdTarget target;
    target.Embedded = true;
    const QString file = r.IniDatabase.isEmpty() ? QStringLiteral("INI.fdb") : r.IniDatabase;
    const QString inFolder = r.IniPfad.isEmpty() ? QString() : WithTrailingSlash(r.IniPfad) + file;
    target.Database = !inFolder.isEmpty() && QFileInfo::exists(inFolder) ? inFolder : SharedDataFolder() + file;
    return target;
}

TFirebirdTarget ConfiguredTarget(const TFBIniConnection& r)
{
    if (r.IniStandort == dlEmbedded)
        return EmbeddedTarget(r);
    TFirebirdTarget target;
    target.Embedded = false;
    target.Server = r.IniStandort == dlServiceOnThisPC ? QStringLiteral("127.0.0.1") : r.Server;
    target.Port = r.Port;
    target.User = r.User;
    target.Password = r.Password;
    target.Parameter = r.Parameter.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    const QString file = r.IniDatabase.isEmpty() ? QStringLiteral("INI.fdb") : r.IniDatabase;
    target.Database = r.IniPfad.isEmpty() ? file : WithTrailingSlash(r.IniPfad) + file;
    return target;
}

// Table and column comments of the tables this unit creates; set only where they differ, so a
// current database is not changed at all.
void UpdateComments(TSchemaCatalog& catalog)
{
    struct Comment {
        const char* Table;
        const char* Column; // nullptr: the table's comment
        const char* Text;
    };
    static const Comment comments[] = {
        {"Doku", nullptr, "Beschreibt einzelne Parameter. Nur zur internen Nutzung soweit definiert."},
        {"Doku", "Group", "Wie [Sektion] in .Ini"},
        {"Doku", "Var", "Wie VarName in .Ini"},
        {"Doku", "ID", "Referenz"},
        {"Doku", "Text", "Freier Text beschreibt diese Option (Goup, Var)"},
        {"Doku", "ContextNr", "Help Context fuer Suche in Hilfedatei (Muss vorher angegeben worden sein)"},
        {"History", nullptr, "Historie aller Aenderungen einzelner Eintraege"},
        {"History", "ID", "Eindeutige Nummer der Aenderung"},
        {"History", "IDID", "ID des geaenderten Eintrags in Parameter"},
        {"History", "LastChange", "Zeitpunkt der Aenderung"},
        {"History", "LastValue", "Neuer Wert"},
    };
    // Compares each text with the comment the catalog read and runs COMMENT ON only when they
    // differ. Errors are ignored and the catalog is not reloaded.
    for (const Comment& c : comments) {
        const QString text = QString::fromLatin1(c.Text);
        if (c.Column) {
            if (catalog.Column(QLatin1String(c.Table), QLatin1String(c.Column)).Comment != text)
                catalog.Exec(
                    QStringLiteral("COMMENT ON COLUMN %1.%2 IS '%3'").arg(Quoted(c.Table), Quoted(c.Column), text),
                    nullptr, false);
        } else if (catalog.TableComment(QLatin1String(c.Table)) != text) {
            catalog.Exec(QStringLiteral("COMMENT ON TABLE %1 IS '%2'").arg(Quoted(c.Table), text), nullptr, false);
        }
    }
}

// Reuses an open shared connection. After a failed attempt it does not try again until CloseShared
// clears Failed, so an unreachable database costs one attempt instead of one per object.
bool EnsureConnected()
{
    SettingsUnit& unit = Unit();
    if (unit.Connected && SharedDatabase().isOpen())
        return true;
    if (unit.Failed)
        return false;
    return TFBIniFile::CreateDB();
}

} // namespace

QString SettingsIniFile() { return SettingsFolder() + QStringLiteral("Tamsel.ini"); }

TFBIniConnection& TFBIniFile::Connection() { return Unit().Record; }

// Fills the shared record from the database ini file, using the default file when aDBIni is empty.
// Keys missing from the file get the defaults shown; for example, Enabled and Converted become
// true, so no import happens unless the file says false. An AppName stored as empty text also
// becomes KV.
void TFBIniFile::ReadConnection(const QString& aDBIni)
{
    const QString file = aDBIni.isEmpty() ? DefaultDatabaseIniFile() : aDBIni;
    const TIniFile ini(file);
    TFBIniConnection& r = Unit().Record;
    r.DBIniFile = file;
    r.AppName = ini.ReadString(QStringLiteral("App"), QStringLiteral("AppName"), QStringLiteral("KV"));
    if (r.AppName.isEmpty())
        r.AppName = QStringLiteral("KV");
    r.PCName = ini.ReadString(QStringLiteral("App"), QStringLiteral("PCName"), QString());
    r.IniStandort = ini.ReadInteger(QStringLiteral("Ini"), QStringLiteral("IniStandort"), 0);
    r.IniPfad = ini.ReadString(QStringLiteral("Ini"), QStringLiteral("IniPfad"), QString());
    r.IniDatabase = ini.ReadString(QStringLiteral("Ini"), QStringLiteral("Database"), QStringLiteral("INI.fdb"));
    r.Server = ini.ReadString(QStringLiteral("Database"), QStringLiteral("Server"), QString());
    r.Port = ini.ReadInteger(QStringLiteral("Database"), QStringLiteral("Port"), defDatabasePort);
    r.User = ini.ReadString(QStringLiteral("Database"), QStringLiteral("User"), QString::fromLatin1(defDatabaseUser));
    r.Password = ini.ReadString(QStringLiteral("Database"), QStringLiteral("Password"),
                                QString::fromLatin1(defDatabasePassword));
    r.Enabled = ini.ReadBool(QStringLiteral("Ini"), QStringLiteral("Enabled"), true);
    r.Converted = ini.ReadBool(QStringLiteral("Ini"), QStringLiteral("Converted"), true);
    r.Parameter = ini.ReadString(QStringLiteral("Database"), QStringLiteral("Parameter"), QString());
}

// Closes any earlier connection and resets the state first, so it may be called again. A disabled
// settings database is marked Failed at once. Success needs the configuration tables in place,
// their comments set and forced writes ensured on the opened target.
bool TFBIniFile::CreateDB()
{
    SettingsUnit& unit = Unit();
    CloseFirebird(kConnectionName);
    unit.Connected = false;
    unit.TransactionOpen = false;
    if (!unit.Record.Enabled) {
        unit.Failed = true;
        return false;
    }
    TFirebirdTarget target = ConfiguredTarget(unit.Record);
    // Four attempts: the first uses the configured target, and any failure switches to the
    // embedded file for the rest. With an embedded configuration all four use the same file.
    for (int attempt = 0; attempt < 4; ++attempt) {
        if (target.Database.isEmpty())
            break;
        // No probe is needed for an embedded file. A server that does not answer the probe is
        // skipped without an open attempt.
        const bool reachable = target.Embedded || ProbeServer(target.Server, target.Port, kServerProbeMs);
        QString error;
        if (reachable && OpenOrCreateFirebird(target, kConnectionName, nullptr, &error)) {
            TSchemaCatalog catalog(kConnectionName);
            if (CreateMissingTables(catalog, ConfigTables(), &error)) {
                UpdateComments(catalog);
                EnsureForcedWrites(target, kConnectionName);
                unit.Connected = true;
                unit.Failed = false;
                return true;
            }
        }
        target = EmbeddedTarget(unit.Record);
    }
    // Closes whatever a partial attempt left open, for example a database that opened but whose
    // tables could not be created.
    CloseFirebird(kConnectionName);
    unit.Failed = true;
    return false;
}

// Ends the shared connection and resets FirstRun and Failed, so the next CreateFirstTime reads the
// connection settings again and connects anew.
void TFBIniFile::CloseShared()
{
    SettingsUnit& unit = Unit();
    if (unit.TransactionOpen) {
        // An object that began the transaction is still alive; its writes are not finished.
        RollbackSqlTransaction(kConnectionName);
        unit.TransactionOpen = false;
        unit.WriteError.clear();
    }
    CloseFirebird(kConnectionName);
    unit.Connected = false;
    unit.Failed = false;
    unit.FirstRun = true;
}

// Only the first call after start or after CloseShared reads the settings and connects; aDBIni is
// ignored on later calls. Each new object still reconnects through EnsureConnected when needed.
std::unique_ptr<TFBIniFile> TFBIniFile::CreateFirstTime(const QString& aIniFile, const QString& aDBIni)
{
    SettingsUnit& unit = Unit();
    if (unit.FirstRun) {
        ReadConnection(aDBIni);
        CreateDB();
        unit.FirstRun = false;
    }
    return std::make_unique<TFBIniFile>(aIniFile);
}

// Head is this PC's head name, cut to kMaxDataNameLength. The second NoSQL check is separate
// because LoadRows can set NoSQL; in that case reads and writes go to aIniFile instead. An ini
// file not yet converted is imported once, and only when the database is in use.
TFBIniFile::TFBIniFile(const QString& aIniFile)
{
    const TFBIniConnection& r = Unit().Record;
    App = r.AppName.isEmpty() ? QStringLiteral("KV") : r.AppName;
    Head = GetHeadName(r.PCName).left(kMaxDataNameLength);
    NoSQL = !EnsureConnected();
    if (!NoSQL)
        LoadRows();
    if (NoSQL) {
        ini_ = std::make_unique<TIniFile>(aIniFile);
        return;
    }
    if (!Unit().Record.Converted && QFileInfo::exists(aIniFile))
        ImportFromIni(aIniFile);
}

// Commits the shared transaction if this object opened it; in NoSQL mode it saves the ini file
// when the file changed.
TFBIniFile::~TFBIniFile() { UpdateFile(); }

// Rows come ordered by ID, and QHash::insert replaces an existing key. For example, rows with IDs
// 12 and 40 for one setting leave the value of row 40 in the cache. A database error sets NoSQL.
void TFBIniFile::LoadRows()
{
    TSqlTable parameter(kConnectionName, ConfigTable(QStringLiteral("Parameter")));
    try {
        // An older database may hold one setting twice; the row written last counts.
        const auto rows =
            parameter.Select({{QStringLiteral("App"), App}, {QStringLiteral("Head"), Head}}, {QStringLiteral("ID")});
        for (const QSqlRecord& row : rows)
            rows_.insert(
                CacheKey(row.value(QStringLiteral("Group")).toString(), row.value(QStringLiteral("Var")).toString()),
                Entry{row.value(QStringLiteral("Value")).toString(), row.value(QStringLiteral("ID")).toInt()});
    } catch (const TDatabaseError&) {
        NoSQL = true;
    }
}

// Joins group and var with a separator character, so ("ab","c") and ("a","bc") give different keys
// as long as neither part contains that character.
QString TFBIniFile::CacheKey(const QString& aGroup, const QString& aVar) { return aGroup + QChar(0x1F) + aVar; }

// nullopt means the setting is absent, which makes the Read methods return their default and
// KeyExist answer false. A stored empty value counts as present.
std::optional<QString> TFBIniFile::Lookup(const QString& aGroup, const QString& aVar) const
{
    if (NoSQL) {
        if (!ini_->ValueExists(aGroup, aVar))
            return std::nullopt;
        return ini_->ReadString(aGroup, aVar, QString());
    }
    auto it = rows_.find(CacheKey(aGroup, aVar));
    if (it == rows_.end())
        return std::nullopt;
    return it->Value;
}

QString TFBIniFile::ReadString(const QString& aGroup, const QString& aVar, const QString& aDefault) const
{
    return Lookup(aGroup, aVar).value_or(aDefault);
}

// A missing value and text that ParseIntegerText rejects both give aDefault.
int TFBIniFile::ReadInteger(const QString& aGroup, const QString& aVar, int aDefault) const
{
    const auto text = Lookup(aGroup, aVar);
    bool ok = false;
    const int value = text ? ParseIntegerText(*text, &ok) : 0;
    return ok ? value : aDefault;
}

// Only the exact texts 1 and 0 count, after trimming. Other texts such as "true" give aDefault;
// these are the same two texts that WriteBool writes.
bool TFBIniFile::ReadBool(const QString& aGroup, const QString& aVar, bool aDefault) const
{
    const auto text = Lookup(aGroup, aVar);
    if (!text)
        return aDefault;
    const QString t = text->trimmed();
    if (t == QLatin1String("1"))
        return true;
    if (t == QLatin1String("0"))
        return false;
    return aDefault;
}

double TFBIniFile::ReadFloat(const QString& aGroup, const QString& aVar, double aDefault) const
{
    const auto text = Lookup(aGroup, aVar);
    bool ok = false;
    const double value = text ? ParseFloatText(*text, &ok) : 0.0;
    return ok ? value : aDefault;
}

QDate TFBIniFile::ReadDate(const QString& aGroup, const QString& aVar, const QDate& aDefault) const
{
    const auto text = Lookup(aGroup, aVar);
    bool ok = false;
    const QDate value = text ? ParseDateText(*text, &ok) : QDate();
    return ok ? value : aDefault;
}

QDateTime TFBIniFile::ReadDateTime(const QString& aGroup, const QString& aVar, const QDateTime& aDefault) const
{
    const auto text = Lookup(aGroup, aVar);
    bool ok = false;
    const QDateTime value = text ? ParseDateTimeText(*text, &ok) : QDateTime();
    return ok ? value : aDefault;
}

// The value is a fraction of a day, the same form that WriteTime takes.
double TFBIniFile::ReadTime(const QString& aGroup, const QString& aVar, double aDefault) const
{
    const auto text = Lookup(aGroup, aVar);
    bool ok = false;
    const double value = text ? ParseTimeText(*text, &ok) : 0.0;
    return ok ? value : aDefault;
}

bool TFBIniFile::KeyExist(const QString& aGroup, const QString& aVar) const { return Lookup(aGroup, aVar).has_value(); }

// The first write after a commit opens the shared transaction and makes this object its owner.
// Later writes from any object join that transaction, and only the owner's UpdateFile ends it. If
// the transaction cannot begin, the error is shown and the write is dropped.
bool TFBIniFile::BeginWrite()
{
    SettingsUnit& unit = Unit();
    if (unit.TransactionOpen)
        return true;
    QString error;
    if (!BeginSqlTransaction(kConnectionName, &error)) {
        Report(error);
        return false;
    }
    unit.TransactionOpen = true;
    unit.WriteError.clear();
    ownsTransaction_ = true;
    return true;
}

// Keeps only the first failure of the transaction, in the form "[Group] Var: error". Later
// failures are dropped, and UpdateFile then rolls back instead of committing.
void TFBIniFile::WriteFailed(const QString& aGroup, const QString& aVar, const QString& aError)
{
    SettingsUnit& unit = Unit();
    if (unit.WriteError.isEmpty())
        unit.WriteError = QStringLiteral("[%1] %2: %3").arg(aGroup, aVar, aError);
}

void TFBIniFile::Report(const QString& aError)
{
    KVMessageDlg(strSettingsSaveFailed() + aError, TMsgDlgType::mtError, mbOK, mbOK);
}

// Inserts a row for a setting missing from the cache and otherwise updates every stored row of the
// setting. Errors only reach WriteFailed; the caller learns of them when UpdateFile reports them.
void TFBIniFile::WriteString(const QString& aGroup, const QString& aVar, const QString& aValue)
{
    if (NoSQL) {
        ini_->WriteString(aGroup, aVar, aValue);
        return;
    }
    if (!BeginWrite())
        return;
    const QDateTime now = QDateTime::currentDateTime();
    TSqlTable parameter(kConnectionName, ConfigTable(QStringLiteral("Parameter")));
    const TFieldValues key{{QStringLiteral("App"), App},
                           {QStringLiteral("Head"), Head},
                           {QStringLiteral("Group"), aGroup},
                           {QStringLiteral("Var"), aVar}};
    auto it = rows_.find(CacheKey(aGroup, aVar));
    if (it == rows_.end()) {
        TFieldValues values = key;
        values.append({QStringLiteral("Value"), aValue});
        values.append({QStringLiteral("LastChange"), now});
        QString error;
        // The new row's ID comes from the trigger and is not read back. 0 marks it as unknown
        // until the first change looks it up.
        if (parameter.Insert(values, &error))
            rows_.insert(CacheKey(aGroup, aVar), Entry{aValue, 0});
        else
            WriteFailed(aGroup, aVar, error);
        return;
    }
    // Equal text leads to no update and no History row.
    if (it->Value == aValue)
        return;
    // Every row of the setting is changed, also rows an older version left doubled.
    QString error;
    const int changed = parameter.Update(key,
                                         {{QStringLiteral("LastValue"), it->Value},
                                          {QStringLiteral("LastChange"), now},
                                          {QStringLiteral("Value"), aValue}},
                                         &error);
    // A negative count is an error. 0 means no row matched, for example when the row was removed
    // after the cache was loaded; the cache and History then stay unchanged.
    if (changed < 0)
        WriteFailed(aGroup, aVar, error);
    if (changed <= 0)
        return;
    it->Value = aValue;
    // Looks up the ID after the first change of a row this object inserted, taking the highest ID
    // to match LoadRows. A failed lookup leaves 0, which the History row then records as IDID.
    if (it->Id == 0) {
        try {
            const auto rows = parameter.Select(key, {QStringLiteral("ID")});
            if (!rows.isEmpty())
                it->Id = rows.last().value(QStringLiteral("ID")).toInt();
        } catch (const TDatabaseError&) {
        }
    }
    // History keeps the new value cut to 127 characters, the length of its LastValue column; the
    // full value is only in Parameter.
    TSqlTable history(kConnectionName, ConfigTable(QStringLiteral("History")));
    if (!history.Insert({{QStringLiteral("IDID"), it->Id},
                         {QStringLiteral("LastChange"), now},
                         {QStringLiteral("LastValue"), aValue.left(kHistoryValueLength)}},
                        &error))
        WriteFailed(aGroup, aVar, error);
}

void TFBIniFile::WriteInteger(const QString& aGroup, const QString& aVar, int aValue)
{
    WriteString(aGroup, aVar, QString::number(aValue));
}

void TFBIniFile::WriteBool(const QString& aGroup, const QString& aVar, bool aValue)
{
    WriteString(aGroup, aVar, aValue ? QStringLiteral("1") : QStringLiteral("0"));
}

void TFBIniFile::WriteFloat(const QString& aGroup, const QString& aVar, double aValue)
{
    WriteString(aGroup, aVar, FormatFloatText(aValue));
}

void TFBIniFile::WriteDate(const QString& aGroup, const QString& aVar, const QDate& aValue)
{
    WriteString(aGroup, aVar, FormatDateText(aValue));
}

void TFBIniFile::WriteDateTime(const QString& aGroup, const QString& aVar, const QDateTime& aValue)
{
    WriteString(aGroup, aVar, FormatDateTimeText(aValue));
}

void TFBIniFile::WriteTime(const QString& aGroup, const QString& aVar, double aDayFraction)
{
    WriteString(aGroup, aVar, FormatTimeText(aDayFraction));
}

// Writes only when the setting is absent, so an existing value is kept, even an empty one.
void TFBIniFile::InsertString(const QString& aGroup, const QString& aVar, const QString& aValue)
{
    if (!KeyExist(aGroup, aVar))
        WriteString(aGroup, aVar, aValue);
}

// A missing or doubled documentation row gives empty text. The BLOB may come back as bytes, which
// are read as UTF-8, the form SetDoku stores.
QString TFBIniFile::GetDoku(const QString& aGroup, const QString& aVar) const
{
    if (NoSQL)
        return QString();
    TSqlTable doku(kConnectionName, ConfigTable(QStringLiteral("Doku")));
    try {
        const auto rows = doku.Select({{QStringLiteral("Group"), aGroup}, {QStringLiteral("Var"), aVar}});
        if (rows.size() != 1)
            return QString();
        const QVariant text = rows.first().value(QStringLiteral("Text"));
        return text.typeId() == QMetaType::QByteArray ? QString::fromUtf8(text.toByteArray()) : text.toString();
    } catch (const TDatabaseError&) {
        return QString();
    }
}

// Updates the text and context of the setting and inserts a row only when the update matched none.
// An update error goes to WriteFailed without an insert attempt.
void TFBIniFile::SetDoku(const QString& aGroup, const QString& aVar, int aContext, const QString& aText)
{
    if (NoSQL || !BeginWrite())
        return;
    TSqlTable doku(kConnectionName, ConfigTable(QStringLiteral("Doku")));
    const TFieldValues key{{QStringLiteral("Group"), aGroup}, {QStringLiteral("Var"), aVar}};
    const QByteArray text = aText.toUtf8();
    QString error;
    const int changed =
        doku.Update(key, {{QStringLiteral("Text"), text}, {QStringLiteral("ContextNr"), aContext}}, &error);
    if (changed > 0)
        return;
    TFieldValues values = key;
    values.append({QStringLiteral("Text"), text});
    values.append({QStringLiteral("ContextNr"), aContext});
    if (changed < 0 || !doku.Insert(values, &error))
        WriteFailed(aGroup, aVar, error);
}

// Renames App and Head across the whole Parameter table, not only in this object's rows. For
// example, moving Head "PC1" to "PC2" renames PC1's rows of every App. Afterwards this object
// adopts the new names if it used the old ones, then reloads its cache inside the still-open
// transaction.
void TFBIniFile::ChangeAppHead(const QString& aOldApp, const QString& aOldHead, const QString& aNewHead,
                               const QString& aNewApp)
{
    if (NoSQL || (aOldApp == aNewApp && aOldHead == aNewHead))
        return;
    TSqlTable parameter(kConnectionName, ConfigTable(QStringLiteral("Parameter")));
    try {
        // An empty table leaves nothing to rename, and a failing check also stops the method.
        if (parameter.IsEmpty())
            return;
    } catch (const TDatabaseError&) {
        return;
    }
    if (!BeginWrite())
        return;
    QString error;
    if (aOldApp != aNewApp &&
        parameter.Update({{QStringLiteral("App"), aOldApp}}, {{QStringLiteral("App"), aNewApp}}, &error) < 0)
        WriteFailed(QStringLiteral("App"), aNewApp, error);
    if (aOldHead != aNewHead &&
        parameter.Update({{QStringLiteral("Head"), aOldHead}}, {{QStringLiteral("Head"), aNewHead}}, &error) < 0)
        WriteFailed(QStringLiteral("Head"), aNewHead, error);
    if (App == aOldApp)
        App = aNewApp;
    if (Head == aOldHead)
        Head = aNewHead;
    rows_.clear();
    LoadRows();
}

// Copies every entry of the old ini file through WriteString, each value cut to 255 characters.
// When another object already holds the transaction, the commit is left to that object and the
// file is marked as converted at once. The database ini file is saved readable and writable by its
// owner only.
void TFBIniFile::ImportFromIni(const QString& aFile)
{
    const TIniFile source(aFile);
    const bool ownTransaction = !Unit().TransactionOpen;
    for (const QString& section : source.Sections())
        for (const auto& [key, value] : source.Entries(section))
            WriteString(section, key, value.left(255));
    // The file counts as taken over only once its entries are stored: else the next start tries again.
    if (ownTransaction && !UpdateFile())
        return;
    TFBIniConnection& r = Unit().Record;
    r.Converted = true;
    TIniFile dbIni(r.DBIniFile.isEmpty() ? DefaultDatabaseIniFile() : r.DBIniFile);
    dbIni.WriteBool(QStringLiteral("Ini"), QStringLiteral("Converted"), true);
    dbIni.Save(nullptr, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

// In NoSQL mode it saves the ini file if it changed. Otherwise only the transaction owner acts: it
// commits unless a write failed, and on a recorded failure or a failed commit it rolls back,
// reloads its cache and shows the error. Non-owners return true at once.
bool TFBIniFile::UpdateFile()
{
    if (NoSQL) {
        QString error;
        if (ini_ && ini_->Modified() && !ini_->Save(&error)) {
            Report(QStringLiteral("%1: %2").arg(ini_->FileName(), error));
            return false;
        }
        return true;
    }
    if (!ownsTransaction_)
        return true;
    SettingsUnit& unit = Unit();
    // Ownership and the open flag are cleared before the commit, so no transaction is marked open
    // whatever the commit's outcome.
    ownsTransaction_ = false;
    unit.TransactionOpen = false;
    QString error = unit.WriteError;
    unit.WriteError.clear();
    if (error.isEmpty() && CommitSqlTransaction(kConnectionName, &error))
        return true;
    RollbackSqlTransaction(kConnectionName);
    // What this object remembers must match what is stored again.
    rows_.clear();
    LoadRows();
    Report(error);
    return false;
}

} // namespace kv
