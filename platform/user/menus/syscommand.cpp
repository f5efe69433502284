// syscommand.cpp - the system keys and commands of DefWindowProc: Alt+F4,
// Alt+Esc, Alt+Tab, Ctrl+Esc and Alt+Space become WM_SYSCOMMAND for the
// top-level window, which its procedure always sees first; the default
// handling of each command; a press on the caption or its system box.
#include "user/classes.h"
#include "user/queue.h"
#include "user/menus/menu.h"

#include <algorithm>

namespace w16::user {

namespace {

constexpr LPARAM kAltContext = 1L << 29;

void PostCommand(HWND hwnd, WPARAM command, LPARAM lParam = 0) {
    Window* w = Find(hwnd);
    if (Window* top = w ? TopLevelOf(w) : nullptr) PostMessage(top->hwnd, WM_SYSCOMMAND, command, lParam);
}

bool ShiftDown() { return GetKeyState(VK_SHIFT) < 0; }
bool CtrlDown() { return GetKeyState(VK_CONTROL) < 0; }

bool CanActivate(const Window* w) {
    return IsTopLevel(w) && !w->destroying && (w->style & WS_VISIBLE) && !(w->style & WS_DISABLED) &&
           !(w->cls && w->cls->name == "#32768");
}

// The next (or previous) window in z-order, from the one below `from`
// round to the one above it, that can take the activation.
void SwitchWindow(HWND from, bool previous) {
    if (!Desktop()) return;
    std::vector<Window*> order;
    for (Window* t : Desktop()->children)
        if (t->hwnd == from || CanActivate(t)) order.push_back(t);
    auto self = std::find_if(order.begin(), order.end(), [&](Window* t) { return t->hwnd == from; });
    if (self == order.end() || order.size() < 2) return;
    // Next: the window just below; previous: the one just above, which for
    // the active window on top is the bottom one.
    std::size_t at = static_cast<std::size_t>(self - order.begin());
    std::size_t n = order.size();
    Window* target = previous ? order[(at + n - 1) % n] : order[(at + 1) % n];
    ActivateWindow(target->hwnd, WA_ACTIVE, false);
}

bool CloseGreyed(HWND hwnd) {
    Window* w = Find(hwnd);
    if (!w || !(w->style & WS_SYSMENU)) return false;
    return !IsChoosable(CurrentSystemMenu(hwnd), SC_CLOSE);
}

POINT PointOf(LPARAM lParam) {
    return {static_cast<INT16>(LOWORD(lParam)), static_cast<INT16>(HIWORD(lParam))};
}

}  // namespace

LRESULT DefSystemKey(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_KEYDOWN) {
        // Ctrl+Esc asks for the task list.
        if (wParam == VK_ESCAPE && CtrlDown()) PostCommand(hwnd, SC_TASKLIST);
        return 0;
    }
    if (msg != WM_SYSKEYDOWN || !(lParam & kAltContext)) return 0;
    switch (wParam) {
    case VK_F4: PostCommand(hwnd, SC_CLOSE); break;
    // Alt+Tab goes the way Alt+Esc goes: there is no switcher of its own.
    case VK_ESCAPE:
    case VK_TAB: PostCommand(hwnd, ShiftDown() ? SC_PREVWINDOW : SC_NEXTWINDOW); break;
    case VK_SPACE: {
        Window* w = Find(hwnd);
        Window* top = w ? TopLevelOf(w) : nullptr;
        if (top && (top->style & WS_SYSMENU)) PostCommand(hwnd, SC_KEYMENU, ' ');
        break;
    }
    default: break;
    }
    return 0;
}

LRESULT DefSystemCommand(HWND hwnd, WPARAM wParam, LPARAM lParam) {
    Window* w = Find(hwnd);
    if (!w) return 0;
    switch (wParam & 0xFFF0) {
    case SC_CLOSE:
        // A greyed Close closes nothing, however it was asked for.
        if (!CloseGreyed(hwnd)) Send(hwnd, WM_CLOSE, 0, 0);
        break;
    case SC_MOVE: MoveWindowLoop(hwnd, (wParam & 0x000F) == HTCAPTION, PointOf(lParam)); break;
    case SC_MOUSEMENU: TrackSystemMenu(hwnd, true); break;
    case SC_KEYMENU:
        if (LOWORD(lParam) == ' ' && (w->style & WS_SYSMENU)) TrackSystemMenu(hwnd, false);
        break;
    case SC_NEXTWINDOW: SwitchWindow(hwnd, false); break;
    case SC_PREVWINDOW: SwitchWindow(hwnd, true); break;
    case SC_TASKLIST: break;  // there is no task list
    default: break;
    }
    return 0;
}

LRESULT DefNonClientButton(HWND hwnd, WPARAM hit, LPARAM lParam) {
    Window* w = Find(hwnd);
    if (!w || !IsTopLevel(w)) return 0;
    if (hit == HTSYSMENU) Send(hwnd, WM_SYSCOMMAND, SC_MOUSEMENU | HTSYSMENU, lParam);
    else if (hit == HTCAPTION) Send(hwnd, WM_SYSCOMMAND, SC_MOVE | HTCAPTION, lParam);
    return 0;
}

}  // namespace w16::user
