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

    QDoubleSpinBox* Spannung() const { return spannung_; }
    QComboBox* ModulTyp() const { return modulTyp_; }
    QComboBox* LedTyp() const { return ledTyp_; }
    QSpinBox* LedCount() const { return ledCount_; }
    QSpinBox* Strom() const { return strom_; }
    QSpinBox* Widerstand() const { return widerstand_; }
    QLineEdit* VOut() const { return vOut_; }
    QLineEdit* VLed() const { return vLed_; }
    QLabel* Warnung() const { return warnung_; }
    QLabel* Hinweis() const { return hinweis_; }

    // The value the resistor field shows when no resistor can give the current.
    static constexpr int kKeinWiderstand = -1;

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

    QDoubleSpinBox* spannung_ = nullptr;
    QComboBox* modulTyp_ = nullptr;
    QComboBox* ledTyp_ = nullptr;
    QSpinBox* ledCount_ = nullptr;
    QSpinBox* strom_ = nullptr;
    QSpinBox* widerstand_ = nullptr;
    QLineEdit* vOut_ = nullptr;
    QLineEdit* vLed_ = nullptr;
    QLabel* warnung_ = nullptr;
    QLabel* hinweis_ = nullptr;
    bool updating_ = false; // the form is setting a field itself
};

} // namespace kv
