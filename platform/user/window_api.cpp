// window_api.cpp - what a module reads and changes of a window: words and
// longs, text, geometry, visibility, enabling, and finding windows.
#include "user/classes.h"
#include "user/paint.h"
#include "user/queue.h"
#include "user/window.h"

#include "kernel/ansi.h"
#include "kernel/core.h"

#include <algorithm>
#include <cstring>

namespace w16::user {

namespace {

// Gives a module access to the record of a window: its words and longs, text, place, visibility
// and enabled state. Window procedures are handed out as tokens, positions in one shared list,
// because a 32-bit LONG cannot hold every pointer; ProcToken makes them, and ProcFromToken and
// ResolveProc turn them back. Changes that the window must know of are sent to it as messages, and
// its handler may destroy it, so a record pointer must be looked up again after a Send.
struct Procs {
    std::vector<WNDPROC> list;
};

Procs& ProcTokens() {
    static Procs p;
    return p;
}

// Tokens have this value in the high word; no code lives there.
constexpr std::uint32_t kTokenTag = 0xFFFF0000u;

// The whole value must lie inside the extra bytes: with 4 of them a LONG fits only at offset 0, a
// WORD at 0 to 2. On failure `out` keeps its value, so callers set it to 0 first. The copy is by
// memcpy because the offset need not be aligned.
template <class T>
bool ReadExtra(const Window* w, INT16 off, T& out) {
    if (off < 0 || static_cast<std::size_t>(off) + sizeof(T) > w->extra.size()) return false;
    std::memcpy(&out, w->extra.data() + off, sizeof(T));
    return true;
}

// Makes the same range check as ReadExtra and writes nothing when it fails.
template <class T>
bool WriteExtra(Window* w, INT16 off, T v) {
    if (off < 0 || static_cast<std::size_t>(off) + sizeof(T) > w->extra.size()) return false;
    std::memcpy(w->extra.data() + off, &v, sizeof(T));
    return true;
}

}  // namespace

// The same procedure gets the same token each time, and entries are not removed, so a token a
// module has kept stays good. The position is stored plus one: the first procedure becomes
// 0xFFFF0001, and a low word of 0 stays invalid.
LONG ProcToken(WNDPROC proc) {
    if (!proc) return 0;
    auto& list = ProcTokens().list;
    auto it = std::find(list.begin(), list.end(), proc);
    // For a procedure not yet listed this is the old size of the list, which is the position
    // push_back then gives it.
    std::size_t i = static_cast<std::size_t>(it - list.begin());
    if (it == list.end()) list.push_back(proc);
    return static_cast<LONG>(kTokenTag | static_cast<std::uint32_t>(i + 1));
}

// Returns null for a value without the tag, for position 0 and for a position beyond the list.
WNDPROC ProcFromToken(LONG token) {
    auto v = static_cast<std::uint32_t>(token);
    if ((v & 0xFFFF0000u) != kTokenTag) return nullptr;
    std::size_t i = v & 0xFFFFu;
    if (i == 0 || i > ProcTokens().list.size()) return nullptr;
    return ProcTokens().list[i - 1];
}

// Accepts either a real procedure or a token cast to the pointer type, and passes the real one
// through unchanged. A value that has the tag but names no entry gives null.
WNDPROC ResolveProc(WNDPROC proc) {
    auto v = reinterpret_cast<std::uintptr_t>(proc);
    if ((v >> 32) == 0 && (v & 0xFFFF0000u) == kTokenTag)
        return ProcFromToken(static_cast<LONG>(static_cast<std::uint32_t>(v)));
    return proc;
}

}  // namespace w16::user

using namespace w16;
using namespace w16::user;

WORD WINAPI GetWindowWord(HWND hwnd, INT16 nOffset) {
    Window* w = Find(hwnd);
    if (!w) return 0;
    switch (nOffset) {
    case GWW_HINSTANCE: return w->hInstance;
    // A child answers with its parent, a top-level window with its owner, which may be 0.
    case GWW_HWNDPARENT: return IsChild(w) ? w->parent->hwnd : w->owner;
    case GWW_ID: return w->id;
    default: {
        WORD v = 0;
        ReadExtra(w, nOffset, v);
        return v;
    }
    }
}

