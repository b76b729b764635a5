/*
 * Builds and runs parameterised SQL for one table definition on a named Qt connection, and wraps
 * explicit transactions. Each begin, commit or rollback raises a per-connection epoch held in a
 * function-local static hash. TSqlTable::Prepared compares that epoch with the one its cached
 * statements were prepared under and empties the cache on a change, so writing statements are
 * reused only within one transaction. Reading statements go through Fresh and are never cached.
 * Column names pass through Column, which throws for names the definition lacks, and every value
 * becomes a positional bind in the order the placeholders were written.
 */
#include "storage/SqlTable.h"

#include "storage/FirebirdDatabase.h"

#include <QSqlError>

#include <climits>
#include <stdexcept>

namespace kv {

namespace {

// Main thread only, as every database access.
QHash<QString, quint64>& Epochs()
{
    static QHash<QString, quint64> epochs;
    return epochs;
}

} // namespace

// A connection never seen answers 0, the same as the starting statementsEpoch_ of a new table
// object.
quint64 SqlTransactionEpoch(const QString& connectionName) { return Epochs().value(connectionName); }

bool BeginSqlTransaction(const QString& connectionName, QString* error)
{
    // Counted before the attempt, so even a failed begin invalidates the statements cached so far.
    ++Epochs()[connectionName];
    // The false argument means the connection is not opened here; it must already be open.
    QSqlDatabase db = QSqlDatabase::database(connectionName, false);
    if (db.transaction())
        return true;
    if (error)
        *error = db.lastError().text();
    return false;
}

bool CommitSqlTransaction(const QString& connectionName, QString* error)
{
    ++Epochs()[connectionName];
    QSqlDatabase db = QSqlDatabase::database(connectionName, false);
    if (db.commit())
        return true;
    if (error)
        *error = db.lastError().text();
    return false;
}

void RollbackSqlTransaction(const QString& connectionName)
{
    ++Epochs()[connectionName];
    QSqlDatabase::database(connectionName, false).rollback();
}

TSqlTransaction::TSqlTransaction(QString connectionName) : connection_(std::move(connectionName))
{
    // Active() reflects this result; on failure error_ holds the driver's text.
    active_ = BeginSqlTransaction(connection_, &error_);
}

// Does nothing after a successful Commit or a failed begin, because both leave active_ false.
TSqlTransaction::~TSqlTransaction() { Rollback(); }

bool TSqlTransaction::Commit()
{
    if (!active_)
        return false;
    // Cleared before committing, so a failed commit is not followed by a rollback from the
    // destructor, and a second Commit answers false.
    active_ = false;
    return CommitSqlTransaction(connection_, &error_);
}

void TSqlTransaction::Rollback()
{
    if (!active_)
        return;
    active_ = false;
    RollbackSqlTransaction(connection_);
}

TSqlTable::TSqlTable(QString connectionName, const TTableDef& def)
    : connection_(std::move(connectionName)), def_(&def), name_(QString::fromLatin1(def.Name))
{}

QSqlDatabase TSqlTable::Database() const { return QSqlDatabase::database(connection_, false); }

QString TSqlTable::Column(const QString& name) const
{
    if (!def_->HasColumn(name))
        throw std::invalid_argument("table " + name_.toStdString() + " has no column " + name.toStdString());
    return Quoted(name);
}

QString TSqlTable::Condition(const TFieldValues& where, QVariantList& binds) const
{
    QStringList parts;
    // Pairs are joined with AND in list order. A null value writes IS NULL without a bind, which
    // keeps placeholders and binds equal in number. Example: (A,1),(B,null) gives WHERE A = ? AND
    // B IS NULL with binds [1].
    for (const auto& [column, value] : where) {
        if (value.isNull()) {
            parts.append(Column(column) + QStringLiteral(" IS NULL"));
        } else {
            parts.append(Column(column) + QStringLiteral(" = ?"));
            binds.append(value);
        }
    }
    // An empty condition adds nothing, so Select, Count, Update and Delete then cover every row.
    return parts.isEmpty() ? QString() : QStringLiteral(" WHERE ") + parts.join(QStringLiteral(" AND "));
}

QSqlQuery& TSqlTable::Prepared(const QString& sql) const
{
    // A statement lives only as long as the transaction it was prepared in.
    const quint64 epoch = SqlTransactionEpoch(connection_);
    if (epoch != statementsEpoch_) {
        statements_.clear();
        statementsEpoch_ = epoch;
    }
    auto it = statements_.find(sql);
    if (it == statements_.end()) {
        QSqlQuery q(Database());
        q.setForwardOnly(true);
        // The returned reference points into the hash and stays valid until the next epoch change
        // or ClearStatements.
        it = statements_.insert(sql, q);
        it->prepare(sql);
    }
    return *it;
}

QSqlQuery TSqlTable::Fresh(const QString& sql) const
{
    // A select keeps its own snapshot transaction until the query object goes away, so reading
    // statements are never kept: each read sees what is committed now.
    QSqlQuery q(Database());
    q.setForwardOnly(true);
    q.prepare(sql);
    return q;
}

bool TSqlTable::Run(QSqlQuery& q, const QVariantList& binds, QString* error) const
{
    // Binds are positional from 0, so their order must match the order of the ? marks in the text.
    for (int i = 0; i < binds.size(); ++i)
        q.bindValue(i, binds[i]);
    if (q.exec())
        return true;
    if (error)
        *error = q.lastError().text();
    return false;
}

QList<QSqlRecord> TSqlTable::Select(const TFieldValues& where, const QStringList& orderBy) const
{
    QVariantList binds;
    QString sql = QStringLiteral("SELECT * FROM ") + Quoted(name_) + Condition(where, binds);
    if (!orderBy.isEmpty()) {
        QStringList order;
        for (const QString& c : orderBy)
            order.append(Column(c));
        sql += QStringLiteral(" ORDER BY ") + order.join(QStringLiteral(", "));
    }
    QSqlQuery q = Fresh(sql);
    QString error;
    if (!Run(q, binds, &error))
        throw TDatabaseError(QStringLiteral("%1: %2").arg(name_, error).toStdString());
    QList<QSqlRecord> rows;
    while (q.next())
        rows.append(q.record());
    return rows;
}

int TSqlTable::Count(const TFieldValues& where) const
{
    QVariantList binds;
    const QString sql = QStringLiteral("SELECT COUNT(*) FROM ") + Quoted(name_) + Condition(where, binds);
    QSqlQuery q = Fresh(sql);
    QString error;
    // When exec succeeds but no row comes back, the thrown message carries an empty error text.
    if (!Run(q, binds, &error) || !q.next())
        throw TDatabaseError(QStringLiteral("%1: %2").arg(name_, error).toStdString());
    return q.value(0).toInt();
}

bool TSqlTable::Insert(const TFieldValues& values, QString* error)
{
    QStringList columns, marks;
    QVariantList binds;
    for (const auto& [column, value] : values) {
        // Checked before the null test, so an unknown column throws even when its value is null.
        const QString quoted = Column(column);
        if (value.isNull())
            continue;
        columns.append(quoted);
        marks.append(QStringLiteral("?"));
        binds.append(value);
    }
    if (columns.isEmpty()) {
        if (error)
            *error = QStringLiteral("no values");
        return false;
    }
    const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                            .arg(Quoted(name_), columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
    // The cache is keyed by the SQL text, so each distinct set of non-null columns gets its own
    // statement.
    return Run(Prepared(sql), binds, error);
}

int TSqlTable::Update(const TFieldValues& where, const TFieldValues& values, QString* error)
{
    if (values.isEmpty())
        return 0;
    QStringList sets;
    QVariantList binds;
    for (const auto& [column, value] : values) {
        sets.append(Column(column) + QStringLiteral(" = ?"));
        binds.append(value);
    }
    // The SET binds are already in the list, and Condition appends the WHERE binds after them,
    // matching the placeholder order.
    const QString sql = QStringLiteral("UPDATE %1 SET %2").arg(Quoted(name_), sets.join(QStringLiteral(", "))) +
                        Condition(where, binds);
    QSqlQuery& q = Prepared(sql);
    if (!Run(q, binds, error))
        return -1;
    return q.numRowsAffected();
}

int TSqlTable::Delete(const TFieldValues& where, QString* error)
{
    QVariantList binds;
    const QString sql = QStringLiteral("DELETE FROM ") + Quoted(name_) + Condition(where, binds);
    QSqlQuery& q = Prepared(sql);
    if (!Run(q, binds, error))
        return -1;
    return q.numRowsAffected();
}

bool InTransaction(const QString& connectionName, const std::function<bool()>& work)
{
    // On every early return or failed work, the destructor rolls this transaction back.
    TSqlTransaction transaction(connectionName);
    if (!transaction.Active())
        return false;
    bool ok = false;
    try {
        ok = work();
    } catch (...) {
        ok = false;
    }
    return ok && transaction.Commit();
}

int IntValue(const QVariant& v)
{
    if (v.isNull() || !v.isValid())
        return 0;
    bool ok = false;
    const qlonglong n = v.toLongLong(&ok);
    // A text that is not a number fails conversion and gives 0, and 3000000000 is above INT_MAX
    // and also gives 0.
    if (!ok || n < INT_MIN || n > INT_MAX)
        return 0;
    return static_cast<int>(n);
}

} // namespace kv
