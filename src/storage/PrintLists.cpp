/*
 * Reads the layout tables with forward-only, parameter-bound queries and turns their rows into
 * TPrintRow values for the two printed lists, then into the column texts of each list. TGroupTexts
 * loads every switching group and its times once per list, so each point is filled from memory and
 * not by a query of its own. A failed prepare or exec throws TDatabaseError through Fail, so a
 * build returns either complete rows or nothing. BuildLightPointRows and BuildModuleCurrentRows
 * fill different fields of TPrintRow, and LightPointColumns and ModuleCurrentColumns read back
 * exactly those fields.
 */
#include "storage/PrintLists.h"

#include "lights/LightPorts.h"
#include "lights/LightTypes.h"
#include "storage/FirebirdDatabase.h"
#include "storage/SqlTable.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QSqlError>
#include <QSqlQuery>
#include <QTime>
#include <QVariant>

#include <map>

namespace kv {
namespace {

// A TIME column as "hh:mm"; empty when NULL. A text value gives its first five characters.
QString TimeText(const QVariant& v)
{
    // A NULL or invalid variant gives an empty text, so a missing start or end time shows as
    // nothing on its side of the "-".
    if (v.isNull() || !v.isValid())
        return {};
    switch (v.typeId()) {
    case QMetaType::QTime: return v.toTime().toString(QStringLiteral("hh:mm"));
    case QMetaType::QDateTime: return v.toDateTime().time().toString(QStringLiteral("hh:mm"));
    // Any other type is read as text, so "18:30:00" becomes "18:30".
    default: return v.toString().left(5);
    }
}

// Throws with the driver's last error text; [[noreturn]] lets Run go on after each check without a
// return path.
[[noreturn]] void Fail(const QSqlQuery& q)
{
    throw TDatabaseError(q.lastError().text().toStdString());
}

// Prepares, binds the values by position (the first "?" gets values[0]) and executes. The query is
// forward-only because each caller walks its result once with next().
QSqlQuery Run(const QSqlDatabase& aDb, const QString& sql, const QVariantList& values = {})
{
    QSqlQuery q(aDb);
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        Fail(q);
    for (int i = 0; i < values.size(); ++i)
        q.bindValue(i, values[i]);
    if (!q.exec())
        Fail(q);
    return q;
}

QString Tr(const char* text) { return QCoreApplication::translate("kv::TPrintLists", text); }

// The switching groups with the text of their times, read once per list.
class TGroupTexts {
public:
    explicit TGroupTexts(const QSqlDatabase& aDb)
    {
        // Every group is entered, even one without times, so that Fill can still set its
        // description.
        QSqlQuery g = Run(aDb, QStringLiteral("select \"Nummer\", \"Beschreibung\" from \"LichtGruppen\""));
        while (g.next())
            groups_[IntValue(g.value(0))].Beschreibung = g.value(1).toString();
        QSqlQuery t = Run(aDb, QStringLiteral("select \"Referenz\", \"Ein\", \"Aus\" from \"LichtZeiten\""));
        while (t.next()) {
            // Times whose Referenz names no known group are dropped.
            auto it = groups_.find(IntValue(t.value(0)));
            if (it == groups_.end())
                continue;
            QString& z = it->second.Zeiten;
            // A separator goes before each entry but the first. An empty text has size 0, and one
            // entry such as "06:00-08:00" has 11 characters, so a second entry gives "06:00-08:00;
            // 18:00-22:00".
            if (z.size() > 5)
                z += QStringLiteral("; ");
            z += TimeText(t.value(1)) + QLatin1Char('-') + TimeText(t.value(2));
        }
    }

