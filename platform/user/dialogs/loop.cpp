// loop.cpp - the modal loop of dialog and message boxes. It takes messages
// from the task's one queue, so the owner's timers and painting go on
// behind the dialog; the message-filter hook sees each message first.
#include "user/dialogs/dialog.h"

namespace w16::user::dlg {

namespace {

bool Ended(HWND hDlg) {
    DialogState* st = StateOf(hDlg);
    return !st || st->ended;
}

// The focus moved inside the dialog (a click, a SetFocus of the
// procedure): the default frame follows it.
void FollowFocus(HWND hDlg, HWND& seen) {
    HWND f = FocusWindow();
    if (f == seen) return;
    seen = f;
    Window* d = Find(hDlg);
    Window* c = Find(f);
    if (!d || !c || c == d || !IsDescendant(c, d)) return;
    if (DialogState* st = StateOf(hDlg)) st->lastFocus = f;
    UpdateDefaultFrame(hDlg);
}

}  // namespace

INT16 RunModal(HWND hDlg, HWND owner, INT16 filterCode, bool showNow) {
    // The owner takes no input while the dialog is up.
    bool reenable = owner && IsWindowEnabled(owner);
    if (reenable) EnableWindow(owner, FALSE);
    if (showNow && !Ended(hDlg)) ShowWindow(hDlg, SW_SHOWNORMAL);
    bool shown = IsWindowVisible(hDlg);
    HWND seen = 0;
    FollowFocus(hDlg, seen);
    while (!Ended(hDlg)) {
        MSG msg;
        if (!PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) {
            // A dialog that has not shown itself appears once everything
            // its creation queued has been handled.
            if (!shown) {
                shown = true;
                if (!IsWindowVisible(hDlg)) ShowWindow(hDlg, SW_SHOWNORMAL);
                continue;
            }
            // EndDialog may also come from outside the queue (a message
            // the system sends while the task waits).
            while (!HasQueuedWork() && !Ended(hDlg)) IdleHost();
            continue;
        }
        if (msg.message == WM_QUIT) {
            // The task's own loop must see it too.
            PostQuitMessage(static_cast<INT16>(msg.wParam));
            break;
        }
        if (CallMsgFilter(&msg, filterCode)) continue;
        if (!DialogKeys(hDlg, msg)) {
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
        FollowFocus(hDlg, seen);
    }
    DialogState* st = StateOf(hDlg);
    INT16 result = st && st->ended ? st->result : 0;
    // The owner is enabled before the dialog goes, so that it takes the
    // activation back.
    if (reenable && Find(owner)) EnableWindow(owner, TRUE);
    if (Find(hDlg)) DestroyWindow(hDlg);
    return result;
}

}  // namespace w16::user::dlg
