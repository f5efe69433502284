// x11_session.h - the X connection of a window session on X11 that runs
// without SDL. Its windows, the saver's full-screen ones and the dialogs'
// on the desktop, are the platform's own Xlib windows (x11_view.h); SDL,
// and the sixty libraries it brings, is loaded only where the screen's
// visual needs its conversion. Only for files that include the X11
// headers. Internal to display.
#pragma once

#include "display/presenter.h"

#include <string>
#include <vector>

#if __has_include(<X11/Xlib.h>)
// After the platform's headers: X11's macros (None, Status) would clash.
#include "display/xlib.h"
#define W16_HAVE_X11_SESSION 1
#endif

namespace w16::display {

struct X11Session;

// Whether a window session on this system starts on Xlib alone: there is
// an X display and SDL is not asked for another video driver.
bool WantX11Session();
// Connects to $DISPLAY; false with a one-line reason when it cannot.
bool OpenX11Session(std::string& error);
void CloseX11Session();
// The open session; null when there is none (the window session runs on SDL).
X11Session* CurrentX11Session();

#ifdef W16_HAVE_X11_SESSION

struct X11Session {
    X11Session(const XLib& calls, Display* display);
    ~X11Session();
    X11Session(const X11Session&) = delete;
    X11Session& operator=(const X11Session&) = delete;

    // The displays (Xinerama's screens, else the whole X screen), in the
    // server's order.
    std::vector<DisplayArea> Displays() const;
    // Where the pointer is on the root window; false when it is on another screen.
    bool Pointer(int& x, int& y) const;
    // Moves the pointer to a point of the root window.
    void MovePointer(int x, int y) const;
    // Whether the screen's default visual takes the screen's pixels as they are.
    bool TakesScreenPixels() const;
    // The pointer's shape: hidden, or the task's stock cursor (0 for the arrow).
    Cursor CursorFor(bool visible, WORD shape);

    const XLib& x;
    Display* d;
    Window root;
    Atom wmProtocols, wmDeleteWindow, netWmPing;

private:
    Cursor blank_ = 0;
    Cursor shapes_[4] = {};
};

// The X server's Xinerama screens, in its order (a screen given twice, by
// cloned outputs, once); empty when it has none.
std::vector<DisplayArea> XineramaDisplays(Display* d);
// The fastest refresh rate among the X screen's active modes (XRandR);
// 0 when the server does not say.
int X11RefreshRate(Display* d);

#endif

}  // namespace w16::display
