/*
 * Reads a controller's network settings over UDP, writes a new address into it, or resets every
 * controller to its factory address. Each change to the address field runs UpdateButtons, which
 * enables the actions depending on a valid address and on the guard settings. Read asks the
 * entered address for its configuration and fills the fields. Program derives a mask and a MAC,
 * broadcasts the programming message on the new subnet and stores the address in the settings. It
 * then waits, throws away late replies and pings the new address to set the coloured status.
 * Standard broadcasts the factory-default message. Waits and the ARP lookup come from
 * TOptionIPServices, so a caller can shorten or replace them.
 */
#include "ui/zelnet/OptionIPForm.h"

#include "platform/UserPrompt.h"

#include "hardware/zelnet/UDPClient.h"
#include "hardware/zelnet/ZelnetMessages.h"
#include "network/NetAdapters.h"
#include "settings/ProgramSettings.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kv {

// These are public statics, so callers can compare StatusText against them.
const QString TOptionIPForm::kReadOk = QStringLiteral("Lesen OK");
const QString TOptionIPForm::kNoAnswer = QStringLiteral("Keine Antwort");
const QString TOptionIPForm::kNewAddressReachable = QStringLiteral("Neue Adresse erreichbar");
const QString TOptionIPForm::kNetworkError = QStringLiteral("Netzwerkfehler");
const QString TOptionIPForm::kProgramQuestion = QStringLiteral(
    "Es darf sich nur 1 VIZ Light IP-Interface im Netzwerk befinden.\r\nBestehende Einstellungen werden jetzt "
    "überschrieben!\r\n\nWeitermachen?");
const QString TOptionIPForm::kDefaultQuestion = QStringLiteral(
    "Alle VIZ Light IP-Interfaces im Netzwerk werden auf die Werksadresse 192.168.1.77 zurückgesetzt.\r\n\n"
    "Weitermachen?");
const QString TOptionIPForm::kGuardBytesMissing = QStringLiteral(
    "Programmieren und Werkseinstellung sind gesperrt: die Schutzwerte des VIZ Light IP-Interface sind nicht "
    "eingestellt (Einstellungen \"Hardware2\" / \"ZelnetGuard\" und \"ZelnetGuardEnd\").");

TOptionIPForm::TOptionIPForm(const TZelnetNetwork& aNet, TOptionIPServices aServices, QWidget* aParent)
    : QDialog(aParent), net_(aNet), services_(std::move(aServices)), ipEdit_(new QLineEdit(this)),
      maskLabel_(new QLabel(this)), macLabel_(new QLabel(this)), statusLabel_(new QLabel(this)),
      guardNotice_(new QLabel(kGuardBytesMissing, this)), readButton_(new QPushButton(QStringLiteral("Lesen"), this)),
      programButton_(new QPushButton(QStringLiteral("Programmieren"), this)),
      standard_(new QPushButton(QStringLiteral("Standard"), this))
{
    setObjectName("OptionIPForm");
    setWindowTitle(QStringLiteral("VIZ Light IP-Interface programmieren"));
    // The system ARP table is used only when the caller supplies none.
    if (!services_.ArpTable)
        services_.ArpTable = [] {
            std::vector<std::string> list;
            GetARPTable(list);
            return list;
        };
    ipEdit_->setObjectName("IPEdit");
    ipEdit_->setMaxLength(15);
    guardNotice_->setWordWrap(true);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("IP-Adresse"), ipEdit_);
    form->addRow(QStringLiteral("Subnetzmaske"), maskLabel_);
    form->addRow(QStringLiteral("MAC-Adresse"), macLabel_);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(readButton_);
    buttons->addWidget(programButton_);
    buttons->addWidget(standard_);
    auto* close = new QPushButton(QStringLiteral("Schließen"), this);
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(statusLabel_);
    layout->addWidget(guardNotice_);
    layout->addLayout(buttons);

    // Every keystroke re-checks which actions are allowed.
    connect(ipEdit_, &QLineEdit::textChanged, this, [this] { UpdateButtons(); });
    connect(readButton_, &QPushButton::clicked, this, &TOptionIPForm::Read);
    connect(programButton_, &QPushButton::clicked, this, &TOptionIPForm::Program);
    connect(standard_, &QPushButton::clicked, this, &TOptionIPForm::Standard);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    UpdateButtons();
}

TOptionIPForm::~TOptionIPForm() = default;

QString TOptionIPForm::MaskText() const { return maskLabel_->text(); }
QString TOptionIPForm::MacText() const { return macLabel_->text(); }
QString TOptionIPForm::StatusText() const { return statusLabel_->text(); }

// Read needs only a valid address. Program needs the address and both guard settings. Standard
// needs only the guards, because it goes to a fixed broadcast address, not to the entered one.
void TOptionIPForm::UpdateButtons()
{
    const bool entered = ValidIP(ipEdit_->text().trimmed().toStdString());
    const bool guards = ZelnetGuardsSet();
    readButton_->setEnabled(entered);
    programButton_->setEnabled(entered && guards);
    standard_->setEnabled(guards);
    guardNotice_->setVisible(!guards);
}

// The colour is kept for StatusColor. An empty colour clears the style sheet, so the text falls
// back to the default colour.
void TOptionIPForm::ShowStatus(const QString& aText, const QString& aColor)
{
    statusColor_ = aColor;
    statusLabel_->setText(aText);
    statusLabel_->setStyleSheet(aColor.isEmpty() ? QString() : QStringLiteral("color: %1;").arg(aColor));
}

