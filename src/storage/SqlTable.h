#pragma once
// A table object: reads and writes the rows of one table of the definitions. Column names are
// checked against the definition (a name that is not there is a programming error and throws);
// every value is a bound parameter.

#include "storage/DatabaseSchema.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QVariant>

#include <functional>

namespace kv {

// (column, value) pairs. In a condition a null value means "IS NULL".
using TFieldValues = QList<QPair<QString, QVariant>>;

// Begins and ends explicit transactions on a connection. A statement of the Firebird driver is
// bound to the transaction it was prepared in and cannot run once that one has ended, so every
// begin and end is counted here and the table objects drop the statements they prepared before.
// Every explicit transaction of the program goes through these.
bool BeginSqlTransaction(const QString& connectionName, QString* error = nullptr);
bool CommitSqlTransaction(const QString& connectionName, QString* error = nullptr);
void RollbackSqlTransaction(const QString& connectionName);
// Changes whenever a transaction of the connection begins or ends.
quint64 SqlTransactionEpoch(const QString& connectionName);

// One explicit transaction for a scope: rolled back unless committed.
class TSqlTransaction {
public:
    explicit TSqlTransaction(QString connectionName);
    ~TSqlTransaction();
    TSqlTransaction(const TSqlTransaction&) = delete;
    TSqlTransaction& operator=(const TSqlTransaction&) = delete;

    // False when the transaction could not begin; Error() says why.
    bool Active() const { return active_; }
    bool Commit();
    void Rollback();
    const QString& Error() const { return error_; }

private:
    QString connection_;
    QString error_;
    bool active_ = false;
};

// Runs the writes of one edit in one transaction of the connection: all of them or none. False
// when the transaction cannot begin, the work answers false or throws, or the commit fails.
bool InTransaction(const QString& connectionName, const std::function<bool()>& work);

// A column's value as an int: 0 for NULL, a value that is no number or one beyond an int.
int IntValue(const QVariant& v);
// A Boolean column: true for any non-zero value.
inline bool FlagValue(const QVariant& v) { return IntValue(v) != 0; }

class TSqlTable {
public:
    TSqlTable(QString connectionName, const TTableDef& def);

    const QString& Name() const { return name_; }
    const TTableDef& Definition() const { return *def_; }
    QSqlDatabase Database() const;

    // The rows matching all conditions, in the given column order. Throws TDatabaseError.
    QList<QSqlRecord> Select(const TFieldValues& where = {}, const QStringList& orderBy = {}) const;
    int Count(const TFieldValues& where = {}) const; // throws TDatabaseError
    bool IsEmpty(const TFieldValues& where = {}) const { return Count(where) == 0; }

    // Inserts one row. Null values are left out, so the database fills generated keys (the
    // driver would write 0 into a NOT NULL column instead of NULL). Answers false on an error.
    bool Insert(const TFieldValues& values, QString* error = nullptr);
    // Answers the number of rows changed, or -1 on an error.
    int Update(const TFieldValues& where, const TFieldValues& values, QString* error = nullptr);
    int Delete(const TFieldValues& where, QString* error = nullptr);

    // Forgets the prepared statements (before the connection closes).
    void ClearStatements() { statements_.clear(); }

private:
    QString Column(const QString& name) const; // quoted; throws std::invalid_argument when unknown
    QString Condition(const TFieldValues& where, QVariantList& binds) const;
    QSqlQuery& Prepared(const QString& sql) const; // kept: writing statements only
    QSqlQuery Fresh(const QString& sql) const;
    bool Run(QSqlQuery& q, const QVariantList& binds, QString* error) const;

    QString connection_;
    const TTableDef* def_;
    QString name_;
    mutable QHash<QString, QSqlQuery> statements_; // prepared statements by SQL text
    mutable quint64 statementsEpoch_ = 0;          // the transaction epoch they were prepared in
};

} // namespace kv
