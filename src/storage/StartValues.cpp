/*
 * Keeps this PC's switch-on rows in the Einschaltwerte table. EnsureRows creates every missing
 * (Typ, Nr) key, and Rows reads one letter, including each row's Record key. Save and SetDmxValues
 * write back by that key. Every statement also filters on the data name, so another PC's rows are
 * never matched. Each write runs in one InTransaction on TDM::kConnectionName, and a lambda that
 * answers false stops at that step, which makes the call answer false. HasStartValues scans all of
 * this PC's rows, and QBusMaximum reads LichtModuleQ.
 */
#include "storage/StartValues.h"

#include "storage/ConnectionSettings.h"
#include "storage/DataModule.h"

#include <QSet>
#include <QSqlRecord>

#include <algorithm>

namespace kv {

namespace {

const QString kName = QStringLiteral("Name");
const QString kTyp = QStringLiteral("Typ");
const QString kNr = QStringLiteral("Nr");
const QString kWert = QStringLiteral("Wert");
const QString kRecord = QStringLiteral("Record");

// Every select, insert and update below filters "Name" on this value, which keeps all reads and
// writes within the rows of the current data name.
QString Head() { return pmSQL.DataName; }

// Bit indexes run from 0 while the columns count from 1: 0 gives "Bit1" and 7 gives "Bit8".
QString BitColumn(std::size_t i) { return QStringLiteral("Bit%1").arg(i + 1); }

// Keeps a value within a byte: 300 becomes 255 and -4 becomes 0.
int Clamped(int aValue) { return std::clamp(aValue, 0, 255); }

// The letters and their row counts, in the order rows are inserted.
struct TKind {
    char Typ;
    int Rows;
};
// EnsureRows inserts missing rows in this order, D, Q, S. The counts add up to 12 + 80 + 40 = 132
// rows, which is kRowsPerPC.
constexpr std::array<TKind, 3> kKinds{{{'D', TStartValues::kRowsD}, {'Q', TStartValues::kRowsQ},
                                       {'S', TStartValues::kRowsS}}};

} // namespace

TStartValues::TStartValues(TDM& dm) : dm_(dm) {}

bool TStartValues::EnsureRows()
{
    return InTransaction(TDM::kConnectionName, [&] {
        // Existing keys are collected as "Typ:Nr", for example "S:7". Typ is trimmed so that a
        // padded "S " still matches.
        QSet<QString> present;
        for (const QSqlRecord& row : dm_.Einschaltwerte.Select({{kName, Head()}}))
            present.insert(row.value(kTyp).toString().trimmed() + QLatin1Char(':') +
                           QString::number(row.value(kNr).toInt()));
        for (const TKind& kind : kKinds) {
            const QString typ(QLatin1Char(kind.Typ));
            for (int nr = 1; nr <= kind.Rows; ++nr) {
                // Existing keys are skipped, so their values, any duplicates and any numbers
                // outside 1..Rows are left as they are.
                if (present.contains(typ + QLatin1Char(':') + QString::number(nr)))
                    continue;
                TFieldValues values{{kName, Head()}, {kTyp, typ}, {kNr, nr}, {kWert, 0}};
                for (std::size_t b = 0; b < 8; ++b)
                    values.append({BitColumn(b), false});
                // The first failed insert makes the lambda answer false, and that result is what
                // EnsureRows returns.
                if (!dm_.Einschaltwerte.Insert(values))
                    return false;
            }
        }
        return true;
    });
}

QList<TStartValueRow> TStartValues::Rows(char aTyp)
{
    QList<TStartValueRow> rows;
    QSet<int> seen;
    // Sorting by Nr and then Record means that when a number repeats, the row with the lowest
    // Record is the one kept.
    const auto records =
        dm_.Einschaltwerte.Select({{kName, Head()}, {kTyp, QString(QLatin1Char(aTyp))}}, {kNr, kRecord});
    for (const QSqlRecord& r : records) {
        TStartValueRow row;
        row.Record = r.value(kRecord).toInt();
        row.Nr = r.value(kNr).toInt();
        if (seen.contains(row.Nr))
            continue; // a second row of the same number is not shown (and never written)
        seen.insert(row.Nr);
        // The value is clamped on reading, so a stored 999 is shown as 255.
        row.Wert = Clamped(r.value(kWert).toInt());
        for (std::size_t b = 0; b < 8; ++b)
            row.Bits[b] = r.value(BitColumn(b)).toBool();
        rows.append(row);
    }
    return rows;
}

bool TStartValues::Save(const QList<TStartValueRow>& aRows)
{
    return InTransaction(TDM::kConnectionName, [&] {
        for (const TStartValueRow& row : aRows) {
            // Only Wert and Bit1..Bit8 are written. Name, Typ and Nr stay as they are.
            TFieldValues values{{kWert, Clamped(row.Wert)}};
            for (std::size_t b = 0; b < 8; ++b)
                values.append({BitColumn(b), row.Bits[b]});
            // The Name filter means a Record that belongs to another PC matches no row. Only a
            // negative answer counts as an error; zero rows changed does not.
            if (dm_.Einschaltwerte.Update({{kName, Head()}, {kRecord, row.Record}}, values) < 0)
                return false;
        }
        return true;
    });
}

std::map<int, int> TStartValues::SetDmxValues(const std::map<int, int>& aValues, bool* aOk)
{
    std::map<int, int> before;
    const bool ok = InTransaction(TDM::kConnectionName, [&] {
        // The map starts empty each time the lambda runs, so it holds only the rows of that run.
        before.clear();
        // Only channels that have a D row are changed and reported. For {3→300, 20→5} with rows
        // 1..12, row 3 is set to 255, the answer is {3→old value}, and 20 is ignored.
        for (const TStartValueRow& row : Rows('D')) {
            const auto it = aValues.find(row.Nr);
            if (it == aValues.end())
                continue;
            before[row.Nr] = row.Wert;
            if (dm_.Einschaltwerte.Update({{kName, Head()}, {kRecord, row.Record}}, {{kWert, Clamped(it->second)}}) < 0)
                return false;
        }
        return true;
    });
    if (aOk)
        *aOk = ok;
    // A failed transaction answers an empty map, never a partial one.
    return ok ? before : std::map<int, int>{};
}

bool TStartValues::HasStartValues()
{
    // The raw value is checked here, not the clamped one, so any non-zero stored value counts,
    // even a negative one. The scan stops at the first value or bit that is set.
    for (const QSqlRecord& r : dm_.Einschaltwerte.Select({{kName, Head()}})) {
        if (r.value(kWert).toInt() != 0)
            return true;
        for (std::size_t b = 0; b < 8; ++b)
            if (r.value(BitColumn(b)).toBool())
                return true;
    }
    return false;
}

int TStartValues::QBusMaximum()
{
    // Only the row with the lowest Nummer is checked. An empty table, or any Ports count other
    // than 8, gives 32.
    const auto rows = dm_.LichtModuleQ.Select({}, {QStringLiteral("Nummer")});
    return !rows.isEmpty() && rows.first().value(QStringLiteral("Ports")).toInt() == 8 ? 255 : 32;
}

} // namespace kv
