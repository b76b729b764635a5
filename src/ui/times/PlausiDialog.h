#pragma once
// TPlausiDialog: the closing rules the settings dialogs share. OK stores first, then checks the
// input; a failed check shows the dialog's text with Retry and Ignore: Retry keeps the dialog
// open (what OK stored stays stored), Ignore closes it. Esc closes without storing and without the
// check. Closing the window by its frame runs the check but stores nothing.
//
// A set-up step counts as done (WizzardOk) only when OK stored the input and the dialog closed
// (plausible input, or implausible input accepted with Ignore); Esc and the frame never mark it.

#include <QDialog>
#include <QString>

namespace kv {

class TPlausiDialog : public QDialog {
    Q_OBJECT
public:
    explicit TPlausiDialog(QWidget* aParent = nullptr);

    // The check of the input; sets PlausiText when it fails.
    virtual bool SindEingabenPlausibel() = 0;
    // Shows PlausiText and the closing text with Retry and Ignore; true for Retry.
    bool DisplayNichtPlausibel();

    const QString& PlausiText() const { return plausiText_; }
    bool SollPlausi() const { return sollPlausi_; }
    // OK stored the input and the dialog closed with it.
    bool WizzardOk() const { return wizzardOk_; }

    void accept() override; // OK
    void reject() override; // Esc

protected:
    // Stores the input (OK). False keeps the dialog open without the check.
    virtual bool StoreInput() = 0;
    // The text that follows PlausiText in the message.
    virtual QString ClosingText() const = 0;
    // Runs every time the dialog is shown.
    void showEvent(QShowEvent* aEvent) override;
    void closeEvent(QCloseEvent* aEvent) override;

    QString plausiText_;

private:
    // The check on closing: true when the dialog may close.
    bool MayClose();

    bool sollPlausi_ = true;
    bool wizzardOk_ = false;
};

} // namespace kv
