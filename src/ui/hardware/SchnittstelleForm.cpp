/*
 * A modal dialog edits the interface settings of five control systems (Zelnet, Vantor, Devo, DCC
 * generator, HSI-88) and, optionally, two module tables. The constructor takes a THardwareSnapshot
 * of the global settings. LoadValues fills the widgets from that snapshot, and StoreValues writes
 * the widgets into pmHardware. Cancel, or destruction without OK, restores the snapshot. On first
 * show, CheckAll colours each system's checkbox by reachability. Slow probes run on worker threads
 * through RunAsync, and a per-system generation counter drops stale results. Test stores the
 * values and drives each enabled device while waiting in a local event loop; OK and Cancel are
 * held off until it ends.
 */
#include "ui/hardware/SchnittstelleForm.h"

#include "hardware/usb/EasyCommands.h"
#include "hardware/usb/USBEasy.h"
#include "hardware/usb/USBGenerator.h"
#include "hardware/usb/USBJedi.h"
#include "hardware/zelnet/Shifter.h"
#include "hardware/zelnet/ZelnetDiscovery.h"
#include "platform/UserPrompt.h"
#include "runcontrol/Hardware.h"
#include "storage/ConnectionSettings.h"
#include "storage/DataModule.h"
#include "storage/SettingsStore.h"
#include "ui/common/SerialPortCombo.h"
#include "ui/zelnet/OptionIPForm.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QEventLoop>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QSqlRecord>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <chrono>

