// move.cpp - SC_MOVE: a top-level window moved with the arrow keys or by
// dragging its caption. The window follows at once (no outline), so what
// the user sees is where it lands. The loop shares the task's queue, so
// timers and paint go on, and the message-filter hook sees each message
// with MSGF_MOVE.
#include "user/queue.h"
#include "user/menus/menu.h"

#include <algorithm>

namespace w16::user {

namespace {

constexpr int kKeyStep = 8;  // pixels per arrow press

// Keeps at least a corner of the window on the screen, so its caption can
// always be reached again.
POINT KeepReachable(const Rect& r, POINT at) {
    int minVisible = 16;
    at.x = static_cast<INT16>(std::clamp<int>(at.x, minVisible - r.Width(), ScreenWidth() - minVisible));
    at.y = static_cast<INT16>(std::clamp<int>(at.y, 0, ScreenHeight() - minVisible));
    return at;
}

// Returns where the window went.
POINT PlaceAt(HWND hwnd, POINT at) {
    Window* w = Find(hwnd);
    if (!w) return at;
    Rect r = w->rect;
    at = KeepReachable(r, at);
    if (at.x != r.left || at.y != r.top)
        MoveWindow(hwnd, at.x, at.y, static_cast<INT16>(r.Width()), static_cast<INT16>(r.Height()), TRUE);
    return at;
}

POINT Offset(POINT p, int dx, int dy) { return {static_cast<INT16>(p.x + dx), static_cast<INT16>(p.y + dy)}; }

}  // namespace

void MoveWindowLoop(HWND hwnd, bool byMouse, POINT start) {
    Window* w = Find(hwnd);
    if (!w || !IsTopLevel(w)) return;
    if (byMouse && !AsyncKeyDown(VK_LBUTTON) && !SyncKeyDown(VK_LBUTTON)) return;
    const POINT origin{static_cast<INT16>(w->rect.left), static_cast<INT16>(w->rect.top)};
    POINT at = origin;
    HWND prevCapture = SetCapture(hwnd);
    bool done = false;
    while (!done && Find(hwnd)) {
        MSG m;
        if (!GetMessage(&m, 0, 0, 0)) {
            PostQuitMessage(static_cast<INT16>(m.wParam));
            break;
        }
        if (CallMsgFilter(&m, MSGF_MOVE)) continue;
        switch (m.message) {
        case WM_MOUSEMOVE:
            if (byMouse) {
                at = PlaceAt(hwnd, Offset(origin, m.pt.x - start.x, m.pt.y - start.y));
            }
            break;
        // A release queued before the move took the mouse (a quick click,
        // both taken from the machine at once) was made one over the caption.
        case WM_LBUTTONUP:
        case WM_NCLBUTTONUP: done = byMouse; break;
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
            switch (m.wParam) {
            case VK_LEFT: at = Offset(at, -kKeyStep, 0); break;
            case VK_RIGHT: at = Offset(at, kKeyStep, 0); break;
            case VK_UP: at = Offset(at, 0, -kKeyStep); break;
            case VK_DOWN: at = Offset(at, 0, kKeyStep); break;
            case VK_RETURN: done = true; break;
            case VK_ESCAPE:
                at = origin;
                done = true;
                break;
            default: break;
            }
            at = PlaceAt(hwnd, at);
            break;
        case WM_KEYUP:
        case WM_SYSKEYUP:
        case WM_CHAR:
        case WM_SYSCHAR:
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
        case WM_RBUTTONUP:
            break;  // the move owns the keyboard and the mouse
        default: DispatchMessage(&m); break;
        }
    }
    if (GetCapture() == hwnd) {
        ReleaseCapture();
        if (prevCapture && Find(prevCapture)) SetCapture(prevCapture);
    }
}

}  // namespace w16::user
