// focus.cpp - the focus among a dialog's controls: the tab order, groups,
// the default push button's frame following the focus.
#include "user/dialogs/dialog.h"

#include <algorithm>

namespace w16::user::dlg {

namespace {

// A control of a dialog that is not shown yet still counts by its own style.
bool CanTakeFocus(const Window* c) { return (c->style & WS_VISIBLE) && !(c->style & WS_DISABLED); }


void SetButtonStyle(HWND btn, DWORD style) { SendMessage(btn, BM_SETSTYLE, static_cast<WPARAM>(style), TRUE); }

}  // namespace

std::vector<Window*> Controls(HWND hDlg) {
    Window* d = Find(hDlg);
    if (!d) return {};
    std::vector<Window*> list = d->children;
    std::sort(list.begin(), list.end(), [](const Window* a, const Window* b) { return a->serial < b->serial; });
    return list;
}

UINT DlgCode(HWND ctl, const MSG* msg) {
    return static_cast<UINT>(SendMessage(ctl, WM_GETDLGCODE, 0, reinterpret_cast<LPARAM>(msg)));
}

HWND NextTabStop(HWND hDlg, HWND from, bool previous) {
    std::vector<Window*> list = Controls(hDlg);
    if (list.empty()) return 0;
    const int n = static_cast<int>(list.size());
    Window* f = Find(from);
    auto it = std::find(list.begin(), list.end(), f);
    int at = it == list.end() ? (previous ? 0 : -1) : static_cast<int>(it - list.begin());
    for (int k = 1; k <= n; ++k) {
        Window* c = list[static_cast<std::size_t>(((at + (previous ? -k : k)) % n + n) % n)];
        if ((c->style & WS_TABSTOP) && CanTakeFocus(c)) return c->hwnd;
    }
    return 0;
}

// The next or previous control of the group holding `from`: a group starts
// at a WS_GROUP control and runs to the next one; the move wraps inside it.
HWND NextInGroup(HWND hDlg, HWND from, bool previous) {
    std::vector<Window*> list = Controls(hDlg);
    auto it = std::find(list.begin(), list.end(), Find(from));
    if (it == list.end()) return 0;
    auto first = it;
    while (first != list.begin() && !((*first)->style & WS_GROUP)) --first;
    auto last = it + 1;
    while (last != list.end() && !((*last)->style & WS_GROUP)) ++last;
    const int n = static_cast<int>(last - first);
    const int at = static_cast<int>(it - first);
    for (int k = 1; k < n; ++k) {
        Window* c = *(first + ((at + (previous ? -k : k)) % n + n) % n);
        if (CanTakeFocus(c) && !(DlgCode(c->hwnd) & DLGC_STATIC)) return c->hwnd;
    }
    return 0;
}

void FocusControl(HWND hDlg, HWND ctl, bool selectText) {
    if (!Find(ctl)) return;
    SetFocus(ctl);
    if (FocusWindow() != ctl) return;
    if (DialogState* st = StateOf(hDlg)) st->lastFocus = ctl;
    if (selectText && (DlgCode(ctl) & DLGC_HASSETSEL)) SendMessage(ctl, EM_SETSEL, 0, MAKELPARAM(0, 0xFFFF));
    UpdateDefaultFrame(hDlg);
}

HWND FocusedPushButton(HWND hDlg) {
    Window* f = Find(FocusWindow());
    return f && f->parent && f->parent->hwnd == hDlg && IsPushButton(DlgCode(f->hwnd)) ? f->hwnd : 0;
}

void UpdateDefaultFrame(HWND hDlg) {
    DialogState* st = StateOf(hDlg);
    if (!st) return;
    // The focused push button shows the frame; with the focus elsewhere,
    // the default button does.
    HWND want = FocusedPushButton(hDlg);
    if (!want && st->defId) {
        HWND def = GetDlgItem(hDlg, static_cast<INT16>(st->defId));
        if (def && IsPushButton(DlgCode(def))) want = def;
    }
    for (Window* c : Controls(hDlg)) {
        UINT code = DlgCode(c->hwnd);
        if (!IsPushButton(code)) continue;
        bool framed = (code & DLGC_DEFPUSHBUTTON) != 0;
        if (framed != (c->hwnd == want)) SetButtonStyle(c->hwnd, c->hwnd == want ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
        if (!Find(hDlg)) return;
    }
}

}  // namespace w16::user::dlg