namespace kv {

namespace {

// How long a reachability check waits for an answer.
constexpr int kPingMs = 500;
// The controller's wiring test ends on its own well before this.
constexpr int kZelnetTestMs = 45000;
// The Devo running-light test runs this long between its two progress steps.
constexpr int kEasyTestMs = 5000;
// Extra pause after the generator's test mode returns, between its two progress steps.
constexpr int kGeneratorTestMs = 1000;
// Maximum of the progress bar. Step clamps at it, so further steps from the controller's test
// leave the bar full instead of overflowing it.
constexpr int kProgressMax = 50;
// The HSI-88 test reader's wait for the end of its set-up sequence.
constexpr std::chrono::milliseconds kHsiProbeWait{6000};
// Then its wait for the interface's first data.
constexpr std::chrono::milliseconds kHsiDataWait{1500};

// Maps a check result to a background colour for the system's checkbox. ccOff gives an empty
// string, which SetColour turns into no style sheet at all.
QString ColourName(TCheckColour aColour)
{
    switch (aColour) {
    case TCheckColour::ccRed: return QStringLiteral("#ff6060");
    case TCheckColour::ccYellow: return QStringLiteral("#ffe040");
    case TCheckColour::ccGreen: return QStringLiteral("#60d060");
    case TCheckColour::ccOff: break;
    }
    return {};
}

// Covers the whole UDP port range and allows 0. For receive ports, 0 means the system picks one;
// FirstIncomplete treats a send port of 0 as missing.
QSpinBox* PortBox(QWidget* aParent)
{
    auto* box = new QSpinBox(aParent);
    box->setRange(0, 65535);
    return box;
}

} // namespace

// ---- Checks ----------------------------------------------------------------------------------

TInterfaceChecks DefaultInterfaceChecks()
{
    // The real checks are an ICMP ping and a controller ping through the shared Zelnet network
    // object, plus a real HSI-88 probe. The dialog takes these checks as an argument, so other
    // functions can be passed in their place.
    TInterfaceChecks p;
    p.Icmp = [](const std::string& aIP, int aMs) { return ZelnetNetwork().IcmpPing(aIP, aMs); };
    p.Controller = [](const std::string& aIP, int aMs) { return qbControllerPing(aIP, aMs, ZelnetNetwork()); };
    p.Hsi88 = [](const std::string& aPort) { return ProbeHsi88(aPort); };
    return p;
}

// Opens a temporary HSI-88 reader on aPort and returns true only if the reader reaches the data
// state. An empty port or any exception gives false. The reader is terminated before a normal
// return.
bool ProbeHsi88(const std::string& aPort, SerialLineFactory aLine, THsiTimings aTimings)
{
    if (aPort.empty())
        return false;
    try {
        THSI88 reader(
            HsiSerialPort(aPort), [](std::uint32_t, std::uint32_t) {}, 4, std::move(aLine), aTimings);
        // The set-up wait is never shorter than kHsiProbeWait. For example, timings of 500 + 2000
        // + 2000 ms plus 1000 give 5500 ms, so the wait stays at 6000 ms; only longer timings
        // extend it.
        const auto wait = std::max(kHsiProbeWait, std::chrono::milliseconds(aTimings.DtrMs + aTimings.FirstAnswerMs +
                                                                            aTimings.SecondAnswerMs + 1000));
        reader.WaitReady(wait);
        // After its set-up the interface answers the module command with its first report.
        const auto deadline = std::chrono::steady_clock::now() + kHsiDataWait;
        // Polls every 10 ms. It stops when data arrives, when the reader ends by itself, or 1500
        // ms after set-up.
        while (reader.SysStatus() != hsiDaten && !reader.WurdeBeendet() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        const bool data = reader.SysStatus() == hsiDaten;
        reader.Terminate();
        return data;
    } catch (...) {
        return false;
    }
}

// ---- Snapshot --------------------------------------------------------------------------------

THardwareSnapshot THardwareSnapshot::Take()
{
    // Copies every interface setting, plus the link's IP address and port, out of the globals. A
    // later Restore or comparison covers exactly these fields.
    const THardwareSettings& h = pmHardware;
    THardwareSnapshot s;
    s.ZelnetAktiv = h.ZelnetAktiv;
    s.KVEasyAktiv = h.KVEasyAktiv;
    s.VantorAktiv = h.VantorAktiv;
    s.GenAktiv = h.GenAktiv;
    s.HSI88Aktiv = h.HSI88Aktiv;
    s.ZelnetIP = h.Zelnet.IP.Get();
    s.ZelnetPort = h.Zelnet.Port;
    s.ZelnetReceivePort = h.Zelnet.ReceivePort;
    s.VantorIP = h.Vantor.IP.Get();
    s.VantorPort = h.Vantor.Port;
    s.VantorReceivePort = h.Vantor.ReceivePort;
    s.KVEasyAnzahl = h.KVEasyAnzahl;
    s.KVEasyAutark = h.KVEasyAutark;
    s.KVEasySerial = h.KVEasySerial.Get();
    s.GenSerial = h.GenSerial.Get();
    s.GenDauerLang = h.GenDauerLang;
    s.HSI88Port = h.HSI88Port.Get();
    s.IPAddr = pmIPAddr.Get();
    s.IPPort = pmIPPort;
    return s;
}

// Writes back every field that Take read, including pmIPAddr and pmIPPort, which StoreValues may
// have changed.
void THardwareSnapshot::Restore() const
{
    THardwareSettings& h = pmHardware;
    h.ZelnetAktiv = ZelnetAktiv;
    h.KVEasyAktiv = KVEasyAktiv;
    h.VantorAktiv = VantorAktiv;
    h.GenAktiv = GenAktiv;
    h.HSI88Aktiv = HSI88Aktiv;
    h.Zelnet.IP.Set(ZelnetIP);
    h.Zelnet.Port = ZelnetPort;
    h.Zelnet.ReceivePort = ZelnetReceivePort;
    h.Vantor.IP.Set(VantorIP);
    h.Vantor.Port = VantorPort;
    h.Vantor.ReceivePort = VantorReceivePort;
    h.KVEasyAnzahl = KVEasyAnzahl;
    h.KVEasyAutark = KVEasyAutark;
    h.KVEasySerial.Set(KVEasySerial);
    h.GenSerial.Set(GenSerial);
    h.GenDauerLang = GenDauerLang;
    h.HSI88Port.Set(HSI88Port);
    pmIPAddr.Set(IPAddr);
    pmIPPort = IPPort;
}

// ---- Dialog ----------------------------------------------------------------------------------

TSchnittstelleForm::TSchnittstelleForm(THardware* aHardware, QWidget* aParent, TInterfaceChecks aChecks)
    : QDialog(aParent), hw_(aHardware), checks_(std::move(aChecks)), snapshot_(THardwareSnapshot::Take())
{
    setObjectName(QStringLiteral("SchnittstelleForm"));
    setWindowTitle(tr("Schnittstellen"));
    setModal(true);
    // The default wait returns at once if aDone already holds. Otherwise it runs a local event
    // loop that quits at the deadline, or as soon as aDone, polled every 20 ms, becomes true.
    // Without aDone it simply waits aMs while still handling events. SetWait can replace this
    // function.
    wait_ = [](int aMs, const std::function<bool()>& aDone) {
        if (aDone && aDone())
            return;
        QEventLoop loop;
        QTimer deadlineTimer;
        deadlineTimer.setSingleShot(true);
        QObject::connect(&deadlineTimer, &QTimer::timeout, &loop, &QEventLoop::quit);
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
            if (aDone())
                loop.quit();
        });
        deadlineTimer.start(aMs);
        if (aDone)
            poll.start(20);
        loop.exec();
    };
    // The USB serial list is read once here. FillSerials offers only these serials, while accept
    // reads the list again to find new devices.
    if (hw_ && hw_->USB())
        usbSerials_ = hw_->USB()->SerialList();
    // Build must come first, because LoadValues writes into the widgets it creates.
    Build();
    LoadValues();
}

// Worker threads use this object, so they are joined before any member is destroyed. Queued
// results that arrive after destruction are dropped. Without OK, the global settings go back to
// their state when the dialog opened.
TSchnittstelleForm::~TSchnittstelleForm()
{
    for (std::thread& t : worker_)
        if (t.joinable())
            t.join();
    if (!accepted_)
        snapshot_.Restore();
}

// An empty function is ignored, so wait_ is never empty.
void TSchnittstelleForm::SetWait(TWait aWait)
{
    if (aWait)
        wait_ = std::move(aWait);
}

