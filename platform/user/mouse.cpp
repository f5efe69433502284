// mouse.cpp - the pointer and the mouse: messages to the capture window or
// to the window under the pointer, double-clicks for CS_DBLCLKS classes,
// WM_SETCURSOR before each mouse message, and the WM_MOUSEMOVE that comes
// when the windows under a still pointer change.
#include "user/caption.h"
#include "user/classes.h"
#include "user/queue.h"
#include "user/system.h"
#include "user/window.h"

#include "kernel/core.h"

#include <algorithm>
#include <cstdlib>

namespace w16::user {

namespace {

constexpr std::uint64_t kDoubleClickTime = 500;  // ms between the two presses

// The last press that may still begin a double-click. A press counted as a double clears it, so a
// third quick press is single again.
struct Click {
    bool valid = false;
    int button = -1;
    std::uint64_t time = 0;
    int x = 0, y = 0;
    HWND hwnd = 0;
};

struct Mouse {
    POINT pointer{};
    HWND capture = 0;
    sys::CursorMoved onMoved = nullptr;
    Click lastDown;
};

Mouse& MouseState() {
    static Mouse m;
    return m;
}

// Holds a point to the screen's pixels: on a 640x480 screen (700, -5) becomes (639, 0).
POINT Clip(int x, int y) {
    return {static_cast<INT16>(std::clamp(x, 0, ScreenWidth() - 1)),
            static_cast<INT16>(std::clamp(y, 0, ScreenHeight() - 1))};
}

// Reads the keys as they are when the event is built, so InjectButton must call ChangeAsyncKey
// first: a press then carries its own button's flag and a release does not.
WPARAM KeyFlags() {
    WPARAM mk = 0;
    if (AsyncKeyDown(VK_LBUTTON)) mk |= MK_LBUTTON;
    if (AsyncKeyDown(VK_RBUTTON)) mk |= MK_RBUTTON;
    if (AsyncKeyDown(VK_MBUTTON)) mk |= MK_MBUTTON;
    if (AsyncKeyDown(VK_SHIFT)) mk |= MK_SHIFT;
    if (AsyncKeyDown(VK_CONTROL)) mk |= MK_CONTROL;
    return mk;
}

// The capture window, else the enabled window under the point.
Window* MouseTarget(int x, int y) {
    // Capture is kept as a handle and looked up at each use, so one whose window is gone counts as
    // no capture. A capturing window gets the mouse even when disabled.
    if (Window* c = Find(MouseState().capture)) return c;
    Window* w = WindowAt(x, y, true);
    if (!w) return nullptr;
    Window* top = TopLevelOf(w);
    if ((top->style & WS_DISABLED) || (w->style & WS_DISABLED)) return nullptr;
    return w;
}

// Off the client area of a window that has not captured the mouse, the
// message is the non-client one, with the hit-test code and the screen
// point.
InputEvent MouseEvent(Window* target, UINT message, POINT at) {
    InputEvent ev;
    INT16 hit = target->hwnd == MouseState().capture ? HTCLIENT : HitTestWindow(target, at.x, at.y);
    if (hit != HTCLIENT && hit != HTNOWHERE) {
        // Non-client messages lie a fixed distance below the client ones: WM_LBUTTONDOWN 0x201
        // less 0x160 gives WM_NCLBUTTONDOWN 0xA1.
        ev.msg = MakeMessage(target->hwnd, message - (WM_MOUSEMOVE - WM_NCMOUSEMOVE), static_cast<WPARAM>(hit),
                             MAKELPARAM(at.x, at.y));
        return ev;
    }
    // With capture the point may lie outside the client area, so these coordinates can be
    // negative.
    Rect c = ClientRectScreen(target);
    ev.msg = MakeMessage(target->hwnd, message, KeyFlags(), MAKELPARAM(at.x - c.left, at.y - c.top));
    return ev;
}

void QueueMove(POINT at) {
    Window* target = MouseTarget(at.x, at.y);
    if (!target) return;
    InputEvent ev = MouseEvent(target, WM_MOUSEMOVE, at);
    if (!MergeMouseMove(ev)) QueueInput(ev);
}

constexpr UINT kNonClientOffset = WM_MOUSEMOVE - WM_NCMOUSEMOVE;

// The ten codes 0xA0 to 0xA9 mirror WM_MOUSEMOVE to WM_MBUTTONDBLCLK. WM_MOUSEWHEEL is outside
// both ranges, so DeliverInput passes it on without cursor or activation work.
bool IsNonClient(UINT m) { return m >= WM_NCMOUSEMOVE && m <= WM_NCMOUSEMOVE + 9; }

bool IsMouseMessage(UINT m) { return (m >= WM_MOUSEMOVE && m <= WM_MBUTTONDBLCLK) || IsNonClient(m); }

bool IsButtonDown(UINT m) {
    if (IsNonClient(m)) m += kNonClientOffset;
    return m == WM_LBUTTONDOWN || m == WM_RBUTTONDOWN || m == WM_MBUTTONDOWN || m == WM_LBUTTONDBLCLK ||
           m == WM_RBUTTONDBLCLK || m == WM_MBUTTONDBLCLK;
}

WORD HitOf(const MSG& m) { return IsNonClient(m.message) ? static_cast<WORD>(m.wParam) : kHtClient; }

}  // namespace

POINT CursorPos() { return MouseState().pointer; }

void PostMouseMoveAtCursor() { QueueMove(MouseState().pointer); }

void LayoutChangedAt(const Rect& screenArea) {
    if (screenArea.Contains(MouseState().pointer.x, MouseState().pointer.y)) PostMouseMoveAtCursor();
}

// Must run while the capture window can still be found; otherwise the old handle stays, and the
// lookups elsewhere treat it as none.
void ForgetCapture(Window* w) {
    Window* c = Find(MouseState().capture);
    if (c && IsDescendant(c, w)) MouseState().capture = 0;
}

// Last check before a queued message is handed over; false means drop it. The window may have been
// hidden, disabled or destroyed since the message was queued, so this is tested again here.
bool DeliverInput(MSG& m) {
    Window* w = Find(m.hwnd);
    if (!w) return false;
    if (!IsMouseMessage(m.message)) return true;
    bool captured = MouseState().capture == m.hwnd;
    if (!captured) {
        Window* top = TopLevelOf(w);
        if (!IsVisibleTree(w) || (w->style & WS_DISABLED) || (top->style & WS_DISABLED)) return false;
        Send(m.hwnd, WM_SETCURSOR, m.hwnd, MAKELPARAM(HitOf(m), m.message));
        // The WM_SETCURSOR handler can destroy the window, so the pointer is fetched anew.
        if (!(w = Find(m.hwnd))) return false;
    }
    if (IsButtonDown(m.message)) {
        // A press on a window of an inactive top-level window activates it.
        Window* top = TopLevelOf(w);
        // Copied before the Send below, after which `top` may no longer be valid.
        HWND topHwnd = top->hwnd;
        if (topHwnd != ActiveWindow()) {
            // The answer decides two things: 1 activates and delivers, 2 activates and drops, 4
            // only drops, and other values just deliver.
            LRESULT r = Send(m.hwnd, WM_MOUSEACTIVATE, topHwnd, MAKELPARAM(HitOf(m), m.message));
            if (r == 1 || r == 2) ActivateWindow(topHwnd, WA_CLICKACTIVE, false);
            if (r == 2 || r == 4) return false;  // ...AND_EAT: the press itself is dropped
        }
    }
    return Find(m.hwnd) != nullptr;
}

// Also clears the onMoved callback, which has to be registered again afterwards.
void ResetInput() {
    MouseState() = Mouse{};
    ResetKeys();
}

void SetCursorPosInternal(int x, int y, bool notifyHost) {
    POINT p = Clip(x, y);
    if (p.x == MouseState().pointer.x && p.y == MouseState().pointer.y) return;
    // Stored before the callback runs, so that a callback asking for the pointer gets the new
    // place.
    MouseState().pointer = p;
    if (notifyHost && MouseState().onMoved) MouseState().onMoved(p.x, p.y);
    PostMouseMoveAtCursor();
}

}  // namespace w16::user

