#pragma once
// Window placement: where the dialogs and the main window were left, so they come back there.
//
// A dialog keeps "Left", "Top" (and, where its size is kept too, "Width", "Height" and
// "WindowState": 0 normal, 1 minimised, 2 maximised) in the section named after it in the ini
// file "FormSave.ini" of the settings folder. Left and Top are the position of the window's frame,
// Width and Height the size of its client area, so a window read and saved again never moves or
// grows.
//
// The main window's placement ("MainWin") belongs to the program settings (pmMainWin, read by
// ReadFromIni and written by WriteToIni): RestoreMain and SaveMain move it between those values and
// the window; the settings store keeps it.
//
// A placement that would leave a window out of reach is mended: a window more than 24 pixels
// beyond the right or bottom edge of its screen's available area is pulled back, and one whose
// title bar is on no screen any more (a screen since unplugged) is put on the primary screen.
// Missing or unreadable values leave the window as it is. Main thread only.

#include <QList>
#include <QRect>
#include <QString>

class QMainWindow;
class QWidget;

namespace kv {

// The placement file: settings folder + "FormSave.ini".
QString FormSaveIniFile();

// How far a window may reach beyond the right or bottom edge of the available area.
inline constexpr int kFormOverhang = 24;

// The frame rectangle `aFrame` moved so the window stays within reach on the screens whose
// available areas are `aAreas` (`aPrimary` indexes the primary one). With no screen it stays.
QRect KeepOnScreen(const QRect& aFrame, const QList<QRect>& aAreas, qsizetype aPrimary);

class TFormInfo {
public:
    // An empty path is FormSaveIniFile().
    explicit TFormInfo(QString aIniPath = {});

    const QString& IniPath() const { return iniPath_; }

    void Restore(QWidget& aWindow, const QString& aSection, bool aWithSize) const;
    // Answers false when the file could not be written (it is then left as it was).
    bool Save(const QWidget& aWindow, const QString& aSection, bool aWithSize) const;

    // The main window from and to pmMainWin: normal size and position "Width", "Height", "Left",
    // "Top" (790 x 620 at 10, 10 when not stored; a position of 0 is not applied), "Max", and the
    // maximised size and position "MWidth", "MHeight", "MLeft", "MTop". After an archive import
    // ("IsImport", which is cleared) the window comes up in its normal size.
    void RestoreMain(QMainWindow& aWindow) const;
    void SaveMain(const QMainWindow& aWindow) const;

private:
    QString iniPath_;
};

} // namespace kv