WORD WINAPI SetWindowWord(HWND hwnd, INT16 nOffset, WORD nVal) {
    Window* w = Find(hwnd);
    if (!w) return 0;
    WORD old = GetWindowWord(hwnd, nOffset);
    switch (nOffset) {
    case GWW_HINSTANCE: w->hInstance = nVal; break;
    case GWW_HWNDPARENT:
        // The owner is stored as a top-level window: naming a child makes the window around it the
        // owner. For a child window, or a handle that is not live, nothing changes.
        if (IsTopLevel(w) && (nVal == 0 || Find(nVal))) w->owner = nVal ? TopLevelOf(Find(nVal))->hwnd : 0;
        break;
    case GWW_ID: w->id = nVal; break;
    default:
        if (!WriteExtra(w, nOffset, nVal)) return 0;
    }
    return old;
}

LONG WINAPI GetWindowLong(HWND hwnd, INT16 nOffset) {
    Window* w = Find(hwnd);
    if (!w) return 0;
    switch (nOffset) {
    case GWL_STYLE: return static_cast<LONG>(w->style);
    case GWL_EXSTYLE: return static_cast<LONG>(w->exStyle);
    case GWL_WNDPROC: return ProcToken(w->proc);
    default: {
        LONG v = 0;
        ReadExtra(w, nOffset, v);
        return v;
    }
    }
}

LONG WINAPI SetWindowLong(HWND hwnd, INT16 nOffset, LONG nVal) {
    Window* w = Find(hwnd);
    if (!w) return 0;
    LONG old = GetWindowLong(hwnd, nOffset);
    switch (nOffset) {
    case GWL_STYLE:
        // Visibility changes through ShowWindow only.
        w->style = (static_cast<DWORD>(nVal) & ~WS_VISIBLE) | (w->style & WS_VISIBLE);
        // The frame depends on the styles, so clips worked out before the change no longer hold.
        ShownAreasChanged();
        break;
    case GWL_EXSTYLE:
        w->exStyle = static_cast<DWORD>(nVal);
        ShownAreasChanged();
        break;
    case GWL_WNDPROC: {
        // Only a token as GetWindowLong returns it is accepted; for anything else the procedure
        // stays as it was and the result is 0.
        WNDPROC p = ProcFromToken(nVal);
        if (!p) return 0;
        w->proc = p;
        break;
    }
    default:
        if (!WriteExtra(w, nOffset, nVal)) return 0;
    }
    return old;
}

HWND WINAPI GetParent(HWND hwnd) {
    Window* w = Find(hwnd);
    if (!w) return 0;
    return IsChild(w) ? w->parent->hwnd : w->owner;
}

HWND WINAPI GetDesktopWindow(void) { return Desktop() ? Desktop()->hwnd : 0; }

BOOL WINAPI IsWindow(HWND hwnd) {
    // Find leaves the desktop out, so its handle is compared separately.
    return Find(hwnd) != nullptr || (hwnd && Desktop() && hwnd == Desktop()->hwnd);
}

BOOL WINAPI IsWindowVisible(HWND hwnd) {
    if (Desktop() && hwnd == Desktop()->hwnd) return TRUE;
    return IsVisibleTree(Find(hwnd));
}

BOOL WINAPI IsWindowEnabled(HWND hwnd) {
    if (Desktop() && hwnd == Desktop()->hwnd) return TRUE;
    Window* w = Find(hwnd);
    return w && !(w->style & WS_DISABLED);
}

BOOL WINAPI EnableWindow(HWND hwnd, BOOL fEnable) {
    Window* w = Find(hwnd);
    if (!w) return FALSE;
    bool wasDisabled = (w->style & WS_DISABLED) != 0;
    // The window is already in the state asked for, so no WM_ENABLE is sent. The result tells
    // whether it was disabled before the call, not whether the call succeeded.
    if (wasDisabled == !fEnable) return wasDisabled;
    if (fEnable) {
        w->style &= ~WS_DISABLED;
    } else {
        w->style |= WS_DISABLED;
        // A disabled window keeps neither the focus nor the capture.
        ForgetCapture(w);
        if (Window* f = Find(FocusWindow()); f && IsDescendant(f, w)) SetFocus(0);
    }
    TopLevelChanged(w);
    // Sent after the style has changed, so the handler sees the new state. The record is not used
    // after this, as the handler may destroy the window.
    Send(hwnd, WM_ENABLE, fEnable ? TRUE : FALSE, 0);
    return wasDisabled;
}

