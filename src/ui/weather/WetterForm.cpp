/*
 * Builds the weather dialog's three pages of spin boxes, check boxes and one combo box, fills them
 * from the pm program settings and writes them back on OK. The constructor records each spin box's
 * full range as the kLow/kHigh properties. Couple then links each of the four min/max pairs, so
 * that changing one side narrows the other side's range. The loading_ flag stops that narrowing
 * while LoadValues or Standard set many values in a row, and ApplyCoupling then recomputes all
 * four pairs at once. Every count or duration change recomputes the rain share through RegenAnteil
 * and TagSekunden into the warning label. accept stores and calls WriteToIni before Plausi's
 * checks run, so a Retry answer keeps the dialog open with the values already saved.
 */
#include "ui/weather/WetterForm.h"

#include "platform/Rounding.h"
#include "platform/UserPrompt.h"
#include "settings/ProgramSettings.h"
#include "storage/SettingsStore.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include <array>

namespace kv {

namespace {

// The speed indices as divisors of a phase's model duration; other indices divide by 1.
constexpr std::array<int, 13> kDivisor{1, 3, 6, 20, 40, 60, 100, 200, 300, 400, 500, 600, 1200};

// Maps a speed index to its divisor. For example, index 3 gives 20, so a phase covering a quarter
// of the model day (21600 s) takes 1080 real seconds. An index below 0 or above 12 gives 1, which
// leaves the model duration unchanged.
double Divisor(int aFaktor)
{
    return aFaktor >= 0 && aFaktor < static_cast<int>(kDivisor.size()) ? kDivisor[static_cast<std::size_t>(aFaktor)]
                                                                         : 1;
}

// Creates a spin box owned by aParent with its range and step. This is not yet the recorded full
// range; the constructor records it later through Couple or SetRange.
QSpinBox* Spin(QWidget* aParent, int aMin, int aMax, int aStep = 1)
{
    auto* s = new QSpinBox(aParent);
    s->setRange(aMin, aMax);
    s->setSingleStep(aStep);
    return s;
}

// A spin box's full range, kept while the coupling narrows it.
constexpr const char* kLow = "kvLow";
constexpr const char* kHigh = "kvHigh";

// Stores the full range as properties and applies it. LoadValues and Standard reset every child
// spin box to these properties, so a spin box that never passed through here would be reset to the
// range 0 to 0. The constructor sends all 18 spin boxes through here.
void SetRange(QSpinBox* aSpin, int aLow, int aHigh)
{
    aSpin->setProperty(kLow, aLow);
    aSpin->setProperty(kHigh, aHigh);
    aSpin->setRange(aLow, aHigh);
}

} // namespace

// Each phase's share of the 24-hour model day is the gap to the next phase start, with night
// wrapping past midnight as 1 − n + m. That share is turned into seconds and divided by the
// phase's speed divisor. Example: m=0.25, t=0.5, a=0.75, n=1.0 give four gaps of 21600 s; with all
// divisors 1 the sum is 86400, and with the morning divisor 20 it is 1080 + 64800 = 65880. Starts
// out of order make gaps negative, which can push the sum to 0 or below.
double TagSekunden()
{
    const double m = pmMorgen.Load(), t = pmTag.Load(), a = pmAbend.Load(), n = pmNacht.Load();
    return (t - m) * 86400.0 / Divisor(pmMorgenDauer) + (a - t) * 86400.0 / Divisor(pmTagDauer) +
           (n - a) * 86400.0 / Divisor(pmAbendDauer) + (1.0 - n + m) * 86400.0 / Divisor(pmNachtDauer);
}

std::optional<TRegenAnteil> RegenAnteil(const TRegenWerte& w, double aTagSekunden)
{
    // Phases out of order (an ignored check of the day phases) can leave no day at all.
    if (!(aTagSekunden > 0))
        return std::nullopt;
    // The percentage of the day that one real second represents.
    const double h = 100.0 / aTagSekunden;
    TRegenAnteil a;
    // Low pairs each minimum count with its minimum duration, and High pairs each maximum with its
    // maximum. Example: for a 900 s day, the maxima 2×60 s plus 1×60 s give 180 × 0.111 = 20, so
    // High is 20; the minimum counts of 0 give Low 0.
    a.Low = static_cast<int>(
        Round(h * (w.WolkenDauerMin * w.WolkenMin + w.UnwetterDauerMin * static_cast<double>(w.UnwetterMin))));
    a.High = static_cast<int>(
        Round(h * (w.WolkenDauerMax * w.WolkenMax + w.UnwetterDauerMax * static_cast<double>(w.UnwetterMax))));
    return a;
}

TWetterForm::TWetterForm(QWidget* aParent) : QDialog(aParent)
{
    setObjectName(QStringLiteral("WetterForm"));
    wolken_ = new QCheckBox(this);
    regen_ = new QCheckBox(this);
    gewitter_ = new QCheckBox(this);
    seiten_ = new QTabWidget(this);

    // The pages start without a parent; addTab further down reparents them into seiten_.
    seiteWolken_ = new QWidget;
    wolkenMin_ = Spin(seiteWolken_, 0, 1);
    wolkenMax_ = Spin(seiteWolken_, 0, 2);
    wolkenDauerMin_ = Spin(seiteWolken_, 10, 60);
    wolkenDauerMax_ = Spin(seiteWolken_, 10, 60);
    regenSound_ = new QCheckBox(seiteWolken_);
    auto* fw = new QFormLayout(seiteWolken_);
    // Each row label starts empty and is appended to labels_. Retranslate fills the labels by
    // position, so the order of the row() calls must match its text array; there are 11 calls and
    // 11 texts.
    auto row = [this](QFormLayout* aForm, QWidget* aField) {
        auto* l = new QLabel(this);
        labels_ << l;
        aForm->addRow(l, aField);
    };
    // Puts a min/max or channel/level pair side by side in a container without margins, so the
    // pair occupies one form field.
    auto pair = [](QWidget* a, QWidget* b) {
        auto* w = new QWidget;
        auto* h = new QHBoxLayout(w);
        h->setContentsMargins(0, 0, 0, 0);
        h->addWidget(a);
        h->addWidget(b);
        return w;
    };
    row(fw, pair(wolkenMin_, wolkenMax_));
    row(fw, pair(wolkenDauerMin_, wolkenDauerMax_));
    // This check box spans its row and is not added to labels_, so it does not shift the label
    // order.
    fw->addRow(regenSound_);

    seiteGewitter_ = new QWidget;
    unwetterMin_ = Spin(seiteGewitter_, 0, 1);
    unwetterMax_ = Spin(seiteGewitter_, 0, 2);
    unwetterDauerMin_ = Spin(seiteGewitter_, 30, 60);
    unwetterDauerMax_ = Spin(seiteGewitter_, 30, 60);
    unwetterSound_ = new QCheckBox(seiteGewitter_);
    blitzKanal_ = Spin(seiteGewitter_, 0, 127);
    blitzArt_ = new QComboBox(seiteGewitter_);
    // Four empty items whose texts Retranslate sets. Item i is stored as pmUnwetterBlitzExtraMenge
    // i − 1, so the stored value ranges from -1 to 2.
    blitzArt_->addItems(QStringList(4, QString()));
    blitzMin_ = Spin(seiteGewitter_, 500, 900, 100);
    blitzMax_ = Spin(seiteGewitter_, 500, 5000, 100);
    flacker_ = Spin(seiteGewitter_, 10, 90, 10);
    auto* fg = new QFormLayout(seiteGewitter_);
    row(fg, pair(unwetterMin_, unwetterMax_));
    row(fg, pair(unwetterDauerMin_, unwetterDauerMax_));
    fg->addRow(unwetterSound_);
    row(fg, blitzKanal_);
    row(fg, blitzArt_);
    row(fg, pair(blitzMin_, blitzMax_));
    row(fg, flacker_);

    seiteZusatz_ = new QWidget;
    luftzugKanal_ = Spin(seiteZusatz_, 0, 127);
    nebelKanal_ = Spin(seiteZusatz_, 0, 127);
    himmelKanal_ = Spin(seiteZusatz_, 0, 127);
    luftzugStufe_ = Spin(seiteZusatz_, 0, 255);
    nebelStufe_ = Spin(seiteZusatz_, 0, 255);
    himmelStufe_ = Spin(seiteZusatz_, 0, 255);
    auto* fz = new QFormLayout(seiteZusatz_);
    row(fz, pair(luftzugKanal_, luftzugStufe_));
    row(fz, pair(nebelKanal_, nebelStufe_));
    row(fz, pair(himmelKanal_, himmelStufe_));

    // The tabs get their titles by index in Retranslate, and UpdatePages shows or hides them by
    // the same indices 0 to 2, so this order must stay fixed.
    seiten_->addTab(seiteWolken_, QString());
    seiten_->addTab(seiteGewitter_, QString());
    seiten_->addTab(seiteZusatz_, QString());

    warnung_ = new QLabel(this);
    warnung_->setObjectName(QStringLiteral("warnung"));
    warnung_->setWordWrap(true);
    standard_ = new QPushButton(this);
    ok_ = new QPushButton(this);
    abbrechen_ = new QPushButton(this);
    // Enter in the dialog triggers OK and therefore the stored-and-checked path of accept.
    ok_->setDefault(true);
    connect(ok_, &QPushButton::clicked, this, &TWetterForm::accept);
    connect(abbrechen_, &QPushButton::clicked, this, &TWetterForm::reject);
    connect(standard_, &QPushButton::clicked, this, &TWetterForm::Standard);

    auto* boxes = new QHBoxLayout;
    boxes->addWidget(wolken_);
    boxes->addWidget(regen_);
    boxes->addWidget(gewitter_);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(standard_);
    buttons->addStretch();
    buttons->addWidget(ok_);
    buttons->addWidget(abbrechen_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(boxes);
    layout->addWidget(seiten_);
    layout->addWidget(warnung_);
    layout->addLayout(buttons);
    // A fixed size follows the size hint, so the dialog shrinks and grows as UpdatePages hides or
    // shows the tabs and the warning.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    for (auto [lo, hi] : {std::pair{wolkenMin_, wolkenMax_}, std::pair{wolkenDauerMin_, wolkenDauerMax_},
                          std::pair{unwetterMin_, unwetterMax_}, std::pair{unwetterDauerMin_, unwetterDauerMax_}})
        Couple(lo, hi);
    // The uncoupled boxes only need their full range recorded, so that the resets in LoadValues
    // and Standard restore it.
    for (QSpinBox* s : {blitzMin_, blitzMax_, flacker_, blitzKanal_, luftzugKanal_, nebelKanal_, himmelKanal_,
                        luftzugStufe_, nebelStufe_, himmelStufe_})
        SetRange(s, s->minimum(), s->maximum());
    // Channel 0 disables the flash kind. LoadValues repeats this check because valueChanged does
    // not fire when a loaded value equals the current one.
    connect(blitzKanal_, &QSpinBox::valueChanged, this, [this](int v) { blitzArt_->setEnabled(v > 0); });
    for (QCheckBox* c : {wolken_, regen_, gewitter_})
        connect(c, &QCheckBox::toggled, this, &TWetterForm::UpdatePages);
    Retranslate();
    // Runs after Retranslate, so the warning is computed from loaded values with translated texts
    // in place.
    LoadValues();
}