// Builds one group box per system, each headed by an enable checkbox stored in enable_ and
// coloured by SetColour. Toggling that box, or finishing an edit of the system's address or port
// choice, re-runs that system's check. This happens only once checked_ is set, so LoadValues
// filling the widgets starts no checks.
void TSchnittstelleForm::Build()
{
    auto* mainLayout = new QVBoxLayout(this);
    // Returns the grid, so the caller can append the system's own rows below the checkbox.
    auto group = [&](TInterfaceSystem aSystem, const QString& aText, const QString& aName) {
        auto* box = new QGroupBox(this);
        auto* grid = new QGridLayout(box);
        auto* enabled = new QCheckBox(aText, box);
        enabled->setObjectName(aName);
        enabled->setAutoFillBackground(true);
        grid->addWidget(enabled, 0, 0, 1, 2);
        enable_[aSystem] = enabled;
        mainLayout->addWidget(box);
        connect(enabled, &QCheckBox::toggled, this, [this, aSystem] {
            if (checked_)
                CheckSystem(aSystem);
        });
        return grid;
    };
    auto addRow = [](QGridLayout* aGrid, const QString& aText, QWidget* aWidget) {
        // rowCount is the next free row, so each call adds one row below the last.
        const int row = aGrid->rowCount();
        aGrid->addWidget(new QLabel(aText), row, 0);
        aGrid->addWidget(aWidget, row, 1);
    };
    auto afterEdit = [this](TInterfaceSystem aSystem) {
        return [this, aSystem] {
            if (checked_)
                CheckSystem(aSystem);
        };
    };

    QGridLayout* g = group(sysZelnet, tr("VIZ Zelnet"), QStringLiteral("ZelnetAktiv"));
    zelnetIP_ = new QLineEdit(this);
    zelnetIP_->setMaxLength(15);
    addRow(g, tr("IP Adresse"), zelnetIP_);
    zelnetPort_ = PortBox(this);
    zelnetPort_->setToolTip(tr("Normalerweise 11081"));
    addRow(g, tr("UDP Senden"), zelnetPort_);
    zelnetReceive_ = PortBox(this);
    zelnetReceive_->setToolTip(tr("0 = vom System gewählt"));
    addRow(g, tr("UDP Empfangen"), zelnetReceive_);
    // Opens the IP programming dialog modally on the shared Zelnet network object, without passing
    // in the fields of this dialog.
    auto* programButton = new QPushButton(tr("Programmieren"), this);
    programButton->setObjectName(QStringLiteral("Programmieren"));
    g->addWidget(programButton, g->rowCount(), 1);
    connect(programButton, &QPushButton::clicked, this, [this] {
        TOptionIPForm f(ZelnetNetwork(), {}, this);
        f.exec();
    });
    // Only editingFinished starts a check, so a ping is not started for each typed character.
    connect(zelnetIP_, &QLineEdit::editingFinished, this, afterEdit(sysZelnet));

    g = group(sysVantor, tr("Vantor System"), QStringLiteral("VantorAktiv"));
    vantorIP_ = new QLineEdit(this);
    vantorIP_->setMaxLength(15);
    addRow(g, tr("IP Adresse"), vantorIP_);
    vantorPort_ = PortBox(this);
    addRow(g, tr("UDP Senden"), vantorPort_);
    vantorReceive_ = PortBox(this);
    addRow(g, tr("UDP Empfangen"), vantorReceive_);
    connect(vantorIP_, &QLineEdit::editingFinished, this, afterEdit(sysVantor));

    g = group(sysEasy, tr("Korvell Devo"), QStringLiteral("EasyAktiv"));
    easySerial_ = new QComboBox(this);
    easySerial_->setEditable(true);
    addRow(g, tr("Seriennummer"), easySerial_);
    easyAnzahl_ = new QSpinBox(this);
    easyAnzahl_->setRange(0, 240);
    addRow(g, tr("Anzahl RGB LEDs"), easyAnzahl_);
    easyAutark_ = new QCheckBox(tr("Selbsttändig arbeiten"), this);
    g->addWidget(easyAutark_, g->rowCount(), 0, 1, 2);
    connect(easySerial_, &QComboBox::currentTextChanged, this, afterEdit(sysEasy));

    g = group(sysGenerator, tr("DCC-Generator"), QStringLiteral("GenAktiv"));
    genSerial_ = new QComboBox(this);
    genSerial_->setEditable(true);
    addRow(g, tr("Seriennummer"), genSerial_);
    genDauerLang_ = new QCheckBox(tr("Schaltartikel länger senden"), this);
    g->addWidget(genDauerLang_, g->rowCount(), 0, 1, 2);
    connect(genSerial_, &QComboBox::currentTextChanged, this, afterEdit(sysGenerator));

    g = group(sysHsi, tr("HSI-88"), QStringLiteral("HsiAktiv"));
    hsiPort_ = new QComboBox(this);
    addRow(g, tr("Anschluss"), hsiPort_);
    connect(hsiPort_, &QComboBox::currentIndexChanged, this, afterEdit(sysHsi));

    // Stays hidden except while Test runs.
    progress_ = new QProgressBar(this);
    progress_->setRange(0, kProgressMax);
    progress_->hide();
    mainLayout->addWidget(progress_);

    auto* buttons = new QDialogButtonBox(this);
    okButton_ = buttons->addButton(QDialogButtonBox::Ok);
    buttons->addButton(QDialogButtonBox::Cancel)->setText(tr("Abbrechen"));
    testButton_ = buttons->addButton(tr("Test"), QDialogButtonBox::ActionRole);
    testButton_->setObjectName(QStringLiteral("Test"));
    // OK and Cancel go through the overridden accept and reject, which do nothing else while a
    // test runs.
    connect(buttons, &QDialogButtonBox::accepted, this, &TSchnittstelleForm::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &TSchnittstelleForm::reject);
    connect(testButton_, &QPushButton::clicked, this, &TSchnittstelleForm::Test);
    mainLayout->addWidget(buttons);
}