namespace w16::sys {

// Does not call onMoved, unlike SetCursorPosInternal: a move injected here is not reported back.
void InjectMouseMove(int x, int y) {
    using namespace w16::user;
    MouseState().pointer = Clip(x, y);
    QueueMove(MouseState().pointer);
}

void InjectButton(int button, bool down, int x, int y) {
    using namespace w16::user;
    POINT at = Clip(x, y);
    // Queues the move ahead of the button when the point differs, so the target learns of the new
    // position first.
    if (at.x != MouseState().pointer.x || at.y != MouseState().pointer.y) InjectMouseMove(at.x, at.y);
    button = std::clamp(button, 0, 2);
    static const int kVk[] = {VK_LBUTTON, VK_RBUTTON, VK_MBUTTON};
    static const UINT kDown[] = {WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN};
    int vk = kVk[button];
    ChangeAsyncKey(vk, down);
    Window* target = MouseTarget(at.x, at.y);
    if (!target) {
        // With no target there is no event to carry the key change, so it is applied at once.
        ApplyKeyChange(vk, down);
        return;
    }
    // Each button's codes run down, up, double: 0x201, 0x202, 0x203 for the left.
    UINT message = kDown[button] + (down ? 0 : 1);
    if (down) {
        std::uint64_t now = Now();
        Click& last = MouseState().lastDown;
        // The time limit is inclusive: presses at 1000 and 1500 ms pair, 1000 and 1501 do not. The
        // distance may be half the metric either way, so a metric of 4 allows 2 pixels.
        bool dbl = target->cls && (target->cls->style & CS_DBLCLKS) && last.valid && last.button == button &&
                   last.hwnd == target->hwnd && now - last.time <= kDoubleClickTime &&
                   std::abs(at.x - last.x) <= GetSystemMetrics(36) / 2 &&
                   std::abs(at.y - last.y) <= GetSystemMetrics(37) / 2;
        if (dbl) {
            message = kDown[button] + 2;
            last = Click{};
        } else {
            last = Click{true, button, now, at.x, at.y, target->hwnd};
        }
    }
    InputEvent ev = MouseEvent(target, message, at);
    ev.vk = vk;
    ev.down = down;
    QueueInput(ev);
}

void InjectWheel(int delta, int x, int y) {
    using namespace w16::user;
    POINT at = Clip(x, y);
    if (at.x != MouseState().pointer.x || at.y != MouseState().pointer.y) InjectMouseMove(at.x, at.y);
    Window* target = MouseTarget(at.x, at.y);
    if (!target) return;
    InputEvent ev;
    // The wheel message carries the screen point and skips MouseEvent, so it has neither client
    // coordinates nor a non-client form.
    ev.msg = MakeMessage(target->hwnd, WM_MOUSEWHEEL, static_cast<WPARAM>(std::clamp(delta, -32768, 32767)),
                         MAKELPARAM(at.x, at.y));
    QueueInput(ev);
}

// Moves the pointer silently: no message is queued and onMoved is not called.
void SetPointer(int x, int y) { w16::user::MouseState().pointer = w16::user::Clip(x, y); }

POINT GetPointer() { return w16::user::MouseState().pointer; }

void OnCursorMoved(CursorMoved fn) { w16::user::MouseState().onMoved = fn; }

}  // namespace w16::sys

using namespace w16;
using namespace w16::user;

// A handle that finds no window leaves the present capture as it was; the return value is still
// the previous holder, or 0 if that is gone.
HWND WINAPI SetCapture(HWND hwnd) {
    HWND prev = Find(MouseState().capture) ? MouseState().capture : 0;
    if (Find(hwnd)) MouseState().capture = hwnd;
    return prev;
}

void WINAPI ReleaseCapture(void) { MouseState().capture = 0; }

HWND WINAPI GetCapture(void) { return Find(MouseState().capture) ? MouseState().capture : 0; }

void WINAPI GetCursorPos(POINT FAR* lppt) {
    if (lppt) *lppt = MouseState().pointer;
}

void WINAPI SetCursorPos(INT16 x, INT16 y) { SetCursorPosInternal(x, y, true); }
