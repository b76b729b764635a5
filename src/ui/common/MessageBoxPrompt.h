#pragma once
// The program's user prompt: every question and notice as a modal message box (the kind's
// icon, the requested buttons, the default button, centred over the parent). The program
// installs it once its main window exists (InstallUserPrompt).

#include "platform/UserPrompt.h"

#include <functional>

class QWidget;

namespace kv {

// Work to do before every message box of the prompt appears, such as hiding a window that stays
// on top of all others (the splash window). Each hook runs once per box, in the order added; a hook
// may remove itself or others while it runs. Main thread only.
using TBeforeMessageBox = std::function<void()>;
// Adds a hook and answers its id for RemoveBeforeMessageBox.
int AddBeforeMessageBox(TBeforeMessageBox aHook);
// Removes the hook with that id; an unknown id is ignored.
void RemoveBeforeMessageBox(int aId);
// Runs every hook (the prompt does so before each box; other message boxes may too).
void RunBeforeMessageBox();

class TMessageBoxPrompt : public IUserPrompt {
public:
    explicit TMessageBoxPrompt(QWidget* aParent = nullptr) : parent_(aParent) {}
    TModalResult Show(const TUserMessage& aMessage) override;

private:
    QWidget* parent_;
};

} // namespace kv
