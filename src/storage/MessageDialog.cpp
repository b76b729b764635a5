#include "storage/MessageDialog.h"

#include <atomic>
#include <cstdio>

namespace kv {

namespace {
std::atomic<IMessageDialogHandler*> g_handler{nullptr};
}

TModalResult KVMessageDlg(const QString& msg, TMsgDlgType type, TMsgDlgButtons buttons, TMsgDlgBtn defaultButton,
                          int helpContext)
{
    if (IMessageDialogHandler* handler = g_handler.load())
        return handler->Show(msg, type, buttons, defaultButton, helpContext);
    std::fprintf(stderr, "Korvell: %s\n", msg.toLocal8Bit().constData());
    return defaultButton;
}

IMessageDialogHandler* SetMessageDialogHandler(IMessageDialogHandler* handler) { return g_handler.exchange(handler); }

TScriptedMessageAnswerer::TScriptedMessageAnswerer() : previous_(SetMessageDialogHandler(this)) {}

TScriptedMessageAnswerer::~TScriptedMessageAnswerer() { SetMessageDialogHandler(previous_); }

TModalResult TScriptedMessageAnswerer::Show(const QString& msg, TMsgDlgType type, TMsgDlgButtons buttons,
                                            TMsgDlgBtn defaultButton, int)
{
    asked_.append(Asked{msg, type, buttons});
    if (script_.empty())
        return defaultButton;
    const TMsgDlgBtn answer = script_.front();
    script_.pop_front();
    return answer;
}

} // namespace kv