// A min change raises the max's lower bound to the new min, but never below the max's recorded
// low; a max change lowers the min's upper bound in the same way. Example: with counts 0..1 and
// 0..2, setting the min to 1 limits the max to 1..2. While loading_ is set, the ranges stay at
// full width so that stored values can be applied in any order; the warning is recomputed in both
// cases.
void TWetterForm::Couple(QSpinBox* aMin, QSpinBox* aMax)
{
    SetRange(aMin, aMin->minimum(), aMin->maximum());
    SetRange(aMax, aMax->minimum(), aMax->maximum());
    connect(aMin, &QSpinBox::valueChanged, this, [this, aMin, aMax](int v) {
        if (!loading_)
            aMax->setMinimum(std::max(aMax->property(kLow).toInt(), v));
        UpdateWarnung();
        (void)aMin;
    });
    connect(aMax, &QSpinBox::valueChanged, this, [this, aMin, aMax](int v) {
        if (!loading_)
            aMin->setMaximum(std::min(aMin->property(kHigh).toInt(), v));
        UpdateWarnung();
        (void)aMax;
    });
}

// Recomputes both bounds of each pair from the current values, clamped into the recorded range.
// Example: Dauer min 50 and max 20 (both 10..60) give the min a maximum of min(60, max(10, 20)) =
// 20. QSpinBox pulls its value down to 20, which also runs the coupling slot, and the max's
// minimum becomes 20.
void TWetterForm::ApplyCoupling()
{
    for (auto [lo, hi] : {std::pair{wolkenMin_, wolkenMax_}, std::pair{wolkenDauerMin_, wolkenDauerMax_},
                          std::pair{unwetterMin_, unwetterMax_}, std::pair{unwetterDauerMin_, unwetterDauerMax_}}) {
        lo->setMaximum(std::min(lo->property(kHigh).toInt(), std::max(lo->property(kLow).toInt(), hi->value())));
        hi->setMinimum(std::max(hi->property(kLow).toInt(), std::min(hi->property(kHigh).toInt(), lo->value())));
    }
}

