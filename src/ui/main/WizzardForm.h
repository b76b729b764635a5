#pragma once
// The set-up wizard: six steps that lead a new user through the basic settings dialogs, with a
// mark for each step that is done (settings section "Wizzard", keys "Ok1" … "Ok6"), and the
// choice to import an archive instead.
//
// The wizard only chooses; the main window opens the chosen dialog and shows the wizard again
// until every step is done (RunWizzard). A click on the wizard's background chooses nothing;
// Esc ends the wizard for this session.

#include <QDialog>

#include <array>
#include <functional>

class QLabel;
class QPushButton;

namespace kv {

enum TWizzardResult : int {
    wrNone = 0,
    wrSchnittstelle = 1,
    wrTageszeit = 2,
    wrRaumlicht = 3,
    wrWetter = 4,
    wrSchaltgruppe = 5,
    wrNormal = 6,
    wrOk = 7,
    wrCancel = 8,
    wrImport = 9,
};

// True unless all six steps are done.
bool MustShowWizzard();

class TWizzardForm : public QDialog {
    Q_OBJECT
public:
    explicit TWizzardForm(QWidget* aParent = nullptr);

    TWizzardResult Result() const { return result_; }
    // Marks a step done: the five dialogs their own step, wrNormal step 6, wrImport all six.
    static void SaveOk(TWizzardResult aTyp);

    // Reads the marks again (each showing does it).
    void ShowMarks();
    bool Done(int aStep) const; // 1..6, as the marks show it
    QPushButton* Button(int aStep) const { return buttons_[static_cast<std::size_t>(aStep - 1)]; }
    QPushButton* ImportButton() const { return import_; }
    QLabel* Caption(int aStep) const { return captions_[static_cast<std::size_t>(aStep - 1)]; }
    // Esc: the wizard ends for this session (wrCancel).
    void reject() override;

protected:
    void showEvent(QShowEvent* aEvent) override;
    bool eventFilter(QObject* aObject, QEvent* aEvent) override;

private:
    void Choose(TWizzardResult aResult);

    TWizzardResult result_ = wrNone;
    int dblClick_ = 0;
    std::array<bool, 6> done_{};
    std::array<QLabel*, 6> marks_{};
    std::array<QLabel*, 6> captions_{};
    std::array<QPushButton*, 6> buttons_{};
    QPushButton* import_ = nullptr;
};

// What the wizard's loop needs from the main window.
struct TWizzardSteps {
    // Shows the wizard modally and answers what was chosen.
    std::function<TWizzardResult()> Show;
    // Opens the dialog of a step (wrSchnittstelle … wrSchaltgruppe); true when it was closed with
    // accepted input. aNeedRestart: the dialog's changes need a new start of the program.
    std::function<bool(TWizzardResult aStep, bool& aNeedRestart)> Open;
    // The archive import.
    std::function<void()> Import;
    // The program is closing: the loop ends.
    std::function<bool()> Terminating;
};

struct TWizzardOutcome {
    TWizzardResult Last = wrNone;
    bool NeedRestart = false; // a dialog's changes take effect only after a new start
};

// Shows the wizard, opens what it chose, marks a step done when its dialog was accepted, and
// shows the wizard again while steps are missing (until Esc or the program closes).
TWizzardOutcome RunWizzard(const TWizzardSteps& aSteps);

} // namespace kv