// Offers only those serials from the USB list that contain aMarker. With exactly one match, that
// match is chosen even if a different serial was stored. Otherwise the stored serial is put into
// the editable text, whether or not it is offered.
void TSchnittstelleForm::FillSerials(QComboBox* aBox, const QString& aMarker, const std::string& aStored)
{
    aBox->clear();
    QStringList offered;
    for (const QString& s : usbSerials_)
        if (s.contains(aMarker))
            offered.append(s);
    aBox->addItems(offered);
    if (offered.size() == 1)
        aBox->setCurrentIndex(0);
    else
        aBox->setCurrentText(QString::fromStdString(aStored));
}

// InterMakeDevEntriesDx fills the combo from the port paths. Index 0 counts as no port chosen,
// here as well as in StoreValues, FirstIncomplete and CheckSystem. An empty stored port leaves
// that entry chosen.
void TSchnittstelleForm::SetHsiPorts(const std::vector<std::string>& aPaths)
{
    const QString stored = QString::fromStdString(snapshot_.HSI88Port);
    InterMakeDevEntriesDx(*hsiPort_, aPaths);
    if (stored.isEmpty())
        return;
    int i = hsiPort_->findText(stored);
    if (i <= 0) {
        // A port that is not there now stays chosen, so it is not lost by OK.
        hsiPort_->addItem(stored);
        i = hsiPort_->count() - 1;
    }
    hsiPort_->setCurrentIndex(i);
}

// Fills the widgets from the snapshot rather than from pmHardware, so they show the state from
// when the dialog opened.
void TSchnittstelleForm::LoadValues()
{
    const THardwareSnapshot& s = snapshot_;
    enable_[sysZelnet]->setChecked(s.ZelnetAktiv);
    zelnetIP_->setText(QString::fromStdString(s.ZelnetIP));
    zelnetPort_->setValue(s.ZelnetPort);
    zelnetReceive_->setValue(s.ZelnetReceivePort);
    enable_[sysVantor]->setChecked(s.VantorAktiv);
    vantorIP_->setText(QString::fromStdString(s.VantorIP));
    vantorPort_->setValue(s.VantorPort);
    vantorReceive_->setValue(s.VantorReceivePort);
    enable_[sysEasy]->setChecked(s.KVEasyAktiv);
    FillSerials(easySerial_, QStringLiteral("42-"), s.KVEasySerial);
    easyAnzahl_->setValue(s.KVEasyAnzahl);
    easyAutark_->setChecked(s.KVEasyAutark);
    enable_[sysGenerator]->setChecked(s.GenAktiv);
    FillSerials(genSerial_, QStringLiteral("17-"), s.GenSerial);
    genDauerLang_->setChecked(s.GenDauerLang);
    enable_[sysHsi]->setChecked(s.HSI88Aktiv);
    SetHsiPorts(SerialPortPaths());
}

// Writes the widgets into the global settings. IP addresses are trimmed and cut to 15 characters,
// serials are trimmed, and HSI port index 0 is stored as an empty string.
void TSchnittstelleForm::StoreValues()
{
    THardwareSettings& h = pmHardware;
    h.ZelnetAktiv = enable_[sysZelnet]->isChecked();
    h.Zelnet.IP.Set(zelnetIP_->text().trimmed().left(15).toStdString());
    h.Zelnet.Port = zelnetPort_->value();
    h.Zelnet.ReceivePort = zelnetReceive_->value();
    h.VantorAktiv = enable_[sysVantor]->isChecked();
    h.Vantor.IP.Set(vantorIP_->text().trimmed().left(15).toStdString());
    h.Vantor.Port = vantorPort_->value();
    h.Vantor.ReceivePort = vantorReceive_->value();
    h.KVEasyAktiv = enable_[sysEasy]->isChecked();
    h.KVEasySerial.Set(easySerial_->currentText().trimmed().toStdString());
    h.KVEasyAnzahl = easyAnzahl_->value();
    h.KVEasyAutark = easyAutark_->isChecked();
    h.GenAktiv = enable_[sysGenerator]->isChecked();
    h.GenSerial.Set(genSerial_->currentText().trimmed().toStdString());
    h.GenDauerLang = genDauerLang_->isChecked();
    h.HSI88Aktiv = enable_[sysHsi]->isChecked();
    h.HSI88Port.Set(hsiPort_->currentIndex() > 0 ? hsiPort_->currentText().toStdString() : std::string());
    // The link talks to the controller entered here.
    if (h.ZelnetAktiv && !h.Zelnet.IP.Get().empty()) {
        pmIPAddr.Set(h.Zelnet.IP.Get());
        pmIPPort = h.Zelnet.Port.Load();
    }
}

// ---- Module tables ---------------------------------------------------------------------------

