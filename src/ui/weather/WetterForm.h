#pragma once
// TWetterForm ("Wettersimulation"): the weather settings the model clock and the weather thread
// use: clouds and rain, thunderstorms with their extra flash, the DMX channels and levels of the
// air draught, the fog and the starry sky. Pages are shown for the kinds of weather switched on.
//
// Each minimum can only be raised up to its maximum, each maximum only lowered down to its
// minimum. After every change of a count or a duration the dialog says what share of a day has
// rain or thunderstorms (red above 20 %); a day whose phases add up to no time hides it.
//
// OK stores every field, writes the settings and checks; Retry keeps the dialog, Ignore closes
// it. Esc closes without storing and without the checks.

#include <QDialog>
#include <QString>

#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QTabWidget;

namespace kv {

// The share of a day with rain or thunderstorms.
struct TRegenAnteil {
    int Low = 0;
    int High = 0;
};

// The share from the counts and durations and the day's real length in seconds (the four
// phases at their speeds); nothing when the day's length is not above 0.
struct TRegenWerte {
    int WolkenMin = 0, WolkenMax = 1, WolkenDauerMin = 10, WolkenDauerMax = 60;
    int UnwetterMin = 0, UnwetterMax = 1, UnwetterDauerMin = 30, UnwetterDauerMax = 60;
};
std::optional<TRegenAnteil> RegenAnteil(const TRegenWerte& aWerte, double aTagSekunden);
// The real length of a day from the phase settings (pmMorgen … pmNachtDauer); 0 or below when
// the phases are out of order.
double TagSekunden();

class TWetterForm : public QDialog {
    Q_OBJECT
public:
    explicit TWetterForm(QWidget* aParent = nullptr);

    void LoadValues();
    void StoreValues();
    // The first failing check's text, empty when all pass.
    QString Plausi() const;
    // "Standard", after the question.
    bool Standard();
    // Recomputes the rain warning.
    void UpdateWarnung();

    void accept() override;

    QCheckBox* WolkenBox() const { return wolken_; }
    QCheckBox* RegenBox() const { return regen_; }
    QCheckBox* GewitterBox() const { return gewitter_; }
    QSpinBox* WolkenMin() const { return wolkenMin_; }
    QSpinBox* WolkenMax() const { return wolkenMax_; }
    QSpinBox* WolkenDauerMin() const { return wolkenDauerMin_; }
    QSpinBox* WolkenDauerMax() const { return wolkenDauerMax_; }
    QSpinBox* UnwetterMin() const { return unwetterMin_; }
    QSpinBox* UnwetterMax() const { return unwetterMax_; }
    QSpinBox* UnwetterDauerMin() const { return unwetterDauerMin_; }
    QSpinBox* UnwetterDauerMax() const { return unwetterDauerMax_; }
    QSpinBox* BlitzKanal() const { return blitzKanal_; }
    QComboBox* BlitzArt() const { return blitzArt_; }
    QSpinBox* NebelKanal() const { return nebelKanal_; }
    QSpinBox* LuftzugKanal() const { return luftzugKanal_; }
    QLabel* Warnung() const { return warnung_; }
    QTabWidget* Seiten() const { return seiten_; }
    QPushButton* StandardButton() const { return standard_; }

protected:
    void showEvent(QShowEvent* aEvent) override;
    void changeEvent(QEvent* aEvent) override;

private:
    void Couple(QSpinBox* aMin, QSpinBox* aMax);
    void ApplyCoupling();
    void UpdatePages();
    void Retranslate();

    bool loading_ = false;
    QCheckBox* wolken_ = nullptr;
    QCheckBox* regen_ = nullptr;
    QCheckBox* gewitter_ = nullptr;
    QSpinBox* wolkenMin_ = nullptr;
    QSpinBox* wolkenMax_ = nullptr;
    QSpinBox* wolkenDauerMin_ = nullptr;
    QSpinBox* wolkenDauerMax_ = nullptr;
    QCheckBox* regenSound_ = nullptr;
    QSpinBox* unwetterMin_ = nullptr;
    QSpinBox* unwetterMax_ = nullptr;
    QSpinBox* unwetterDauerMin_ = nullptr;
    QSpinBox* unwetterDauerMax_ = nullptr;
    QCheckBox* unwetterSound_ = nullptr;
    QSpinBox* blitzKanal_ = nullptr;
    QComboBox* blitzArt_ = nullptr;
    QSpinBox* blitzMin_ = nullptr;
    QSpinBox* blitzMax_ = nullptr;
    QSpinBox* flacker_ = nullptr;
    QSpinBox* luftzugKanal_ = nullptr;
    QSpinBox* nebelKanal_ = nullptr;
    QSpinBox* himmelKanal_ = nullptr;
    QSpinBox* luftzugStufe_ = nullptr;
    QSpinBox* nebelStufe_ = nullptr;
    QSpinBox* himmelStufe_ = nullptr;
    QLabel* warnung_ = nullptr;
    QTabWidget* seiten_ = nullptr;
    QWidget* seiteWolken_ = nullptr;
    QWidget* seiteGewitter_ = nullptr;
    QWidget* seiteZusatz_ = nullptr;
    QPushButton* standard_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* abbrechen_ = nullptr;
    QList<QLabel*> labels_;
};

} // namespace kv
