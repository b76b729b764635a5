#pragma once
// TGeneratorOptionForm ("USB Generator einstellen"): the DCC generator's own configuration: start
// by itself, ignore short circuits, how fast it switches off after a short circuit, the pause
// before it switches on again, how long short circuits are ignored after switching on, and
// compatible DCC addresses. OK sends them to the generator (when one is open) and keeps them in
// the settings (section "Generator").

#include <QDialog>

class QCheckBox;
class QComboBox;
class QSpinBox;

namespace kv {

// The generator's settings as stored.
struct TGeneratorOptions {
    bool Autostart = false;
    bool NoStop = false;   // short circuits ignored
    int ShortDelay = 100;  // switch-off delay: 10, 100 or 200
    int ShortStart = 10;   // pause in seconds before switching on again
    int ShortIgnore = 2;   // seconds after switching on in which short circuits are ignored
    bool DCCLegacy = true; // compatible DCC addresses

    static TGeneratorOptions Read();
    // False when the settings could not be written.
    bool Write() const;
};

class TGeneratorOptionForm : public QDialog {
    Q_OBJECT
public:
    explicit TGeneratorOptionForm(QWidget* aParent = nullptr);

    TGeneratorOptions Values() const;
    void accept() override;

    QCheckBox* Autostart() const { return autostart_; }
    QCheckBox* NoStop() const { return noStop_; }
    QComboBox* ShortDelay() const { return shortDelay_; }
    QSpinBox* ShortStart() const { return shortStart_; }
    QSpinBox* ShortIgnore() const { return shortIgnore_; }
    QCheckBox* DCCLegacy() const { return dccLegacy_; }

private:
    QCheckBox* autostart_ = nullptr;
    QCheckBox* noStop_ = nullptr;
    QComboBox* shortDelay_ = nullptr;
    QSpinBox* shortStart_ = nullptr;
    QSpinBox* shortIgnore_ = nullptr;
    QCheckBox* dccLegacy_ = nullptr;
};

} // namespace kv