void TSchnittstelleForm::SetModuleTables(TDM* aDM)
{
    // Builds the module tables at most once. A null module, or a second call, leaves the dialog
    // unchanged.
    if (aDM == nullptr || module_[0] != nullptr)
        return;
    auto* box = new QGroupBox(tr("Module"), this);
    auto* row = new QHBoxLayout(box);
    // Index 0 is LichtModule and index 1 is LichtModuleQ. FillModule and StoreModule use the same
    // indexes in module_ and moduleTable_.
    std::array<TSqlTable*, 2> tables = {&aDM->LichtModule, &aDM->LichtModuleQ};
    for (int i = 0; i < 2; ++i) {
        auto* view = new QTableWidget(0, 3, box);
        view->setObjectName(i == 0 ? QStringLiteral("LichtModule") : QStringLiteral("LichtModuleQ"));
        view->setHorizontalHeaderLabels({tr("Nummer"), tr("Typ"), tr("Ports")});
        row->addWidget(view);
        module_[static_cast<std::size_t>(i)] = view;
        moduleTable_[static_cast<std::size_t>(i)] = tables[static_cast<std::size_t>(i)];
        FillModule(i, *tables[static_cast<std::size_t>(i)]);
    }
    // Above the progress bar and the buttons.
    auto* mainLayout = static_cast<QVBoxLayout*>(layout());
    // Inserting at the progress bar's index puts the box just before it.
    mainLayout->insertWidget(mainLayout->indexOf(progress_), box);
}

// Shows the rows of the current data name, ordered by number. The number is read-only, the kind is
// chosen in a combo box, and the ports value sits in a spin box limited to 0 to 1000.
void TSchnittstelleForm::FillModule(int aIndex, TSqlTable& aTable)
{
    QTableWidget* view = module_[static_cast<std::size_t>(aIndex)];
    QList<QSqlRecord> rows;
    try {
        rows = aTable.Select({{QStringLiteral("Name"), pmSQL.DataName}}, {QStringLiteral("Nummer")});
    } catch (const std::exception&) {
        rows.clear(); // a table that cannot be read shows empty and is not written
    }
    // The empty first entry matches rows with no kind. Only the second table also offers Dimmer.
    QStringList kinds = {QString(), QStringLiteral("Light Module"), QStringLiteral("Power Module")};
    if (aIndex == 1)
        kinds.append(QStringLiteral("Dimmer"));
    view->setRowCount(static_cast<int>(rows.size()));
    for (int r = 0; r < view->rowCount(); ++r) {
        const QSqlRecord& rec = rows[r];
        auto* number = new QTableWidgetItem(QString::number(rec.value(QStringLiteral("Nummer")).toInt()));
        number->setFlags(number->flags() & ~Qt::ItemIsEditable);
        view->setItem(r, 0, number);
        auto* kind = new QComboBox(view);
        kind->addItems(kinds);
        const QString stored = rec.value(QStringLiteral("Typ")).toString().trimmed();
        if (kind->findText(stored) < 0)
            kind->addItem(stored); // a kind this program does not know stays as it is
        // After the possible addition, findText always finds the stored text, so that text is
        // chosen. An empty kind selects the empty first entry.
        kind->setCurrentIndex(kind->findText(stored));
        view->setCellWidget(r, 1, kind);
        auto* ports = new QSpinBox(view);
        ports->setRange(0, 1000);
        ports->setValue(rec.value(QStringLiteral("Ports")).toInt());
        view->setCellWidget(r, 2, ports);
    }
}

// Writes each row back, keyed by data name and number. A negative Update result or an exception
// counts as a failure: it is reported to the user and ends that table's loop, and the other table
// is still written. Tables that were never built are skipped. Returns false if any row failed.
bool TSchnittstelleForm::StoreModule()
{
    bool ok = true;
    for (std::size_t i = 0; i < 2; ++i) {
        QTableWidget* view = module_[i];
        if (view == nullptr)
            continue;
        for (int r = 0; r < view->rowCount(); ++r) {
            const int number = view->item(r, 0)->text().toInt();
            const auto* kind = static_cast<QComboBox*>(view->cellWidget(r, 1));
            const auto* ports = static_cast<QSpinBox*>(view->cellWidget(r, 2));
            QString error;
            int changed = -1;
            try {
                changed = moduleTable_[i]->Update(
                    {{QStringLiteral("Name"), pmSQL.DataName}, {QStringLiteral("Nummer"), number}},
                    {{QStringLiteral("Typ"), kind->currentText()}, {QStringLiteral("Ports"), ports->value()}}, &error);
            } catch (const std::exception& e) {
                error = QString::fromUtf8(e.what());
            }
            if (changed < 0) {
                ok = false;
                InformUser(error.isEmpty() ? tr("Die Module konnten nicht gespeichert werden.").toStdString()
                                           : error.toStdString(),
                           TMsgDlgType::mtError);
                break;
            }
        }
    }
    return ok;
}

// ---- Completeness ----------------------------------------------------------------------------

TInterfaceSystem TSchnittstelleForm::FirstIncomplete() const
{
    // Checks the systems in enum order and returns the first enabled one that lacks settings, or
    // sysCount if none does. Vantor needs only a send port, not an IP address.
    if (enable_[sysZelnet]->isChecked() && (zelnetIP_->text().trimmed().isEmpty() || zelnetPort_->value() == 0))
        return sysZelnet;
    if (enable_[sysVantor]->isChecked() && vantorPort_->value() == 0)
        return sysVantor;
    if (enable_[sysEasy]->isChecked() && (easySerial_->currentText().trimmed().isEmpty() || easyAnzahl_->value() == 0))
        return sysEasy;
    if (enable_[sysGenerator]->isChecked() && genSerial_->currentText().trimmed().isEmpty())
        return sysGenerator;
    if (enable_[sysHsi]->isChecked() && hsiPort_->currentIndex() <= 0)
        return sysHsi;
    return sysCount;
}

