// caption.h - where a window's caption bar and system-menu box lie, and what
// part of a window a point is on. The frame painter draws to these
// rectangles and the mouse code hit-tests against them, so a click lands
// where the user sees the box. All rectangles are in screen coordinates.
#pragma once

#include "user/window.h"

namespace w16::user {

// The caption bar inside the frame, without the line under it; empty when
// the window has no caption (WS_CAPTION).
Rect CaptionBarRect(const Window* w);
// The system-menu box at the caption's left: a square as high as the bar;
// empty when the window has no caption or no WS_SYSMENU.
Rect SysMenuBoxRect(const Window* w);
// What the point (screen coordinates) is on: HTCLIENT, HTSYSMENU,
// HTCAPTION, HTBORDER for the rest of the frame, HTNOWHERE outside.
INT16 HitTestWindow(const Window* w, int x, int y);

}  // namespace w16::user
