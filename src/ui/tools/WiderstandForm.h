#pragma once
// TWiderstandForm ("Vorwiderstand berechnen"): the series resistor for LEDs on a module output,
// or the current through them for a given resistor.
//
// A change the user makes recomputes at once; a field the form sets itself while recomputing does
// not set off another recomputation (the form blocks exactly its own updates, never the user's).
// When the output cannot drive the LEDs at all the resistor shows "—" and a warning says why.
// The entries are kept in the settings (section "Widerstand").

#include <QDialog>

class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QSpinBox;

namespace kv {

class TWiderstandForm : public QDialog {
    Q_OBJECT
public:
    explicit TWiderstandForm(QWidget* aParent = nullptr);
    ~TWiderstandForm() override;

    QDoubleSpinBox* Supply() const { return supply_; }
    QComboBox* ModuleKind() const { return moduleKind_; }
    QComboBox* LedKind() const { return ledKind_; }
    QSpinBox* LedCount() const { return ledCount_; }
    QSpinBox* Current() const { return current_; }
    QSpinBox* Resistor() const { return resistor_; }
    QLineEdit* VOut() const { return vOut_; }
    QLineEdit* VLed() const { return vLed_; }
    QLabel* Warning() const { return warning_; }
    QLabel* Hint() const { return hint_; }

    // The value the resistor field shows when no resistor can give the current.
    static constexpr int kNoResistor = -1;

protected:
    bool event(QEvent* aEvent) override;
    void showEvent(QShowEvent* aEvent) override;
    void done(int aResult) override;

private:
    void ShowVoltages();
    void CurrentFromResistor();
    void ResistorFromCurrent();
    void ReadSettings();
    void WriteSettings() const;

    QDoubleSpinBox* supply_ = nullptr;
    QComboBox* moduleKind_ = nullptr;
    QComboBox* ledKind_ = nullptr;
    QSpinBox* ledCount_ = nullptr;
    QSpinBox* current_ = nullptr;
    QSpinBox* resistor_ = nullptr;
    QLineEdit* vOut_ = nullptr;
    QLineEdit* vLed_ = nullptr;
    QLabel* warning_ = nullptr;
    QLabel* hint_ = nullptr;
    bool updating_ = false; // the form is setting a field itself
};

} // namespace kv
