/*
 * Implements the series-resistor dialog on top of the functions in ResistorCalc. Two
 * recomputations run against each other. A change of resistor, supply or module kind computes the
 * current from the resistor. A change of current, LED count or LED kind computes the resistor from
 * the current. updating_ keeps the field one of them sets from starting the other. The fields are
 * read from the settings before any signal is connected and written back in done(), and the hint
 * label shows the status tip under the mouse.
 */
#include "ui/tools/WiderstandForm.h"

#include "storage/FBIniFile.h"
#include "ui/common/FormInfo.h"
#include "ui/tools/ResistorCalc.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStatusTipEvent>
#include <QVBoxLayout>

namespace kv {

namespace {

const QString kSection = QStringLiteral("Widerstand");

// Formats with two decimals in the user's locale, so 17.5 becomes "17,50 V=" under a German
// locale.
QString Volts(double aValue, const char* aUnit)
{
    return QLocale().toString(aValue, 'f', 2) + QLatin1String(aUnit);
}

// Chooses the item with the stored text; the first one when there is none.
void SelectText(QComboBox* aBox, const QString& aText)
{
    const int i = aBox->findText(aText);
    aBox->setCurrentIndex(i >= 0 ? i : 0);
}

} // namespace

TWiderstandForm::TWiderstandForm(QWidget* aParent) : QDialog(aParent)
{
    setObjectName(QStringLiteral("WiderstandForm"));
    setWindowTitle(tr("Vorwiderstand berechnen"));

    supply_ = new QDoubleSpinBox(this);
    supply_->setRange(0, 18);
    supply_->setSingleStep(0.5);
    supply_->setDecimals(1);
    supply_->setStatusTip(tr("Spannung des Transformators am Modul."));
    moduleKind_ = new QComboBox(this);
    moduleKind_->addItems({QStringLiteral("Light Display ~"), QStringLiteral("Light Display ="),
                         QStringLiteral("Power Display ="), QStringLiteral("Vantor =")});
    moduleKind_->setStatusTip(tr("VIZ Light Display Module haben einen Gleichrichter. Sie können mit Wechsel- oder "
                               "Gleichspannung betrieben sein. Alle anderen Module verwenden Gleichspannung."));
    ledKind_ = new QComboBox(this);
    // The last two items have the same text, so a stored "2,9 V" is always found by findText as
    // item 3; both give 2.9 V in LedVoltage.
    ledKind_->addItems({QStringLiteral("1,9 V"), QStringLiteral("2,1 V"), QStringLiteral("2,2 V"), QStringLiteral("2,9 V"),
                       QStringLiteral("2,9 V")});
    ledKind_->setStatusTip(tr("Durchlassspannung einer LED (je nach Farbe)."));
    ledCount_ = new QSpinBox(this);
    ledCount_->setRange(1, 5);
    ledCount_->setStatusTip(tr("Anzahl der LEDs in Reihe."));
    current_ = new QSpinBox(this);
    current_->setRange(0, 1000);
    current_->setSuffix(QStringLiteral(" mA"));
    current_->setStatusTip(tr("Strom durch die LEDs. Wird dieser Wert verändert, wird der Vorwiderstand berechnet."));
    resistor_ = new QSpinBox(this);
    // The minimum kNoResistor is shown as "—" through the special value text, while 0 still shows
    // as "0 Ohm".
    resistor_->setRange(kNoResistor, kE12Series.back());
    resistor_->setSingleStep(10);
    resistor_->setSpecialValueText(QStringLiteral("—"));
    resistor_->setSuffix(QStringLiteral(" Ohm"));
    resistor_->setStatusTip(tr("Berechneter Widerstandswert des Vorwiderstandes (Reihe E12). Wird dieser Wert "
                                 "manuell verändert, wird der LED Strom berechnet"));
    vOut_ = new QLineEdit(this);
    vOut_->setReadOnly(true);
    vOut_->setStatusTip(tr("Spannung am Ausgang des Moduls."));
    vLed_ = new QLineEdit(this);
    vLed_->setReadOnly(true);
    vLed_->setStatusTip(tr("Spannung über allen LEDs."));
    warning_ = new QLabel(this);
    warning_->setObjectName(QStringLiteral("warnung"));
    warning_->setWordWrap(true);
    warning_->setStyleSheet(QStringLiteral("color: #d04040;"));
    warning_->hide();
    hint_ = new QLabel(this);
    hint_->setObjectName(QStringLiteral("hinweis"));
    hint_->setWordWrap(true);
    hint_->setMinimumHeight(3 * fontMetrics().height());

    auto* grid = new QGridLayout;
    // Appends a label and its field as the next grid row. The label copies the field's status tip,
    // so hovering either one shows the same hint.
    const auto row = [&](const QString& aLabel, QWidget* aField) {
        const int r = grid->rowCount();
        auto* label = new QLabel(aLabel, this);
        label->setStatusTip(aField->statusTip());
        grid->addWidget(label, r, 0);
        grid->addWidget(aField, r, 1);
    };
    row(tr("Versorgungsspannung"), supply_);
    row(tr("Modultyp"), moduleKind_);
    row(tr("Typ"), ledKind_);
    row(tr("Anzahl"), ledCount_);
    row(tr("LED"), current_);
    row(tr("Vorwiderstand"), resistor_);
    row(tr("Ausgangsspannung"), vOut_);
    row(tr("Led Spannung"), vLed_);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(tr("Fertig"), QDialogButtonBox::AcceptRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(warning_);
    layout->addWidget(hint_);
    layout->addWidget(buttons);
    setFixedWidth(560);

    // Settings are read before the connections below exist, and ReadSettings blocks signals as
    // well, so loading sets off no recomputation.
    ReadSettings();
    ShowVoltages();

    connect(supply_, &QDoubleSpinBox::valueChanged, this, [this] {
        ShowVoltages();
        CurrentFromResistor();
    });
    connect(moduleKind_, &QComboBox::currentIndexChanged, this, [this] {
        ShowVoltages();
        CurrentFromResistor();
    });
    connect(resistor_, &QSpinBox::valueChanged, this, [this] { CurrentFromResistor(); });
    // The LED count is connected twice, first here to the resistor recomputation and later to
    // ShowVoltages. Qt calls the slots in the order connected, so the resistor is computed before
    // the shown LED voltage is updated.
    for (QSpinBox* box : {current_, ledCount_})
        connect(box, &QSpinBox::valueChanged, this, [this] { ResistorFromCurrent(); });
    connect(ledKind_, &QComboBox::currentIndexChanged, this, [this] {
        ShowVoltages();
        ResistorFromCurrent();
    });
    connect(ledCount_, &QSpinBox::valueChanged, this, [this] { ShowVoltages(); });
    // Restores under the object name, matching the Save in done().
    TFormInfo().Restore(*this, objectName(), false);
}

TWiderstandForm::~TWiderstandForm() = default;

bool TWiderstandForm::event(QEvent* aEvent)
{
    // The hint line shows the hint of the field (or its label) under the mouse.
    if (aEvent->type() == QEvent::StatusTip) {
        hint_->setText(static_cast<QStatusTipEvent*>(aEvent)->tip());
        return true;
    }
    return QDialog::event(aEvent);
}

void TWiderstandForm::showEvent(QShowEvent* aEvent)
{
    QDialog::showEvent(aEvent);
    // Each time the dialog is shown, the resistor is recomputed from the stored current and
    // replaces the stored resistor value. The resistor's own valueChanged then finds updating_ set
    // and does nothing.
    ResistorFromCurrent();
}

void TWiderstandForm::done(int aResult)
{
    // done() runs for OK and for closing or Escape alike, so the entries are stored whatever the
    // result.
    WriteSettings();
    TFormInfo().Save(*this, objectName(), false);
    QDialog::done(aResult);
}

void TWiderstandForm::ShowVoltages()
{
    // An AC supply is shown "V~" except for the power module, which takes DC only.
    supply_->setSuffix(moduleKind_->currentIndex() == mtPowerDisplayDC ? QStringLiteral(" V=") : QStringLiteral(" V~"));
    // Uses the same OutputVoltage and LedVoltage as the recomputations, so the two read-only
    // fields match what the current and resistor are computed from.
    vOut_->setText(Volts(OutputVoltage(supply_->value(), moduleKind_->currentIndex()), " V="));
    vLed_->setText(Volts(LedVoltage(ledKind_->currentIndex(), ledCount_->value()), " V"));
}

void TWiderstandForm::CurrentFromResistor()
{
    if (updating_)
        return;
    // setValue on current_ emits valueChanged, which calls ResistorFromCurrent; the flag makes
    // that call return at once.
    updating_ = true;
    const double out = OutputVoltage(supply_->value(), moduleKind_->currentIndex());
    const double led = LedVoltage(ledKind_->currentIndex(), ledCount_->value());
    // A negative result, when the output is at or below the LED voltage, is clamped to 0 mA by the
    // spin box range.
    current_->setValue(BerechneI(out, led, resistor_->value()));
    warning_->setVisible(out <= led);
    warning_->setText(tr("Die Spannung am Ausgang reicht für diese LEDs nicht: sie leuchten nicht."));
    updating_ = false;
}

void TWiderstandForm::ResistorFromCurrent()
{
    if (updating_)
        return;
    updating_ = true;
    const double out = OutputVoltage(supply_->value(), moduleKind_->currentIndex());
    const double led = LedVoltage(ledKind_->currentIndex(), ledCount_->value());
    const int r = BerechneR(out, led, current_->value());
    // A zero current gives r = 0 with no warning. A positive current with r ≤ 0 is impossible,
    // e.g. 2 V on "Light Display =" gives 0.6 V against 3.8 V for two 1.9 V LEDs.
    const bool impossible = current_->value() > 0 && r <= 0;
    // Otherwise r is snapped into the series. For example, 20 mA from 17.5 V through one 1.9 V LED
    // needs 780 Ohm, which ConvertE12 makes 820.
    resistor_->setValue(impossible ? kNoResistor : ConvertE12(r));
    warning_->setText(impossible ? tr("Die Spannung am Ausgang reicht für diese LEDs nicht: kein Vorwiderstand kann diesen "
                                      "Strom liefern.")
                                 : QString());
    warning_->setVisible(impossible);
    updating_ = false;
}

void TWiderstandForm::ReadSettings()
{
    // The LED count is not among the stored entries and keeps its minimum of 1.
    const QSignalBlocker b1(supply_), b2(moduleKind_), b3(ledKind_), b4(current_), b5(resistor_);
    TFBIniFile ini(SettingsIniFile());
    supply_->setValue(ini.ReadFloat(kSection, QStringLiteral("Spannung"), 12.5));
    current_->setValue(ini.ReadInteger(kSection, QStringLiteral("Strom"), 20));
    resistor_->setValue(ini.ReadInteger(kSection, QStringLiteral("Widerstand"), 470));
    // A stored text that is not in the list selects the first item.
    SelectText(ledKind_, ini.ReadString(kSection, QStringLiteral("Led"), QStringLiteral("0")));
    SelectText(moduleKind_, ini.ReadString(kSection, QStringLiteral("ModulTyp"), QStringLiteral("0")));
}

void TWiderstandForm::WriteSettings() const
{
    TFBIniFile ini(SettingsIniFile());
    ini.WriteFloat(kSection, QStringLiteral("Spannung"), supply_->value());
    ini.WriteInteger(kSection, QStringLiteral("Strom"), current_->value());
    // kNoResistor is stored as 0, so a saved "—" comes back as 0 Ohm.
    ini.WriteInteger(kSection, QStringLiteral("Widerstand"), std::max(resistor_->value(), 0));
    ini.WriteString(kSection, QStringLiteral("Led"), ledKind_->currentText());
    ini.WriteString(kSection, QStringLiteral("ModulTyp"), moduleKind_->currentText());
}

} // namespace kv
