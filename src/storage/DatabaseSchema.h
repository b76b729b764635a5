#pragma once
// The tables of the layout database ("KV.fdb") and of the configuration database ("INI.fdb").
// Every table and column name that reaches SQL comes from these definitions; new databases are
// created from them with every table at its final column order.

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

// Creates the "BOOLEAN" domain and every table of `tables` that does not exist yet, with its
// sequence, trigger, key and indexes. Answers false with the failing statement's error.
bool CreateMissingTables(QSqlDatabase& db, const std::vector<TTableDef>& tables, QString* error);

// What the system tables say about a column.
struct TColumnInfo {
    bool Exists = false;
    int Position = 0;      // 1-based
    int FieldType = 0;     // RDB$FIELD_TYPE: 7 SMALLINT, 8 INTEGER, 10 FLOAT, 23 BOOLEAN, 37 VARCHAR ...
    int Length = 0;        // characters, for text columns
    QString Domain;        // RDB$FIELD_SOURCE
    QString Comment;
};
TColumnInfo GetColumnInfo(QSqlDatabase& db, const QString& table, const QString& column);
bool TableExists(QSqlDatabase& db, const QString& table);
int ColumnCount(QSqlDatabase& db, const QString& table);

} // namespace kv
