#include "ui/common/MessageBoxPrompt.h"

#include <QMessageBox>
#include <QPushButton>

#include <utility>

namespace kv {

namespace {

QMessageBox::Icon IconOf(TMsgDlgType aType)
{
    switch (aType) {
    case TMsgDlgType::mtWarning: return QMessageBox::Warning;
    case TMsgDlgType::mtError: return QMessageBox::Critical;
    case TMsgDlgType::mtInformation: return QMessageBox::Information;
    case TMsgDlgType::mtConfirmation: return QMessageBox::Question;
    case TMsgDlgType::mtCustom: break;
    }
    return QMessageBox::NoIcon;
}

// The buttons in the order they are offered, each with its Qt counterpart.
constexpr std::pair<TMsgDlgBtn, QMessageBox::StandardButton> kButtons[] = {
    {mbYes, QMessageBox::Yes},     {mbNo, QMessageBox::No},       {mbOK, QMessageBox::Ok},
    {mbCancel, QMessageBox::Cancel}, {mbAbort, QMessageBox::Abort}, {mbRetry, QMessageBox::Retry},
    {mbIgnore, QMessageBox::Ignore},
};

} // namespace

TModalResult TMessageBoxPrompt::Show(const TUserMessage& aMessage)
{
    QMessageBox box(IconOf(aMessage.Type), QStringLiteral("Korvell"), QString::fromStdString(aMessage.Text),
                    QMessageBox::NoButton, parent_);
    for (const auto& [ours, theirs] : kButtons)
        if (aMessage.Buttons & ours) {
            QPushButton* button = box.addButton(theirs);
            if (ours == aMessage.DefaultButton)
                box.setDefaultButton(button);
        }
    if (aMessage.Buttons == 0)
        box.addButton(QMessageBox::Ok);
    box.exec();
    const auto pressed = box.standardButton(box.clickedButton());
    for (const auto& [ours, theirs] : kButtons)
        if (theirs == pressed)
            return ours;
    return aMessage.DefaultButton; // closed without a button
}

} // namespace kv
