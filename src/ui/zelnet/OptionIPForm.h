#pragma once
// TOptionIPForm: reads a controller's network configuration and programs a new address into
// it, or sets every controller on the network back to its factory address.

#include "hardware/zelnet/ZelnetDiscovery.h"

#include <QDialog>

#include <functional>
#include <string>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;

namespace kv {

// What the dialog needs from the rest of the program; tests replace the parts that would
// wait long or touch the real network.
struct TOptionIPServices {
    std::function<std::vector<std::string>()> ArpTable; // default: GetARPTable
    std::function<void()> SaveSettings;                 // writes the settings (the settings store)
    int ReadWaitMs = 1000;                              // "Lesen": wait for the reply
    int SettleMs = 3000;                                // after programming: the controller restarts
    int DiscardWaitMs = 1000;                           // then its late replies are read and thrown away
    int PingWaitMs = 2000;                              // then the new address is pinged
};

class TOptionIPForm : public QDialog {
    Q_OBJECT
public:
    explicit TOptionIPForm(const TZelnetNetwork& aNet = ZelnetNetwork(), TOptionIPServices aServices = {},
                           QWidget* aParent = nullptr);
    ~TOptionIPForm() override;

    QLineEdit* IPEdit() const { return ipEdit_; }
    QPushButton* ReadButton() const { return readButton_; }
    QPushButton* ProgramButton() const { return programButton_; }
    QPushButton* StandardButton() const { return standard_; }
    QString MaskText() const;
    QString MacText() const;
    QString StatusText() const;
    // "green", "red" or empty: the colour of the status text.
    QString StatusColor() const { return statusColor_; }

    static const QString kReadOk;
    static const QString kNoAnswer;
    static const QString kNewAddressReachable;
    static const QString kNetworkError;
    static const QString kProgramQuestion;
    static const QString kDefaultQuestion;
    static const QString kGuardBytesMissing;

public slots:
    void Read();
    void Program();
    void Standard();

private:
    void UpdateButtons();
    void ShowStatus(const QString& aText, const QString& aColor = {});

    const TZelnetNetwork& net_;
    TOptionIPServices services_;
    QLineEdit* ipEdit_;
    QLabel* maskLabel_;
    QLabel* macLabel_;
    QLabel* statusLabel_;
    QLabel* guardNotice_;
    QPushButton* readButton_;
    QPushButton* programButton_;
    QPushButton* standard_;
    QString statusColor_;
};

} // namespace kv
