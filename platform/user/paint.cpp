// paint.cpp - update regions, WM_PAINT and the display DCs USER hands out:
// BeginPaint/EndPaint and GetDC/ReleaseDC, clipped to what shows.
#include "user/paint.h"
#include "user/controls/caret.h"
#include "user/queue.h"
#include "user/window.h"

#include "kernel/core.h"

#include "gdi/device.h"

#include <algorithm>

namespace w16::user {

namespace {

enum class DcKind { Window, Screen, Paint, Erase };

struct DcEntry {
    HDC hdc = 0;
    HWND hwnd = 0;
    DcKind kind = DcKind::Window;
    Region paint;  // screen coordinates, for paint DCs
    // Window and paint DCs: the ShownAreasSerial their clip was worked
    // out at, their origin, and whether they have covered parts.
    std::uint64_t shown = 0;
    POINT origin{0, 0};
    bool hidden = false;
};

// Every tick takes a DC and gives it back: no guard to test.
std::vector<DcEntry> g_dcs;

std::vector<DcEntry>& Dcs() { return g_dcs; }

// The window DC released last, while it may come back as it was: GDI
// keeps its clip while it is parked, and GetDC of the same window before
// anything that clip was worked out from changes takes it back without
// working the clip out again. A DC with covered parts is not kept so
// (they hold other windows' saved bits).
struct KeptDC {
    HDC hdc = 0;
    HWND hwnd = 0;
    POINT origin{0, 0};
    std::uint64_t shown = 0;
};
KeptDC g_kept;

// Long update regions are kept as their bounding box.
constexpr std::size_t kMaxUpdateRects = 32;

// The ShownAreasSerial at which a look for a window to paint last found
// none, and none has had anything to paint added since: until what shows
// changes (a window shown may have been waiting to paint), there is none.
// The task asks every time it waits.
std::uint64_t g_noPaintAt = 0;

void AddUpdate(Window* w, Region r, bool erase) {
    if (r.Empty()) return;
    g_noPaintAt = 0;
    w->update.Add(r);
    if (w->update.Rects().size() > kMaxUpdateRects) w->update = Region(w->update.Bounds());
    if (erase) w->eraseNeeded = true;
}

Region ClientArea(const Window* w, const Region& screenArea) {
    Rect c = ClientRectScreen(w);
    Region r = screenArea;
    r.Intersect(c);
    r.Offset(-c.left, -c.top);
    return r;
}

// A parent that does not clip its children has just painted over them
// (its DC covers them): their frames are drawn again and their insides
// painted after it, also those of children that painted while it waited.
void RepaintChildrenUnder(HWND parent, const Region& screenArea) {
    Window* w = Find(parent);
    if (!w || (w->style & WS_CLIPCHILDREN)) return;
    for (Window* child : w->children) {
        if (!(child->style & WS_VISIBLE) || !screenArea.Intersects(WindowRectScreen(child))) continue;
        Region frame = VisibleRegion(child, false);
        frame.Intersect(screenArea);
        DrawNonClient(child, frame);
        Invalidate(child, screenArea, true, true);
    }
}

// The client area of w within its own top-level window's tree: what would
// show if no other top-level window lay above it.
Region AreaInOwnTree(const Window* w) {
    Region r(ClientRectScreen(w));
    r.Intersect(ScreenRect());
    if (w->style & WS_CLIPCHILDREN)
        for (const Window* c : w->children)
            if (c->style & WS_VISIBLE) r.Subtract(WindowRectScreen(c));
    for (const Window* a = w; IsChild(a) && !r.Empty(); a = a->parent) {
        const Window* p = a->parent;
        r.Intersect(ClientRectScreen(p));
        for (const Window* s : p->children) {
            if (s == a) break;
            if (s->style & WS_VISIBLE) r.Subtract(WindowRectScreen(s));
        }
    }
    return r;
}

// The parts of w's client area that top-level windows above it cover and
// keep in their saved bits: each covered pixel belongs to the lowest window
// above that covers it, and is kept only when that window saved its bits.
std::vector<gdi::HiddenPart> HiddenParts(const Window* w, const Region* within) {
    std::vector<gdi::HiddenPart> out;
    const Window* top = TopLevelOf(const_cast<Window*>(w));
    if (!top || !Desktop() || !IsVisibleTree(w)) return out;
    const auto& list = Desktop()->children;  // topmost first
    auto at = std::find(list.begin(), list.end(), top);
    if (at == list.begin() || at == list.end()) return out;
    Region own = AreaInOwnTree(w);
    if (within) own.Intersect(*within);
    for (auto it = at; it != list.begin() && !own.Empty();) {
        const Window* d = *--it;
        if (!(d->style & WS_VISIBLE)) continue;
        Rect dr = WindowRectScreen(d);
        if (!own.Intersects(dr)) continue;
        Region covered = own;
        covered.Intersect(dr);
        own.Subtract(dr);
        if (!d->savedBits) continue;
        covered.Intersect(d->savedRect);
        if (covered.Empty()) continue;
        covered.Offset(-d->savedRect.left, -d->savedRect.top);
        out.push_back({d->savedBits.AsSurface(d->savedRect), {static_cast<INT16>(d->savedRect.left), static_cast<INT16>(d->savedRect.top)},
                       covered.ToRECTs()});
    }
    return out;
}

// What shows of a window's client area (cut to `paint` when given): worked
// out for every DC made and every clip brought up to date, in one region
// that keeps its room.
const Region& DCClip(const Window* w, const Region* paint) {
    static Region clip;
    VisibleRegionInto(w, true, clip);
    if (paint) clip.Intersect(*paint);
    return clip;
}

// Gives a window or paint DC the covered parts of its window; whether
// there are any.
bool SetHidden(HDC hdc, const Window* w, const Region* paint) {
    std::vector<gdi::HiddenPart> parts = HiddenParts(w, paint);
    const bool any = !parts.empty();
    gdi::SetDisplayDCHidden(hdc, std::move(parts));
    return any;
}

// A DC of a window's client area: what shows of it on the screen, and the
// covered parts in the bits that keep them; listed as `kind` unless it is
// an erasing DC (Erase), which is not listed.
HDC WindowDC(const Window* w, const Region* paint, DcKind kind) {
    const std::uint64_t shown = ShownAreasSerial();
    const POINT origin = ClientOrigin(w);
    const auto& clip = DCClip(w, paint).Rects();
    HDC hdc = gdi::CreateDisplayDC(origin, clip.data(), clip.size());
    if (!hdc) return 0;
    const bool hidden = SetHidden(hdc, w, paint);
    if (kind != DcKind::Erase)
        Dcs().push_back({hdc, w->hwnd, kind, paint ? *paint : Region(), shown, origin, hidden});
    return hdc;
}

}  // namespace

void Invalidate(Window* w, const Region& screenArea, bool erase, bool children) {
    if (!w) return;
    AddUpdate(w, ClientArea(w, screenArea), erase);
    if (!children || (w->style & WS_CLIPCHILDREN)) return;
    for (Window* c : w->children)
        if (c->style & WS_VISIBLE) Invalidate(c, screenArea, erase, true);
}

void InvalidateAll(Window* w, bool erase) {
    Rect c = ClientRectScreen(w);
    AddUpdate(w, Region(Rect{0, 0, c.Width(), c.Height()}), erase);
    for (Window* ch : w->children)
        if (ch->style & WS_VISIBLE) InvalidateAll(ch, erase);
}

void EraseNow(HWND hwnd) {
    Window* w = Find(hwnd);
    if (!w || !w->eraseNeeded || w->update.Empty() || !IsVisibleTree(w)) return;
    Rect c = ClientRectScreen(w);
    Region area = w->update;
    area.Offset(c.left, c.top);
    HDC hdc = WindowDC(w, &area, DcKind::Erase);
    if (!hdc) return;
    LRESULT r = Send(hwnd, WM_ERASEBKGND, hdc, 0);
    if ((w = Find(hwnd)) && r) w->eraseNeeded = false;
    gdi::DeleteDisplayDC(hdc);
    NotifyScreenChanged();
}

void SendPaint(HWND hwnd) {
    Window* w = Find(hwnd);
    if (!w) return;
    unsigned before = w->paintCount;
    Send(hwnd, WM_PAINT, 0, 0);
    if ((w = Find(hwnd)) && w->paintCount == before) {
        w->update.Clear();
        w->eraseNeeded = false;
    }
}

Window* FindPaintWindow(HWND filter) {
    const std::uint64_t shown = ShownAreasSerial();
    if (g_noPaintAt == shown) return nullptr;
    Window* found = FirstInPaintersOrder([filter](const Window* w) {
        return (!filter || w->hwnd == filter) && !w->update.Empty() && IsVisibleTree(w);
    });
    if (!found && !filter) g_noPaintAt = shown;
    return found;
}

void UpdateDCClips() {
    ShownAreasChanged();
    const std::uint64_t shown = ShownAreasSerial();
    for (DcEntry& e : Dcs()) {
        if (e.kind == DcKind::Screen) continue;
        Window* w = Find(e.hwnd);
        if (!w) {
            gdi::SetDisplayDCClip(e.hdc, {0, 0}, {});
            gdi::SetDisplayDCHidden(e.hdc, {});
            continue;
        }
        const Region* paint = e.kind == DcKind::Paint ? &e.paint : nullptr;
        const auto& clip = DCClip(w, paint).Rects();
        e.shown = shown;
        e.origin = ClientOrigin(w);
        gdi::SetDisplayDCClip(e.hdc, e.origin, clip.data(), clip.size());
        e.hidden = SetHidden(e.hdc, w, paint);
    }
}

void ForgetWindowDCs(HWND hwnd) {
    // A DC of a window that is gone draws nothing; the module still has to
    // release it.
    for (DcEntry& e : Dcs())
        if (e.hwnd == hwnd && e.kind != DcKind::Screen) {
            gdi::SetDisplayDCClip(e.hdc, {0, 0}, {});
            gdi::SetDisplayDCHidden(e.hdc, {});
        }
}

void ResetDCs() {
    for (DcEntry& e : Dcs()) gdi::DeleteDisplayDC(e.hdc);
    Dcs().clear();
    g_kept = {};
    g_noPaintAt = 0;
}

}  // namespace w16::user