// With no answer the fields keep their old contents. With an answer the address field is
// overwritten by the address the controller reports, which runs UpdateButtons again.
void TOptionIPForm::Read()
{
    const std::string ip = ipEdit_->text().trimmed().toStdString();
    const auto config = ReadControllerConfig(ip, services_.ReadWaitMs, net_);
    if (!config) {
        ShowStatus(kNoAnswer);
        return;
    }
    ipEdit_->setText(QString::fromStdString(config->IP));
    maskLabel_->setText(QString::fromStdString(config->Mask));
    macLabel_->setText(QString::fromStdString(MacToColonText(config->Mac)));
    ShowStatus(kReadOk);
}

void TOptionIPForm::Program()
{
    // Repeats the checks that gate the button, so a direct call to this public slot behaves the
    // same.
    const std::string ipText = ipEdit_->text().trimmed().toStdString();
    if (!ValidIP(ipText))
        return;
    if (!ZelnetGuardsSet()) {
        InformUser(kGuardBytesMissing.toStdString(), TMsgDlgType::mtWarning);
        return;
    }
    if (!ConfirmByUser(kProgramQuestion.toStdString()))
        return;

    const TIPValue ip = GetIPValue(ipText);
    const char cls = GetIPClass(ip);
    const TIPValue mask = cls == 'A'   ? TIPValue{255, 0, 0, 0}
                          : cls == 'B' ? TIPValue{255, 255, 0, 0}
                                       : TIPValue{255, 255, 255, 0};
    maskLabel_->setText(QString::fromStdString(IPToText(mask)));
    // The MAC is chosen from the ARP table and the third byte of the new address, and is shown
    // before it is sent.
    const TMacAddress mac = ChooseProgrammingMac(ip[2], services_.ArpTable());
    macLabel_->setText(QString::fromStdString(MacToColonText(mac)));

    // Both guard settings are cut to 16 bits for the message.
    const auto message = BuildProgrammingMessage(static_cast<std::uint16_t>(pmZelnetGuard.Load()),
                                                 static_cast<std::uint16_t>(pmZelnetGuardEnd.Load()), ip, mask, mac);
    // Late replies of the controller: from its new address, or acknowledging the programming.
    const std::uint32_t newAddress = ParseIPv4(ipText).value_or(0);
    // Keeps only datagrams from the new address, or ones whose first two bytes are the acknowledge
    // and magic-packet commands.
    TUDPClient client(net_.DiscoveryLocalPort, net_.LocalAddress, [newAddress](const UdpDatagram& d) {
        return d.SenderIP == newAddress ||
               (d.Data.size() >= 2 && d.Data[0] == cmdLANAck && d.Data[1] == cmdLANMagicPacket);
    });
    // The message is copied into the client's own send buffer; SendBuffer then sends its first
    // message.size() bytes.
    std::copy(message.begin(), message.end(), client.SendBuff.begin());
    // Goes to SubnetBroadcast of the new address and mask. On failure the settings are left
    // unchanged.
    if (!client.Ok() || !client.SendBuffer(message.size(), IPToText(SubnetBroadcast(ip, mask)), net_.DiscoveryPort)) {
        ShowStatus(kNetworkError, QStringLiteral("red"));
        return;
    }

    // Stored as the plain text of the address the controller was given, so that no reader of
    // the settings can take "192.168.001.010" for anything but 192.168.1.10.
    pmIPAddr = IPToText(ip);
    // Only the last byte of the MAC is stored.
    pmMACAddrWritten = mac[5];
    if (services_.SaveSettings)
        services_.SaveSettings();

    // With the default services this waits 3000 ms, reads replies for 1000 ms and drops them, then
    // pings for up to 2000 ms. Only the ping decides between green and red.
    WaitProcessingEvents(services_.SettleMs);
    client.Received(services_.DiscardWaitMs);
    client.Discard();
    if (net_.IcmpPing(ipText, services_.PingWaitMs))
        ShowStatus(kNewAddressReachable, QStringLiteral("green"));
    else
        ShowStatus(kNetworkError, QStringLiteral("red"));
}

// Like Program, rechecks the guards and asks for confirmation before anything is sent.
void TOptionIPForm::Standard()
{
    if (!ZelnetGuardsSet()) {
        InformUser(kGuardBytesMissing.toStdString(), TMsgDlgType::mtWarning);
        return;
    }
    // The broadcast resets every controller on the network, not only the one being set up.
    if (!ConfirmByUser(kDefaultQuestion.toStdString()))
        return;
    const auto message = BuildFactoryDefaultMessage(static_cast<std::uint16_t>(pmZelnetGuard.Load()));
    // The filter refuses every datagram, since no reply is read here.
    TUDPClient client(net_.DiscoveryLocalPort, net_.LocalAddress, [](const UdpDatagram&) { return false; });
    std::copy(message.begin(), message.end(), client.SendBuff.begin());
    // Only a failure sets a status; a successful send leaves the previous status text.
    if (!client.Ok() || !client.SendBuffer(message.size(), net_.FactoryResetBroadcast, net_.DiscoveryPort))
        ShowStatus(kNetworkError, QStringLiteral("red"));
}

} // namespace kv
