// layout.cpp - windows coming onto the screen, leaving it and changing
// place in the z-order, with what that means for the pixels around them.
#include "user/classes.h"
#include "user/paint.h"
#include "user/queue.h"
#include "user/window.h"

#include <algorithm>

namespace w16::user {

namespace {

// Shows, hides and raises windows and repairs the pixels each change touches. ShowInternal flips
// WS_VISIBLE, then paints the shown tree or, on hiding, puts back the saved bits; without those,
// ExposeBelow redraws what lay underneath. BringToTop reorders the desktop's children and repaints
// just the parts each raised window gained. Sending and activating can run window procedures, so
// ShowInternal looks its handle up again before using the window afterwards.
bool OwnedChain(const Window* x, const Window* w) {
    HWND o = x->owner;
    // The bound ends the walk even if the owner links form a ring.
    for (int guard = 0; o && guard < 64; ++guard) {
        if (o == w->hwnd) return true;
        Window* ow = Find(o);
        if (!ow) break;
        o = ow->owner;
    }
    return false;
}

void DrawFrames(Window* w) {
    if (!IsVisibleTree(w)) return;
    DrawNonClient(w, VisibleRegion(w, false));
    for (Window* c : w->children) DrawFrames(c);
}

}  // namespace

bool ShowInternal(HWND hwnd, bool show, bool activate, bool notify) {
    Window* w = Find(hwnd);
    // The result is the earlier visibility, not success, so false also stands for an unknown
    // window.
    if (!w) return false;
    bool was = (w->style & WS_VISIBLE) != 0;
    if (show == was) {
        if (show && activate && IsTopLevel(w) && ActiveWindow() != hwnd) ActivateWindow(hwnd, WA_ACTIVE, false);
        return was;
    }
    if (notify) {
        Send(hwnd, WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
        // The window procedure may have destroyed the window or changed its visibility during
        // WM_SHOWWINDOW; either way nothing is left to do.
        if (!(w = Find(hwnd))) return was;
        if (((w->style & WS_VISIBLE) != 0) == show) return was;
    }
    if (show) {
        w->style |= WS_VISIBLE;
        if (IsVisibleTree(w)) {
            Rect area = WindowRectScreen(w);
            DiscardSavedBits(area, w, w);
            // The pixels underneath must be saved before DrawFrames paints over them.
            if (IsTopLevel(w) && w->cls && (w->cls->style & CS_SAVEBITS)) SaveBitsUnder(w);
            DrawFrames(w);
            InvalidateAll(w, true);
            UpdateDCClips();
            NotifyScreenChanged();
        }
        TopLevelChanged(w);
        if (activate && IsTopLevel(w)) ActivateWindow(hwnd, WA_ACTIVE, false);
        EraseNow(hwnd);
        if ((w = Find(hwnd))) LayoutChangedAt(WindowRectScreen(w));
        return was;
    }

    // Taken before WS_VISIBLE is cleared; afterwards the window no longer counts as visible and
    // the area to repair would be missed.
    bool onScreen = IsVisibleTree(w);
    Rect area = WindowRectScreen(w);
    w->style &= ~WS_VISIBLE;
    TopLevelChanged(w);
    if (onScreen) {
        if (!RestoreBitsUnder(w)) ExposeBelow(area, w);
        UpdateDCClips();
        NotifyScreenChanged();
    }
    w->savedBits.reset();
    ActivationMovesOn(hwnd);
    if (onScreen) LayoutChangedAt(area);
    return was;
}

void ExposeBelow(const Rect& screenArea, const Window* gone) {
    Rect a = screenArea.Intersect(ScreenRect());
    if (a.Empty()) return;
    DiscardSavedBits(a, nullptr, gone);
    std::vector<Window*> order = PaintersOrder();
    // Windows from `gone` onward in the painting order are left out. If it is not in the list, the
    // loop visits them all.
    auto end = std::find(order.begin(), order.end(), gone);
    for (auto it = order.begin(); it != end; ++it) {
        Window* x = *it;
        if (!IsVisibleTree(x)) continue;
        Region vis = VisibleRegion(x, false);
        vis.Intersect(a);
        if (vis.Empty()) continue;
        DrawNonClient(x, vis);
        Region client = VisibleRegion(x, true);
        client.Intersect(a);
        if (!client.Empty()) Invalidate(x, client, true, false);
    }
    Region desk = DesktopVisibleRegion();
    desk.Intersect(a);
    RepaintDesktop(desk);
}

void BringToTop(Window* w) {
    if (!IsTopLevel(w)) return;
    auto& list = Desktop()->children;
    std::vector<Window*> group;
    for (Window* x : list)
        if (x == w || OwnedChain(x, w)) group.push_back(x);
    // Owned windows stay above their owner.
    std::stable_partition(group.begin(), group.end(), [&](Window* x) { return x != w; });

    // Measured in the old order and matched to group by index, so group must not be rearranged
    // from here on.
    std::vector<Region> before;
    for (Window* x : group) before.push_back(VisibleRegion(x, false));

    std::vector<Window*> rest;
    for (Window* x : list)
        if (std::find(group.begin(), group.end(), x) == group.end()) rest.push_back(x);
    // Four passes: raised topmost, other topmost, raised ordinary, other ordinary. With T topmost,
    // raising B in T, A, B gives T, B, A.
    std::vector<Window*> next;
    for (Window* x : group)
        if (InTopmostBand(x)) next.push_back(x);
    for (Window* x : rest)
        if (InTopmostBand(x)) next.push_back(x);
    for (Window* x : group)
        if (!InTopmostBand(x)) next.push_back(x);
    for (Window* x : rest)
        if (!InTopmostBand(x)) next.push_back(x);
    if (next == list) return;
    list = next;
    TopLevelChanged(w);

    bool changed = false;
    for (std::size_t i = 0; i < group.size(); ++i) {
        Window* x = group[i];
        Region gained = VisibleRegion(x, false);
        // New visible region less the old one: the part that other windows covered until now.
        gained.Subtract(before[i]);
        if (gained.Empty()) continue;
        changed = true;
        // What it used to cover was painted since its bits were saved.
        x->savedBits.reset();
        DrawNonClient(x, gained);
        Invalidate(x, gained, true, true);
    }
    if (changed) {
        UpdateDCClips();
        NotifyScreenChanged();
    }
}

}  // namespace w16::user
