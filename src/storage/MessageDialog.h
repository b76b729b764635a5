#pragma once
// Every message box of the program goes through KVMessageDlg. The user interface installs the
// handler that shows a real dialog; tests install a TScriptedMessageAnswerer that answers from a
// script and records what was asked. With no handler installed the default button is answered
// and the text goes to the standard error output, so a program without a window never blocks.

#include <QList>
#include <QString>

#include <deque>
#include <memory>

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

class IMessageDialogHandler {
public:
    virtual ~IMessageDialogHandler() = default;
    virtual TModalResult Show(const QString& msg, TMsgDlgType type, TMsgDlgButtons buttons, TMsgDlgBtn defaultButton,
                              int helpContext) = 0;
};

// Shows a message (or hands it to the installed handler) and answers the button pressed.
TModalResult KVMessageDlg(const QString& msg, TMsgDlgType type, TMsgDlgButtons buttons, TMsgDlgBtn defaultButton,
                          int helpContext = 0);

// Installs the handler (nullptr: none). Answers the one installed before.
IMessageDialogHandler* SetMessageDialogHandler(IMessageDialogHandler* handler);

// A handler for tests: answers the scripted buttons in order (the default button when the script
// is used up) and records each message.
class TScriptedMessageAnswerer : public IMessageDialogHandler {
public:
    struct Asked {
        QString Msg;
        TMsgDlgType Type;
        TMsgDlgButtons Buttons;
    };

    TScriptedMessageAnswerer();
    ~TScriptedMessageAnswerer() override;

    void Answer(TMsgDlgBtn button) { script_.push_back(button); }
    const QList<Asked>& Messages() const { return asked_; }

    TModalResult Show(const QString& msg, TMsgDlgType type, TMsgDlgButtons buttons, TMsgDlgBtn defaultButton,
                      int helpContext) override;

private:
    std::deque<TMsgDlgBtn> script_;
    QList<Asked> asked_;
    IMessageDialogHandler* previous_ = nullptr;
};

} // namespace kv
