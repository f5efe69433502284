// x11_window.h - what the window session asks of an X11 window that SDL
// does not offer: stacking without activation, and input grabs whose
// outcome is known. Internal to display.
#pragma once

#include <string>

struct SDL_Window;

namespace w16::display {

// Raises the window among its siblings without the _NET_ACTIVE_WINDOW
// request that SDL_RaiseWindow sends with it; false on other systems.
bool RaiseQuietly(SDL_Window* window);
// Holds the keyboard and the pointer for the window. SDL is told too, so
// that its own focus handling keeps them; false with the reason when
// another client already holds either (the window then holds neither).
bool GrabKeyboardAndPointer(SDL_Window* window, std::string& error);

}  // namespace w16::display
