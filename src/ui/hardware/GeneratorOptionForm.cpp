/*
 * Reads and writes the generator settings in the "Generator" section of the settings ini file, and
 * shows them in a modal dialog. The constructor loads the stored values into the controls. Values
 * turns the controls back into a TGeneratorOptions. accept sends those values to the generator
 * when one is available, writes them to the file and closes the dialog. Read brings stored values
 * into range, so the controls can always show what they receive.
 */
#include "ui/hardware/GeneratorOptionForm.h"

#include "hardware/usb/USBGenerator.h"
#include "hardware/usb/USBJedi.h"
#include "storage/FBIniFile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <array>

namespace kv {

namespace {

const QString kSection = QStringLiteral("Generator");
// The switch-off delays of the list "Schnell", "Normal", "Langsam".
constexpr std::array<int, 3> kDelays = {10, 100, 200};

// Needs an exact match in kDelays, so a stored 150 gives index 1, the same as 100.
int DelayIndex(int aDelay)
{
    for (std::size_t i = 0; i < kDelays.size(); ++i)
        if (kDelays[i] == aDelay)
            return static_cast<int>(i);
    return 1; // anything else is "Normal"
}

} // namespace

TGeneratorOptions TGeneratorOptions::Read()
{
    TGeneratorOptions o;
    const TFBIniFile ini(SettingsIniFile());
    o.Autostart = ini.ReadBool(kSection, QStringLiteral("Autostart"), o.Autostart);
    o.NoStop = ini.ReadBool(kSection, QStringLiteral("NoStop"), o.NoStop);
    // A delay missing from kDelays becomes the middle entry 100 through DelayIndex's fallback;
    // e.g. 50 reads as 100.
    o.ShortDelay = kDelays[static_cast<std::size_t>(
        DelayIndex(ini.ReadInteger(kSection, QStringLiteral("ShortDelay"), o.ShortDelay)))];
    // Both times go to the generator as one byte each.
    o.ShortStart = std::clamp(ini.ReadInteger(kSection, QStringLiteral("ShortStart"), o.ShortStart), 0, 255);
    // Out-of-range times are pulled into 0..255, the spin boxes' range; e.g. 300 reads as 255 and
    // -5 as 0.
    o.ShortIgnore = std::clamp(ini.ReadInteger(kSection, QStringLiteral("ShortIgnore"), o.ShortIgnore), 0, 255);
    o.DCCLegacy = ini.ReadBool(kSection, QStringLiteral("DCCLegacy"), o.DCCLegacy);
    return o;
}

// Sets all six keys and answers whether UpdateFile succeeded.
bool TGeneratorOptions::Write() const
{
    TFBIniFile ini(SettingsIniFile());
    ini.WriteBool(kSection, QStringLiteral("Autostart"), Autostart);
    ini.WriteBool(kSection, QStringLiteral("NoStop"), NoStop);
    ini.WriteInteger(kSection, QStringLiteral("ShortDelay"), ShortDelay);
    ini.WriteInteger(kSection, QStringLiteral("ShortStart"), ShortStart);
    ini.WriteInteger(kSection, QStringLiteral("ShortIgnore"), ShortIgnore);
    ini.WriteBool(kSection, QStringLiteral("DCCLegacy"), DCCLegacy);
    return ini.UpdateFile();
}

// The controls are built top to bottom in the form layout; only then are they filled from Read, so
// the dialog opens on the stored settings rather than on the defaults.
TGeneratorOptionForm::TGeneratorOptionForm(QWidget* aParent) : QDialog(aParent)
{
    setObjectName(QStringLiteral("GeneratorOptionForm"));
    setWindowTitle(tr("USB Generator einstellen"));
    setModal(true);
    auto* mainLayout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    mainLayout->addLayout(form);
    autostart_ = new QCheckBox(tr("Automatisch starten"), this);
    form->addRow(autostart_);
    noStop_ = new QCheckBox(tr("Kurzschluß ignorieren"), this);
    form->addRow(noStop_);
    shortDelay_ = new QComboBox(this);
    shortDelay_->addItems({tr("Schnell"), tr("Normal"), tr("Langsam")});
    form->addRow(tr("Abschaltverzögerung"), shortDelay_);
    shortStart_ = new QSpinBox(this);
    shortStart_->setRange(0, 255);
    shortStart_->setSuffix(tr(" s"));
    form->addRow(tr("Pause nach Kurzschluß"), shortStart_);
    shortIgnore_ = new QSpinBox(this);
    shortIgnore_->setRange(0, 255);
    shortIgnore_->setSuffix(tr(" s"));
    form->addRow(tr("Kurzschluß ignorieren nach Einschalten"), shortIgnore_);
    dccLegacy_ = new QCheckBox(tr("Kompatible DCC Adressen"), this);
    form->addRow(dccLegacy_);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // Only Cancel is relabelled; Ok keeps its standard text.
    buttons->button(QDialogButtonBox::Cancel)->setText(tr("Abbrechen"));
    connect(buttons, &QDialogButtonBox::accepted, this, &TGeneratorOptionForm::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &TGeneratorOptionForm::reject);
    mainLayout->addWidget(buttons);

    const TGeneratorOptions o = TGeneratorOptions::Read();
    autostart_->setChecked(o.Autostart);
    noStop_->setChecked(o.NoStop);
    // The combo box items are in kDelays' order, so the index found there selects the matching
    // entry.
    shortDelay_->setCurrentIndex(DelayIndex(o.ShortDelay));
    shortStart_->setValue(o.ShortStart);
    shortIgnore_->setValue(o.ShortIgnore);
    dccLegacy_->setChecked(o.DCCLegacy);
}

TGeneratorOptions TGeneratorOptionForm::Values() const
{
    TGeneratorOptions o;
    o.Autostart = autostart_->isChecked();
    o.NoStop = noStop_->isChecked();
    // The clamp guards against the index -1 that a combo box with no current item reports.
    o.ShortDelay = kDelays[static_cast<std::size_t>(std::clamp(shortDelay_->currentIndex(), 0, 2))];
    o.ShortStart = shortStart_->value();
    o.ShortIgnore = shortIgnore_->value();
    o.DCCLegacy = dccLegacy_->isChecked();
    return o;
}

void TGeneratorOptionForm::accept()
{
    const TGeneratorOptions o = Values();
    // The settings go to the generator only while USB is set and Generator.Get() answers one;
    // otherwise they are only stored.
    if (USB.load() != nullptr)
        if (const auto generator = Generator.Get())
            generator->SetConfig(o.Autostart, o.NoStop, o.ShortDelay, o.ShortStart, o.ShortIgnore, o.DCCLegacy);
    o.Write(); // tells the user itself when the settings cannot be written
    // The dialog closes even when writing failed.
    QDialog::accept();
}

} // namespace kv
