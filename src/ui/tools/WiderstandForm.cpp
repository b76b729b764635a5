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

    spannung_ = new QDoubleSpinBox(this);
    spannung_->setRange(0, 18);
    spannung_->setSingleStep(0.5);
    spannung_->setDecimals(1);
    spannung_->setStatusTip(tr("Spannung des Transformators am Modul."));
    modulTyp_ = new QComboBox(this);
    modulTyp_->addItems({QStringLiteral("Light Display ~"), QStringLiteral("Light Display ="),
                         QStringLiteral("Power Display ="), QStringLiteral("Vantor =")});
    modulTyp_->setStatusTip(tr("VIZ Light Display Module haben einen Gleichrichter. Sie können mit Wechsel- oder "
                               "Gleichspannung betrieben sein. Alle anderen Module verwenden Gleichspannung."));
    ledTyp_ = new QComboBox(this);
    ledTyp_->addItems({QStringLiteral("1,9 V"), QStringLiteral("2,1 V"), QStringLiteral("2,2 V"), QStringLiteral("2,9 V"),
                       QStringLiteral("2,9 V")});
    ledTyp_->setStatusTip(tr("Durchlassspannung einer LED (je nach Farbe)."));
    ledCount_ = new QSpinBox(this);
    ledCount_->setRange(1, 5);
    ledCount_->setStatusTip(tr("Anzahl der LEDs in Reihe."));
    strom_ = new QSpinBox(this);
    strom_->setRange(0, 1000);
    strom_->setSuffix(QStringLiteral(" mA"));
    strom_->setStatusTip(tr("Strom durch die LEDs. Wird dieser Wert verändert, wird der Vorwiderstand berechnet."));
    widerstand_ = new QSpinBox(this);
    widerstand_->setRange(kKeinWiderstand, kE12Reihe.back());
    widerstand_->setSingleStep(10);
    widerstand_->setSpecialValueText(QStringLiteral("—"));
    widerstand_->setSuffix(QStringLiteral(" Ohm"));
    widerstand_->setStatusTip(tr("Berechneter Widerstandswert des Vorwiderstandes (Reihe E12). Wird dieser Wert "
                                 "manuell verändert, wird der LED Strom berechnet"));
    vOut_ = new QLineEdit(this);
    vOut_->setReadOnly(true);
    vOut_->setStatusTip(tr("Spannung am Ausgang des Moduls."));
    vLed_ = new QLineEdit(this);
    vLed_->setReadOnly(true);
    vLed_->setStatusTip(tr("Spannung über allen LEDs."));
    warnung_ = new QLabel(this);
    warnung_->setObjectName(QStringLiteral("warnung"));
    warnung_->setWordWrap(true);
    warnung_->setStyleSheet(QStringLiteral("color: #d04040;"));
    warnung_->hide();
    hinweis_ = new QLabel(this);
    hinweis_->setObjectName(QStringLiteral("hinweis"));
    hinweis_->setWordWrap(true);
    hinweis_->setMinimumHeight(3 * fontMetrics().height());

    auto* grid = new QGridLayout;
    const auto row = [&](const QString& aLabel, QWidget* aField) {
        const int r = grid->rowCount();
        auto* label = new QLabel(aLabel, this);
        label->setStatusTip(aField->statusTip());
        grid->addWidget(label, r, 0);
        grid->addWidget(aField, r, 1);
    };
    row(tr("Versorgungsspannung"), spannung_);
    row(tr("Modultyp"), modulTyp_);
    row(tr("Typ"), ledTyp_);
    row(tr("Anzahl"), ledCount_);
    row(tr("LED"), strom_);
    row(tr("Vorwiderstand"), widerstand_);
    row(tr("Ausgangsspannung"), vOut_);
    row(tr("Led Spannung"), vLed_);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(tr("Fertig"), QDialogButtonBox::AcceptRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(warnung_);
    layout->addWidget(hinweis_);
    layout->addWidget(buttons);
    setFixedWidth(560);

    ReadSettings();
    ShowVoltages();

    connect(spannung_, &QDoubleSpinBox::valueChanged, this, [this] {
        ShowVoltages();
        CurrentFromResistor();
    });
    connect(modulTyp_, &QComboBox::currentIndexChanged, this, [this] {
        ShowVoltages();
        CurrentFromResistor();
    });
    connect(widerstand_, &QSpinBox::valueChanged, this, [this] { CurrentFromResistor(); });
    for (QSpinBox* box : {strom_, ledCount_})
        connect(box, &QSpinBox::valueChanged, this, [this] { ResistorFromCurrent(); });
    connect(ledTyp_, &QComboBox::currentIndexChanged, this, [this] {
        ShowVoltages();
        ResistorFromCurrent();
    });
    connect(ledCount_, &QSpinBox::valueChanged, this, [this] { ShowVoltages(); });
    TFormInfo().Restore(*this, objectName(), false);
}

