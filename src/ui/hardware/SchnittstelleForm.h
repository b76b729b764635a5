#pragma once
// TSchnittstelleForm ("Schnittstellen"): which output and input systems this PC drives and what
// each needs: the networked controller's address and ports, the second network system's ports,
// the Devo's serial number, LED count and autonomous mode, the DCC generator's serial number and
// pulse length, and the HSI-88 port.
//
// The enable box of each system is coloured by a reachability check: red (missing entry or no
// answer), yellow (the machine answers but not the device), green (the device answers). The checks
// that block (ICMP echo, the HSI-88 test reader) run on worker threads; the controller's own ping
// waits in a local event loop. Results come back queued and a newer check of the same system
// replaces an older one.
//
// "Test" writes the controls into the settings in memory (the drivers read them there) and runs
// the wiring test of every enabled output system. The settings as they were when the dialog opened
// are kept: Cancel or closing without OK puts them back, so a test never leaves half-applied
// settings behind. OK checks the entries for completeness (Retry keeps the dialog, Ignore goes on),
// writes the controls into the settings, saves them and tells the caller which systems changed.

#include "hardware/hsi88/HSI88.h"
#include "hardware/serial/SerialLine.h"
#include "settings/ProgramSettings.h"

#include <QDialog>
#include <QString>

#include <array>
#include <functional>
#include <string>
#include <thread>
#include <vector>

class QCheckBox;
class QComboBox;
class QTableWidget;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;

namespace kv {

class TDM;
class THardware;
class TSqlTable;

// The systems of the dialog, in the order of the completeness check.
enum TInterfaceSystem { sysZelnet, sysVantor, sysEasy, sysGenerator, sysHsi, sysCount };

// The colour of an enable box: disabled (the normal colour), red, yellow, green.
enum class TCheckColour { ccOff, ccRed, ccYellow, ccGreen };

// How the reachability checks reach the devices. Icmp and Hsi88 are called on a worker thread;
// Controller on the main thread (it keeps the event loop running while it waits).
struct TInterfaceChecks {
    std::function<bool(const std::string& aIP, int aMs)> Icmp;
    std::function<bool(const std::string& aIP, int aMs)> Controller;
    std::function<bool(const std::string& aPort)> Hsi88;
};
// ICMP echo and the controller's discovery answer through the process-wide network description,
// and ProbeHsi88 with the normal waits.
TInterfaceChecks DefaultInterfaceChecks();

// Opens a test reader on aPort and answers whether it got data from the interface (SysStatus 3);
// the reader is ended at once either way.
bool ProbeHsi88(const std::string& aPort, SerialLineFactory aLine = {}, THsiTimings aTimings = {});

// The hardware settings the dialog edits, with the controller address the link uses.
struct THardwareSnapshot {
    bool ZelnetAktiv = false, KVEasyAktiv = false, VantorAktiv = false, GenAktiv = false, HSI88Aktiv = false;
    std::string ZelnetIP, VantorIP;
    int ZelnetPort = 0, ZelnetReceivePort = 0, VantorPort = 0, VantorReceivePort = 0;
    int KVEasyAnzahl = 0;
    bool KVEasyAutark = false;
    std::string KVEasySerial, GenSerial;
    bool GenDauerLang = false;
    std::string HSI88Port;
    std::string IPAddr;
    int IPPort = 0;

    static THardwareSnapshot Take();
    void Restore() const;
    friend bool operator==(const THardwareSnapshot&, const THardwareSnapshot&) = default;
};

// What the dialog changed with OK, and so what the caller restarts.
struct TInterfaceChanges {
    bool Zelnet = false, Vantor = false, Easy = false, Generator = false, Hsi = false;
    // A Devo or generator was switched on (or given another number) that the USB gateway has not
    // seen: the devices must be looked for again.
    bool NewUsb = false;
    bool Any() const { return Zelnet || Vantor || Easy || Generator || Hsi || NewUsb; }
};

class TSchnittstelleForm : public QDialog {
    Q_OBJECT
public:
    // Waits aMs of real time with the event loop running, or less once aDone answers true
    // (aDone may be empty). Tests shorten it.
    using TWait = std::function<void(int aMs, const std::function<bool()>& aDone)>;

    // aHardware: the run control's hardware (nullptr: no serial lists, no test). The checks run
    // once the dialog is shown.
    explicit TSchnittstelleForm(THardware* aHardware, QWidget* aParent = nullptr,
                                TInterfaceChecks aChecks = DefaultInterfaceChecks());
    ~TSchnittstelleForm() override;

    void SetWait(TWait aWait);
    // Shows this PC's rows of the module tables ("LichtModule", "LichtModuleQ") for editing; OK
    // writes the edited rows back.
    void SetModuleTables(TDM* aDM);
    // Fills the HSI-88 port list from these device paths instead of the machine's ports.
    void SetHsiPorts(const std::vector<std::string>& aPaths);

