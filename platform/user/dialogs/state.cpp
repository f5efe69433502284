// state.cpp - what the dialog manager keeps per dialog, and the standard
// dialog class.
#include "user/dialogs/dialog.h"

#include <map>

namespace w16::user::dlg {

namespace {

// Keeps one DialogState per dialog window in a map the functions below share: NewState fills an
// entry, StateOf finds it, ForgetState drops it together with its font.
std::map<HWND, DialogState>& States() {
    static std::map<HWND, DialogState> s;
    return s;
}

}  // namespace

// Null also when the window is gone but its entry is still in the map.
DialogState* StateOf(HWND hwnd) {
    auto it = States().find(hwnd);
    return it == States().end() || !Find(hwnd) ? nullptr : &it->second;
}

DialogState& NewState(HWND hwnd, DialogState init) { return States()[hwnd] = std::move(init); }

void ForgetState(HWND hwnd) {
    auto it = States().find(hwnd);
    if (it == States().end()) return;
    if (it->second.font) DeleteObject(it->second.font);
    States().erase(it);
}

void ResetDialogs() { States().clear(); }

WndClass* DialogClass() {
    if (WndClass* c = FindClass(kDialogClass, 0)) return c;
    WNDCLASS wc{};
    wc.style = CS_SAVEBITS | CS_DBLCLKS;
    wc.lpfnWndProc = DefDlgProc;
    wc.cbWndExtra = DLGWINDOWEXTRA;
    wc.hCursor = ArrowCursor();
    // A system colour's index plus one stands for its brush, so index 0 differs from no brush.
    wc.hbrBackground = static_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = kDialogClass;
    return RegisterSystemClass(wc);
}

}  // namespace w16::user::dlg
