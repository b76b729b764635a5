#pragma once
// The rows of the two printed lists, read from the layout tables into memory: the list of the
// configured light points ("Lichtpunkte listen") and the current drawn from each light module of
// this PC ("Stromverbrauch Module"). Nothing is written to the database: several PCs may print
// at the same time.

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <vector>

namespace kv {

// One row of a printed list, with the columns both lists fill.
struct TPrintRow {
    int Index = 0;         // light points: running number; modules: lights counted before the row
    int Hsi = 0;           // module number, Devo address or DCC address; 0 on a separator row
    int Speed = 0;         // modules: summed consumption in mA
    QString Text;          // comment of the point
    QString TextTyp;       // effect name; modules: "zu hoch !" when overloaded
    QString TextVerbrauch; // consumption class; modules: the sum as "%4d mA"
    QString TextGruppe;    // description of the switching group
    QString TextZeiten;    // switching times of the group
    QString Text10;        // output: port, port range, "RGB" or "DCC"
    QString Text11;        // "ja" when the point plays a sound
};

// The output text of a shift-bus point: its port, or the range of ports its effect occupies.
QString PortRangeText(int aTyp, int aPort);
// The name of a consumption class ("Lichter" in mA); empty for a value that is no class.
QString ConsumptionClassName(int aLichter);
QString strLed0(); // "Unbekannt"
QString strLed2(); // "LED normal"
QString strHoch(); // "zu hoch !"

// Every active light point of every PC in the table: the shift-bus points, a separator row, the
// Devo points, a separator row, the DCC points. Throws TDatabaseError when a query fails.
std::vector<TPrintRow> BuildLightPointRows(const QSqlDatabase& aDb);

// One row per light module of aDataName that has active points with a consumption, in the order
// the modules first appear; an overloaded module is marked. Throws TDatabaseError.
std::vector<TPrintRow> BuildModuleCurrentRows(const QSqlDatabase& aDb, const QString& aDataName);

// The printed columns of the rows: "Modul", "Typ", "Verbrauch", "Schaltgruppe", "Zeiten", "Snd",
// "Kommentar" for the light points; "Modul", "Stromverbrauch (mA)", "Kommentar" for the modules.
QList<QStringList> LightPointColumns(const std::vector<TPrintRow>& aRows);
QList<QStringList> ModuleCurrentColumns(const std::vector<TPrintRow>& aRows);

} // namespace kv