QString TSchnittstelleForm::IncompleteText(TInterfaceSystem aSystem)
{
    // Indexed by TInterfaceSystem; a value out of range gives an empty name in the text.
    static const std::array<const char*, sysCount> names = {"VIZ Zelnet", "Vantor", "Korvell Devo", "DCC Generator",
                                                            "VIZ HSI-88"};
    const QString name = aSystem < sysCount ? QString::fromLatin1(names[aSystem]) : QString();
    return tr("Es ist das Steuerungssystem \"%1\" konfiguriert, aber dafür nötige Einstellungen fehlen.\r\n")
               .arg(name) +
           tr("Die Elektronik wird nicht korrekt arbeiten oder Fehler anzeigen!\r\nKorvell wird nicht arbeiten!\r\n\n"
              "Bitte korrigieren Sie dies!");
}

TInterfaceChanges TSchnittstelleForm::Changes() const
{
    // changed_ and newUsb_ are set only in accept, so this result means something only after OK.
    TInterfaceChanges a;
    a.Zelnet = changed_[sysZelnet];
    a.Vantor = changed_[sysVantor];
    a.Easy = changed_[sysEasy];
    a.Generator = changed_[sysGenerator];
    a.Hsi = changed_[sysHsi];
    a.NewUsb = newUsb_;
    return a;
}

// Does nothing while a test runs. If settings are incomplete, the user is asked Retry or Ignore,
// and any answer but Ignore keeps the dialog open. Otherwise modules and values are stored, and
// the new state is compared field by field with the opening snapshot.
void TSchnittstelleForm::accept()
{
    if (testRunning_)
        return;
    if (const TInterfaceSystem missing = FirstIncomplete(); missing != sysCount) {
        TUserMessage m;
        m.Text = IncompleteText(missing).toStdString();
        m.Type = TMsgDlgType::mtWarning;
        m.Buttons = mbRetry | mbIgnore;
        m.DefaultButton = mbRetry;
        if (AskUser(m) != mbIgnore)
            return;
    }
    StoreModule();
    StoreValues();
    // Taking the snapshot after StoreValues means the comparison uses the same trimmed and cut
    // values that were stored.
    const THardwareSnapshot now = THardwareSnapshot::Take();
    const THardwareSnapshot& old = snapshot_;
    changed_[sysZelnet] = now.ZelnetAktiv != old.ZelnetAktiv || now.ZelnetIP != old.ZelnetIP ||
                           now.ZelnetPort != old.ZelnetPort || now.ZelnetReceivePort != old.ZelnetReceivePort;
    changed_[sysVantor] = now.VantorAktiv != old.VantorAktiv || now.VantorIP != old.VantorIP ||
                           now.VantorPort != old.VantorPort || now.VantorReceivePort != old.VantorReceivePort;
    changed_[sysEasy] = now.KVEasyAktiv != old.KVEasyAktiv || now.KVEasySerial != old.KVEasySerial ||
                         now.KVEasyAnzahl != old.KVEasyAnzahl || now.KVEasyAutark != old.KVEasyAutark;
    changed_[sysGenerator] =
        now.GenAktiv != old.GenAktiv || now.GenSerial != old.GenSerial || now.GenDauerLang != old.GenDauerLang;
    changed_[sysHsi] = now.HSI88Aktiv != old.HSI88Aktiv || now.HSI88Port != old.HSI88Port;
    // A device counts as new when it is enabled, was previously off or had another serial, and its
    // serial is missing from the USB list read now. For example, Devo newly enabled with a serial
    // the gateway lists is not new; an unlisted serial sets newUsb_.
    const QStringList known = hw_ && hw_->USB() ? hw_->USB()->SerialList() : QStringList();
    const auto newDevice = [&](bool aEnabled, bool aWasEnabled, const std::string& aSerial, const std::string& aOld) {
        return aEnabled && (!aWasEnabled || aSerial != aOld) && !known.contains(QString::fromStdString(aSerial));
    };
    newUsb_ = newDevice(now.KVEasyAktiv, old.KVEasyAktiv, now.KVEasySerial, old.KVEasySerial) ||
                newDevice(now.GenAktiv, old.GenAktiv, now.GenSerial, old.GenSerial);
    // Set before writing, so that the destructor will not restore the snapshot.
    accepted_ = true;
    WriteToIni(); // tells the user itself when the settings cannot be written
    QDialog::accept();
}

void TSchnittstelleForm::reject()
{
    // Cancel during a test is only noted; Test calls reject again when it ends.
    if (testRunning_) {
        cancelAfterTest_ = true; // the test ends first; then the dialog closes
        return;
    }
    if (!accepted_) {
        // restored is true when the globals differ from the snapshot, for example after Test
        // stored values. Only then is the controller socket pointed back at the old address.
        const bool restored = !(THardwareSnapshot::Take() == snapshot_);
        snapshot_.Restore();
        if (restored && hw_ && hw_->ControllerSocket().Exists())
            hw_->ControllerSocket().SetRemote(snapshot_.IPAddr, static_cast<std::uint16_t>(snapshot_.IPPort));
    }
    QDialog::reject();
}