// Sets every visible text through tr. The row labels are filled by index, bounded by both sizes.
// The method ends with UpdateWarnung because the warning text is translated as well.
void TWetterForm::Retranslate()
{
    setWindowTitle(tr("Wettersimulation"));
    wolken_->setText(tr("Wolken"));
    regen_->setText(tr("Regen"));
    gewitter_->setText(tr("Gewitter"));
    regenSound_->setText(tr("Mit Sound"));
    unwetterSound_->setText(tr("Mit Sound"));
    seiten_->setTabText(0, tr("Wolken und Regen"));
    seiten_->setTabText(1, tr("Gewitter"));
    seiten_->setTabText(2, tr("Zusatzeffekte"));
    const std::array<QString, 11> texte{
        tr("Wolken und Regen pro Tag (min/max)"), tr("Dauer in Sekunden (min/max)"),
        tr("Gewitter pro Tag (min/max)"),          tr("Dauer in Sekunden (min/max)"),
        tr("Zusatzblitz: DMX-Kanal"),             tr("Zusatzblitz: Art"),
        tr("Zusatzblitz: Dauer in ms (min/max)"), tr("Flackern in ms"),
        tr("Luftzug: Kanal und Stufe"),           tr("Nebel: Kanal und Stufe"),
        tr("Himmel: Kanal und Stufe")};
    for (int i = 0; i < labels_.size() && i < static_cast<int>(texte.size()); ++i)
        labels_[i]->setText(texte[static_cast<std::size_t>(i)]);
    blitzArt_->setItemText(0, tr("Stroboskop"));
    blitzArt_->setItemText(1, tr("1 Ausgang"));
    blitzArt_->setItemText(2, tr("2 Ausgänge"));
    blitzArt_->setItemText(3, tr("3 Ausgänge"));
    standard_->setText(tr("Standard"));
    ok_->setText(tr("OK"));
    abbrechen_->setText(tr("Abbrechen"));
    UpdateWarnung();
}

