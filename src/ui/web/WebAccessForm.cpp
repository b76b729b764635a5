/*
 * Builds the web-access dialog from the pm web settings and keeps the address and code labels in
 * step with the controls through ShowState, which every control change calls. MakeCode holds a
 * fresh pairing code and its hash only in the dialog's members. accept writes the check boxes and
 * the port, and replaces pmWebCodeHash only when a code was made, so Cancel discards any new code.
 */
#include "ui/web/WebAccessForm.h"

#include "settings/ProgramSettings.h"
#include "webpanel/WebAccess.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace kv {

TWebAccessForm::TWebAccessForm(TAddress aAddress, QWidget* aParent) : QDialog(aParent), address_(std::move(aAddress))
{
    setObjectName(QStringLiteral("WebAccessForm"));
    setWindowTitle(tr("Web-Zugang"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    enabled_ = new QCheckBox(tr("Web-Panel einschalten"), this);
    enabled_->setChecked(pmWebEnabled);
    form->addRow(enabled_);
    port_ = new QSpinBox(this);
    port_->setRange(1024, 65535);
    // A stored port outside 1024..65535 is shown clamped; for example, 80 appears as 1024 and is
    // saved that way on OK.
    port_->setValue(std::clamp(pmWebPort.Load(), 1024, 65535));
    form->addRow(tr("Port:"), port_);
    network_ = new QCheckBox(tr("Zugriff aus dem Netzwerk erlauben (sonst nur von diesem PC)"), this);
    network_->setChecked(pmWebNetworkAccess);
    form->addRow(network_);
    addressLabel_ = new QLabel(this);
    addressLabel_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    form->addRow(tr("Adresse der Seite:"), addressLabel_);
    codeLabel_ = new QLabel(this);
    codeLabel_->setObjectName(QStringLiteral("codeLabel"));
    codeLabel_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // The system's fixed-width font, 6 points larger and bold, for the code.
    QFont big = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    big.setPointSize(big.pointSize() + 6);
    big.setBold(true);
    codeLabel_->setFont(big);
    form->addRow(tr("Kopplungscode:"), codeLabel_);
    layout->addLayout(form);
    codeNote_ = new QLabel(this);
    codeNote_->setWordWrap(true);
    layout->addWidget(codeNote_);
    auto* makeCode = new QPushButton(tr("Neuen Code erzeugen"), this);
    makeCode->setObjectName(QStringLiteral("makeCode"));
    layout->addWidget(makeCode, 0, Qt::AlignLeft);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons);

    connect(makeCode, &QPushButton::clicked, this, &TWebAccessForm::MakeCode);
    connect(buttons, &QDialogButtonBox::accepted, this, &TWebAccessForm::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &TWebAccessForm::reject);
    connect(port_, &QSpinBox::valueChanged, this, &TWebAccessForm::ShowState);
    connect(enabled_, &QCheckBox::toggled, this, &TWebAccessForm::ShowState);
    connect(network_, &QCheckBox::toggled, this, [this](bool aOn) {
        // From the network nobody gets in without a code: make one at once.
        if (aOn && newCode_.isEmpty() && pmWebCodeHash.Get().empty())
            MakeCode();
        ShowState();
    });
    ShowState();
}

// Each call replaces the previous unsaved code and hash; accept stores only the hash.
void TWebAccessForm::MakeCode()
{
    newCode_ = web::NewPairingCode();
    newHash_ = web::HashPairingCode(newCode_);
    ShowState();
}

// The address comes from the callback, or is empty without one. The new code is appended as ?code=
// only with network access. The code label shows the new code if there is one, a mask when a hash
// is already stored, and a dash otherwise.
void TWebAccessForm::ShowState()
{
    const bool network = network_->isChecked();
    QString address = address_ ? address_(port_->value(), network) : QString();
    if (network && !newCode_.isEmpty())
        address += QStringLiteral("?code=") + newCode_;
    addressLabel_->setText(enabled_->isChecked() ? address : tr("(Web-Panel ist aus)"));
    if (!newCode_.isEmpty()) {
        codeLabel_->setText(newCode_);
        codeNote_->setText(tr("Notieren Sie den Code jetzt: er wird nicht gespeichert und später nicht mehr "
                              "angezeigt. Er gilt nach OK."));
    } else if (!pmWebCodeHash.Get().empty()) {
        codeLabel_->setText(QStringLiteral("••••••••"));
        codeNote_->setText(tr("Ein Code ist gesetzt; er wird nur beim Erzeugen angezeigt."));
    } else {
        codeLabel_->setText(QStringLiteral("–"));
        codeNote_->setText(network ? tr("Ohne Code kann sich kein Gerät aus dem Netzwerk verbinden.")
                                   : tr("Noch kein Code gesetzt."));
    }
}

// An empty newHash_ keeps the stored hash, so OK without making a code leaves the pairing
// unchanged.
void TWebAccessForm::accept()
{
    pmWebEnabled = enabled_->isChecked();
    pmWebPort = port_->value();
    pmWebNetworkAccess = network_->isChecked();
    if (!newHash_.isEmpty())
        pmWebCodeHash.Set(newHash_.toStdString());
    QDialog::accept();
}

} // namespace kv
