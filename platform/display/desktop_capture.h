// desktop_capture.h - what the machine's screen shows now, to be the
// desktop picture behind a task in a window session.
#pragma once

#include "display/presenter.h"

#include <cstdint>
#include <vector>

namespace w16::display {

// What `displays` show of the rectangle `box` of the desktop, as 0x00RRGGBB
// rows of box.width pixels; black where no display shows. False when the
// desktop cannot be read (no X11, or a display server that gives no pixels).
bool CaptureDesktop(const std::vector<DisplayArea>& displays, const DisplayArea& box,
                    gdi::PixelVector& px);

// The same for the rectangle (0, 0, width, height) of one X window, by its
// id: what the window shows before a task draws into it.
bool CaptureWindow(unsigned long window, int width, int height, gdi::PixelVector& px);

}  // namespace w16::display