void TWetterForm::changeEvent(QEvent* aEvent)
{
    if (aEvent->type() == QEvent::LanguageChange)
        Retranslate();
    QDialog::changeEvent(aEvent);
}

// Reloads from the settings on every showing, so edits left by Esc or Cancel do not appear the
// next time the dialog opens.
void TWetterForm::showEvent(QShowEvent* aEvent)
{
    LoadValues();
    QDialog::showEvent(aEvent);
}

void TWetterForm::LoadValues()
{
    // Ranges are first widened to the recorded full range, so that narrowing left from earlier
    // edits cannot clip a stored value.
    loading_ = true;
    for (QSpinBox* s : findChildren<QSpinBox*>())
        s->setRange(s->property(kLow).toInt(), s->property(kHigh).toInt());
    wolken_->setChecked(pmWolken);
    regen_->setChecked(pmRegen);
    gewitter_->setChecked(pmUnwetter);
    wolkenMin_->setValue(pmWolkenMin);
    wolkenMax_->setValue(pmWolkenMax);
    wolkenDauerMin_->setValue(pmWolkenDauerMin);
    wolkenDauerMax_->setValue(pmWolkenDauerMax);
    regenSound_->setChecked(pmRegenSound);
    unwetterMin_->setValue(pmUnwetterMin);
    unwetterMax_->setValue(pmUnwetterMax);
    unwetterDauerMin_->setValue(pmUnwetterDauerMin);
    unwetterDauerMax_->setValue(pmUnwetterDauerMax);
    unwetterSound_->setChecked(pmUnwetterSound);
    blitzKanal_->setValue(pmUnwetterBlitzExtraBlitz);
    // The stored kind −1..2 maps to items 0..3; values outside are clamped, so 5 shows item 3.
    blitzArt_->setCurrentIndex(std::clamp(pmUnwetterBlitzExtraMenge.Load() + 1, 0, 3));
    blitzMin_->setValue(pmUnwetterBlitzMinDauer);
    blitzMax_->setValue(pmUnwetterBlitzMaxDauer);
    flacker_->setValue(pmUnwetterBlitzFlacker);
    luftzugKanal_->setValue(pmAddrLuftzug);
    nebelKanal_->setValue(pmAddrNebel);
    himmelKanal_->setValue(pmAddrSternenhimmel);
    luftzugStufe_->setValue(pmStufeLuftzug);
    nebelStufe_->setValue(pmStufeNebel);
    himmelStufe_->setValue(pmStufeSternenhimmel);
    loading_ = false;
    // Must follow resetting loading_, because the coupling below relies on the slots running
    // normally.
    ApplyCoupling();
    blitzArt_->setEnabled(blitzKanal_->value() > 0);
    UpdatePages();
    UpdateWarnung();
}