    // Groups 1 and 2 switch by day phase alone: they never show times.
    void Fill(int aGruppe, TPrintRow& aRow) const
    {
        // An unknown group number leaves both group texts of the row empty.
        const auto it = groups_.find(aGruppe);
        if (it == groups_.end())
            return;
        aRow.TextGruppe = it->second.Beschreibung;
        if (aGruppe > 2)
            aRow.TextZeiten = it->second.Zeiten;
    }

private:
    struct TGroup {
        QString Beschreibung;
        QString Zeiten;
    };
    std::map<int, TGroup> groups_;
};

// A set flag gives "ja"; anything else gives an empty cell.
QString SoundText(const QVariant& v) { return FlagValue(v) ? QStringLiteral("ja") : QString(); }

} // namespace

QString strLed0() { return Tr(QT_TRANSLATE_NOOP("kv::TPrintLists", "Unbekannt")); }
QString strLed2() { return Tr(QT_TRANSLATE_NOOP("kv::TPrintLists", "LED normal")); }
QString strHoch() { return Tr(QT_TRANSLATE_NOOP("kv::TPrintLists", "zu hoch !")); }

QString PortRangeText(int aTyp, int aPort)
{
    // A port outside the outputs' range (a damaged row) is shown as it is.
    if (aPort < 0 || aPort > 0xFFFF)
        return QString::number(aPort);
    // The answer of GetPorts is taken as the last port. Port 5 with an answer of 7 gives "5-7",
    // and an answer of 5 gives "5".
    const int last = GetPorts(aTyp, aPort);
    if (last == aPort)
        return QString::number(aPort);
    return QStringLiteral("%1-%2").arg(aPort).arg(last);
}

QString ConsumptionClassName(int aLichter)
{
    // Only these exact mA values are classes: 20 gives "LED normal", while 30 gives an empty text.
    switch (aLichter) {
    case 5: return Tr(QT_TRANSLATE_NOOP("kv::TPrintLists", "LED low"));
    case 20: return strLed2();
    case 40: return Tr(QT_TRANSLATE_NOOP("kv::TPrintLists", "Birne klein"));
    case 120: return Tr(QT_TRANSLATE_NOOP("kv::TPrintLists", "Birne groß"));
    case 500: return Tr(QT_TRANSLATE_NOOP("kv::TPrintLists", "Gruppe 500mA"));
    case 1000: return Tr(QT_TRANSLATE_NOOP("kv::TPrintLists", "Gruppe 1A"));
    default: return {};
    }
}

std::vector<TPrintRow> BuildLightPointRows(const QSqlDatabase& aDb)
{
    // The groups are read before the points, so the group query runs once for the whole list.
    const TGroupTexts groups(aDb);
    std::vector<TPrintRow> rows;
    // The running Index counts every added row, separators included: three shift-bus points get 1
    // to 3, and the first separator gets 4.
    auto add = [&rows](TPrintRow r) {
        r.Index = static_cast<int>(rows.size()) + 1;
        rows.push_back(std::move(r));
    };

    // There is no filter on "Name", so every PC's active points are listed. Ordering by "Name"
    // first keeps each PC's points together.
    QSqlQuery p = Run(aDb, QStringLiteral("select \"Modul\", \"Port\", \"Typ\", \"Lichter\", \"Gruppe\", \"Sound\", "
                                          "\"Kommentar\" from \"LichtPunkte\" where \"Aktiv\" = ? "
                                          "order by \"Name\", \"Modul\", \"Port\""),
                      {true});
    while (p.next()) {
        TPrintRow r;
        r.Hsi = IntValue(p.value(0));
        const int typ = IntValue(p.value(2));
        r.Text10 = PortRangeText(typ, IntValue(p.value(1)));
        r.TextTyp = QString::fromStdString(TypToText(typ));
        r.TextVerbrauch = ConsumptionClassName(IntValue(p.value(3)));
        groups.Fill(IntValue(p.value(4)), r);
        r.Text11 = SoundText(p.value(5));
        r.Text = p.value(6).toString();
        add(std::move(r));
    }
    // The empty row is the separator: its Hsi of 0 and empty Text10 make LightPointColumns print
    // it blank.
    add({});

    QSqlQuery e = Run(aDb, QStringLiteral("select \"Addr\", \"Typ\", \"Gruppe\", \"Sound\", \"Kommentar\" "
                                          "from \"LichtEasy\" where \"Aktiv\" = ? order by \"Name\", \"Nummer\""),
                      {true});
    while (e.next()) {
        TPrintRow r;
        r.Hsi = IntValue(e.value(0));
        // A Devo point has no port, so its output column and its consumption class are fixed
        // texts.
        r.Text10 = QStringLiteral("RGB");
        r.TextTyp = QString::fromStdString(EasyTypToText(IntValue(e.value(1))));
        r.TextVerbrauch = strLed2();
        groups.Fill(IntValue(e.value(2)), r);
        r.Text11 = SoundText(e.value(3));
        r.Text = e.value(4).toString();
        add(std::move(r));
    }
    add({});

    QSqlQuery d = Run(aDb, QStringLiteral("select \"DCCAddr\", \"Typ\", \"DCCTyp\", \"Gruppe\", \"Sound\", \"Kommentar\" "
                                          "from \"LichtDCC\" where \"Aktiv\" = ? order by \"Name\", \"DCCAddr\""),
                      {true});
    while (d.next()) {
        TPrintRow r;
        r.Hsi = IntValue(d.value(0));
        r.Text10 = QStringLiteral("DCC");
        // The effect when it has a name, else the kind of decoder.
        r.TextTyp = QString::fromStdString(TypToText(IntValue(d.value(1))));
        // An empty effect name falls back to the decoder kind read from "DCCTyp".
        if (r.TextTyp.isEmpty())
            r.TextTyp = QString::fromStdString(DCCTypToText(IntValue(d.value(2))));
        // A DCC point has no known consumption, so it always shows "Unbekannt".
        r.TextVerbrauch = strLed0();
        groups.Fill(IntValue(d.value(3)), r);
        r.Text11 = SoundText(d.value(4));
        r.Text = d.value(5).toString();
        add(std::move(r));
    }
    return rows;
}

std::vector<TPrintRow> BuildModuleCurrentRows(const QSqlDatabase& aDb, const QString& aDataName)
{
    std::vector<TPrintRow> rows;
    // byModule maps a module number to its position in rows, so later points of the same module
    // add to the row made for its first point.
    std::map<int, std::size_t> byModule;
    // counter goes up for every point read. A module's Index is therefore 1 plus the number of
    // points before its first one: points on modules 3, 3, 5 give module 3 Index 1 and module 5
    // Index 3.
    int counter = 1;
    // Only this PC's points: another PC's module 1 is a different module.
    QSqlQuery p = Run(aDb, QStringLiteral("select \"Modul\", \"Lichter\" from \"LichtPunkte\" where \"Name\" = ? and "
                                          "\"Aktiv\" = ? and \"Modul\" > 0 and \"Lichter\" > 0 order by \"Nummer\""),
                      {aDataName, true});
    while (p.next()) {
        const int modul = IntValue(p.value(0));
        const int lichter = IntValue(p.value(1));
        const auto it = byModule.find(modul);
        if (it != byModule.end()) {
            // Points of 20, 40 and 120 mA on one module add up to a Speed of 180.
            rows[it->second].Speed += lichter;
        } else {
            TPrintRow r;
            r.Index = counter;
            r.Hsi = modul;
            r.Speed = lichter;
            byModule.emplace(modul, rows.size());
            rows.push_back(std::move(r));
        }
        ++counter;
    }

    struct TModule {
        QString Typ;
        int Ports = 0;
    };
    std::map<int, TModule> modules;
    QSqlQuery m =
        Run(aDb, QStringLiteral("select \"Nummer\", \"Typ\", \"Ports\" from \"LichtModule\" where \"Name\" = ?"), {aDataName});
    while (m.next())
        modules.emplace(IntValue(m.value(0)), TModule{m.value(1).toString(), IntValue(m.value(2))});

    // A row whose module has no entry for this PC, or has an empty Typ, keeps empty TextTyp and
    // TextVerbrauch, and ModuleCurrentColumns then prints only its number.
    for (TPrintRow& r : rows) {
        const auto it = modules.find(r.Hsi);
        if (it == modules.end() || it->second.Typ.isEmpty())
            continue;
        // A light module (40 outputs) carries 2 A, a power module (24 outputs) 4 A.
        const int ports = it->second.Ports;
        // The limit has to be exceeded: 24 outputs at 4200 mA are marked, and 40 outputs at
        // exactly 2000 mA are not. Any other port count is never marked.
        if ((ports == 24 && r.Speed > 4000) || (ports == 40 && r.Speed > 2000))
            r.TextTyp = strHoch();
        // %4d pads the number to four characters, so 180 becomes " 180 mA".
        r.TextVerbrauch = QString::asprintf("%4d mA", r.Speed);
    }
    return rows;
}

QList<QStringList> LightPointColumns(const std::vector<TPrintRow>& aRows)
{
    QList<QStringList> out;
    out.reserve(static_cast<qsizetype>(aRows.size()));
    for (const TPrintRow& r : aRows) {
        // A separator row stays blank.
        const QString modul =
            r.Hsi == 0 && r.Text10.isEmpty() ? QString() : QStringLiteral("%1 / %2").arg(r.Hsi).arg(r.Text10);
        out.append({modul, r.TextTyp, r.TextVerbrauch, r.TextGruppe, r.TextZeiten, r.Text11, r.Text});
    }
    return out;
}

QList<QStringList> ModuleCurrentColumns(const std::vector<TPrintRow>& aRows)
{
    QList<QStringList> out;
    out.reserve(static_cast<qsizetype>(aRows.size()));
    // Index and Speed are not printed here; the summed current reaches the page through
    // TextVerbrauch.
    for (const TPrintRow& r : aRows)
        out.append({QString::number(r.Hsi), r.TextVerbrauch, r.TextTyp});
    return out;
}

} // namespace kv
