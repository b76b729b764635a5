#pragma once
// TTageszeitenForm: the start times of the four day phases (morning twilight, day, evening
// twilight, night) and the clock speed of each, with the real time each phase lasts at its speed.
// OK stores them in the settings and writes the settings.

#include "ui/times/PlausiDialog.h"

#include <array>

class QComboBox;
class QLabel;
class QTimeEdit;

namespace kv {

class TTageszeitenForm : public TPlausiDialog {
    Q_OBJECT
public:
    explicit TTageszeitenForm(QWidget* aParent = nullptr);

    // The real seconds a phase from aVon to aBis (day fractions) lasts at speed index aFaktor.
    static int Sekunden(int aFaktor, double aBis, double aVon);
    // Shows those seconds in aEdit.
    static void BerechneSekunden(QLabel* aEdit, int aFaktor, double aBis, double aVon);

    bool SindEingabenPlausibel() override;

    // The controls, phase 0..3 = morning, day, evening, night (for tests and screenshots).
    QTimeEdit* Zeit(int aPhase) const { return zeit_[static_cast<std::size_t>(aPhase)]; }
    QComboBox* Speed(int aPhase) const { return speed_[static_cast<std::size_t>(aPhase)]; }
    QLabel* Dauer(int aPhase) const { return dauer_[static_cast<std::size_t>(aPhase)]; }

protected:
    bool StoreInput() override;
    QString ClosingText() const override;
    void showEvent(QShowEvent* aEvent) override;
    void changeEvent(QEvent* aEvent) override;

private:
    void LoadValues();
    void UpdateDauer(int aPhase);
    double Fraction(int aPhase) const;
    void Retranslate();

    std::array<QTimeEdit*, 4> zeit_{};
    std::array<QComboBox*, 4> speed_{};
    std::array<QLabel*, 4> dauer_{};
    std::array<QLabel*, 4> names_{};
    QLabel* header_[3]{};
};

} // namespace kv
