#pragma once
// This PC's switch-on values of the networked light controller: the rows of "Einschaltwerte"
// that the controller applies by itself at power-up. Each PC owns 132 rows: 40 standard-bus rows
// "S" (eight output bits each), 80 Q-bus rows "Q" and 12 DMX rows "D" (a value each).
//
// Every statement binds its values and touches only this PC's rows ("Name" = the data name).
// Main thread only.

#include <QList>
#include <QString>

#include <array>
#include <map>

namespace kv {

class TDM;

struct TStartValueRow {
    int Record = 0; // the row's key
    int Nr = 0;     // 1.. within its letter
    int Wert = 0;   // 0..255
    std::array<bool, 8> Bits{};
};

class TStartValues {
public:
    static constexpr int kRowsS = 40, kRowsQ = 80, kRowsD = 12;
    static constexpr int kRowsPerPC = kRowsS + kRowsQ + kRowsD;

    explicit TStartValues(TDM& dm);

    // Makes sure this PC has its rows: each missing ("Typ", "Nr") is inserted with value 0 and
    // every bit cleared. Rows that exist keep their values, whatever the count of this PC's rows;
    // rows outside the ranges are left alone. One transaction; false (nothing changed) on error.
    bool EnsureRows();
    // This PC's rows of one letter ('S', 'Q' or 'D') in "Nr" order, one per number, with the
    // value clamped to 0..255. A database error propagates (TDatabaseError).
    QList<TStartValueRow> Rows(char aTyp);
    // Writes the values and bits of the given rows (by their key, this PC's only), clamped to
    // 0..255. One transaction; false (nothing changed) on an error.
    bool Save(const QList<TStartValueRow>& aRows);
    // Sets this PC's DMX rows of the given channels ("Nr" → value, clamped to 0..255) and answers
    // the channels that have a row, each with the value it had before. One transaction; on an
    // error nothing changes, the answer is empty and aOk false.
    std::map<int, int> SetDmxValues(const std::map<int, int>& aValues, bool* aOk = nullptr);
    // Some row of this PC has a non-zero value or a set bit: the controller has switch-on values
    // to keep, so the outputs must not start empty.
    bool HasStartValues();

    // The upper limit of a Q-bus value: 255 when the first Q-bus module (in row order) is a
    // dimmer with 8 outputs, else 32.
    int QBusMaximum();

private:
    TDM& dm_;
};

} // namespace kv
