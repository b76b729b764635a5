/*
 * Reads the groups and their switching times into TGroupRow values. The first query fills aRows
 * from LichtGruppen in Nummer order. Then one prepared LichtZeiten query runs per group, bound to
 * its Nummer, and its results are appended to that group's Zeiten. The times are converted to
 * milliseconds of the day by TimeOfDay.
 */
#include "storage/SwitchingGroupLoader.h"

#include "engine/ModelTime.h"
#include "storage/SqlTable.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTime>
#include <QVariant>


namespace kv {
namespace {

// A TIME column as ms of the day; -1 when it is NULL or no time of day.
int TimeOfDay(const QVariant& v)
{
    // Driver values come in several types: QTime, QDateTime or ISO text. Any other type, and any
    // NULL, gives -1.
    if (v.isNull() || !v.isValid())
        return -1;
    QTime t;
    switch (v.typeId()) {
    case QMetaType::QTime: t = v.toTime(); break;
    case QMetaType::QDateTime: t = v.toDateTime().time(); break;
    case QMetaType::QString: t = QTime::fromString(v.toString(), Qt::ISODateWithMs); break;
    default: return -1;
    }
    if (!t.isValid())
        return -1;
    const int ms = t.msecsSinceStartOfDay();
    // A time beyond kMaxModelTime is also passed on as -1.
    return ms >= 0 && ms <= kMaxModelTime ? ms : -1;
}

// Copies the query's error text when the caller asked for it, then answers false for the caller to
// return.
bool Fail(const QSqlQuery& q, QString* aError)
{
    if (aError)
        *aError = q.lastError().text();
    return false;
}

} // namespace

bool LoadGroupRows(QSqlDatabase& aDb, std::vector<TGroupRow>& aRows, QString* aError)
{
    // The vector is cleared first, so after a failure it holds only rows from this call.
    aRows.clear();
    QSqlQuery groupQuery(aDb);
    groupQuery.setForwardOnly(true);
    if (!groupQuery.exec(QStringLiteral(
            "select \"Nummer\", \"Beschreibung\", \"InModul\", \"InPort\", \"Wetter\", \"LedModul\", \"LedRot\", "
            "\"LedGruen\", \"Laufzeit\", \"Pause\", \"Manuell\" from \"LichtGruppen\" order by \"Nummer\"")))
        return Fail(groupQuery, aError);
    while (groupQuery.next()) {
        TGroupRow z;
        z.Nummer = IntValue(groupQuery.value(0));
        z.Beschreibung = groupQuery.value(1).toString().toStdString();
        z.InModul = IntValue(groupQuery.value(2));
        z.InPort = IntValue(groupQuery.value(3));
        z.Wetter = IntValue(groupQuery.value(4));
        z.LedModul = IntValue(groupQuery.value(5));
        z.LedRot = IntValue(groupQuery.value(6));
        z.LedGruen = IntValue(groupQuery.value(7));
        z.Laufzeit = IntValue(groupQuery.value(8));
        z.Pause = IntValue(groupQuery.value(9));
        // The column indexes follow the order of the select list above.
        z.Manuell = FlagValue(groupQuery.value(10));
        aRows.push_back(std::move(z));
    }

    QSqlQuery timeQuery(aDb);
    timeQuery.setForwardOnly(true);
    if (!timeQuery.prepare(QStringLiteral("select \"Ein\", \"Aus\" from \"LichtZeiten\" where \"Referenz\" = ?")))
        return Fail(timeQuery, aError);
    // One exec per group. A group's times keep the order the database returns them in, since the
    // query has no "order by".
    for (TGroupRow& z : aRows) {
        timeQuery.bindValue(0, z.Nummer);
        if (!timeQuery.exec())
            return Fail(timeQuery, aError);
        while (timeQuery.next())
            z.Zeiten.push_back({TimeOfDay(timeQuery.value(0)), TimeOfDay(timeQuery.value(1))});
        // Releases the result set before the query is bound and run again for the next group.
        timeQuery.finish();
    }
    return true;
}

} // namespace kv