// Copies every field into the settings without any check; accept runs Plausi only afterwards.
void TWetterForm::StoreValues()
{
    pmWolken = wolken_->isChecked();
    pmRegen = regen_->isChecked();
    pmUnwetter = gewitter_->isChecked();
    pmWolkenMin = wolkenMin_->value();
    pmWolkenMax = wolkenMax_->value();
    pmWolkenDauerMin = wolkenDauerMin_->value();
    pmWolkenDauerMax = wolkenDauerMax_->value();
    pmRegenSound = regenSound_->isChecked();
    pmUnwetterMin = unwetterMin_->value();
    pmUnwetterMax = unwetterMax_->value();
    pmUnwetterDauerMin = unwetterDauerMin_->value();
    pmUnwetterDauerMax = unwetterDauerMax_->value();
    pmUnwetterSound = unwetterSound_->isChecked();
    pmUnwetterBlitzExtraBlitz = blitzKanal_->value();
    // Turns item index 0..3 back into −1..2.
    pmUnwetterBlitzExtraMenge = blitzArt_->currentIndex() - 1;
    pmUnwetterBlitzMinDauer = blitzMin_->value();
    pmUnwetterBlitzMaxDauer = blitzMax_->value();
    pmUnwetterBlitzFlacker = flacker_->value();
    pmAddrLuftzug = luftzugKanal_->value();
    pmAddrNebel = nebelKanal_->value();
    pmAddrSternenhimmel = himmelKanal_->value();
    pmStufeLuftzug = luftzugStufe_->value();
    pmStufeNebel = nebelStufe_->value();
    pmStufeSternenhimmel = himmelStufe_->value();
}

// Clouds or rain show page 0 and storms show page 1. The extra-effects page and the Standard
// button appear when either is on. With both off, the whole tab widget and the warning are hidden,
// even if the warning has text.
void TWetterForm::UpdatePages()
{
    const bool wolken = wolken_->isChecked() || regen_->isChecked();
    const bool gewitter = gewitter_->isChecked();
    seiten_->setTabVisible(0, wolken);
    seiten_->setTabVisible(1, gewitter);
    seiten_->setTabVisible(2, wolken || gewitter);
    seiten_->setVisible(wolken || gewitter);
    warnung_->setVisible((wolken || gewitter) && !warnung_->text().isEmpty());
    standard_->setVisible(wolken || gewitter);
}

void TWetterForm::UpdateWarnung()
{
    // Guards against a call before the warning label exists.
    if (!warnung_)
        return;
    TRegenWerte w;
    w.WolkenMin = wolkenMin_->value();
    w.WolkenMax = wolkenMax_->value();
    w.WolkenDauerMin = wolkenDauerMin_->value();
    w.WolkenDauerMax = wolkenDauerMax_->value();
    w.UnwetterMin = unwetterMin_->value();
    w.UnwetterMax = unwetterMax_->value();
    w.UnwetterDauerMin = unwetterDauerMin_->value();
    w.UnwetterDauerMax = unwetterDauerMax_->value();
    const auto a = RegenAnteil(w, TagSekunden());
    // A day length of 0 or below gives no share, and the label is cleared and hidden.
    if (!a) {
        warnung_->clear();
        warnung_->hide();
        return;
    }
    // With Low 0 only the upper bound is named.
    warnung_->setText(a->Low != 0 ? tr("Zwischen %1% bis %2% jeden Tages gibt es Regen oder Gewitter!!")
                                        .arg(a->Low)
                                        .arg(a->High)
                                  : tr("Bis zu %1% jeden Tages gibt es Regen oder Gewitter!!").arg(a->High));
    // Red only when a bound exceeds 20: a share of 20 keeps the normal colour, 21 turns it red.
    const bool rot = a->Low > 20 || a->High > 20;
    QPalette palette = warnung_->palette();
    // The normal colour is taken from the application palette, which undoes an earlier red.
    palette.setColor(QPalette::WindowText, rot ? QColor(255, 0, 0) : QApplication::palette(warnung_).color(QPalette::WindowText));
    warnung_->setPalette(palette);
    warnung_->setProperty("warnRot", rot);
    // Shown only while the tabs are visible, matching UpdatePages.
    warnung_->setVisible(seiten_->isVisibleTo(this));
}

