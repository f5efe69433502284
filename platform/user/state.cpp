// state.cpp - the window registry, the desktop window and the geometry of
// the window tree on the screen.
#include "user/classes.h"
#include "user/queue.h"
#include "user/window.h"

#include "kernel/core.h"

#include <algorithm>
#include <map>
#include <memory>

namespace w16::user {

namespace {

// Owns the Window objects by handle and works out from the tree where each one lies and what of it
// shows. The map's unique_ptr is the owner; the pointers handed out by Find, Desktop and
// AllWindows are good only until FreeWindowObject or ClearWindows. A child's rectangle is relative
// to its parent's client area, so screen positions are found by climbing towards the desktop.
// Lists of children run from front to back, and both the visible regions and the hit test rely on
// that order.
struct Registry {
    std::map<HWND, std::unique_ptr<Window>> all;  // the desktop included
    Window* desktop = nullptr;
    int width = 1024;
    int height = 768;
    std::uint64_t serial = 1;
};

Registry& WindowRegistry() {
    static Registry r;
    return r;
}

// Counts the changes that may move what shows of a window (see
// ShownAreasChanged).
std::uint64_t g_shownAreas = 1;

}  // namespace

void ShownAreasChanged() { ++g_shownAreas; }

std::uint64_t ShownAreasSerial() { return g_shownAreas; }

void ListWindows(std::vector<LiveResource>& out) {
    for (Window* w : AllWindows()) {
        LiveResource r;
        r.kind = "window";
        r.handle = w->hwnd;
        r.detail = "class \"" + (w->cls ? w->cls->name : std::string()) + "\"";
        if (!w->text.empty()) r.detail += " \"" + w->text + "\"";
        out.push_back(std::move(r));
    }
}

Window* NewWindowObject() {
    auto w = std::make_unique<Window>();
    // The handle comes first: when none is left, `w` still owns the object and frees it on return.
    HWND h = AllocHandle(HandleKind::Window, w.get());
    if (!h) return nullptr;
    w->hwnd = h;
    w->serial = WindowRegistry().serial++;
    ShownAreasChanged();
    Window* raw = w.get();
    WindowRegistry().all.emplace(h, std::move(w));
    return raw;
}

// Only the registry entry goes. The parent's list of children is not touched, so the window has to
// be unlinked from it separately or a dangling pointer stays there.
void FreeWindowObject(HWND hwnd) {
    auto it = WindowRegistry().all.find(hwnd);
    if (it == WindowRegistry().all.end()) return;
    FreeHandle(hwnd);
    ShownAreasChanged();
    if (it->second.get() == WindowRegistry().desktop) WindowRegistry().desktop = nullptr;
    WindowRegistry().all.erase(it);
}

Window* MakeDesktop(int width, int height) {
    WindowRegistry().width = std::max(1, width);
    WindowRegistry().height = std::max(1, height);
    ShownAreasChanged();
    Window* d = NewWindowObject();
    if (!d) return nullptr;
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = "#32769";
    // The class may already be registered, in which case it is used again.
    d->cls = FindClass("#32769", 0);
    if (!d->cls) d->cls = RegisterSystemClass(wc);
    if (d->cls) d->cls->windows++;
    d->proc = DefWindowProc;
    d->style = WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN;
    d->rect = {0, 0, WindowRegistry().width, WindowRegistry().height};
    WindowRegistry().desktop = d;
    return d;
}

void ClearWindows() {
    for (auto& [h, w] : WindowRegistry().all) FreeHandle(h);
    WindowRegistry().all.clear();
    WindowRegistry().desktop = nullptr;
    ShownAreasChanged();
}

Window* Find(HWND hwnd) {
    if (!hwnd) return nullptr;
    Window* w = Lookup<Window>(hwnd, HandleKind::Window);
    // The desktop counts as not found, so calls that look up a handle cannot change it; Desktop()
    // is the way to reach it.
    if (w == WindowRegistry().desktop) return nullptr;
    return w;
}

Window* Desktop() { return WindowRegistry().desktop; }

// A window with no parent yet is neither top-level nor a child, so this is not the opposite of
// IsChild.
bool IsTopLevel(const Window* w) { return w && w->parent && w->parent == WindowRegistry().desktop; }

bool IsChild(const Window* w) { return w && w->parent && w->parent != WindowRegistry().desktop; }

// A window counts as its own descendant.
bool IsDescendant(const Window* w, const Window* ancestor) {
    for (const Window* a = w; a; a = a->parent)
        if (a == ancestor) return true;
    return false;
}

Window* TopLevelOf(Window* w) {
    while (w && IsChild(w)) w = w->parent;
    return w;
}

int ScreenWidth() { return WindowRegistry().width; }
int ScreenHeight() { return WindowRegistry().height; }
Rect ScreenRect() { return {0, 0, WindowRegistry().width, WindowRegistry().height}; }

std::vector<Window*> AllWindows() {
    std::vector<Window*> out;
    for (auto& [h, w] : WindowRegistry().all)
        if (w.get() != WindowRegistry().desktop) out.push_back(w.get());
    // The map is ordered by handle; the serial gives the order of creation.
    std::sort(out.begin(), out.end(), [](Window* a, Window* b) { return a->serial < b->serial; });
    return out;
}

// Handles, unlike pointers, can be looked up again after a window procedure has destroyed some of
// the windows.
std::vector<HWND> Snapshot(const std::vector<Window*>& list) {
    std::vector<HWND> out;
    out.reserve(list.size());
    for (Window* w : list) out.push_back(w->hwnd);
    return out;
}

// ------------------------------------------------------------ geometry

Rect Insets(DWORD style, DWORD exStyle) {
    // The Rect returned holds four thicknesses, not an area. With a 1-pixel border and a caption
    // metric of 20, the top is 1 + 19 = 20 and the other sides are 1.
    int frame = 0;
    // WS_CAPTION is WS_BORDER and WS_DLGFRAME together, so the masked comparison finds a dialog
    // frame without mistaking a captioned window for one.
    if ((exStyle & WS_EX_DLGMODALFRAME) || (style & WS_CAPTION) == WS_DLGFRAME)
        frame = GetSystemMetrics(SM_CXDLGFRAME);
    else if (style & WS_THICKFRAME)
        frame = GetSystemMetrics(32 /* SM_CXFRAME */);
    else if (style & WS_BORDER)
        frame = GetSystemMetrics(SM_CXBORDER);
    int top = frame;
    // The caption bar's height includes the line under it.
    if ((style & WS_CAPTION) == WS_CAPTION) top += GetSystemMetrics(SM_CYCAPTION) - 1;
    return {frame, top, frame, frame};
}

Rect WindowRectScreen(const Window* w) {
    if (!w || w == WindowRegistry().desktop || !w->parent) return w ? w->rect : Rect{};
    if (w->parent == WindowRegistry().desktop) return w->rect;
    Rect pc = ClientRectScreen(w->parent);
    // If the parent's client area starts at 101,120, a child at 10,10 lies at 111,130 on the
    // screen.
    return w->rect.Offset(pc.left, pc.top);
}

Rect ClientRectScreen(const Window* w) {
    Rect r = WindowRectScreen(w);
    if (!w || w == WindowRegistry().desktop) return r;
    Rect in = Insets(w->style, w->exStyle);
    Rect c{r.left + in.left, r.top + in.top, r.right - in.right, r.bottom - in.bottom};
    // A window smaller than its frame would get a negative size: 3 wide with frames of 4 gives
    // left 4 and right -1, which becomes an empty area at 4.
    c.right = std::max(c.right, c.left);
    c.bottom = std::max(c.bottom, c.top);
    return c;
}

POINT ClientOrigin(const Window* w) {
    Rect c = ClientRectScreen(w);
    return {Clamp16(c.left), Clamp16(c.top)};
}

bool IsVisibleTree(const Window* w) {
    if (!w) return false;
    for (const Window* a = w; a && a != WindowRegistry().desktop; a = a->parent)
        if (!(a->style & WS_VISIBLE)) return false;
    return true;
}

namespace {

Window* Descend(Window* w, int x, int y, bool skipDisabled) {
    // A point on the frame or caption belongs to the window itself, since children show only
    // inside the client area.
    if (!ClientRectScreen(w).Contains(x, y)) return w;
    for (Window* c : w->children) {
        if (!(c->style & WS_VISIBLE) || !WindowRectScreen(c).Contains(x, y)) continue;
        // A disabled child gives the point to its parent, not to a sibling behind it.
        if (skipDisabled && (c->style & WS_DISABLED)) return w;
        return Descend(c, x, y, skipDisabled);
    }
    return w;
}

}  // namespace

std::vector<Window*> PaintersOrder() {
    std::vector<Window*> out;
    FirstInPaintersOrder([&out](Window* w) {
        out.push_back(w);
        return false;
    });
    return out;
}

Region VisibleRegion(const Window* w, bool clientOnly) {
    Region r;
    VisibleRegionInto(w, clientOnly, r);
    return r;
}

void VisibleRegionInto(const Window* w, bool clientOnly, Region& r) {
    r.Clear();
    if (!w || !WindowRegistry().desktop || !IsVisibleTree(w)) return;
    r.Set(clientOnly ? ClientRectScreen(w) : WindowRectScreen(w));
    r.Intersect(ScreenRect());
    if (clientOnly && (w->style & WS_CLIPCHILDREN))
        for (const Window* c : w->children)
            if (c->style & WS_VISIBLE) r.Subtract(WindowRectScreen(c));
    // Each level clips to the parent's client area and takes away the siblings in front. The inner
    // loop stops at the window's own branch, because later siblings lie behind it and hide
    // nothing.
    for (const Window* a = w; a && a != WindowRegistry().desktop && !r.Empty(); a = a->parent) {
        const Window* p = a->parent;
        if (!p) break;
        if (p != WindowRegistry().desktop) r.Intersect(ClientRectScreen(p));
        for (const Window* s : p->children) {
            if (s == a) break;
            if (s->style & WS_VISIBLE) r.Subtract(WindowRectScreen(s));
        }
    }
}

Region DesktopVisibleRegion() {
    Region r(ScreenRect());
    if (!WindowRegistry().desktop) return r;
    for (const Window* t : WindowRegistry().desktop->children)
        if (t->style & WS_VISIBLE) r.Subtract(WindowRectScreen(t));
    return r;
}

// Gives null over the bare desktop. The flag concerns children only, so a disabled top-level
// window is still returned.
Window* WindowAt(int x, int y, bool skipDisabledChildren) {
    if (!WindowRegistry().desktop) return nullptr;
    for (Window* t : WindowRegistry().desktop->children)
        if ((t->style & WS_VISIBLE) && WindowRectScreen(t).Contains(x, y))
            return Descend(t, x, y, skipDisabledChildren);
    return nullptr;
}

}  // namespace w16::user
