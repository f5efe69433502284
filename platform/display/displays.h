// displays.h - the machine's displays, and the virtual screen that spans
// them in a window session.
#pragma once

#include "display/presenter.h"

#include <vector>

namespace w16::display {

// Every display, in the desktop's coordinates, in the order the system
// gives them (the X server puts its primary first). On X11
// the X server's own list (Xinerama, which the server also fills from
// RandR's monitors; the whole X screen without it), since SDL's list has
// one entry per RandR output; elsewhere SDL's list. A display given twice (cloned outputs) is listed
// once. Empty when none can be found; the video system must be open.
std::vector<DisplayArea> ListDisplays();

// The fastest refresh rate among the displays, in Hz; 0 when none says.
int FastestRefreshRate();

// The smallest rectangle holding all of `displays` (none: an empty one).
DisplayArea BoundingBox(const std::vector<DisplayArea>& displays);

}  // namespace w16::display
