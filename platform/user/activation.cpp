// activation.cpp - the active window and the keyboard focus: WM_ACTIVATEAPP,
// WM_NCACTIVATE, WM_ACTIVATE, WM_KILLFOCUS and WM_SETFOCUS in the classic
// order. A window that answers WM_NCACTIVATE(FALSE) with 0 keeps its
// activation.
#include "user/queue.h"
#include "user/system.h"
#include "user/window.h"

namespace w16::user {

namespace {

// Keeps one record of the active window, the focus window and whether the application is active,
// and changes it while sending the messages that announce each change. ActivateWindow is the
// central step: focus calls, a window on its way out and the host's notices all lead to it. Sent
// messages run window code that may destroy windows or activate others, so the functions look
// handles up again with Find after a Send before going on. AppDeactivated remembers the window
// that lost the activation, and AppActivated tries that one first.
struct Activation {
    HWND active = 0;
    HWND focus = 0;
    bool appActive = false;
    HWND beforeDeactivation = 0;  // what AppActivated gives the activation back to
};

Activation& ActivationState() {
    static Activation a;
    return a;
}

void SendActivateApp(BOOL active) {
    // Walks a snapshot because a handler may create or destroy top-level windows and so change the
    // list of children; Find skips those that have gone meanwhile.
    for (HWND t : Snapshot(Desktop() ? Desktop()->children : std::vector<Window*>{}))
        if (Find(t)) Send(t, WM_ACTIVATEAPP, active, 0);
}

// leaving is the window that is giving up the activation and must not get it back; 0 excludes
// none.
bool CanTakeActivation(const Window* w, HWND leaving) {
    return w && IsTopLevel(w) && w->hwnd != leaving && !w->destroying && (w->style & WS_VISIBLE) &&
           !(w->style & WS_DISABLED);
}

}  // namespace

// The stored handle can outlive its window, so it is checked on each read and a stale one reads as
// 0.
HWND ActiveWindow() { return Find(ActivationState().active) ? ActivationState().active : 0; }
HWND FocusWindow() { return Find(ActivationState().focus) ? ActivationState().focus : 0; }

void ResetActivation() { ActivationState() = Activation{}; }

// Returns true only if hwnd is active when the messages are done or was so already. force
// overrides an old window that answers WM_NCACTIVATE with 0.
bool ActivateWindow(HWND hwnd, WORD how, bool force) {
    Window* w = Find(hwnd);
    if (!w || !IsTopLevel(w)) return false;
    HWND old = ActiveWindow();
    if (old == hwnd) return true;
    if (old) {
        LRESULT keep = Send(old, WM_NCACTIVATE, FALSE, 0);
        if (keep == 0 && !force) return false;
        if (!Find(hwnd)) return false;
        if (Find(old)) Send(old, WM_ACTIVATE, WA_INACTIVE, MAKELPARAM(hwnd, 0));
        // The pointer is fetched again because the old window's handler may have destroyed the new
        // one.
        if (!(w = Find(hwnd))) return false;
    }
    // Recorded before the new window hears of it, so a handler that calls GetActiveWindow already
    // sees hwnd.
    ActivationState().active = hwnd;
    TopLevelChanged(nullptr);
    BringToTop(w);
    if (!ActivationState().appActive) {
        ActivationState().appActive = true;
        SendActivateApp(TRUE);
    }
    // A handler may have activated another window in a nested call. That later change stands, and
    // this one stops without sending its remaining messages.
    if (!Find(hwnd) || ActivationState().active != hwnd) return false;
    Send(hwnd, WM_NCACTIVATE, TRUE, 0);
    if (!Find(hwnd) || ActivationState().active != hwnd) return false;
    Send(hwnd, WM_ACTIVATE, how, MAKELPARAM(old, 0));
    // The focus does not stay behind in a window that is no longer active.
    Window* f = Find(ActivationState().focus);
    Window* now = Find(hwnd);
    if (f && now && ActivationState().active == hwnd && !IsDescendant(f, now)) SetFocus(0);
    return true;
}

// For a window that can no longer stay active. Its owner is preferred, then the first fitting
// window in the desktop's order that hwnd does not own.
void ActivationMovesOn(HWND hwnd) {
    Window* w = Find(hwnd);
    if (!w) return;
    if (ActivationState().beforeDeactivation == hwnd) ActivationState().beforeDeactivation = 0;
    if (ActiveWindow() == hwnd) {
        Window* next = nullptr;
        if (Window* o = Find(w->owner); CanTakeActivation(o, hwnd)) next = o;
        for (Window* t : Desktop()->children) {
            if (next) break;
            if (CanTakeActivation(t, hwnd) && t->owner != hwnd) next = t;
        }
        if (next) {
            // Forced, because a refusal by the window that is leaving must not keep the activation
            // with it.
            ActivateWindow(next->hwnd, WA_ACTIVE, true);
        } else {
            Send(hwnd, WM_NCACTIVATE, FALSE, 0);
            if (Find(hwnd)) Send(hwnd, WM_ACTIVATE, WA_INACTIVE, 0);
            // Cleared only if it is still hwnd, since the handlers above may have activated
            // another window.
            if (ActivationState().active == hwnd) ActivationState().active = 0;
            TopLevelChanged(nullptr);
        }
    }
    if ((w = Find(hwnd))) ForgetFocusIn(w);
}

void ForgetFocusIn(Window* w) {
    Window* f = Find(ActivationState().focus);
    if (!f || !IsDescendant(f, w)) return;
    HWND old = ActivationState().focus;
    // Cleared before the message goes out, so GetFocus inside the WM_KILLFOCUS handler returns 0
    // and not the window being left.
    ActivationState().focus = 0;
    Send(old, WM_KILLFOCUS, 0, 0);
}

}  // namespace w16::user