TWiderstandForm::~TWiderstandForm() = default;

bool TWiderstandForm::event(QEvent* aEvent)
{
    // The hint line shows the hint of the field (or its label) under the mouse.
    if (aEvent->type() == QEvent::StatusTip) {
        hinweis_->setText(static_cast<QStatusTipEvent*>(aEvent)->tip());
        return true;
    }
    return QDialog::event(aEvent);
}

void TWiderstandForm::showEvent(QShowEvent* aEvent)
{
    QDialog::showEvent(aEvent);
    ResistorFromCurrent();
}

void TWiderstandForm::done(int aResult)
{
    WriteSettings();
    TFormInfo().Save(*this, objectName(), false);
    QDialog::done(aResult);
}

void TWiderstandForm::ShowVoltages()
{
    // An AC supply is shown "V~" except for the power module, which takes DC only.
    spannung_->setSuffix(modulTyp_->currentIndex() == mtPowerDisplayDC ? QStringLiteral(" V=") : QStringLiteral(" V~"));
    vOut_->setText(Volts(AusgangsSpannung(spannung_->value(), modulTyp_->currentIndex()), " V="));
    vLed_->setText(Volts(LedSpannung(ledTyp_->currentIndex(), ledCount_->value()), " V"));
}

void TWiderstandForm::CurrentFromResistor()
{
    if (updating_)
        return;
    updating_ = true;
    const double out = AusgangsSpannung(spannung_->value(), modulTyp_->currentIndex());
    const double led = LedSpannung(ledTyp_->currentIndex(), ledCount_->value());
    strom_->setValue(BerechneI(out, led, widerstand_->value()));
    warnung_->setVisible(out <= led);
    warnung_->setText(tr("Die Spannung am Ausgang reicht für diese LEDs nicht: sie leuchten nicht."));
    updating_ = false;
}

void TWiderstandForm::ResistorFromCurrent()
{
    if (updating_)
        return;
    updating_ = true;
    const double out = AusgangsSpannung(spannung_->value(), modulTyp_->currentIndex());
    const double led = LedSpannung(ledTyp_->currentIndex(), ledCount_->value());
    const int r = BerechneR(out, led, strom_->value());
    const bool impossible = strom_->value() > 0 && r <= 0;
    widerstand_->setValue(impossible ? kKeinWiderstand : ConvertE12(r));
    warnung_->setText(impossible ? tr("Die Spannung am Ausgang reicht für diese LEDs nicht: kein Vorwiderstand kann diesen "
                                      "Strom liefern.")
                                 : QString());
    warnung_->setVisible(impossible);
    updating_ = false;
}

void TWiderstandForm::ReadSettings()
{
    const QSignalBlocker b1(spannung_), b2(modulTyp_), b3(ledTyp_), b4(strom_), b5(widerstand_);
    TFBIniFile ini(SettingsIniFile());
    spannung_->setValue(ini.ReadFloat(kSection, QStringLiteral("Spannung"), 12.5));
    strom_->setValue(ini.ReadInteger(kSection, QStringLiteral("Strom"), 20));
    widerstand_->setValue(ini.ReadInteger(kSection, QStringLiteral("Widerstand"), 470));
    SelectText(ledTyp_, ini.ReadString(kSection, QStringLiteral("Led"), QStringLiteral("0")));
    SelectText(modulTyp_, ini.ReadString(kSection, QStringLiteral("ModulTyp"), QStringLiteral("0")));
}

void TWiderstandForm::WriteSettings() const
{
    TFBIniFile ini(SettingsIniFile());
    ini.WriteFloat(kSection, QStringLiteral("Spannung"), spannung_->value());
    ini.WriteInteger(kSection, QStringLiteral("Strom"), strom_->value());
    ini.WriteInteger(kSection, QStringLiteral("Widerstand"), std::max(widerstand_->value(), 0));
    ini.WriteString(kSection, QStringLiteral("Led"), ledTyp_->currentText());
    ini.WriteString(kSection, QStringLiteral("ModulTyp"), modulTyp_->currentText());
}

} // namespace kv
