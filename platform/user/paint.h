// paint.h - USER's painting: update regions and WM_PAINT, the DCs of
// windows, saved bits under windows, the frames and captions, and the
// desktop. Nothing here is visible to modules.
#pragma once

#include "win16.h"
#include "user/region.h"

#include <cstdint>
#include <vector>

namespace w16::user {

struct Window;

void Invalidate(Window* w, const Region& screenArea, bool erase, bool children);
void InvalidateAll(Window* w, bool erase);  // the whole window and its children
void EraseNow(HWND hwnd);
// Sends WM_PAINT; an update region the procedure left alone (it never
// called BeginPaint) is validated, so WM_PAINT does not come back forever.
void SendPaint(HWND hwnd);
Window* FindPaintWindow(HWND filter);
void UpdateDCClips();
void ForgetWindowDCs(HWND hwnd);
void ResetDCs();
// Saved bits of CS_SAVEBITS windows: taken at show, given back at hide.
void SaveBitsUnder(Window* w);
bool RestoreBitsUnder(Window* w);  // false when they were no longer valid
// Forgets the saved bits of windows whose saved area meets `screenArea`:
// only those above `onlyAbove` when it is given, never those of `except`.
void DiscardSavedBits(const Rect& screenArea, const Window* onlyAbove, const Window* except);
// Frame and caption; `active` -1 takes the caption state from the active window.
void DrawNonClient(Window* w, const Region& screenClip, int active = -1);
void RepaintDesktop(const Region& screenArea);
// null: the plain desktop colour. Made from the screen's own pixels, it is
// known to show whole until the screen next changes.
void SetDesktopPicture(const std::uint32_t* pixels, int width, int height);
void FillScreen(const Region& screenArea, std::uint32_t pixel);
void NotifyScreenChanged();

}  // namespace w16::user
