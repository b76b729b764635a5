/*
 * Converts the message to std::string and returns what AskUser answers for it.
 */
#include "storage/MessageDialog.h"

namespace kv {

TModalResult KVMessageDlg(const QString& msg, TMsgDlgType type, TMsgDlgButtons buttons, TMsgDlgBtn defaultButton,
                          int helpContext)
{
    return AskUser({msg.toStdString(), type, buttons, defaultButton, helpContext});
}

} // namespace kv
