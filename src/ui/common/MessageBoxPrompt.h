#pragma once
// The program's user prompt: every question and notice as a modal message box (the kind's
// icon, the requested buttons, the default button, centred over the parent). The program
// installs it once its main window exists (InstallUserPrompt).

#include "platform/UserPrompt.h"

class QWidget;

namespace kv {

class TMessageBoxPrompt : public IUserPrompt {
public:
    explicit TMessageBoxPrompt(QWidget* aParent = nullptr) : parent_(aParent) {}
    TModalResult Show(const TUserMessage& aMessage) override;

private:
    QWidget* parent_;
};

} // namespace kv
