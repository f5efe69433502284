// inspect.cpp - what the hosts and the test driver may read of the dialogs
// that are up.
#include "user/dialogs/dialog.h"
#include "user/system.h"

namespace w16::sys {

std::vector<DialogInfo> Dialogs() {
    std::vector<DialogInfo> out;
    if (!user::Desktop()) return out;
    for (user::Window* w : user::Desktop()->children) {
        const user::dlg::DialogState* st = user::dlg::StateOf(w->hwnd);
        if (!st) continue;
        DialogInfo d;
        d.hwnd = w->hwnd;
        d.templateName = st->templateName;
        d.messageBox = st->messageBox;
        d.messageText = st->messageText;
        out.push_back(std::move(d));
    }
    return out;
}

}  // namespace w16::sys
