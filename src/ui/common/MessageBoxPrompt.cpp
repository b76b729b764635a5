#include "ui/common/MessageBoxPrompt.h"

#include <QMessageBox>
#include <QPushButton>

#include <algorithm>
#include <utility>
#include <vector>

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

struct THook {
    int Id;
    TBeforeMessageBox Run;
};

std::vector<THook>& Hooks()
{
    static std::vector<THook> hooks;
    return hooks;
}

} // namespace

int AddBeforeMessageBox(TBeforeMessageBox aHook)
{
    static int lastId = 0;
    const int id = ++lastId;
    Hooks().push_back({id, std::move(aHook)});
    return id;
}

void RemoveBeforeMessageBox(int aId)
{
    auto& hooks = Hooks();
    std::erase_if(hooks, [aId](const THook& hook) { return hook.Id == aId; });
}

void RunBeforeMessageBox()
{
    // By id, looked up each time: a hook may remove itself (the splash window does so as it hides)
    // or others, and one removed before its turn does not run.
    std::vector<int> ids;
    for (const THook& hook : Hooks())
        ids.push_back(hook.Id);
    for (const int id : ids) {
        const auto& hooks = Hooks();
        const auto it = std::find_if(hooks.begin(), hooks.end(), [id](const THook& hook) { return hook.Id == id; });
        if (it == hooks.end() || !it->Run)
            continue;
        const TBeforeMessageBox run = it->Run; // the hook may remove itself while it runs
        run();
    }
}

TModalResult TMessageBoxPrompt::Show(const TUserMessage& aMessage)
{
    RunBeforeMessageBox();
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
