// windows.cpp - creating and destroying windows.
#include "user/classes.h"
#include "user/menus/menu.h"
#include "user/paint.h"
#include "user/queue.h"
#include "user/window.h"

#include "kernel/core.h"

#include <algorithm>

namespace w16::user {

namespace {

// Creates and destroys windows and keeps their order among their siblings. CreateWindowEx fills in
// a record, places it in the z-order and sends the creation messages before it shows the window;
// DestroyWindow takes owned windows down, hides the window, and then has SendDestroy and FreeTree
// walk its children. A handler may destroy windows during any of these messages, so the code keeps
// handles across a Send and asks Find for the record again.
std::vector<HWND> OwnedBy(HWND owner) {
    std::vector<HWND> out;
    for (Window* w : AllWindows())
        if (IsTopLevel(w) && w->owner == owner) out.push_back(w->hwnd);
    return out;
}

// WM_DESTROY goes to the window first, while its children still exist,
// then to each child.
void SendDestroy(HWND hwnd) {
    Send(hwnd, WM_DESTROY, 0, 0);
    Window* w = Find(hwnd);
    if (!w) return;
    // Walks a copy of the handles, because a handler may add or remove children meanwhile.
    for (HWND c : Snapshot(w->children)) {
        Window* child = Find(c);
        if (!child || child->destroying) continue;
        // With the mark set, a handler that calls DestroyWindow on this child gets FALSE, and the
        // child is not taken down twice.
        child->destroying = true;
        ForgetCapture(child);
        SendDestroy(c);
    }
}

// WM_NCDESTROY goes to the children first; then the window is freed.
void FreeTree(HWND hwnd) {
    Window* w = Find(hwnd);
    if (!w) return;
    for (HWND c : Snapshot(w->children)) FreeTree(c);
    Send(hwnd, WM_NCDESTROY, 0, 0);
    w = Find(hwnd);
    if (!w) return;
    for (HWND c : Snapshot(w->children)) FreeTree(c);  // made during WM_NCDESTROY
    // Timers, menus, queued messages and DCs are tied to the handle, so they go before the handle
    // itself is freed.
    KillWindowTimers(hwnd);
    ForgetMenusOf(hwnd);
    PurgeQueue(hwnd);
    ForgetWindowDCs(hwnd);
    RemoveFromParent(w);
    // Balances the count CreateWindowEx raised.
    if (w->cls) w->cls->windows--;
    FreeWindowObject(hwnd);
}

int DefaultCoord(INT16 v, int fallback) { return v == CW_USEDEFAULT ? fallback : v; }

}  // namespace

bool InTopmostBand(const Window* w) {
    // A topmost window anywhere up the chain of owners is enough. The limit of 64 steps ends the
    // walk even if owners form a ring.
    for (int guard = 0; w && guard < 64; ++guard) {
        if (w->exStyle & WS_EX_TOPMOST) return true;
        w = Find(w->owner);
    }
    return false;
}

void InsertInZOrder(Window* w) {
    ShownAreasChanged();
    auto& list = w->parent->children;
    // Taking the window out first lets this serve both a new window and one being raised, without
    // listing it twice. It then goes to the top of its band: a plain C put into T1, T2, A, B,
    // where the T windows are topmost, gives T1, T2, C, A, B.
    list.erase(std::remove(list.begin(), list.end(), w), list.end());
    auto at = list.begin();
    // Top-level windows that are not topmost stay under every topmost one.
    if (IsTopLevel(w) && !InTopmostBand(w))
        while (at != list.end() && InTopmostBand(*at)) ++at;
    list.insert(at, w);
}

void RemoveFromParent(Window* w) {
    if (!w->parent) return;
    ShownAreasChanged();
    auto& list = w->parent->children;
    list.erase(std::remove(list.begin(), list.end(), w), list.end());
    w->parent = nullptr;
}

}  // namespace w16::user

using namespace w16;
using namespace w16::user;

