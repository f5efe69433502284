// x11_window.h - what the window session asks of an X11 window that SDL
// does not offer: stacking without activation, and input grabs whose
// outcome is known. Internal to display.
#pragma once

#include <string>

struct SDL_Window;

namespace w16::display {

// On X11, has SDL make its windows with the screen's default visual (it
// would pick a DirectColor one where the server offers it, with a colormap
// of its own that the server may not have installed).
void UseDefaultVisual();
// The pointer's place on the desktop carried by a window-system message
// (an SDL_SysWMmsg) of pointer motion or a button; false for others.
bool PointerOnDesktop(const void* sysWmMsg, int& x, int& y);
// Whether a window-system message is a key pressed on the keyboard (not
// one that SDL makes up itself when a window gets the focus).
bool IsKeyPress(const void* sysWmMsg);
// Raises the window among its siblings without the _NET_ACTIVE_WINDOW
// request that SDL_RaiseWindow sends with it; false on other systems.
bool RaiseQuietly(SDL_Window* window);
// Holds the keyboard and the pointer for the window (the pointer not
// confined to it); false with the reason when another client already holds
// either (the window then holds neither). SDL's focus handling may let the
// pointer go: call again after focus changes. A refusal is asked again
// `tries` times, 20 ms apart.
bool GrabKeyboardAndPointer(SDL_Window* window, int tries, std::string& error);

}  // namespace w16::display