BOOL WINAPI ShowWindow(HWND hwnd, INT16 nCmdShow) {
    Window* w = Find(hwnd);
    if (!w) return FALSE;
    switch (nCmdShow) {
    case SW_HIDE: return ShowInternal(hwnd, false, false, true);
    case 4:  // SW_SHOWNOACTIVATE
    case 7:  // SW_SHOWMINNOACTIVE
    case SW_SHOWNA: return ShowInternal(hwnd, true, false, true);
    // Every other command shows the window and activates it, except that a child is shown without
    // activation.
    default: return ShowInternal(hwnd, true, !IsChild(w), true);
    }
}

void WINAPI MoveWindow(HWND hwnd, INT16 nLeft, INT16 nTop, INT16 nWidth, INT16 nHeight, BOOL fRepaint) {
    Window* w = Find(hwnd);
    if (!w) return;
    // A negative size counts as 0. The edges are in the parent's client coordinates: left 10 and
    // width 100 give right 110.
    Rect next{nLeft, nTop, nLeft + std::max<int>(0, nWidth), nTop + std::max<int>(0, nHeight)};
    if (next == w->rect) return;
    bool moved = next.left != w->rect.left || next.top != w->rect.top;
    bool sized = next.Width() != w->rect.Width() || next.Height() != w->rect.Height();
    // The old place and visibility are taken before the record changes; the area left behind
    // cannot be worked out afterwards.
    Rect before = WindowRectScreen(w);
    bool shown = IsVisibleTree(w);
    w->rect = next;
    TopLevelChanged(w);
    if (shown) {
        Rect after = WindowRectScreen(w);
        DiscardSavedBits(before, nullptr, nullptr);
        DiscardSavedBits(after, nullptr, nullptr);
        // The bits saved under the window belong to the rectangle it had, so they cannot be put
        // back at the new one.
        w->savedBits.reset();
        // Without fRepaint only this drawing is left out; the clips are still brought up to date
        // and the messages still sent.
        if (fRepaint) {
            ExposeBelow(before, w);
            InvalidateAll(w, true);
            DrawNonClient(w, VisibleRegion(w, false));
        }
        UpdateDCClips();
        LayoutChangedAt(before);
        LayoutChangedAt(after);
    }
    if (moved) {
        Rect c = ClientRectScreen(w);
        Rect pc = ClientRectScreen(w->parent);
        // WM_MOVE carries the client area's corner relative to the parent's client area, not the
        // window's corner: 153, 172 on the screen inside a parent whose client area starts at 100,
        // 100 gives 53, 72.
        Send(hwnd, WM_MOVE, 0, MAKELPARAM(c.left - pc.left, c.top - pc.top));
    }
    // The WM_MOVE handler may have destroyed the window, so it is looked up again before its size
    // is read.
    if (sized && (w = Find(hwnd))) {
        Rect c = ClientRectScreen(w);
        Send(hwnd, WM_SIZE, 0, MAKELPARAM(c.Width(), c.Height()));
    }
}

void WINAPI GetWindowRect(HWND hwnd, RECT FAR* lprc) {
    if (!lprc) return;
    if (Desktop() && hwnd == Desktop()->hwnd) {
        *lprc = ScreenRect().ToRECT();
        return;
    }
    Window* w = Find(hwnd);
    *lprc = w ? WindowRectScreen(w).ToRECT() : RECT{};
}

void WINAPI GetClientRect(HWND hwnd, RECT FAR* lprc) {
    if (!lprc) return;
    if (Desktop() && hwnd == Desktop()->hwnd) {
        *lprc = ScreenRect().ToRECT();
        return;
    }
    Window* w = Find(hwnd);
    if (!w) {
        *lprc = RECT{};
        return;
    }
    // In its own coordinates the client area starts at 0, 0, so only its size is kept.
    Rect c = ClientRectScreen(w);
    *lprc = Rect{0, 0, c.Width(), c.Height()}.ToRECT();
}

void WINAPI ScreenToClient(HWND hwnd, POINT FAR* lppt) {
    Window* w = Find(hwnd);
    if (!w || !lppt) return;
    Rect c = ClientRectScreen(w);
    // A point left of or above the client area comes out negative: 90 on the screen with the area
    // starting at 100 gives -10.
    lppt->x = static_cast<INT16>(lppt->x - c.left);
    lppt->y = static_cast<INT16>(lppt->y - c.top);
}

