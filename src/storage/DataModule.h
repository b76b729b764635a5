#pragma once
// TDM: the data module. It owns the one connection to the layout database and a table object
// per table. Creating it opens the database (embedded, or a server when one answers), creates
// missing tables, evolves an older schema, imports the previous generation's data once and
// writes the base records a new layout starts with.
//
// Main thread only; worker threads never touch the database.

#include "storage/DatabaseSchema.h"
#include "storage/FirebirdDatabase.h"
#include "storage/OldTableImport.h"
#include "storage/SqlTable.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <memory>

namespace kv {

// Field types of the schema steps.
enum TFieldKind : int { fkVarchar = 1, fkInteger = 3, fkBoolean = 5, fkReal = 6 };

// Writes the 40 inactive port rows of one shift-bus module of this PC, placed on the layout
// picture as a new layout places them. False when a row could not be written.
bool InsertPortRows(TSqlTable& aPoints, const QString& aHead, int aModul);

class TDM {
public:
    // The reader of the previous generation's table files (nullptr: none is available).
    explicit TDM(std::unique_ptr<IOldTableReader> reader = nullptr);
    ~TDM();
    TDM(const TDM&) = delete;
    TDM& operator=(const TDM&) = delete;

    // The whole start: resolve the files, connect, create and evolve the schema, import, write
    // the base records. Answers false (and Halt() is true) when no database could be opened.
    bool DataModuleCreate();
    bool Halt() const { return halt_; }

    // Chooses the connection (embedded, or the server when it answers) and opens it, asking the
    // user what to do when it fails.
    bool StartDatabaseForUser();

    // The schema steps of every start; harmless on a current database.
    void EvolveSchema();
    void AddField(const QString& aTable, const QString& aColumn, const QString& aComment, int aPosition, int aLength,
                  int aType);
    void ChangeField(const QString& aTable, const QString& aOldColumn, const QString& aComment, int aLength,
                     int aNewType, int aOldType, const QString& aNewColumn);
    void ChangeFieldPos(const QString& aTable, const QString& aColumn, int aPosition);

    void WriteBaseRecords();
    void WriteRealRecords();
    void WriteIniRecords();

    // The one-time import of the previous generation's files.
    bool ConvertToSQL();
    QString GetImportPath() const;
    void DeleteISAM();
    void DeleteLockFiles();
    QString GetKVdbPath() const;
    void MakeSQLBackup() {}
    void ChangeAppHead() {}

    QSqlDatabase Database() const;
    bool Connected() const;
    // Closes the connection so that the database file can be copied or replaced; Reconnect opens
    // the one the start chose again (false, with a note, when it cannot).
    void CloseConnection();
    bool Reconnect();
    // What the start noticed: failed import tables, schema steps that could not run, ...
    const QStringList& Notes() const { return notes_; }
    void Note(const QString& text) { notes_.append(text); }

    // Schema statements run since the connection was opened (none on a current database).
    int SchemaStatements() const { return catalog_ ? catalog_->StatementsRun() : 0; }

    static const QString kConnectionName;

    TSqlTable LichtGruppen;
    TSqlTable LichtZeiten;
    TSqlTable LichtPunkte;
    TSqlTable LichtEasy;
    TSqlTable LichtDCC;
    TSqlTable LichtLabel;
    TSqlTable LichtModule;
    TSqlTable LichtModuleQ;
    TSqlTable Einschaltwerte;
    TSqlTable LichtSounds;
    TSqlTable LichtDruck;
    TSqlTable LichtHubs;
    TSqlTable LichtNodes;
    TSqlTable SyncIP;
    TSqlTable LichtListe;

private:
    bool Connect(const TFirebirdTarget& target);
    TSchemaCatalog& Catalog();
    bool MigrateByCopy(const QString& table, const QString& column, int type, int length);

    std::unique_ptr<IOldTableReader> reader_;
    TFirebirdTarget target_;
    std::unique_ptr<TSchemaCatalog> catalog_;
    TImportResult lastImport_;
    QStringList notes_;
    bool halt_ = true;
};

// The data module of the running program (set while one exists).
extern TDM* DM;

} // namespace kv
