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
constexpr int kEasyTestMs = 5000;
constexpr int kGeneratorTestMs = 1000;
constexpr int kFortschrittMax = 50;
// The HSI-88 test reader's wait for the end of its set-up sequence.
constexpr std::chrono::milliseconds kHsiProbeWait{6000};
// Then its wait for the interface's first data.
constexpr std::chrono::milliseconds kHsiDataWait{1500};

QString Farbwert(TPruefFarbe aFarbe)
{
    switch (aFarbe) {
    case TPruefFarbe::pfRot: return QStringLiteral("#ff6060");
    case TPruefFarbe::pfGelb: return QStringLiteral("#ffe040");
    case TPruefFarbe::pfGruen: return QStringLiteral("#60d060");
    case TPruefFarbe::pfAus: break;
    }
    return {};
}

QSpinBox* PortBox(QWidget* aParent)
{
    auto* box = new QSpinBox(aParent);
    box->setRange(0, 65535);
    return box;
}

} // namespace

// ---- Checks ----------------------------------------------------------------------------------

TSchnittPruefung StandardPruefung()
{
    TSchnittPruefung p;
    p.Icmp = [](const std::string& aIP, int aMs) { return ZelnetNetwork().IcmpPing(aIP, aMs); };
    p.Controller = [](const std::string& aIP, int aMs) { return qbControllerPing(aIP, aMs, ZelnetNetwork()); };
    p.Hsi88 = [](const std::string& aPort) { return ProbeHsi88(aPort); };
    return p;
}

