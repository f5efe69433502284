// keys.cpp - the dialog keys: Tab and Shift+Tab through the tab stops, the
// arrows within a group, Enter for the default push button, Escape for
// Cancel, and mnemonics (Alt+letter, or the bare letter where the focused
// control does not take characters).
#include "user/dialogs/dialog.h"
#include "user/menus/menu.h"

#include "kernel/ansi.h"

namespace w16::user::dlg {

namespace {

void Command(HWND hDlg, WORD id, HWND ctl) { SendMessage(hDlg, WM_COMMAND, id, MAKELPARAM(ctl, BN_CLICKED)); }

// A button is pressed as the keyboard presses it: the space bar while it
// has the focus.
void ClickWithSpace(HWND ctl) {
    SendMessage(ctl, WM_KEYDOWN, VK_SPACE, MAKELPARAM(1, 0x39));
    if (Find(ctl)) SendMessage(ctl, WM_KEYUP, VK_SPACE, static_cast<LPARAM>(0xC0390001u));
}

void PressPushButton(HWND hDlg, HWND btn) {
    // The button shows itself pressed for a moment, as a click would.
    SendMessage(btn, BM_SETSTATE, TRUE, 0);
    if (Find(btn)) SendMessage(btn, BM_SETSTATE, FALSE, 0);
    if (Find(btn)) Command(hDlg, static_cast<WORD>(GetWindowWord(btn, GWW_ID)), btn);
}

bool Enter(HWND hDlg) {
    if (HWND btn = FocusedPushButton(hDlg)) {
        Command(hDlg, static_cast<WORD>(GetWindowWord(btn, GWW_ID)), btn);
        return true;
    }
    DialogState* st = StateOf(hDlg);
    WORD id = st && st->defId ? st->defId : IDOK;
    HWND btn = GetDlgItem(hDlg, static_cast<INT16>(id));
    if (btn && !IsWindowEnabled(btn)) return true;  // a greyed default does nothing
    Command(hDlg, id, btn);
    return true;
}

bool Escape(HWND hDlg) {
    HWND btn = GetDlgItem(hDlg, IDCANCEL);
    if (btn && !IsWindowEnabled(btn)) return true;
    Command(hDlg, IDCANCEL, btn);
    return true;
}

// The letter after a single '&' in a control's text ("&&" is a plain '&').
int MnemonicOf(const std::string& text) {
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != '&') continue;
        if (text[i + 1] == '&') {
            ++i;
            continue;
        }
        return ansi::ToUpper(static_cast<unsigned char>(text[i + 1]));
    }
    return -1;
}

constexpr DWORD kNoPrefix = 0x80;  // SS_NOPREFIX

// The control that answers a mnemonic, searched from the one after the
// focus so that a letter used twice moves between them.
Window* MnemonicTarget(HWND hDlg, int ch) {
    std::vector<Window*> list = Controls(hDlg);
    const int n = static_cast<int>(list.size());
    int at = -1;
    for (int i = 0; i < n; ++i)
        if (list[static_cast<std::size_t>(i)]->hwnd == FocusWindow()) at = i;
    for (int k = 1; k <= n; ++k) {
        Window* c = list[static_cast<std::size_t>(((at + k) % n + n) % n)];
        if (!IsVisibleTree(c) || (c->style & WS_DISABLED)) continue;
        UINT code = DlgCode(c->hwnd);
        if (!(code & (DLGC_STATIC | DLGC_BUTTON | DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON | DLGC_RADIOBUTTON))) continue;
        if ((code & DLGC_STATIC) && (c->style & kNoPrefix) && !(code & DLGC_BUTTON)) continue;
        if (MnemonicOf(c->text) == ch) return c;
    }
    return nullptr;
}

// The control after a label: the next one in template order that can take
// the focus and is not itself a label.
HWND AfterLabel(HWND hDlg, Window* label) {
    std::vector<Window*> list = Controls(hDlg);
    bool past = false;
    for (Window* c : list) {
        if (c == label) {
            past = true;
            continue;
        }
        if (past && IsVisibleTree(c) && !(c->style & WS_DISABLED) && !(DlgCode(c->hwnd) & DLGC_STATIC)) return c->hwnd;
    }
    return 0;
}

bool Mnemonic(HWND hDlg, int ch) {
    Window* c = MnemonicTarget(hDlg, ansi::ToUpper(static_cast<unsigned char>(ch)));
    if (!c) return false;
    HWND ctl = c->hwnd;
    UINT code = DlgCode(ctl);
    if (IsPushButton(code)) {
        PressPushButton(hDlg, ctl);
    } else if (code & DLGC_STATIC) {
        if (HWND next = AfterLabel(hDlg, c)) FocusControl(hDlg, next, true);
    } else {
        FocusControl(hDlg, ctl, false);
        if (FocusWindow() == ctl) ClickWithSpace(ctl);
    }
    return true;
}

bool KeyDown(HWND hDlg, const MSG& msg) {
    UINT code = DlgCode(msg.hwnd, &msg);
    if (code & DLGC_WANTALLKEYS) return false;
    switch (msg.wParam) {
    case VK_TAB: {
        if (code & DLGC_WANTTAB) return false;
        bool back = GetKeyState(VK_SHIFT) < 0;
        if (HWND to = NextTabStop(hDlg, FocusWindow(), back)) FocusControl(hDlg, to, true);
        return true;
    }
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN: {
        if (code & DLGC_WANTARROWS) return false;
        bool back = msg.wParam == VK_LEFT || msg.wParam == VK_UP;
        if (HWND to = NextInGroup(hDlg, FocusWindow(), back)) FocusControl(hDlg, to, false);
        return true;
    }
    case VK_RETURN: return Enter(hDlg);
    case VK_ESCAPE:
        // Ctrl+Esc asks for the task list, which the dialog's procedure
        // sees as WM_SYSCOMMAND; it is not the dialog's Cancel.
        if (GetKeyState(VK_CONTROL) < 0) return DefSystemKey(hDlg, WM_KEYDOWN, msg.wParam, msg.lParam), true;
        return Escape(hDlg);
    default: return false;
    }
}

}  // namespace

bool DialogKeys(HWND hDlg, const MSG& msg) {
    Window* d = Find(hDlg);
    Window* target = Find(msg.hwnd);
    if (!d || !target || !IsDescendant(target, d)) return false;
    switch (msg.message) {
    case WM_KEYDOWN: return KeyDown(hDlg, msg);
    case WM_CHAR:
        if (msg.wParam < 0x20 || (DlgCode(msg.hwnd, &msg) & (DLGC_WANTCHARS | DLGC_WANTALLKEYS))) return false;
        return Mnemonic(hDlg, static_cast<int>(msg.wParam & 0xFF));
    case WM_SYSCHAR: return Mnemonic(hDlg, static_cast<int>(msg.wParam & 0xFF));
    default: return false;
    }
}

}  // namespace w16::user::dlg
