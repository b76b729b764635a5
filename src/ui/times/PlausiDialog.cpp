#include "ui/times/PlausiDialog.h"

#include "platform/UserPrompt.h"

#include <QCloseEvent>
#include <QShowEvent>

namespace kv {

TPlausiDialog::TPlausiDialog(QWidget* aParent) : QDialog(aParent) {}

void TPlausiDialog::showEvent(QShowEvent* aEvent)
{
    sollPlausi_ = true;
    wizzardOk_ = false;
    QDialog::showEvent(aEvent);
}

bool TPlausiDialog::DisplayNichtPlausibel()
{
    TUserMessage m;
    m.Text = (plausiText_ + ClosingText()).toStdString();
    m.Type = TMsgDlgType::mtInformation;
    m.Buttons = mbRetry | mbIgnore;
    m.DefaultButton = mbRetry;
    return AskUser(m) == mbRetry;
}

bool TPlausiDialog::MayClose()
{
    if (!sollPlausi_)
        return true;
    if (SindEingabenPlausibel())
        return true;
    return !DisplayNichtPlausibel();
}

void TPlausiDialog::accept()
{
    sollPlausi_ = true;
    if (!StoreInput())
        return;
    if (!MayClose())
        return; // Retry: the user corrects the input; what was stored stays stored
    wizzardOk_ = true;
    QDialog::accept();
}

void TPlausiDialog::reject()
{
    // Esc and Cancel: nothing is stored, nothing is checked, no set-up step is done.
    sollPlausi_ = false;
    wizzardOk_ = false;
    QDialog::reject();
}

void TPlausiDialog::closeEvent(QCloseEvent* aEvent)
{
    // The frame's close button: the check runs, nothing is stored.
    if (!MayClose()) {
        aEvent->ignore();
        return;
    }
    sollPlausi_ = false;
    wizzardOk_ = false;
    QDialog::reject();
    aEvent->accept();
}

} // namespace kv
