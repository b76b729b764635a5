#pragma once
// The settings object: ini-style (section, key, value) entries stored as rows of the table
// "Parameter" of the configuration database, one row per setting of this application key ("App")
// and PC ("Head"), with the previous value, the time of the last change and a history row per
// change. When the configuration database cannot be reached the entries live in a plain ini file.
//
// All objects share one connection to the configuration database ("the settings unit"). An object
// lives for one sequence of reads and writes: it reads this PC's rows once when it is created and
// writes its changes in one transaction that is committed by UpdateFile() or when it goes away.

#include "storage/IniFile.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QString>

#include <memory>
#include <optional>

namespace kv {

// The settings unit's own connection record, read from the connection file.
struct TFBIniConnection {
    QString AppName = QStringLiteral("KV");
    QString PCName;
    int IniStandort = 0;
    QString IniPfad;
    QString IniDatabase = QStringLiteral("INI.fdb");
    QString Server;
    int Port = 3050;
    QString User;
    QString Password;
    bool Enabled = true;
    bool Converted = true;
    QString Parameter;
    QString DBIniFile; // the connection file the record came from
};

// The plain settings file used when the settings table cannot be reached.
QString SettingsIniFile();

class TFBIniFile {
public:
    // Connects the shared connection when needed and reads this PC's rows; falls back to the plain
    // ini file `aIniFile` when the table cannot be reached.
    explicit TFBIniFile(const QString& aIniFile);
    // The first call reads the connection file `aDBIni`, creates the configuration database and its
    // tables when needed; every call then continues as the constructor above.
    static std::unique_ptr<TFBIniFile> CreateFirstTime(const QString& aIniFile, const QString& aDBIni);
    ~TFBIniFile();
    TFBIniFile(const TFBIniFile&) = delete;
    TFBIniFile& operator=(const TFBIniFile&) = delete;

    QString App;
    QString Head;
    bool NoSQL = false;

    QString ReadString(const QString& aGroup, const QString& aVar, const QString& aDefault) const;
    int ReadInteger(const QString& aGroup, const QString& aVar, int aDefault) const;
    // "1" is true, "0" false; any other text answers the default.
    bool ReadBool(const QString& aGroup, const QString& aVar, bool aDefault) const;
    double ReadFloat(const QString& aGroup, const QString& aVar, double aDefault) const;
    QDate ReadDate(const QString& aGroup, const QString& aVar, const QDate& aDefault) const;
    QDateTime ReadDateTime(const QString& aGroup, const QString& aVar, const QDateTime& aDefault) const;
    // A time of day as a day fraction.
    double ReadTime(const QString& aGroup, const QString& aVar, double aDefault) const;

    void WriteString(const QString& aGroup, const QString& aVar, const QString& aValue);
    void WriteInteger(const QString& aGroup, const QString& aVar, int aValue);
    void WriteBool(const QString& aGroup, const QString& aVar, bool aValue);
    void WriteFloat(const QString& aGroup, const QString& aVar, double aValue);
    void WriteDate(const QString& aGroup, const QString& aVar, const QDate& aValue);
    void WriteDateTime(const QString& aGroup, const QString& aVar, const QDateTime& aValue);
    void WriteTime(const QString& aGroup, const QString& aVar, double aDayFraction);
    // Writes only when the entry is missing; never changes an existing one.
    void InsertString(const QString& aGroup, const QString& aVar, const QString& aValue);
    bool KeyExist(const QString& aGroup, const QString& aVar) const;

    QString GetDoku(const QString& aGroup, const QString& aVar) const;
    void SetDoku(const QString& aGroup, const QString& aVar, int aContext, const QString& aText);

    // Moves every row of one application key or PC name to another.
    void ChangeAppHead(const QString& aOldApp, const QString& aOldHead, const QString& aNewHead,
                       const QString& aNewApp);

    // Writes the entries of a plain ini file into the settings.
    void ImportFromIni(const QString& aFile);

    // Commits the writes so far (or saves the plain ini file). When any of them failed, or the
    // commit does, none of them is kept, the user is told why and the answer is false.
    bool UpdateFile();

    // ---- the settings unit ------------------------------------------------------------------
    static TFBIniConnection& Connection();
    // Reads the settings unit's record from the connection file.
    static void ReadConnection(const QString& aDBIni);
    // Opens the shared connection (creating the database and its tables when needed).
    static bool CreateDB();
    // Closes the shared connection; the next object connects again. Also forgets a failed attempt.
    static void CloseShared();

private:
    struct Entry {
        QString Value;
        int Id = 0; // 0: not known yet
    };
    static QString CacheKey(const QString& aGroup, const QString& aVar);
    std::optional<QString> Lookup(const QString& aGroup, const QString& aVar) const;
    bool BeginWrite();
    void LoadRows();
    static void WriteFailed(const QString& aGroup, const QString& aVar, const QString& aError);
    static void Report(const QString& aError);

    std::unique_ptr<TIniFile> ini_;
    QHash<QString, Entry> rows_;
    bool ownsTransaction_ = false;
};

} // namespace kv
