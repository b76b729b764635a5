#pragma once
// TRaumlichtForm ("Raumlichtsteuerung"): the room-light settings. The interface kind and its
// port, which colours the lamp has and their DMX channels, the start values, the white level
// under clouds, and the eight curves of dawn and dusk (white, red, green, blue each).
//
// Dragging a curve point shows its level on that colour's channel at once (levels 1…254 only).
// The first and last points of a dawn curve share their heights with the last and first points of
// the dusk curve of the same colour (night and day levels are one). A test plays a dawn or dusk
// through the weather thread's own program; the weather loop keeps running beside it.
//
// OK stores and writes the settings, then checks; Retry keeps the dialog, Ignore closes it.
// "Abbrechen" closes without storing (the checks run); Esc closes without storing or checks.

#include <QDialog>
#include <QString>

#include <array>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;

namespace kv {

class TRunControl;
class TdhMatrix3;

class TRaumlichtForm : public QDialog {
    Q_OBJECT
public:
    // Colours 0 white, 1 red, 2 green, 3 blue; phases 0 dawn, 1 dusk.
    explicit TRaumlichtForm(TRunControl& aControl, QWidget* aParent = nullptr);
    ~TRaumlichtForm() override;

    // Loads every control from the settings (each activation does it).
    void LoadParams();
    // The controls into the settings (steps of "storing"); answers the restart's result.
    bool StoreParams();
    // The first failing check's text, empty when all pass.
    QString Plausi() const;

    // Commands.
    void Stopp();
    void TestPhase(int aPhase);
    bool StandardKurven(int aPhase);   // asks first
    bool StandardAdressen();           // asks first
    void Abbrechen();

    TdhMatrix3* Kurve(int aPhase, int aFarbe) const { return kurven_[Index(aPhase, aFarbe)]; }
    QComboBox* TypField() const { return typ_; }
    QComboBox* PortField() const { return port_; }
    QCheckBox* FarbeField(int aFarbe) const { return farbe_[static_cast<std::size_t>(aFarbe)]; }
    QSpinBox* KanalField(int aFarbe) const { return kanal_[static_cast<std::size_t>(aFarbe)]; }
    QSpinBox* PresetField(int aFarbe) const { return preset_[static_cast<std::size_t>(aFarbe)]; }
    QCheckBox* RGBField() const { return rgb_; }
    QCheckBox* NoWsField() const { return noWs_; }
    QSpinBox* WolkenField() const { return wolken_; }
    bool TestRunning() const { return testRunning_; }
    bool Changed() const { return changed_; }
    bool InterfaceChanged() const { return interfaceChanged_; }
    bool ColorChanged() const { return colorChanged_; }

    void accept() override;
    void reject() override;

protected:
    void showEvent(QShowEvent* aEvent) override;
    void changeEvent(QEvent* aEvent) override;

private:
    static std::size_t Index(int aPhase, int aFarbe)
    {
        return static_cast<std::size_t>(aPhase) * 4 + static_cast<std::size_t>(aFarbe);
    }
    void Preview(int aFarbe, int aLevel);
    void PunktGezogen(int aPhase, int aFarbe, int aIndex);
    void UpdateEnabled();
    bool CloseChecked();
    // After OK: the start values also become the controller's switch-on DMX values, sent to a
    // controller that answers.
    void StoreStartValues();
    void Retranslate();

    TRunControl& control_;
    QComboBox* typ_ = nullptr;
    QComboBox* port_ = nullptr;
    QSpinBox* hub_ = nullptr;
    QSpinBox* modul_ = nullptr;
    std::array<QCheckBox*, 4> farbe_{};
    std::array<QSpinBox*, 4> kanal_{};
    std::array<QSpinBox*, 4> preset_{};
    QCheckBox* rgb_ = nullptr;
    QCheckBox* noWs_ = nullptr;
    QSpinBox* wolken_ = nullptr;
    std::array<TdhMatrix3*, 8> kurven_{};
    std::array<QLabel*, 12> labels_{};
    QPushButton* ok_ = nullptr;
    QPushButton* abbrechen_ = nullptr;
    QPushButton* stopp_ = nullptr;
    std::array<QPushButton*, 2> test_{};
    std::array<QPushButton*, 2> standard_{};
    QPushButton* standardAdressen_ = nullptr;

    bool presetFlag_ = false;
    bool interfaceChanged_ = false;
    bool colorChanged_ = false;
    bool testRunning_ = false;
    bool changed_ = false;
    bool isParamLoading_ = false;
};

} // namespace kv