// Runs the checks in a fixed order and returns only the first failure: cloud or rain counts with a
// max below the min or a max of 0, then the same for storms, then a flash, draught or fog channel
// set while some weather is on and pmRaumTyp is 0.
QString TWetterForm::Plausi() const
{
    const bool wolken = wolken_->isChecked() || regen_->isChecked();
    if (wolken && (wolkenMax_->value() < wolkenMin_->value() || wolkenMax_->value() == 0))
        return tr("Es sind Wolken oder Regen aktiviert. Aber die maximale Anzahl ist kleiner als der minimale Anzahl.\r\n");
    if (gewitter_->isChecked() && (unwetterMax_->value() < unwetterMin_->value() || unwetterMax_->value() == 0))
        return tr("Es sind Gewitter aktiviert. Aber die maximale Anzahl der Gewitter ist kleiner als der minimale "
                  "Anzahl.\r\n");
    // The message names the fog too, so its channel counts like the flash and the draught.
    const bool kanal = blitzKanal_->value() > 0 || luftzugKanal_->value() > 0 || nebelKanal_->value() > 0;
    if ((wolken || gewitter_->isChecked()) && kanal && pmRaumTyp.Load() == 0)
        return tr("Es sind Adressen für Luftzug, Nebel oder Blitz eingestellt. Aber es wurde im Dialog \"Raumlicht\" "
                  "kein Raumlichttyp eingestellt.\r\n");
    return {};
}

// Only Yes resets; No is the default. Values are set under loading_ as in LoadValues. The weather
// check boxes, the sound boxes and the flash kind stay as they are, and nothing is stored until
// OK.
bool TWetterForm::Standard()
{
    TUserMessage m;
    m.Text = tr("Sollen die Standardwerte wieder hergestellt werden ?").toStdString();
    m.Type = TMsgDlgType::mtConfirmation;
    m.Buttons = mbYes | mbNo;
    m.DefaultButton = mbNo;
    if (AskUser(m) != mbYes)
        return false;
    loading_ = true;
    for (QSpinBox* s : findChildren<QSpinBox*>())
        s->setRange(s->property(kLow).toInt(), s->property(kHigh).toInt());
    wolkenMin_->setValue(0);
    wolkenMax_->setValue(1);
    unwetterMin_->setValue(0);
    unwetterMax_->setValue(1);
    blitzKanal_->setValue(0);
    luftzugKanal_->setValue(0);
    nebelKanal_->setValue(0);
    himmelKanal_->setValue(0);
    luftzugStufe_->setValue(255);
    nebelStufe_->setValue(255);
    himmelStufe_->setValue(255);
    wolkenDauerMin_->setValue(10);
    wolkenDauerMax_->setValue(60);
    unwetterDauerMin_->setValue(30);
    unwetterDauerMax_->setValue(60);
    blitzMin_->setValue(500);
    blitzMax_->setValue(1500);
    flacker_->setValue(20);
    loading_ = false;
    ApplyCoupling();
    UpdateWarnung();
    return true;
}

void TWetterForm::accept()
{
    // Storing and writing happen before the check, so a Retry answer returns to the dialog with
    // the failing values already saved. Any answer other than Retry closes the dialog.
    StoreValues();
    WriteToIni();
    const QString text = Plausi();
    if (!text.isEmpty()) {
        TUserMessage m;
        m.Text = (text + tr("Die Einstellungen werden beim Start zu Fehlern führen!\r\n\nBitte korrigieren Sie dies!"))
                     .toStdString();
        m.Type = TMsgDlgType::mtInformation;
        m.Buttons = mbRetry | mbIgnore;
        m.DefaultButton = mbRetry;
        if (AskUser(m) == mbRetry)
            return;
    }
    QDialog::accept();
}

} // namespace kv