using namespace w16;
using namespace w16::user;

void WINAPI InvalidateRect(HWND hwnd, const RECT FAR* lprc, BOOL fErase) {
    if (!Desktop()) return;
    if (hwnd == 0 || hwnd == Desktop()->hwnd) {
        // The whole screen: every window and the desktop.
        DiscardSavedBits(ScreenRect(), nullptr, nullptr);
        for (Window* w : PaintersOrder())
            if (IsVisibleTree(w)) {
                DrawNonClient(w, VisibleRegion(w, false));
                InvalidateAll(w, fErase != 0);
            }
        RepaintDesktop(DesktopVisibleRegion());
        return;
    }
    Window* w = Find(hwnd);
    if (!w) return;
    Rect c = ClientRectScreen(w);
    Rect r = lprc ? Rect::From(*lprc).Offset(c.left, c.top) : c;
    // Where windows above keep bits of this one, its painting goes into
    // them (see HiddenParts), so they stay.
    Invalidate(w, Region(r), fErase != 0, true);
}

void WINAPI ValidateRect(HWND hwnd, const RECT FAR* lprc) {
    Window* w = Find(hwnd);
    if (!w) return;
    if (lprc)
        w->update.Subtract(Rect::From(*lprc));
    else
        w->update.Clear();
    if (w->update.Empty()) w->eraseNeeded = false;
}