    // The first system whose entries are missing (sysCount: none).
    TInterfaceSystem FirstIncomplete() const;
    // The completeness message for aSystem.
    static QString IncompleteText(TInterfaceSystem aSystem);

    // Starts the reachability check of every system.
    void CheckAll();
    // Checks still waiting for their answer.
    int ChecksPending() const { return pending_; }
    TCheckColour Colour(TInterfaceSystem aSystem) const { return colours_[aSystem]; }

    // The hardware test; returns when it is over.
    void Test();
    bool TestRunning() const { return testRunning_; }

    void accept() override;
    void reject() override;

    // What changed with OK, for the caller's restarts.
    bool ZelnetChanged() const { return changed_[sysZelnet]; }
    bool VantorChanged() const { return changed_[sysVantor]; }
    bool EasyChanged() const { return changed_[sysEasy]; }
    bool GeneratorChanged() const { return changed_[sysGenerator]; }
    bool HsiChanged() const { return changed_[sysHsi]; }
    bool NewUsbDevice() const { return newUsb_; }
    TInterfaceChanges Changes() const;

    QCheckBox* EnableBox(TInterfaceSystem aSystem) const { return enable_[aSystem]; }
    QLineEdit* ZelnetIP() const { return zelnetIP_; }
    QSpinBox* ZelnetPort() const { return zelnetPort_; }
    QSpinBox* ZelnetReceivePort() const { return zelnetReceive_; }
    QLineEdit* VantorIP() const { return vantorIP_; }
    QSpinBox* VantorPort() const { return vantorPort_; }
    QSpinBox* VantorReceivePort() const { return vantorReceive_; }
    QComboBox* EasySerial() const { return easySerial_; }
    QSpinBox* EasyAnzahl() const { return easyAnzahl_; }
    QCheckBox* EasyAutark() const { return easyAutark_; }
    QComboBox* GenSerial() const { return genSerial_; }
    QCheckBox* GenDauerLang() const { return genDauerLang_; }
    QComboBox* HsiPort() const { return hsiPort_; }
    QPushButton* TestButton() const { return testButton_; }
    QPushButton* OkButton() const { return okButton_; }
    QProgressBar* Progress() const { return progress_; }
    // The module table views (nullptr until SetModuleTables): columns "Nummer", "Typ", "Ports".
    QTableWidget* Module(bool aDimmer) const { return module_[aDimmer ? 1 : 0]; }

protected:
    void showEvent(QShowEvent* aEvent) override;
    void closeEvent(QCloseEvent* aEvent) override;

private:
    void Build();
    void LoadValues();
    void StoreValues();
    void FillSerials(QComboBox* aBox, const QString& aMarker, const std::string& aStored);
    void SetColour(TInterfaceSystem aSystem, TCheckColour aColour);
    void CheckSystem(TInterfaceSystem aSystem);
    void CheckNetwork(TInterfaceSystem aSystem, const std::string& aIP);
    void RunAsync(std::function<bool()> aWork, std::function<void(bool)> aDone);
    void Step();
    void TestZelnet();
    void TestEasy();
    void TestGenerator();
    void Wait(int aMs, const std::function<bool()>& aDone = {});
    void FillModule(int aIndex, TSqlTable& aTable);
    bool StoreModule();

    THardware* hw_;
    TInterfaceChecks checks_;
    TWait wait_;
    THardwareSnapshot snapshot_;
    QStringList usbSerials_;

    std::array<QCheckBox*, sysCount> enable_{};
    QLineEdit* zelnetIP_ = nullptr;
    QSpinBox* zelnetPort_ = nullptr;
    QSpinBox* zelnetReceive_ = nullptr;
    QLineEdit* vantorIP_ = nullptr;
    QSpinBox* vantorPort_ = nullptr;
    QSpinBox* vantorReceive_ = nullptr;
    QComboBox* easySerial_ = nullptr;
    QSpinBox* easyAnzahl_ = nullptr;
    QCheckBox* easyAutark_ = nullptr;
    QComboBox* genSerial_ = nullptr;
    QCheckBox* genDauerLang_ = nullptr;
    QComboBox* hsiPort_ = nullptr;
    QPushButton* testButton_ = nullptr;
    QPushButton* okButton_ = nullptr;
    QProgressBar* progress_ = nullptr;
    std::array<QTableWidget*, 2> module_{};
    std::array<TSqlTable*, 2> moduleTable_{};

    std::array<TCheckColour, sysCount> colours_{};
    std::array<unsigned, sysCount> generation_{};
    int pending_ = 0;
    bool checked_ = false;
    std::vector<std::thread> worker_;

    bool testRunning_ = false;
    bool cancelAfterTest_ = false;
    bool accepted_ = false;
    std::array<bool, sysCount> changed_{};
    bool newUsb_ = false;
};

} // namespace kv