HWND WINAPI CreateWindowEx(DWORD dwExStyle, LPCSTR lpszClassName, LPCSTR lpszWindowName,
                           DWORD dwStyle, INT16 x, INT16 y, INT16 nWidth, INT16 nHeight,
                           HWND hwndParent, HMENU hmenu, HINSTANCE hinst, void FAR* lpvCreateParams) {
    if (!Desktop()) return 0;
    if (ShouldFail("CreateWindowEx")) return 0;
    WndClass* cls = FindClass(lpszClassName, hinst);
    if (!cls) return 0;

    Window* parent = Desktop();
    HWND owner = 0;
    bool child = (dwStyle & WS_CHILD) != 0;
    bool desktopParent = hwndParent == Desktop()->hwnd;
    if (child && !desktopParent) {
        parent = Find(hwndParent);
        if (!parent) return 0;
    } else {
        if (child) dwStyle &= ~WS_CHILD;
        if (hwndParent && !desktopParent) {
            Window* p = Find(hwndParent);
            if (!p) return 0;
            // A child named as parent stands for the top-level window around it, so the owner is a
            // top-level window.
            owner = TopLevelOf(p)->hwnd;
        }
        // An overlapped window always has a caption and clips its siblings.
        if (!(dwStyle & WS_POPUP)) dwStyle |= WS_CAPTION | WS_CLIPSIBLINGS;
    }

    bool overlapped = !child && !(dwStyle & WS_POPUP);
    int sw = ScreenWidth(), sh = ScreenHeight();
    int left = DefaultCoord(x, overlapped ? sw / 8 : 0);
    // x alone decides for both coordinates, and nWidth for both sizes, so y and nHeight are
    // ignored when those are CW_USEDEFAULT. On a screen of 1024 by 768 an overlapped window then
    // starts at 128, 96 and measures 768 by 576; other windows get 0.
    int top = x == CW_USEDEFAULT ? (overlapped ? sh / 8 : 0) : y;
    int width = DefaultCoord(nWidth, overlapped ? sw * 3 / 4 : 0);
    int height = nWidth == CW_USEDEFAULT ? (overlapped ? sh * 3 / 4 : 0) : nHeight;

    Window* w = NewWindowObject();
    if (!w) return 0;
    HWND hwnd = w->hwnd;
    bool wantVisible = (dwStyle & WS_VISIBLE) != 0;
    w->cls = cls;
    cls->windows++;
    w->proc = cls->proc;
    w->hInstance = hinst;
    // The window stays hidden while the creation messages run. ShowInternal sets visibility at the
    // end, with its effects on the screen.
    w->style = dwStyle & ~WS_VISIBLE;
    w->exStyle = dwExStyle;
    w->parent = parent;
    w->owner = owner;
    w->rect = {left, top, left + std::max(0, width), top + std::max(0, height)};
    w->text = lpszWindowName && !IS_INTRESOURCE(lpszWindowName) ? lpszWindowName : "";
    // For a child the hmenu argument carries its id.
    w->id = child ? hmenu : 0;
    w->extra.assign(static_cast<std::size_t>(cls->wndExtra), 0);
    InsertInZOrder(w);

    CREATESTRUCT cs{};
    cs.lpCreateParams = lpvCreateParams;
    cs.hInstance = hinst;
    cs.hMenu = hmenu;
    cs.hwndParent = hwndParent;
    // The handler sees position and size as the caller gave them, CW_USEDEFAULT included, while
    // the style already has the changes made above.
    cs.cy = nHeight;
    cs.cx = nWidth;
    cs.y = y;
    cs.x = x;
    cs.style = static_cast<LONG>(dwStyle);
    cs.lpszName = lpszWindowName;
    cs.lpszClass = lpszClassName;
    cs.dwExStyle = dwExStyle;

    // A result of 0 refuses the window. It is freed without WM_DESTROY, though WM_NCDESTROY is
    // still sent; the mark keeps a handler from destroying it again.
    if (!Send(hwnd, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs))) {
        if (Window* dead = Find(hwnd)) {
            dead->destroying = true;
            FreeTree(hwnd);
        }
        return 0;
    }
    if (!Find(hwnd)) return 0;
    // Here a refusal takes the full way through DestroyWindow, so WM_DESTROY is sent as well.
    if (Send(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
        DestroyWindow(hwnd);
        return 0;
    }
    if (!(w = Find(hwnd))) return 0;
    Rect c = ClientRectScreen(w);
    Send(hwnd, WM_SIZE, 0, MAKELPARAM(c.Width(), c.Height()));
    if (!(w = Find(hwnd))) return 0;
    Rect pc = ClientRectScreen(w->parent);
    // Worked out again, since the WM_SIZE handler may have moved or resized the window.
    c = ClientRectScreen(w);
    Send(hwnd, WM_MOVE, 0, MAKELPARAM(c.left - pc.left, c.top - pc.top));
    if (wantVisible && Find(hwnd)) ShowInternal(hwnd, true, !child, true);
    return Find(hwnd) ? hwnd : 0;
}

HWND WINAPI CreateWindow(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, INT16 x,
                         INT16 y, INT16 nWidth, INT16 nHeight, HWND hwndParent, HMENU hmenu,
                         HINSTANCE hinst, void FAR* lpvCreateParams) {
    return CreateWindowEx(0, lpszClassName, lpszWindowName, dwStyle, x, y, nWidth, nHeight,
                          hwndParent, hmenu, hinst, lpvCreateParams);
}

BOOL WINAPI DestroyWindow(HWND hwnd) {
    Window* w = Find(hwnd);
    // A second call for the same window, such as one from its WM_DESTROY handler, ends here.
    if (!w || w->destroying) return FALSE;
    w->destroying = true;
    // Owned windows go first, then the window leaves the screen (activation
    // moves on while it still exists), then the messages.
    for (HWND o : OwnedBy(hwnd)) DestroyWindow(o);
    // A handler has already finished the window off, which is what the caller asked for, so the
    // result is TRUE.
    if (!(w = Find(hwnd))) return TRUE;
    if (w->style & WS_VISIBLE)
        ShowInternal(hwnd, false, false, false);
    else
        ActivationMovesOn(hwnd);
    if (!(w = Find(hwnd))) return TRUE;
    ForgetFocusIn(w);
    if (!(w = Find(hwnd))) return TRUE;
    ForgetCapture(w);
    SendDestroy(hwnd);
    // Freeing starts only after WM_DESTROY has gone through the whole tree.
    FreeTree(hwnd);
    return TRUE;
}
