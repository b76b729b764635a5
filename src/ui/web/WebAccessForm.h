#pragma once
// "Web-Zugang": the web panel's settings and its pairing code. The panel on or off and its port,
// whether browsers of the network may connect (else only this PC), the page's address, and a new
// pairing code on request. The code is shown only right after it was made: the settings keep
// only its salted hash. OK stores everything (pmWebEnabled, pmWebPort, pmWebNetworkAccess,
// pmWebCodeHash); the program then starts the panel again with the new settings.

#include <QDialog>
#include <QString>

#include <functional>

class QCheckBox;
class QLabel;
class QSpinBox;

namespace kv {

class TWebAccessForm : public QDialog {
    Q_OBJECT
public:
    // aAddress gives the page's address for a port and the network choice.
    using TAddress = std::function<QString(int aPort, bool aNetwork)>;
    explicit TWebAccessForm(TAddress aAddress, QWidget* aParent = nullptr);

    // The code made while the dialog was open (empty: none); tests read it as the user would.
    QString NewCode() const { return newCode_; }
    // Makes a new pairing code and shows it (the button "Neuen Code erzeugen").
    void MakeCode();
    QCheckBox* EnabledBox() const { return enabled_; }
    QCheckBox* NetworkBox() const { return network_; }
    QSpinBox* PortBox() const { return port_; }

    void accept() override;

private:
    void ShowState();

    TAddress address_;
    QCheckBox* enabled_ = nullptr;
    QSpinBox* port_ = nullptr;
    QCheckBox* network_ = nullptr;
    QLabel* addressLabel_ = nullptr;
    QLabel* codeLabel_ = nullptr;
    QLabel* codeNote_ = nullptr;
    QString newCode_;
    QString newHash_;
};

} // namespace kv