void WINAPI UpdateWindow(HWND hwnd) {
    Window* w = Find(hwnd);
    if (!w || w->update.Empty() || !IsVisibleTree(w)) return;
    SendPaint(hwnd);
}

HDC WINAPI BeginPaint(HWND hwnd, PAINTSTRUCT FAR* lpps) {
    Window* w = Find(hwnd);
    if (!w || !lpps) return 0;
    Rect c = ClientRectScreen(w);
    Region area = w->update;
    area.Offset(c.left, c.top);
    HDC hdc = WindowDC(w, &area, DcKind::Paint);
    if (!hdc) return 0;
    Rect bounds = w->update.Bounds().Intersect({0, 0, c.Width(), c.Height()});
    bool erase = w->eraseNeeded;
    w->update.Clear();
    w->eraseNeeded = false;
    w->paintCount++;
    *lpps = PAINTSTRUCT{};
    lpps->hdc = hdc;
    lpps->rcPaint = bounds.ToRECT();
    if (erase) {
        // fErase tells the procedure that the background is still to be erased.
        LRESULT r = Send(hwnd, WM_ERASEBKGND, hdc, 0);
        lpps->fErase = r ? FALSE : TRUE;
    }
    return hdc;
}

void WINAPI EndPaint(HWND /*hwnd*/, const PAINTSTRUCT FAR* lpps) {
    if (!lpps) return;
    auto& list = Dcs();
    auto it = std::find_if(list.begin(), list.end(),
                           [&](const DcEntry& e) { return e.hdc == lpps->hdc && e.kind == DcKind::Paint; });
    if (it == list.end()) return;
    // The caret is part of what its window shows: drawn again over what was
    // just painted.
    caret::PaintInto(it->hwnd, it->hdc);
    gdi::DeleteDisplayDC(it->hdc);
    HWND painted = it->hwnd;
    Region area = it->paint;
    list.erase(it);
    RepaintChildrenUnder(painted, area);
    NotifyScreenChanged();
}

