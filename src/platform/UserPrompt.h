#pragma once
// The one way the program asks the user something or tells them something: a message of a kind
// with buttons, answered with the button pressed. The program installs the prompt that shows a
// real dialog; tests install a scripted one. With none installed the default button is the answer
// and the text goes to the standard error output, so a program without a window never blocks.
// Main thread only.

#include <string>

namespace kv {

enum class TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };

enum TMsgDlgBtn : unsigned {
    mbYes = 1u << 0,
    mbNo = 1u << 1,
    mbOK = 1u << 2,
    mbCancel = 1u << 3,
    mbAbort = 1u << 4,
    mbRetry = 1u << 5,
    mbIgnore = 1u << 6,
};
using TMsgDlgButtons = unsigned;

// The answer: the button pressed (one of TMsgDlgBtn).
using TModalResult = TMsgDlgBtn;

struct TUserMessage {
    std::string Text; // UTF-8
    TMsgDlgType Type = TMsgDlgType::mtInformation;
    TMsgDlgButtons Buttons = mbOK;
    TMsgDlgBtn DefaultButton = mbOK;
    int HelpContext = 0;
};

class IUserPrompt {
public:
    virtual ~IUserPrompt() = default;
    virtual TModalResult Show(const TUserMessage& aMessage) = 0;
};

// Installs the prompt (nullptr: none) and answers the one installed before.
IUserPrompt* InstallUserPrompt(IUserPrompt* aPrompt);

// Shows the message through the installed prompt and answers the button pressed.
TModalResult AskUser(const TUserMessage& aMessage);
// A notice with an OK button.
void InformUser(const std::string& aText, TMsgDlgType aType = TMsgDlgType::mtInformation);
// A yes/no question; true for yes. Without a prompt the answer is no.
bool ConfirmByUser(const std::string& aText);

} // namespace kv
