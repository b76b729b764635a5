#pragma once
// The edits the layout view makes in the layout tables: text labels and lines (by their row id),
// a point's new position, the module chains, and fitting the light rows to the modules and
// arranging every point in a tidy grid.
//
// Every statement binds its values and touches only this PC's rows ("Name" = the data name), so
// two PCs sharing one server database never change each other's layout. Main thread only.

#include "lights/LightTypes.h"

#include <QList>
#include <QString>

#include <array>
#include <optional>

namespace kv {

class TDM;

// A text label on the layout picture; X, Y in picture coordinates (its top left corner).
struct TLabelRow {
    int Nummer = 0; // the row's id
    int X = 0, Y = 0;
    QString Text;
};

// A line drawn on the layout picture, in picture coordinates.
struct TLineRow {
    int Nummer = 0; // the row's id
    int StartX = 0, StartY = 0, StopX = 0, StopY = 0;
};

// The shift-bus module chains: outputs per module (0 ends a chain).
struct TModuleChains {
    std::array<int, 20> Modules{};  // "LichtModule": "Light Module" 40, "Power Module" 24
    std::array<int, 3> ModulesQ{};  // "LichtModuleQ": also "Dimmer" 8
    int IstLichter() const;         // the outputs of the first chain
};

class TLayoutEdits {
public:
    explicit TLayoutEdits(TDM& dm);

    // This PC's labels and lines in row order (a line whose ends coincide is left out). A database
    // error propagates (TDatabaseError), as when the layout is loaded.
    QList<TLabelRow> Labels();
    QList<TLineRow> Lines();

    // A new label or line; the answer is its row id, nullopt when it could not be stored. A line
    // whose start and end coincide stores nothing (nullopt).
    std::optional<int> InsertLabel(int aX, int aY, const QString& aText);
    std::optional<int> InsertLine(int aStartX, int aStartY, int aStopX, int aStopY);
    bool UpdateLabelText(int aNummer, const QString& aText);
    // Deletes a label or line by its row id (only a row of this PC, and only of that kind).
    bool DeleteLabel(int aNummer);
    bool DeleteLine(int aNummer);

    // Moves this PC's point of aSystem (lsVIZ, lsEasy, lsDCC, lsSound) from one position to
    // another. False when no row was there or the write failed.
    bool UpdateDatabaseLichtPos(TLichtSystem aSystem, int aOldX, int aOldY, int aNewX, int aNewY);

    // Reads both module chains of this PC, and fills pmModule with the first (the rest zero). A PC
    // without module rows of its own reads those of the others. A database error propagates
    // (TDatabaseError).
    TModuleChains LoadModule();
    // Fits the shift-bus and Devo rows to the modules and the Devo's address count: rows of
    // missing outputs are inserted below the lowest point, rows of outputs that no longer exist
    // are deleted. One transaction; false (nothing changed) on an error. The lights in the run
    // lists are not touched: the caller reloads them afterwards (ClearLichterSounds, LoadLichter,
    // LoadSounds).
    bool AbgleichLichterMitModulen(const TModuleChains& aModules);
    // For the import of old tables: modules 1..20 with 40 ports each, rows of modules above
    // aModule deleted, missing rows inserted at the fixed grid.
    bool AbgleichLichterNurVIZ(int aModule);
    // Gives every point of this PC a new position in a tidy grid (shift bus, sound, Devo, DCC).
    // One transaction; false (nothing changed) on an error.
    bool LichtpunkteNeuArrangieren(const TModuleChains& aModules);

private:
    TDM& dm_;
};

} // namespace kv