HDC WINAPI GetDC(HWND hwnd) {
    if (!Desktop()) return 0;
    if (ShouldFail("GetDC")) return 0;
    HDC hdc = 0;
    // The window whose DC went last, with nothing moved since: that DC
    // again (never the screen's: only window DCs are kept).
    if (g_kept.hwnd && hwnd == g_kept.hwnd && g_kept.shown == ShownAreasSerial() &&
        (hdc = gdi::RemakeDisplayDC(g_kept.hdc, g_kept.origin))) {
        Dcs().push_back({hdc, hwnd, DcKind::Window, {}, g_kept.shown, g_kept.origin, false});
        g_kept = {};
        return hdc;
    }
    if (hwnd == 0 || hwnd == Desktop()->hwnd) {
        // The screen DC draws over every window.
        DiscardSavedBits(ScreenRect(), nullptr, nullptr);
        const Rect screen = ScreenRect();
        hdc = gdi::CreateDisplayDC({0, 0}, &screen, screen.Empty() ? 0 : 1);
        if (hdc) Dcs().push_back({hdc, 0, DcKind::Screen, {}});
        return hdc;
    }
    Window* w = Find(hwnd);
    if (!w) return 0;
    return WindowDC(w, nullptr, DcKind::Window);
}

INT16 WINAPI ReleaseDC(HWND /*hwnd*/, HDC hdc) {
    auto& list = Dcs();
    auto it = std::find_if(list.begin(), list.end(),
                           [&](const DcEntry& e) { return e.hdc == hdc && e.kind != DcKind::Paint; });
    if (it == list.end()) return 0;
    if (it->kind == DcKind::Window && !it->hidden) {
        g_kept = {hdc, it->hwnd, it->origin, it->shown};
        gdi::DeleteDisplayDCKeepingClip(hdc);
    } else {
        gdi::DeleteDisplayDC(hdc);
    }
    list.erase(it);
    NotifyScreenChanged();
    return 1;
}
