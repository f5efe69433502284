// caret.h - the one caret of the system as the rest of USER sees it. The
// caret blinks on the platform clock; its pixels are part of its window's
// painting, so whatever repaints the window draws it again as it should be.
#pragma once

#include "win16.h"

#include <cstdint>

namespace w16::user::caret {

// Looks at the clock: when the caret's blink phase has changed, its
// rectangle is invalidated so that the next WM_PAINT shows the new phase.
// The queue calls this whenever it looks for work.
void UpdateBlink();
// The time of the next change of the blink phase, UINT64_MAX when no caret
// is showing. A host that sleeps until something is due also wakes then.
std::uint64_t NextBlink();
// At the end of a paint of `hwnd`: inverts the caret's pixels through the
// paint DC (which is clipped to what was just painted) while it is on.
void PaintInto(HWND hwnd, HDC hdc);
// The window is going: its caret goes with it.
void ForgetWindow(HWND hwnd);
void Reset();

}  // namespace w16::user::caret

