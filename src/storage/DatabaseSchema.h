#pragma once
// The tables of the layout database ("KV.fdb") and of the configuration database ("INI.fdb").
// Every table and column name that reaches SQL comes from these definitions; new databases are
// created from them with every table at its final column order.

#include <QHash>
#include <QList>
#include <QSet>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <vector>

namespace kv {

struct TColumnDef {
    const char* Name;
    const char* Type; // SQL type or domain, e.g. "INTEGER", "VARCHAR(255)", "\"BOOLEAN\""
    bool NotNull = false;
};

struct TIndexDef {
    const char* Name;
    std::vector<const char*> Columns;
    bool Unique = false;
};

struct TTableDef {
    const char* Name;
    std::vector<TColumnDef> Columns;
    const char* GeneratedKey = nullptr; // column filled from a sequence when inserted without it
    const char* PrimaryKey = nullptr;
    std::vector<TIndexDef> Indexes;

    bool HasColumn(const QString& column) const;
    int ColumnPosition(const QString& column) const; // 1-based, 0 when missing
};

// Tables of the layout database, in the order the data module opens them.
const std::vector<TTableDef>& LayoutTables();
// Tables of the configuration database.
const std::vector<TTableDef>& ConfigTables();

const TTableDef& LayoutTable(const QString& name); // throws std::invalid_argument for other names
const TTableDef& ConfigTable(const QString& name);

// Quotes a name of the definitions for SQL ("Name" -> "\"Name\"").
QString Quoted(const char* name);
QString Quoted(const QString& name);

// What the system tables say about a column.
struct TColumnInfo {
    bool Exists = false;
    int Position = 0;  // 1-based
    int FieldType = 0; // RDB$FIELD_TYPE: 7 SMALLINT, 8 INTEGER, 10 FLOAT, 23 BOOLEAN, 37 VARCHAR ...
    int Length = 0;    // characters, for text columns
    QString Domain;    // RDB$FIELD_SOURCE
    QString Comment;
};

// The database's own description of its tables, columns, sequences, indexes and domains, read in
// one go. Every start checks the schema step by step; asking the engine for each step would cost
// a transaction (and with forced writes a disk write) per question.
class TSchemaCatalog {
public:
    explicit TSchemaCatalog(QString connectionName);

    // Reads the catalog again (after schema statements).
    void Reload();

    bool TableExists(const QString& table) const { return tables_.contains(table); }
    QString TableComment(const QString& table) const { return tables_.value(table); }
    int ColumnCount(const QString& table) const { return static_cast<int>(columns_.value(table).size()); }
    TColumnInfo Column(const QString& table, const QString& column) const;
    bool GeneratorExists(const QString& name) const { return generators_.contains(name); }
    bool IndexExists(const QString& name) const { return indexes_.contains(name); }
    bool DomainExists(const QString& name) const { return domains_.contains(name); }

    // Runs one statement (schema statements commit by themselves). Answers false with the
    // engine's error; with `reload` the catalog is read again when the statement worked.
    bool Exec(const QString& sql, QString* error = nullptr, bool reload = true);

    QSqlDatabase Database() const;

    // How many statements this catalog ran (a current database needs none at start).
    int StatementsRun() const { return statements_; }

private:
    struct NamedColumn {
        QString Name;
        TColumnInfo Info;
    };
    QString connection_;
    QHash<QString, QString> tables_;             // name -> comment
    QHash<QString, QList<NamedColumn>> columns_; // in position order
    QSet<QString> generators_, indexes_, domains_;
    int statements_ = 0;
};

// Creates the "BOOLEAN" domain and every table of `tables` that does not exist yet, with its
// sequence, trigger, key and indexes. Answers false with the failing statement's error.
bool CreateMissingTables(TSchemaCatalog& catalog, const std::vector<TTableDef>& tables, QString* error);

// One column's description, read on its own.
TColumnInfo GetColumnInfo(QSqlDatabase& db, const QString& table, const QString& column);

} // namespace kv
