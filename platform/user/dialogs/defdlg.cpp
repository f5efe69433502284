// defdlg.cpp - DefDlgProc: the standard dialog class's procedure. It asks
// the module's dialog procedure first; a nonzero answer means the message
// is handled, and its result is what the procedure left at DWL_MSGRESULT
// (0 unless it set one), except for the messages whose answer is the
// procedure's own return value.
#include "user/dialogs/dialog.h"

namespace w16::user::dlg {

namespace {

bool AnswerIsReturnValue(UINT msg) {
    switch (msg) {
    case WM_INITDIALOG:
    case WM_CTLCOLOR:
    case 0x002E:  // WM_VKEYTOITEM
    case 0x002F:  // WM_CHARTOITEM
    case 0x0037:  // WM_QUERYDRAGICON
    case 0x0039:  // WM_COMPAREITEM
        return true;
    default: return false;
    }
}

bool IsInDialog(HWND hDlg, HWND ctl) {
    Window* d = Find(hDlg);
    Window* c = Find(ctl);
    return d && c && c != d && IsDescendant(c, d);
}

// The control that gets the focus when the dialog does: the one that last
// had it, else the first tab stop.
void RestoreFocus(HWND hDlg) {
    if (IsInDialog(hDlg, FocusWindow())) return;
    DialogState* st = StateOf(hDlg);
    if (!st) return;
    HWND to = st->lastFocus;
    Window* w = Find(to);
    if (!IsInDialog(hDlg, to) || !IsVisibleTree(w) || (w->style & WS_DISABLED)) to = NextTabStop(hDlg, 0, false);
    if (to) FocusControl(hDlg, to, false);
}

void SaveFocus(HWND hDlg) {
    DialogState* st = StateOf(hDlg);
    HWND f = FocusWindow();
    if (st && IsInDialog(hDlg, f)) st->lastFocus = f;
}

LRESULT NextControl(HWND hDlg, WPARAM wParam, LPARAM lParam) {
    HWND to = 0;
    if (LOWORD(lParam)) {
        to = static_cast<HWND>(wParam);
        if (!IsInDialog(hDlg, to)) return 0;
    } else {
        to = NextTabStop(hDlg, FocusWindow(), wParam != 0);
    }
    if (to) FocusControl(hDlg, to, true);
    return 0;
}

LRESULT SetDefaultId(HWND hDlg, WPARAM id) {
    DialogState* st = StateOf(hDlg);
    if (!st) return FALSE;
    st->defId = static_cast<WORD>(id);
    UpdateDefaultFrame(hDlg);
    return TRUE;
}

// The dialog's own answer when its procedure did not handle the message.
LRESULT DefaultProcessing(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_INITDIALOG: return 0;
    case DM_GETDEFID: {
        DialogState* st = StateOf(hDlg);
        return st && st->defId ? MAKELRESULT(st->defId, DC_HASDEFID) : 0;
    }
    case DM_SETDEFID: return SetDefaultId(hDlg, wParam);
    case WM_NEXTDLGCTL: return NextControl(hDlg, wParam, lParam);
    case WM_CLOSE: {
        // Close from the system menu, Alt+F4 or the system: the same as Cancel.
        HWND cancel = GetDlgItem(hDlg, IDCANCEL);
        if (cancel && !IsWindowEnabled(cancel)) return 0;
        SendMessage(hDlg, WM_COMMAND, IDCANCEL, MAKELPARAM(cancel, BN_CLICKED));
        return 0;
    }
    case WM_ACTIVATE:
        if (LOWORD(wParam) == WA_INACTIVE) SaveFocus(hDlg);
        else RestoreFocus(hDlg);
        return 0;
    case WM_SETFOCUS: RestoreFocus(hDlg); return 0;
    case WM_SHOWWINDOW:
        if (!wParam) SaveFocus(hDlg);
        return DefWindowProc(hDlg, msg, wParam, lParam);
    case WM_GETFONT: {
        DialogState* st = StateOf(hDlg);
        return st ? st->font : 0;
    }
    case WM_NCDESTROY:
        ForgetState(hDlg);
        return DefWindowProc(hDlg, msg, wParam, lParam);
    default: return DefWindowProc(hDlg, msg, wParam, lParam);
    }
}

}  // namespace

}  // namespace w16::user::dlg

using namespace w16;
using namespace w16::user;
using namespace w16::user::dlg;

LRESULT WINAPI DefDlgProc(HWND hwndDlg, UINT uMsg, WPARAM wParam, LPARAM lParam) {
    DialogState* st = StateOf(hwndDlg);
    DLGPROC proc = st ? st->proc : nullptr;
    if (proc) {
        // Messages sent from inside the procedure keep the outer answer.
        LONG outer = GetWindowLong(hwndDlg, DWL_MSGRESULT);
        SetWindowLong(hwndDlg, DWL_MSGRESULT, 0);
        BOOL handled = proc(hwndDlg, uMsg, wParam, lParam);
        LONG answer = GetWindowLong(hwndDlg, DWL_MSGRESULT);
        if (!Find(hwndDlg)) return handled;
        SetWindowLong(hwndDlg, DWL_MSGRESULT, outer);
        if (handled) {
            if (uMsg == WM_NCDESTROY) ForgetState(hwndDlg);
            return AnswerIsReturnValue(uMsg) ? handled : answer;
        }
    }
    return DefaultProcessing(hwndDlg, uMsg, wParam, lParam);
}