void TSchnittstelleForm::showEvent(QShowEvent* aEvent)
{
    QDialog::showEvent(aEvent);
    // The zero-delay timer lets the dialog appear before the checks start. Setting checked_ also
    // enables the checks triggered by edits.
    if (!checked_) {
        checked_ = true;
        QTimer::singleShot(0, this, &TSchnittstelleForm::CheckAll);
    }
}

void TSchnittstelleForm::closeEvent(QCloseEvent* aEvent)
{
    // Closing the window during a test is deferred in the same way as Cancel.
    if (testRunning_) {
        cancelAfterTest_ = true;
        aEvent->ignore();
        return;
    }
    QDialog::closeEvent(aEvent);
}

// ---- Reachability ----------------------------------------------------------------------------

void TSchnittstelleForm::SetColour(TInterfaceSystem aSystem, TCheckColour aColour)
{
    // colours_ keeps the last result for each system.
    colours_[aSystem] = aColour;
    const QString colour = ColourName(aColour);
    enable_[aSystem]->setStyleSheet(colour.isEmpty() ? QString()
                                                   : QStringLiteral("QCheckBox { background-color: %1; }").arg(colour));
}

void TSchnittstelleForm::CheckAll()
{
    checked_ = true;
    // Goes in enum order; each call raises that system's generation.
    for (int s = 0; s < sysCount; ++s)
        CheckSystem(static_cast<TInterfaceSystem>(s));
}

// Each call starts a new std::thread, kept in worker_ until the destructor joins it. pending_
// counts results not yet delivered. aDone runs on the main thread and receives false if the work
// threw.
void TSchnittstelleForm::RunAsync(std::function<bool()> aWork, std::function<void(bool)> aDone)
{
    ++pending_;
    worker_.emplace_back([this, work = std::move(aWork), done = std::move(aDone)]() mutable {
        bool ok = false;
        try {
            ok = work();
        } catch (...) {
            ok = false;
        }
        // Back on the main thread; dropped when the dialog is gone (it joins this thread first).
        QMetaObject::invokeMethod(
            this,
            [this, ok, done = std::move(done)] {
                --pending_;
                done(ok);
            },
            Qt::QueuedConnection);
    });
}

void TSchnittstelleForm::CheckNetwork(TInterfaceSystem aSystem, const std::string& aIP)
{
    // No address, or no ping function, means red with no thread started.
    if (aIP.empty() || !checks_.Icmp) {
        SetColour(aSystem, TCheckColour::ccRed);
        return;
    }
    // Records the generation now, so the result can be recognised as stale later.
    const unsigned gen = generation_[aSystem];
    RunAsync([icmp = checks_.Icmp, aIP] { return icmp(aIP, kPingMs); },
             [this, aSystem, aIP, gen](bool aAnswer) {
                 // A newer CheckSystem for this system has raised the generation since, so this
                 // result is dropped.
                 if (gen != generation_[aSystem])
                     return;
                 if (!aAnswer) {
                     SetColour(aSystem, TCheckColour::ccRed);
                     return;
                 }
                 // The controller's own ping waits in a local event loop: the dialog stays alive
                 // and responsive meanwhile, and a newer check may have replaced this one.
                 QPointer<TSchnittstelleForm> self(this);
                 ++pending_;
                 // This blocks with events still running. The dialog may be deleted meanwhile,
                 // which is why self is tested before any member is touched.
                 const bool controller = checks_.Controller && checks_.Controller(aIP, kPingMs);
                 if (!self)
                     return;
                 --pending_;
                 if (gen == generation_[aSystem])
                     SetColour(aSystem, controller ? TCheckColour::ccGreen : TCheckColour::ccYellow);
             });
}

void TSchnittstelleForm::CheckSystem(TInterfaceSystem aSystem)
{
    // Each check raises the generation, so results of earlier checks of the same system are
    // dropped. A disabled system loses its colour.
    const unsigned gen = ++generation_[aSystem];
    if (!enable_[aSystem]->isChecked()) {
        SetColour(aSystem, TCheckColour::ccOff);
        return;
    }
    switch (aSystem) {
    case sysZelnet: CheckNetwork(aSystem, zelnetIP_->text().trimmed().toStdString()); break;
    case sysVantor: CheckNetwork(aSystem, vantorIP_->text().trimmed().toStdString()); break;
    case sysEasy:
    case sysGenerator: {
        // Reachable when the USB gateway lists the device's serial number.
        const QString serial = (aSystem == sysEasy ? easySerial_ : genSerial_)->currentText().trimmed();
        // An empty serial is red. Without a USB gateway the result is yellow, since nothing can be
        // checked.
        if (serial.isEmpty())
            SetColour(aSystem, TCheckColour::ccRed);
        else if (!hw_ || !hw_->USB())
            SetColour(aSystem, TCheckColour::ccYellow);
        else
            SetColour(aSystem, hw_->USB()->SerialList().contains(serial) ? TCheckColour::ccGreen : TCheckColour::ccRed);
        break;
    }
    case sysHsi: {
        if (hsiPort_->currentIndex() <= 0) {
            SetColour(aSystem, TCheckColour::ccRed);
            break;
        }
        const std::string port = hsiPort_->currentText().toStdString();
        // The program's own reader holds the port and has data from it.
        if (hw_ && hw_->Hsi88() && hw_->Hsi88()->SysStatus() == hsiDaten &&
            hw_->Hsi88()->Port() == HsiSerialPort(port)) {
            SetColour(aSystem, TCheckColour::ccGreen);
            break;
        }
        // The probe opens the port itself and can take several seconds, so it runs on a worker
        // thread. No probe function, or no data, gives yellow.
        RunAsync([probe = checks_.Hsi88, port] { return probe && probe(port); },
                 [this, aSystem, gen](bool aData) {
                     if (gen == generation_[aSystem])
                         SetColour(aSystem, aData ? TCheckColour::ccGreen : TCheckColour::ccYellow);
                 });
        break;
    }
    case sysCount: break;
    }
}

