// defproc.cpp - DefWindowProc, the default processing of a message.
#include "user/classes.h"
#include "user/menus/menu.h"
#include "user/paint.h"
#include "user/queue.h"
#include "user/window.h"

#include <algorithm>
#include <cstring>

using namespace w16;
using namespace w16::user;

namespace {

// Gives the default answer to messages that a window's own procedure passes on. DefWindowProc is
// one switch: system commands, system keys and non-client clicks go to their own Def routines,
// while erasing, cursor, frame and text work goes to the small helpers above it. Each helper looks
// the window up from its handle, so a handle that finds nothing gives 0 or no action.
LRESULT EraseBackground(HWND hwnd, HDC hdc) {
    Window* w = Find(hwnd);
    if (!w || !w->cls || !w->cls->hbrBackground || !hdc) return 0;
    RECT rc;
    GetClientRect(hwnd, &rc);
    // Brush values 1 to 21 are system colours (COLOR_xxx + 1); FillRect
    // takes them as well as real brushes.
    FillRect(hdc, &rc, w->cls->hbrBackground);
    return 1;
}

LRESULT DefSetCursor(HWND hwnd, WPARAM wParam, LPARAM lParam) {
    Window* w = Find(hwnd);
    if (!w) return 0;
    // A parent may set the cursor for its children.
    if (IsChild(w) && Send(w->parent->hwnd, WM_SETCURSOR, wParam, lParam)) return TRUE;
    // The parent's procedure ran during the send and may have destroyed this window, so the old
    // pointer is not used again.
    if (!(w = Find(hwnd))) return 0;
    if (LOWORD(lParam) == kHtClient && w->cls && w->cls->hCursor) {
        SetCursor(w->cls->hCursor);
        return TRUE;
    }
    // Over the frame and the caption the pointer is the arrow.
    if (LOWORD(lParam) != kHtClient && LOWORD(lParam) != HTNOWHERE) {
        SetCursor(ArrowCursor());
        return TRUE;
    }
    return FALSE;
}

// cb counts the terminator, the result does not: "Hello" with cb 4 copies "Hel" plus the zero and
// returns 3.
LRESULT CopyText(HWND hwnd, WPARAM cb, LPARAM lParam) {
    Window* w = Find(hwnd);
    auto* out = reinterpret_cast<char*>(lParam);
    if (!w || !out || cb == 0) return 0;
    std::size_t n = std::min<std::size_t>(w->text.size(), static_cast<std::size_t>(cb) - 1);
    std::memcpy(out, w->text.data(), n);
    out[n] = '\0';
    return static_cast<LRESULT>(n);
}

void RedrawFrame(HWND hwnd, int active) {
    Window* w = Find(hwnd);
    if (w && IsVisibleTree(w)) DrawNonClient(w, VisibleRegion(w, false), active);
}

}  // namespace

LRESULT WINAPI DefWindowProc(HWND hwnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
    switch (uMsg) {
    case WM_NCCREATE: return TRUE;
    case WM_CLOSE: DestroyWindow(hwnd); return 0;
    case WM_SYSCOMMAND: return DefSystemCommand(hwnd, wParam, lParam);
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: return DefSystemKey(hwnd, uMsg, wParam, lParam);
    case WM_SYSCHAR: return 0;  // Alt+Space was taken at its key-down; no menu bar takes letters
    case WM_NCLBUTTONDOWN: return DefNonClientButton(hwnd, wParam, lParam);
    case WM_ERASEBKGND: return EraseBackground(hwnd, static_cast<HDC>(wParam));
    case WM_SETCURSOR: return DefSetCursor(hwnd, wParam, lParam);
    // A child asks its parent first and a nonzero answer stands, so a parent can refuse activation
    // for its children.
    case WM_MOUSEACTIVATE: {
        Window* w = Find(hwnd);
        if (w && IsChild(w)) {
            LRESULT r = Send(w->parent->hwnd, WM_MOUSEACTIVATE, wParam, lParam);
            if (r) return r;
        }
        return 1;  // activate
    }
    case WM_NCACTIVATE: RedrawFrame(hwnd, wParam ? 1 : 0); return TRUE;
    case WM_ACTIVATE:
        if (LOWORD(wParam) != WA_INACTIVE) SetFocus(hwnd);
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        // The pair validates the update region even though nothing is drawn; without it WM_PAINT
        // would keep coming back.
        if (BeginPaint(hwnd, &ps)) EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_SETTEXT: {
        Window* w = Find(hwnd);
        if (!w) return 0;
        auto* text = reinterpret_cast<const char*>(lParam);
        w->text = text ? text : "";
        // The caption shows the text, so the frame is redrawn; -1 is passed because this message
        // carries no activation state.
        RedrawFrame(hwnd, -1);
        return TRUE;
    }
    case WM_GETTEXT: return CopyText(hwnd, wParam, lParam);
    case WM_GETTEXTLENGTH: {
        Window* w = Find(hwnd);
        return w ? static_cast<LRESULT>(w->text.size()) : 0;
    }
    default: return 0;
    }
}