namespace w16::sys {

void AppDeactivated() {
    using namespace w16::user;
    if (!ActivationState().appActive) return;
    HWND w = ActiveWindow();
    if (w) {
        if (Send(w, WM_NCACTIVATE, FALSE, 0) == 0) return;  // it keeps the activation
        if (Find(w)) Send(w, WM_ACTIVATE, WA_INACTIVE, 0);
    }
    ActivationState().appActive = false;
    SendActivateApp(FALSE);
    ActivationState().beforeDeactivation = w;
    if (ActivationState().active == w) ActivationState().active = 0;
    TopLevelChanged(nullptr);
    if (HWND f = FocusWindow()) {
        ActivationState().focus = 0;
        Send(f, WM_KILLFOCUS, 0, 0);
    }
}

void AppActivated() {
    using namespace w16::user;
    if (ActivationState().appActive || !Desktop()) return;
    HWND target = CanTakeActivation(Find(ActivationState().beforeDeactivation), 0) ? ActivationState().beforeDeactivation : 0;
    if (!target)
        for (Window* t : Desktop()->children)
            if (CanTakeActivation(t, 0)) {
                target = t->hwnd;
                break;
            }
    // With no window fit to be active the application still counts as active, and its windows are
    // told. A later ActivateWindow then does not send WM_ACTIVATEAPP again.
    if (!target) {
        ActivationState().appActive = true;
        SendActivateApp(TRUE);
        return;
    }
    ActivateWindow(target, WA_ACTIVE, false);
}

void ActivateFromHost(HWND hwnd) {
    using namespace w16::user;
    Window* w = Find(hwnd);
    if (!w || !IsTopLevel(w)) return;
    // A disabled owner passes the activation on to the window it waits
    // for (a dialog over it), as a click on it would.
    for (int guard = 0; w && (w->style & WS_DISABLED) && guard < 64; ++guard) {
        Window* popup = nullptr;
        for (Window* t : Desktop()->children)  // topmost first
            if (t->owner == w->hwnd && (t->style & WS_VISIBLE)) {
                popup = t;
                break;
            }
        w = popup;
    }
    if (!CanTakeActivation(w, 0)) return;
    HWND target = w->hwnd;
    if (!ActivationState().appActive) {
        // Makes AppActivated choose this target, as it tries beforeDeactivation first and the
        // target has just passed the same test.
        ActivationState().beforeDeactivation = target;
        AppActivated();
    }
    // Covers an application that was active before the call, and handlers that led the activation
    // elsewhere.
    if (Find(target) && ActiveWindow() != target) ActivateWindow(target, WA_ACTIVE, false);
}

}  // namespace w16::sys

using namespace w16;
using namespace w16::user;

HWND WINAPI SetFocus(HWND hwnd) {
    HWND prev = FocusWindow();
    if (hwnd == prev) return prev;
    if (hwnd) {
        Window* w = Find(hwnd);
        if (!w) return 0;
        Window* top = TopLevelOf(w);
        // The focus can only be in the active window's tree, so the top-level window is activated
        // first; if it cannot be, the focus stays where it was and 0 is returned.
        if (top->hwnd != ActiveWindow() && !ActivateWindow(top->hwnd, WA_ACTIVE, false)) return 0;
        if (!Find(hwnd)) return 0;
        // A handler run by the activation may have set the focus to hwnd itself, and then no
        // messages are left to send.
        if (FocusWindow() == hwnd) return prev;
    }
    // Read again because the activation may have moved the focus since prev was taken; the caller
    // still gets prev.
    HWND old = FocusWindow();
    if (old) {
        Send(old, WM_KILLFOCUS, hwnd, 0);
        if (hwnd && !Find(hwnd)) return prev;
    }
    ActivationState().focus = hwnd;
    if (hwnd) Send(hwnd, WM_SETFOCUS, old, 0);
    return prev;
}

HWND WINAPI GetFocus(void) { return FocusWindow(); }

HWND WINAPI GetActiveWindow(void) { return ActiveWindow(); }

HWND WINAPI SetActiveWindow(HWND hwnd) {
    HWND prev = ActiveWindow();
    Window* w = Find(hwnd);
    if (!w || !IsTopLevel(w)) return prev;
    ActivateWindow(hwnd, WA_ACTIVE, false);
    return prev;
}