// ---- Hardware test ---------------------------------------------------------------------------

void TSchnittstelleForm::Wait(int aMs, const std::function<bool()>& aDone) { wait_(aMs, aDone); }

// Called from the Devo and generator tests, and queued from the controller's TestProgress signal.
void TSchnittstelleForm::Step() { progress_->setValue(std::min(progress_->value() + 1, kProgressMax)); }

// Runs the enabled tests one after another on the main thread. Each test waits in a local event
// loop, so the dialog may be deleted meanwhile; self detects this. HSI-88 and Vantor have no test
// here. Without hardware, the test only stores the values and resets the buttons.
void TSchnittstelleForm::Test()
{
    if (testRunning_)
        return;
    testRunning_ = true;
    StoreValues(); // the drivers read the settings; Cancel puts the old ones back
    testButton_->setEnabled(false);
    okButton_->setEnabled(false);
    progress_->setValue(0);
    progress_->show();
    QPointer<TSchnittstelleForm> self(this);
    if (hw_) {
        if (pmHardware.ZelnetAktiv)
            TestZelnet();
        if (self && pmHardware.KVEasyAktiv)
            TestEasy();
        if (self && pmHardware.GenAktiv)
            TestGenerator();
    }
    if (!self)
        return;
    progress_->hide();
    testButton_->setText(tr("Test"));
    testButton_->setEnabled(true);
    okButton_->setEnabled(true);
    testRunning_ = false;
    // A Cancel or close requested during the test is carried out now.
    if (cancelAfterTest_) {
        cancelAfterTest_ = false;
        reject();
    }
}

void TSchnittstelleForm::TestZelnet()
{
    testButton_->setText(tr("VIZ Zelnet"));
    // Remembers whether the link was already running, so the test leaves it as it found it.
    const bool wasOn = hw_->ZelnetLastState();
    // Points the controller socket at the link address that StoreValues just set.
    if (hw_->ControllerSocket().Exists())
        hw_->ControllerSocket().SetRemote(pmIPAddr.Get(), static_cast<std::uint16_t>(pmIPPort.Load()));
    hw_->ZelnetStart();
    QMetaObject::Connection progressStep;
    auto connectLink = [&](IOutputThread* aThread) {
        if (auto* shifter = dynamic_cast<TShifter*>(aThread))
            progressStep =
                connect(shifter, &TShifter::TestProgress, this, &TSchnittstelleForm::Step, Qt::QueuedConnection);
    };
    // An output thread that existed before StartTest is connected before the test begins. One
    // created by StartTest is connected afterwards, which can miss its earliest progress signals.
    IOutputThread* before = hw_->OutputThread(lsVIZ);
    connectLink(before);
    hw_->StartTest(lsVIZ);
    IOutputThread* thread = hw_->OutputThread(lsVIZ);
    if (!before)
        connectLink(thread);
    // Waits up to 45 s for the thread to stop running. With no thread, the wait ends at once.
    Wait(kZelnetTestMs, [thread] { return !thread || !thread->OutputState().Running; });
    disconnect(progressStep);
    // Still running after the deadline: all outputs are switched off.
    if (thread && thread->OutputState().Running)
        hw_->ShifterAllStop(lsVIZ); // over time: the test ends with all outputs off
    // A link that ran before the test keeps running.
    if (!wasOn)
        hw_->ZelnetStop();
}

void TSchnittstelleForm::TestEasy()
{
    testButton_->setText(tr("Korvell Devo"));
    // Uses the running Devo device. If there is none, EasyStart is tried once, and without a
    // device the test is skipped. The running-light mode lasts 5 s, then the buffer is reset.
    auto devo = Devo.Get();
    if (!devo) {
        hw_->EasyStart();
        devo = Devo.Get();
    }
    if (!devo)
        return;
    devo->SetMode(emLauflicht);
    Step();
    Wait(kEasyTestMs);
    Step();
    devo->ResetBuffer();
}

void TSchnittstelleForm::TestGenerator()
{
    testButton_->setText(tr("DCC Generator"));
    // Uses the running generator, or starts one once. Without a generator, the test is skipped.
    auto generator = Generator.Get();
    if (!generator) {
        hw_->DCCGenStart();
        generator = Generator.Get();
    }
    if (!generator)
        return;
    // The generator's test mode pauses through this dialog's Wait, so the dialog keeps handling
    // events during those pauses.
    generator->TestMode([this](std::chrono::milliseconds aMs) {
        Wait(static_cast<int>(aMs.count()));
        return true;
    });
    Step();
    Wait(kGeneratorTestMs);
    Step();
}

} // namespace kv
