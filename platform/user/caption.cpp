// caption.cpp - the caption bar, the system-menu box and hit testing.
#include "user/caption.h"

namespace w16::user {

// Derives the frame's parts from one another: the bar from the window and client rectangles, the
// box from the bar, while the hit test tries them from the inside out.
Rect CaptionBarRect(const Window* w) {
    if (!w || (w->style & WS_CAPTION) != WS_CAPTION) return {};
    Rect win = WindowRectScreen(w);
    Rect client = ClientRectScreen(w);
    int f = Insets(w->style, w->exStyle).left;
    // A window top of 10, an inset of 1 and a client top of 30 give a bar from 11 to 29.
    Rect bar{win.left + f, win.top + f, win.right - f, client.top - 1};
    return bar.Empty() ? Rect{} : bar;
}

Rect SysMenuBoxRect(const Window* w) {
    if (!w || !(w->style & WS_SYSMENU)) return {};
    Rect bar = CaptionBarRect(w);
    if (bar.Empty()) return {};
    Rect box{bar.left, bar.top, bar.left + bar.Height(), bar.bottom};
    if (box.right > bar.right) box.right = bar.right;
    return box;
}

INT16 HitTestWindow(const Window* w, int x, int y) {
    if (!w || !WindowRectScreen(w).Contains(x, y)) return HTNOWHERE;
    if (ClientRectScreen(w).Contains(x, y)) return HTCLIENT;
    // The box lies inside the bar, so testing the bar first would hide it.
    if (SysMenuBoxRect(w).Contains(x, y)) return HTSYSMENU;
    if (CaptionBarRect(w).Contains(x, y)) return HTCAPTION;
    return HTBORDER;
}

}  // namespace w16::user