void WINAPI ClientToScreen(HWND hwnd, POINT FAR* lppt) {
    Window* w = Find(hwnd);
    if (!w || !lppt) return;
    Rect c = ClientRectScreen(w);
    lppt->x = static_cast<INT16>(lppt->x + c.left);
    lppt->y = static_cast<INT16>(lppt->y + c.top);
}

// The text goes through WM_SETTEXT, so the window's own procedure decides what to do with it. A
// null pointer is sent as an empty string.
void WINAPI SetWindowText(HWND hwnd, LPCSTR lpsz) {
    Send(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(lpsz ? lpsz : ""));
}

INT16 WINAPI GetWindowText(HWND hwnd, LPSTR lpsz, INT16 cbMax) {
    if (!lpsz || cbMax <= 0) return 0;
    // The buffer is an empty string even when the handler writes nothing into it.
    lpsz[0] = '\0';
    return static_cast<INT16>(Send(hwnd, WM_GETTEXT, static_cast<WPARAM>(cbMax), reinterpret_cast<LPARAM>(lpsz)));
}

// A null class or title matches anything; when both are given, both must match. Only top-level
// windows are searched, topmost first, so of several matches the highest is returned.
HWND WINAPI FindWindow(LPCSTR lpszClassName, LPCSTR lpszTitle) {
    Window* d = Desktop();
    if (!d) return 0;
    std::string key = lpszClassName ? ClassKey(lpszClassName) : std::string();
    for (Window* w : d->children) {
        if (lpszClassName && (!w->cls || ClassKey(w->cls->name.c_str()) != key)) continue;
        if (lpszTitle && !ansi::EqualNoCase(w->text, lpszTitle)) continue;
        return w->hwnd;
    }
    return 0;
}

HWND WINAPI WindowFromPoint(POINT pt) {
    Window* w = WindowAt(pt.x, pt.y, true);
    // A point over no window gives the desktop's handle, and 0 only when there is no desktop.
    if (w) return w->hwnd;
    return GetDesktopWindow();
}

INT16 WINAPI GetSystemMetrics(INT16 nIndex) {
    switch (nIndex) {
    case SM_CXSCREEN: return Clamp16(ScreenWidth());
    case SM_CYSCREEN: return Clamp16(ScreenHeight());
    case 2: return 17;   // SM_CXVSCROLL
    case 3: return 17;   // SM_CYHSCROLL
    case SM_CYCAPTION: return 20;
    case SM_CXBORDER: return 1;
    case SM_CYBORDER: return 1;
    case SM_CXDLGFRAME: return 4;
    case SM_CYDLGFRAME: return 4;
    case 9: return 17;   // SM_CYVTHUMB
    case 10: return 17;  // SM_CXHTHUMB
    case SM_CXICON: return 32;
    case SM_CYICON: return 32;
    case SM_CXCURSOR: return 32;
    case SM_CYCURSOR: return 32;
    case 15: return 18;  // SM_CYMENU
    case 16: return Clamp16(ScreenWidth());        // SM_CXFULLSCREEN
    // The screen's height less the caption's 20: a screen of 768 gives 748.
    case 17: return Clamp16(ScreenHeight() - 20);  // SM_CYFULLSCREEN
    case 19: return 1;   // SM_MOUSEPRESENT
    case 20: return 17;  // SM_CYVSCROLL
    case 21: return 17;  // SM_CXHSCROLL
    case 28: return 100; // SM_CXMIN
    case 29: return 27;  // SM_CYMIN
    case 30: return 18;  // SM_CXSIZE
    case 31: return 18;  // SM_CYSIZE
    case 32: return 3;   // SM_CXFRAME
    case 33: return 3;   // SM_CYFRAME
    case 34: return 100; // SM_CXMINTRACK
    case 35: return 27;  // SM_CYMINTRACK
    case 36: return 4;   // SM_CXDOUBLECLK
    case 37: return 4;   // SM_CYDOUBLECLK
    case 38: return 64;  // SM_CXICONSPACING
    case 39: return 64;  // SM_CYICONSPACING
    case SM_PENWINDOWS: return 0;
    default: return 0;
    }
}
