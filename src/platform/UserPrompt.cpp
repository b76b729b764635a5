/*
 * Keeps the installed prompt in one atomic pointer. AskUser shows the message through that prompt,
 * or, when none is installed, prints the text and answers the default button. InformUser and
 * ConfirmByUser build their messages on AskUser.
 */
#include "platform/UserPrompt.h"

#include <atomic>
#include <cstdio>

namespace kv {

namespace {
std::atomic<IUserPrompt*> gPrompt{nullptr};
}

// Answers the previous prompt, so a caller can install it again later.
IUserPrompt* InstallUserPrompt(IUserPrompt* aPrompt) { return gPrompt.exchange(aPrompt); }

TModalResult AskUser(const TUserMessage& aMessage)
{
    // The pointer is loaded once, and that same prompt shows the message.
    if (IUserPrompt* prompt = gPrompt.load())
        return prompt->Show(aMessage);
    std::fprintf(stderr, "Korvell: %s\n", aMessage.Text.c_str());
    return aMessage.DefaultButton;
}

void InformUser(const std::string& aText, TMsgDlgType aType) { AskUser({aText, aType, mbOK, mbOK}); }

bool ConfirmByUser(const std::string& aText)
{
    return AskUser({aText, TMsgDlgType::mtConfirmation, mbYes | mbNo, mbNo}) == mbYes;
}

} // namespace kv
