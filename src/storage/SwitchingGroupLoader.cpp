#include "storage/SwitchingGroupLoader.h"

#include "engine/ModelTime.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTime>
#include <QVariant>

#include <climits>

namespace kv {
namespace {

int Zahl(const QVariant& v)
{
    if (v.isNull() || !v.isValid())
        return 0;
    bool ok = false;
    const qlonglong n = v.toLongLong(&ok);
    if (!ok || n < INT_MIN || n > INT_MAX)
        return 0;
    return static_cast<int>(n);
}

bool Flag(const QVariant& v) { return Zahl(v) != 0; }

// A TIME column as ms of the day; -1 when it is NULL or no time of day.
int Uhrzeit(const QVariant& v)
{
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
    return ms >= 0 && ms <= kMaxModellzeit ? ms : -1;
}

bool Fehler(const QSqlQuery& q, QString* aFehler)
{
    if (aFehler)
        *aFehler = q.lastError().text();
    return false;
}

} // namespace

bool LoadGruppenZeilen(QSqlDatabase& aDb, std::vector<TGruppenZeile>& aZeilen, QString* aFehler)
{
    aZeilen.clear();
    QSqlQuery gruppen(aDb);
    gruppen.setForwardOnly(true);
    if (!gruppen.exec(QStringLiteral(
            "select \"Nummer\", \"Beschreibung\", \"InModul\", \"InPort\", \"Wetter\", \"LedModul\", \"LedRot\", "
            "\"LedGruen\", \"Laufzeit\", \"Pause\", \"Manuell\" from \"LichtGruppen\" order by \"Nummer\"")))
        return Fehler(gruppen, aFehler);
    while (gruppen.next()) {
        TGruppenZeile z;
        z.Nummer = Zahl(gruppen.value(0));
        z.Beschreibung = gruppen.value(1).toString().toStdString();
        z.InModul = Zahl(gruppen.value(2));
        z.InPort = Zahl(gruppen.value(3));
        z.Wetter = Zahl(gruppen.value(4));
        z.LedModul = Zahl(gruppen.value(5));
        z.LedRot = Zahl(gruppen.value(6));
        z.LedGruen = Zahl(gruppen.value(7));
        z.Laufzeit = Zahl(gruppen.value(8));
        z.Pause = Zahl(gruppen.value(9));
        z.Manuell = Flag(gruppen.value(10));
        aZeilen.push_back(std::move(z));
    }

    QSqlQuery zeiten(aDb);
    zeiten.setForwardOnly(true);
    if (!zeiten.prepare(QStringLiteral("select \"Ein\", \"Aus\" from \"LichtZeiten\" where \"Referenz\" = ?")))
        return Fehler(zeiten, aFehler);
    for (TGruppenZeile& z : aZeilen) {
        zeiten.bindValue(0, z.Nummer);
        if (!zeiten.exec())
            return Fehler(zeiten, aFehler);
        while (zeiten.next())
            z.Zeiten.push_back({Uhrzeit(zeiten.value(0)), Uhrzeit(zeiten.value(1))});
        zeiten.finish();
    }
    return true;
}

} // namespace kv