bool ProbeHsi88(const std::string& aPort, SerialLineFactory aLine, THsiTimings aTimings)
{
    if (aPort.empty())
        return false;
    try {
        THSI88 reader(
            HsiSerialPort(aPort), [](std::uint32_t, std::uint32_t) {}, 4, std::move(aLine), aTimings);
        const auto wait = std::max(kHsiProbeWait, std::chrono::milliseconds(aTimings.DtrMs + aTimings.FirstAnswerMs +
                                                                            aTimings.SecondAnswerMs + 1000));
        reader.WaitReady(wait);
        // After its set-up the interface answers the module command with its first report.
        const auto deadline = std::chrono::steady_clock::now() + kHsiDataWait;
        while (reader.SysStatus() != hsiDaten && !reader.WurdeBeendet() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        const bool daten = reader.SysStatus() == hsiDaten;
        reader.Terminate();
        return daten;
    } catch (...) {
        return false;
    }
}

// ---- Snapshot --------------------------------------------------------------------------------

THardwareSnapshot THardwareSnapshot::Take()
{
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

TSchnittstelleForm::TSchnittstelleForm(THardware* aHardware, QWidget* aParent, TSchnittPruefung aPruefung)
    : QDialog(aParent), hw_(aHardware), pruefung_(std::move(aPruefung)), snapshot_(THardwareSnapshot::Take())
{
    setObjectName(QStringLiteral("SchnittstelleForm"));
    setWindowTitle(tr("Schnittstellen"));
    setModal(true);
    warten_ = [](int aMs, const std::function<bool()>& aFertig) {
        if (aFertig && aFertig())
            return;
        QEventLoop loop;
        QTimer ende;
        ende.setSingleShot(true);
        QObject::connect(&ende, &QTimer::timeout, &loop, &QEventLoop::quit);
        QTimer blick;
        QObject::connect(&blick, &QTimer::timeout, &loop, [&] {
            if (aFertig())
                loop.quit();
        });
        ende.start(aMs);
        if (aFertig)
            blick.start(20);
        loop.exec();
    };
    if (hw_ && hw_->USB())
        usbSerials_ = hw_->USB()->SerialList();
    Build();
    LoadValues();
}

TSchnittstelleForm::~TSchnittstelleForm()
{
    for (std::thread& t : worker_)
        if (t.joinable())
            t.join();
    if (!uebernommen_)
        snapshot_.Restore();
}

void TSchnittstelleForm::SetWarten(TWarten aWarten)
{
    if (aWarten)
        warten_ = std::move(aWarten);
}

void TSchnittstelleForm::Build()
{
    auto* haupt = new QVBoxLayout(this);
    auto gruppe = [&](TSchnittSystem aSystem, const QString& aText, const QString& aName) {
        auto* box = new QGroupBox(this);
        auto* grid = new QGridLayout(box);
        auto* aktiv = new QCheckBox(aText, box);
        aktiv->setObjectName(aName);
        aktiv->setAutoFillBackground(true);
        grid->addWidget(aktiv, 0, 0, 1, 2);
        aktiv_[aSystem] = aktiv;
        haupt->addWidget(box);
        connect(aktiv, &QCheckBox::toggled, this, [this, aSystem] {
            if (geprueft_)
                PruefeSystem(aSystem);
        });
        return grid;
    };
    auto zeile = [](QGridLayout* aGrid, const QString& aText, QWidget* aWidget) {
        const int row = aGrid->rowCount();
        aGrid->addWidget(new QLabel(aText), row, 0);
        aGrid->addWidget(aWidget, row, 1);
    };
    auto nachAenderung = [this](TSchnittSystem aSystem) {
        return [this, aSystem] {
            if (geprueft_)
                PruefeSystem(aSystem);
        };
    };

    QGridLayout* g = gruppe(ssZelnet, tr("VIZ Zelnet"), QStringLiteral("ZelnetAktiv"));
    zelnetIP_ = new QLineEdit(this);
    zelnetIP_->setMaxLength(15);
    zeile(g, tr("IP Adresse"), zelnetIP_);
    zelnetPort_ = PortBox(this);
    zelnetPort_->setToolTip(tr("Normalerweise 11081"));
    zeile(g, tr("UDP Senden"), zelnetPort_);
    zelnetReceive_ = PortBox(this);
    zelnetReceive_->setToolTip(tr("0 = vom System gewählt"));
    zeile(g, tr("UDP Empfangen"), zelnetReceive_);
    auto* programmieren = new QPushButton(tr("Programmieren"), this);
    programmieren->setObjectName(QStringLiteral("Programmieren"));
    g->addWidget(programmieren, g->rowCount(), 1);
    connect(programmieren, &QPushButton::clicked, this, [this] {
        TOptionIPForm f(ZelnetNetwork(), {}, this);
        f.exec();
    });
    connect(zelnetIP_, &QLineEdit::editingFinished, this, nachAenderung(ssZelnet));

    g = gruppe(ssVantor, tr("Vantor System"), QStringLiteral("VantorAktiv"));
    vantorIP_ = new QLineEdit(this);
    vantorIP_->setMaxLength(15);
    zeile(g, tr("IP Adresse"), vantorIP_);
    vantorPort_ = PortBox(this);
    zeile(g, tr("UDP Senden"), vantorPort_);
    vantorReceive_ = PortBox(this);
    zeile(g, tr("UDP Empfangen"), vantorReceive_);
    connect(vantorIP_, &QLineEdit::editingFinished, this, nachAenderung(ssVantor));

    g = gruppe(ssEasy, tr("Korvell Devo"), QStringLiteral("EasyAktiv"));
    easySerial_ = new QComboBox(this);
    easySerial_->setEditable(true);
    zeile(g, tr("Seriennummer"), easySerial_);
    easyAnzahl_ = new QSpinBox(this);
    easyAnzahl_->setRange(0, 240);
    zeile(g, tr("Anzahl RGB LEDs"), easyAnzahl_);
    easyAutark_ = new QCheckBox(tr("Selbsttändig arbeiten"), this);
    g->addWidget(easyAutark_, g->rowCount(), 0, 1, 2);
    connect(easySerial_, &QComboBox::currentTextChanged, this, nachAenderung(ssEasy));

    g = gruppe(ssGenerator, tr("DCC-Generator"), QStringLiteral("GenAktiv"));
    genSerial_ = new QComboBox(this);
    genSerial_->setEditable(true);
    zeile(g, tr("Seriennummer"), genSerial_);
    genDauerLang_ = new QCheckBox(tr("Schaltartikel länger senden"), this);
    g->addWidget(genDauerLang_, g->rowCount(), 0, 1, 2);
    connect(genSerial_, &QComboBox::currentTextChanged, this, nachAenderung(ssGenerator));

    g = gruppe(ssHsi, tr("HSI-88"), QStringLiteral("HsiAktiv"));
    hsiPort_ = new QComboBox(this);
    zeile(g, tr("Anschluss"), hsiPort_);
    connect(hsiPort_, &QComboBox::currentIndexChanged, this, nachAenderung(ssHsi));

    fortschritt_ = new QProgressBar(this);
    fortschritt_->setRange(0, kFortschrittMax);
    fortschritt_->hide();
    haupt->addWidget(fortschritt_);

    auto* buttons = new QDialogButtonBox(this);
    okButton_ = buttons->addButton(QDialogButtonBox::Ok);
    buttons->addButton(QDialogButtonBox::Cancel)->setText(tr("Abbrechen"));
    testButton_ = buttons->addButton(tr("Test"), QDialogButtonBox::ActionRole);
    testButton_->setObjectName(QStringLiteral("Test"));
    connect(buttons, &QDialogButtonBox::accepted, this, &TSchnittstelleForm::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &TSchnittstelleForm::reject);
    connect(testButton_, &QPushButton::clicked, this, &TSchnittstelleForm::Test);
    haupt->addWidget(buttons);
}

void TSchnittstelleForm::FillSerials(QComboBox* aBox, const QString& aKennung, const std::string& aStored)
{
    aBox->clear();
    QStringList angeboten;
    for (const QString& s : usbSerials_)
        if (s.contains(aKennung))
            angeboten.append(s);
    aBox->addItems(angeboten);
    if (angeboten.size() == 1)
        aBox->setCurrentIndex(0);
    else
        aBox->setCurrentText(QString::fromStdString(aStored));
}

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

void TSchnittstelleForm::LoadValues()
{
    const THardwareSnapshot& s = snapshot_;
    aktiv_[ssZelnet]->setChecked(s.ZelnetAktiv);
    zelnetIP_->setText(QString::fromStdString(s.ZelnetIP));
    zelnetPort_->setValue(s.ZelnetPort);
    zelnetReceive_->setValue(s.ZelnetReceivePort);
    aktiv_[ssVantor]->setChecked(s.VantorAktiv);
    vantorIP_->setText(QString::fromStdString(s.VantorIP));
    vantorPort_->setValue(s.VantorPort);
    vantorReceive_->setValue(s.VantorReceivePort);
    aktiv_[ssEasy]->setChecked(s.KVEasyAktiv);
    FillSerials(easySerial_, QStringLiteral("42-"), s.KVEasySerial);
    easyAnzahl_->setValue(s.KVEasyAnzahl);
    easyAutark_->setChecked(s.KVEasyAutark);
    aktiv_[ssGenerator]->setChecked(s.GenAktiv);
    FillSerials(genSerial_, QStringLiteral("17-"), s.GenSerial);
    genDauerLang_->setChecked(s.GenDauerLang);
    aktiv_[ssHsi]->setChecked(s.HSI88Aktiv);
    SetHsiPorts(SerialPortPaths());
}

void TSchnittstelleForm::StoreValues()
{
    THardwareSettings& h = pmHardware;
    h.ZelnetAktiv = aktiv_[ssZelnet]->isChecked();
    h.Zelnet.IP.Set(zelnetIP_->text().trimmed().left(15).toStdString());
    h.Zelnet.Port = zelnetPort_->value();
    h.Zelnet.ReceivePort = zelnetReceive_->value();
    h.VantorAktiv = aktiv_[ssVantor]->isChecked();
    h.Vantor.IP.Set(vantorIP_->text().trimmed().left(15).toStdString());
    h.Vantor.Port = vantorPort_->value();
    h.Vantor.ReceivePort = vantorReceive_->value();
    h.KVEasyAktiv = aktiv_[ssEasy]->isChecked();
    h.KVEasySerial.Set(easySerial_->currentText().trimmed().toStdString());
    h.KVEasyAnzahl = easyAnzahl_->value();
    h.KVEasyAutark = easyAutark_->isChecked();
    h.GenAktiv = aktiv_[ssGenerator]->isChecked();
    h.GenSerial.Set(genSerial_->currentText().trimmed().toStdString());
    h.GenDauerLang = genDauerLang_->isChecked();
    h.HSI88Aktiv = aktiv_[ssHsi]->isChecked();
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
    if (aDM == nullptr || module_[0] != nullptr)
        return;
    auto* box = new QGroupBox(tr("Module"), this);
    auto* row = new QHBoxLayout(box);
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
    auto* haupt = static_cast<QVBoxLayout*>(layout());
    haupt->insertWidget(haupt->indexOf(fortschritt_), box);
}

void TSchnittstelleForm::FillModule(int aIndex, TSqlTable& aTable)
{
    QTableWidget* view = module_[static_cast<std::size_t>(aIndex)];
    QList<QSqlRecord> rows;
    try {
        rows = aTable.Select({{QStringLiteral("Name"), pmSQL.DataName}}, {QStringLiteral("Nummer")});
    } catch (const std::exception&) {
        rows.clear(); // a table that cannot be read shows empty and is not written
    }
    QStringList typen = {QString(), QStringLiteral("Light Module"), QStringLiteral("Power Module")};
    if (aIndex == 1)
        typen.append(QStringLiteral("Dimmer"));
    view->setRowCount(static_cast<int>(rows.size()));
    for (int r = 0; r < view->rowCount(); ++r) {
        const QSqlRecord& rec = rows[r];
        auto* nummer = new QTableWidgetItem(QString::number(rec.value(QStringLiteral("Nummer")).toInt()));
        nummer->setFlags(nummer->flags() & ~Qt::ItemIsEditable);
        view->setItem(r, 0, nummer);
        auto* typ = new QComboBox(view);
        typ->addItems(typen);
        const QString stored = rec.value(QStringLiteral("Typ")).toString().trimmed();
        if (typ->findText(stored) < 0)
            typ->addItem(stored); // a kind this program does not know stays as it is
        typ->setCurrentIndex(typ->findText(stored));
        view->setCellWidget(r, 1, typ);
        auto* ports = new QSpinBox(view);
        ports->setRange(0, 1000);
        ports->setValue(rec.value(QStringLiteral("Ports")).toInt());
        view->setCellWidget(r, 2, ports);
    }
}

bool TSchnittstelleForm::StoreModule()
{
    bool ok = true;
    for (std::size_t i = 0; i < 2; ++i) {
        QTableWidget* view = module_[i];
        if (view == nullptr)
            continue;
        for (int r = 0; r < view->rowCount(); ++r) {
            const int nummer = view->item(r, 0)->text().toInt();
            const auto* typ = static_cast<QComboBox*>(view->cellWidget(r, 1));
            const auto* ports = static_cast<QSpinBox*>(view->cellWidget(r, 2));
            QString error;
            int changed = -1;
            try {
                changed = moduleTable_[i]->Update(
                    {{QStringLiteral("Name"), pmSQL.DataName}, {QStringLiteral("Nummer"), nummer}},
                    {{QStringLiteral("Typ"), typ->currentText()}, {QStringLiteral("Ports"), ports->value()}}, &error);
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

TSchnittSystem TSchnittstelleForm::Unvollstaendig() const
{
    if (aktiv_[ssZelnet]->isChecked() && (zelnetIP_->text().trimmed().isEmpty() || zelnetPort_->value() == 0))
        return ssZelnet;
    if (aktiv_[ssVantor]->isChecked() && vantorPort_->value() == 0)
        return ssVantor;
    if (aktiv_[ssEasy]->isChecked() && (easySerial_->currentText().trimmed().isEmpty() || easyAnzahl_->value() == 0))
        return ssEasy;
    if (aktiv_[ssGenerator]->isChecked() && genSerial_->currentText().trimmed().isEmpty())
        return ssGenerator;
    if (aktiv_[ssHsi]->isChecked() && hsiPort_->currentIndex() <= 0)
        return ssHsi;
    return ssAnzahl;
}

QString TSchnittstelleForm::UnvollstaendigText(TSchnittSystem aSystem)
{
    static const std::array<const char*, ssAnzahl> namen = {"VIZ Zelnet", "Vantor", "Korvell Devo", "DCC Generator",
                                                            "VIZ HSI-88"};
    const QString name = aSystem < ssAnzahl ? QString::fromLatin1(namen[aSystem]) : QString();
    return tr("Es ist das Steuerungssystem \"%1\" konfiguriert, aber dafür nötige Einstellungen fehlen.\r\n")
               .arg(name) +
           tr("Die Elektronik wird nicht korrekt arbeiten oder Fehler anzeigen!\r\nKorvell wird nicht arbeiten!\r\n\n"
              "Bitte korrigieren Sie dies!");
}

TSchnittAenderungen TSchnittstelleForm::Aenderungen() const
{
    TSchnittAenderungen a;
    a.Zelnet = geaendert_[ssZelnet];
    a.Vantor = geaendert_[ssVantor];
    a.Easy = geaendert_[ssEasy];
    a.Generator = geaendert_[ssGenerator];
    a.Hsi = geaendert_[ssHsi];
    a.NeuesUsb = neuesUsb_;
    return a;
}

void TSchnittstelleForm::accept()
{
    if (testLaeuft_)
        return;
    if (const TSchnittSystem fehlt = Unvollstaendig(); fehlt != ssAnzahl) {
        TUserMessage m;
        m.Text = UnvollstaendigText(fehlt).toStdString();
        m.Type = TMsgDlgType::mtWarning;
        m.Buttons = mbRetry | mbIgnore;
        m.DefaultButton = mbRetry;
        if (AskUser(m) != mbIgnore)
            return;
    }
    StoreModule();
    StoreValues();
    const THardwareSnapshot neu = THardwareSnapshot::Take();
    const THardwareSnapshot& alt = snapshot_;
    geaendert_[ssZelnet] = neu.ZelnetAktiv != alt.ZelnetAktiv || neu.ZelnetIP != alt.ZelnetIP ||
                           neu.ZelnetPort != alt.ZelnetPort || neu.ZelnetReceivePort != alt.ZelnetReceivePort;
    geaendert_[ssVantor] = neu.VantorAktiv != alt.VantorAktiv || neu.VantorIP != alt.VantorIP ||
                           neu.VantorPort != alt.VantorPort || neu.VantorReceivePort != alt.VantorReceivePort;
    geaendert_[ssEasy] = neu.KVEasyAktiv != alt.KVEasyAktiv || neu.KVEasySerial != alt.KVEasySerial ||
                         neu.KVEasyAnzahl != alt.KVEasyAnzahl || neu.KVEasyAutark != alt.KVEasyAutark;
    geaendert_[ssGenerator] =
        neu.GenAktiv != alt.GenAktiv || neu.GenSerial != alt.GenSerial || neu.GenDauerLang != alt.GenDauerLang;
    geaendert_[ssHsi] = neu.HSI88Aktiv != alt.HSI88Aktiv || neu.HSI88Port != alt.HSI88Port;
    const QStringList bekannt = hw_ && hw_->USB() ? hw_->USB()->SerialList() : QStringList();
    const auto neuesGeraet = [&](bool aAktiv, bool aWarAktiv, const std::string& aSerial, const std::string& aAlt) {
        return aAktiv && (!aWarAktiv || aSerial != aAlt) && !bekannt.contains(QString::fromStdString(aSerial));
    };
    neuesUsb_ = neuesGeraet(neu.KVEasyAktiv, alt.KVEasyAktiv, neu.KVEasySerial, alt.KVEasySerial) ||
                neuesGeraet(neu.GenAktiv, alt.GenAktiv, neu.GenSerial, alt.GenSerial);
    uebernommen_ = true;
    WriteToIni(); // tells the user itself when the settings cannot be written
    QDialog::accept();
}

void TSchnittstelleForm::reject()
{
    if (testLaeuft_) {
        abbrechenNachTest_ = true; // the test ends first; then the dialog closes
        return;
    }
    if (!uebernommen_) {
        const bool zurueck = !(THardwareSnapshot::Take() == snapshot_);
        snapshot_.Restore();
        if (zurueck && hw_ && hw_->ControllerSocket().Exists())
            hw_->ControllerSocket().SetRemote(snapshot_.IPAddr, static_cast<std::uint16_t>(snapshot_.IPPort));
    }
    QDialog::reject();
}

void TSchnittstelleForm::showEvent(QShowEvent* aEvent)
{
    QDialog::showEvent(aEvent);
    if (!geprueft_) {
        geprueft_ = true;
        QTimer::singleShot(0, this, &TSchnittstelleForm::Pruefen);
    }
}

void TSchnittstelleForm::closeEvent(QCloseEvent* aEvent)
{
    if (testLaeuft_) {
        abbrechenNachTest_ = true;
        aEvent->ignore();
        return;
    }
    QDialog::closeEvent(aEvent);
}

// ---- Reachability ----------------------------------------------------------------------------

void TSchnittstelleForm::SetFarbe(TSchnittSystem aSystem, TPruefFarbe aFarbe)
{
    farben_[aSystem] = aFarbe;
    const QString farbe = Farbwert(aFarbe);
    aktiv_[aSystem]->setStyleSheet(farbe.isEmpty() ? QString()
                                                   : QStringLiteral("QCheckBox { background-color: %1; }").arg(farbe));
}

void TSchnittstelleForm::Pruefen()
{
    geprueft_ = true;
    for (int s = 0; s < ssAnzahl; ++s)
        PruefeSystem(static_cast<TSchnittSystem>(s));
}

void TSchnittstelleForm::RunAsync(std::function<bool()> aWork, std::function<void(bool)> aDone)
{
    ++offen_;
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
                --offen_;
                done(ok);
            },
            Qt::QueuedConnection);
    });
}

void TSchnittstelleForm::PruefeNetz(TSchnittSystem aSystem, const std::string& aIP)
{
    if (aIP.empty() || !pruefung_.Icmp) {
        SetFarbe(aSystem, TPruefFarbe::pfRot);
        return;
    }
    const unsigned gen = generation_[aSystem];
    RunAsync([icmp = pruefung_.Icmp, aIP] { return icmp(aIP, kPingMs); },
             [this, aSystem, aIP, gen](bool aAntwort) {
                 if (gen != generation_[aSystem])
                     return;
                 if (!aAntwort) {
                     SetFarbe(aSystem, TPruefFarbe::pfRot);
                     return;
                 }
                 // The controller's own ping waits in a local event loop: the dialog stays alive
                 // and responsive meanwhile, and a newer check may have replaced this one.
                 QPointer<TSchnittstelleForm> self(this);
                 ++offen_;
                 const bool controller = pruefung_.Controller && pruefung_.Controller(aIP, kPingMs);
                 if (!self)
                     return;
                 --offen_;
                 if (gen == generation_[aSystem])
                     SetFarbe(aSystem, controller ? TPruefFarbe::pfGruen : TPruefFarbe::pfGelb);
             });
}

void TSchnittstelleForm::PruefeSystem(TSchnittSystem aSystem)
{
    const unsigned gen = ++generation_[aSystem];
    if (!aktiv_[aSystem]->isChecked()) {
        SetFarbe(aSystem, TPruefFarbe::pfAus);
        return;
    }
    switch (aSystem) {
    case ssZelnet: PruefeNetz(aSystem, zelnetIP_->text().trimmed().toStdString()); break;
    case ssVantor: PruefeNetz(aSystem, vantorIP_->text().trimmed().toStdString()); break;
    case ssEasy:
    case ssGenerator: {
        // Reachable when the USB gateway lists the device's serial number.
        const QString serial = (aSystem == ssEasy ? easySerial_ : genSerial_)->currentText().trimmed();
        if (serial.isEmpty())
            SetFarbe(aSystem, TPruefFarbe::pfRot);
        else if (!hw_ || !hw_->USB())
            SetFarbe(aSystem, TPruefFarbe::pfGelb);
        else
            SetFarbe(aSystem, hw_->USB()->SerialList().contains(serial) ? TPruefFarbe::pfGruen : TPruefFarbe::pfRot);
        break;
    }
    case ssHsi: {
        if (hsiPort_->currentIndex() <= 0) {
            SetFarbe(aSystem, TPruefFarbe::pfRot);
            break;
        }
        const std::string port = hsiPort_->currentText().toStdString();
        // The program's own reader holds the port and has data from it.
        if (hw_ && hw_->Hsi88() && hw_->Hsi88()->SysStatus() == hsiDaten &&
            hw_->Hsi88()->Port() == HsiSerialPort(port)) {
            SetFarbe(aSystem, TPruefFarbe::pfGruen);
            break;
        }
        RunAsync([probe = pruefung_.Hsi88, port] { return probe && probe(port); },
                 [this, aSystem, gen](bool aDaten) {
                     if (gen == generation_[aSystem])
                         SetFarbe(aSystem, aDaten ? TPruefFarbe::pfGruen : TPruefFarbe::pfGelb);
                 });
        break;
    }
    case ssAnzahl: break;
    }
}

// ---- Hardware test ---------------------------------------------------------------------------

void TSchnittstelleForm::Warten(int aMs, const std::function<bool()>& aFertig) { warten_(aMs, aFertig); }

void TSchnittstelleForm::Schritt() { fortschritt_->setValue(std::min(fortschritt_->value() + 1, kFortschrittMax)); }

void TSchnittstelleForm::Test()
{
    if (testLaeuft_)
        return;
    testLaeuft_ = true;
    StoreValues(); // the drivers read the settings; Cancel puts the old ones back
    testButton_->setEnabled(false);
    okButton_->setEnabled(false);
    fortschritt_->setValue(0);
    fortschritt_->show();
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
    fortschritt_->hide();
    testButton_->setText(tr("Test"));
    testButton_->setEnabled(true);
    okButton_->setEnabled(true);
    testLaeuft_ = false;
    if (abbrechenNachTest_) {
        abbrechenNachTest_ = false;
        reject();
    }
}

void TSchnittstelleForm::TestZelnet()
{
    testButton_->setText(tr("VIZ Zelnet"));
    const bool warAn = hw_->ZelnetLastState();
    if (hw_->ControllerSocket().Exists())
        hw_->ControllerSocket().SetRemote(pmIPAddr.Get(), static_cast<std::uint16_t>(pmIPPort.Load()));
    hw_->ZelnetStart();
    QMetaObject::Connection fortschritt;
    auto verbinden = [&](IOutputThread* aThread) {
        if (auto* shifter = dynamic_cast<TShifter*>(aThread))
            fortschritt =
                connect(shifter, &TShifter::TestProgress, this, &TSchnittstelleForm::Schritt, Qt::QueuedConnection);
    };
    IOutputThread* vorher = hw_->OutputThread(lsVIZ);
    verbinden(vorher);
    hw_->StartTest(lsVIZ);
    IOutputThread* thread = hw_->OutputThread(lsVIZ);
    if (!vorher)
        verbinden(thread);
    Warten(kZelnetTestMs, [thread] { return !thread || !thread->OutputState().Running; });
    disconnect(fortschritt);
    if (thread && thread->OutputState().Running)
        hw_->ShifterAllStop(lsVIZ); // over time: the test ends with all outputs off
    // A link that ran before the test keeps running.
    if (!warAn)
        hw_->ZelnetStop();
}

void TSchnittstelleForm::TestEasy()
{
    testButton_->setText(tr("Korvell Devo"));
    auto devo = Devo.Get();
    if (!devo) {
        hw_->EasyStart();
        devo = Devo.Get();
    }
    if (!devo)
        return;
    devo->SetMode(emLauflicht);
    Schritt();
    Warten(kEasyTestMs);
    Schritt();
    devo->ResetBuffer();
}

void TSchnittstelleForm::TestGenerator()
{
    testButton_->setText(tr("DCC Generator"));
    auto generator = Generator.Get();
    if (!generator) {
        hw_->DCCGenStart();
        generator = Generator.Get();
    }
    if (!generator)
        return;
    generator->TestMode([this](std::chrono::milliseconds aMs) {
        Warten(static_cast<int>(aMs.count()));
        return true;
    });
    Schritt();
    Warten(kGeneratorTestMs);
    Schritt();
}

} // namespace kv
