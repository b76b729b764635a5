#pragma once
// KVMessageDlg: every message box of the storage layer and the windows, in the form the rest of
// the program knows it. It goes through the one user prompt of the program (platform/UserPrompt.h).

#include "platform/UserPrompt.h"

#include <QString>

namespace kv {

// Shows a message and answers the button pressed.
TModalResult KVMessageDlg(const QString& msg, TMsgDlgType type, TMsgDlgButtons buttons, TMsgDlgBtn defaultButton,
                          int helpContext = 0);

} // namespace kv
