#pragma once
// Turning the rows of the layout tables into light objects in the run lists and back, and the
// labels and lines of the layout picture.
//
// Main thread only. Loading adds each light through the run list's own locked Add; saving copies
// what it writes from the lights under the list's lock and then writes without holding it, so the
// output threads never wait on the database.

#include <QList>
#include <QString>
#include <QStringList>

namespace kv {

class TDM;

struct TLayoutLabel {
    int X = 0, Y = 0;
    QString Text;
};

struct TLayoutLine {
    int StartX = 0, StartY = 0, StopX = 0, StopY = 0;
};

class TLoadSave {
public:
    explicit TLoadSave(TDM& dm);

    // Fills the run lists from the light tables of the output systems switched on in the
    // settings. aRunMode: only active rows (for running); else every row (for editing).
    void LoadLichter(bool aRunMode);
    // Adds this PC's sound points to RunListeLow.
    void LoadSounds(bool aRunMode);
    // Writes every light and sound point back to its row (found by PC name and position) in one
    // transaction; a light whose row is not found is skipped. Clears Modified. When a row cannot
    // be written nothing of this save is kept, the user is told why, Modified stays set and the
    // answer is false.
    bool SaveLichter();
    // Writes the sound points of RunListeLow, all or nothing as above.
    bool SaveSounds();
    // Destroys every light of the four lists and empties the push-button map.
    static void ClearLichterSounds();

    // The text labels and the lines of this PC (a line whose ends are equal is left out).
    QList<TLayoutLabel> LoadLabel();
    QList<TLayoutLine> LoadLines();

    // Fills the module chain (pmModule) from the module table: this PC's modules in "Nummer"
    // order, "Light Module" 40 outputs, "Power Module" 24; any other entry ends the chain. The
    // reading is TLayoutEdits::LoadModule's.
    void ReadModuleList();

    bool Modified = false; // the layout was edited since the last save
    int LetzterPunkt = 0;  // the largest y position of any loaded light
    // What the status bar should tell: lights that could not be placed in an output buffer or in
    // the push-button map.
    QStringList Notes;

private:
    TDM& dm_;
};

} // namespace kv
