// helpers.cpp - the Dlg helpers: controls found by id, their texts and
// check states through the controls' own messages.
#include "user/dialogs/dialog.h"

using namespace w16;
using namespace w16::user;

// Reaches a dialog's controls by id. GetDlgItem searches the direct children, and the other
// helpers send the found control a message, so the control's own procedure does the work; with no
// such control they do nothing or return 0.
HWND WINAPI GetDlgItem(HWND hwndDlg, INT16 idControl) {
    Window* d = Find(hwndDlg);
    if (!d) return 0;
    // The id is compared as an unsigned word, so -1 matches a control whose id is 65535.
    for (Window* c : d->children)
        if (c->id == static_cast<WORD>(idControl)) return c->hwnd;
    return 0;
}

INT16 WINAPI GetDlgItemText(HWND hwndDlg, INT16 idControl, LPSTR lpsz, INT16 cbMax) {
    if (!lpsz || cbMax <= 0) return 0;
    // Emptied first, so the caller has a valid string even when the control is not found.
    lpsz[0] = '\0';
    HWND c = GetDlgItem(hwndDlg, idControl);
    if (!c) return 0;
    return static_cast<INT16>(SendMessage(c, WM_GETTEXT, static_cast<WPARAM>(cbMax), reinterpret_cast<LPARAM>(lpsz)));
}

void WINAPI SetDlgItemText(HWND hwndDlg, INT16 idControl, LPCSTR lpsz) {
    if (HWND c = GetDlgItem(hwndDlg, idControl)) SendMessage(c, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(lpsz ? lpsz : ""));
}

LRESULT WINAPI SendDlgItemMessage(HWND hwndDlg, INT16 idControl, UINT uMsg, WPARAM wParam, LPARAM lParam) {
    HWND c = GetDlgItem(hwndDlg, idControl);
    return c ? SendMessage(c, uMsg, wParam, lParam) : 0;
}

void WINAPI CheckDlgButton(HWND hwndDlg, INT16 idButton, UINT uCheck) {
    SendDlgItemMessage(hwndDlg, idButton, BM_SETCHECK, uCheck, 0);
}

UINT WINAPI IsDlgButtonChecked(HWND hwndDlg, INT16 idButton) {
    return static_cast<UINT>(SendDlgItemMessage(hwndDlg, idButton, BM_GETCHECK, 0, 0));
}
