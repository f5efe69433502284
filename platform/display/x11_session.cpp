// x11_session.cpp - the window session's own X connection.
#if __has_include(<X11/Xlib.h>)
#include "display/x11_session.h"

#include "display/displays.h"

#include <X11/cursorfont.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <strings.h>

namespace w16::display {

namespace {

// Keeps at most one X connection for the window session and answers questions about its screen,
// pointer and cursors. OpenX11Session loads Xlib, connects, sets the error handler and only then
// fills g_session. CurrentX11Session lends out a plain pointer, which dangles once CloseX11Session
// has run. The session makes its cursors on first use and keeps them until it is destroyed.
std::unique_ptr<X11Session> g_session;

// A request on a window that went away (the user's other programs may take
// theirs) must not end the process, as Xlib's own handler would.
int IgnoreXError(Display*, XErrorEvent*) { return 0; }

}  // namespace

X11Session::X11Session(const XLib& calls, Display* display)
    : x(calls), d(display), root(calls.defaultRootWindow(display)),
      wmProtocols(calls.internAtom(display, "WM_PROTOCOLS", False)),
      wmDeleteWindow(calls.internAtom(display, "WM_DELETE_WINDOW", False)),
      netWmPing(calls.internAtom(display, "_NET_WM_PING", False)) {}

X11Session::~X11Session() {
    // Cursors are freed through the connection, so this has to come before closeDisplay.
    for (Cursor c : shapes_)
        if (c)
            x.freeCursor(d, c);
    if (blank_)
        x.freeCursor(d, blank_);
    x.closeDisplay(d);
}

std::vector<DisplayArea> X11Session::Displays() const {
    std::vector<DisplayArea> list = XineramaDisplays(d);
    if (list.empty()) {
        int screen = DefaultScreen(d);
        list.push_back(DisplayArea{0, 0, 0, DisplayWidth(d, screen), DisplayHeight(d, screen)});
    }
    return list;
}

bool X11Session::Pointer(int& px, int& py) const {
    Window r = 0, child = 0;
    int wx = 0, wy = 0;
    unsigned mask = 0;
    return x.queryPointer(d, root, &r, &child, &px, &py, &wx, &wy, &mask);
}

void X11Session::MovePointer(int px, int py) const {
    // With None as the source window the move is unconditional, and with root as the destination
    // px and py are absolute. No reply is awaited, so without the flush the request could sit in
    // Xlib's buffer.
    x.warpPointer(d, None, root, 0, 0, 0, 0, px, py);
    x.flush(d);
}

bool X11Session::TakesScreenPixels() const {
    XWindowAttributes a{};
    return x.getWindowAttributes(d, root, &a) && display::TakesScreenPixels(a);
}

Cursor X11Session::CursorFor(bool visible, WORD shape) {
    if (!visible) {
        if (!blank_) {
            // The one bit is 0 and serves as both shape and mask; a 0 in the mask leaves the pixel
            // undrawn, so nothing shows. The pixmap can go once the cursor exists.
            static const char empty[1] = {0};
            Pixmap none = x.createBitmapFromData(d, root, empty, 1, 1);
            XColor black{};
            blank_ = x.createPixmapCursor(d, none, none, &black, &black, 0, 0);
            x.freePixmap(d, none);
        }
        return blank_;
    }
    // The I-beam over edit fields, the hourglass, the cross hair, the arrow
    // for everything else: the X cursor font's shapes.
    int i = 0;
    // i picks the cache slot and glyph the font shape: 32514 gives slot 2 and the watch, while 0
    // or an unlisted shape stays at slot 0, the arrow. A new shape needs its own slot within
    // shapes_.
    unsigned glyph = XC_left_ptr;
    switch (shape) {
    case 32513: i = 1, glyph = XC_xterm; break;      // IDC_IBEAM
    case 32514: i = 2, glyph = XC_watch; break;      // IDC_WAIT
    case 32515: i = 3, glyph = XC_crosshair; break;  // IDC_CROSS
    default: break;
    }
    if (!shapes_[i])
        shapes_[i] = x.createFontCursor(d, glyph);
    return shapes_[i];
}

bool WantX11Session() {
    const char* name = std::getenv("DISPLAY");
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    // An empty SDL_VIDEODRIVER counts as unset; "X11" matches in either case, "wayland" gives
    // false.
    return name && *name && (!driver || !*driver || strcasecmp(driver, "x11") == 0);
}

bool OpenX11Session(std::string& error) {
    // A repeated open keeps the existing connection and leaves `error` untouched.
    if (g_session)
        return true;
    const char* name = std::getenv("DISPLAY");
    const XLib* x = LoadXLib();
    if (!x) {
        error = "libX11 cannot be loaded";
        return false;
    }
    Display* d = name && *name ? x->openDisplay(name) : nullptr;
    if (!d) {
        error = std::string("cannot open the X display ") + (name ? name : "");
        return false;
    }
    // Xlib has one error handler for the whole process, so this also covers its other connections
    // and outlasts CloseX11Session.
    x->setErrorHandler(IgnoreXError);
    g_session = std::make_unique<X11Session>(*x, d);
    return true;
}

void CloseX11Session() { g_session.reset(); }

X11Session* CurrentX11Session() { return g_session.get(); }

}  // namespace w16::display

#else

#include "display/x11_session.h"

namespace w16::display {
bool WantX11Session() { return false; }
bool OpenX11Session(std::string& error) {
    error = "this build has no X11 support";
    return false;
}
void CloseX11Session() {}
X11Session* CurrentX11Session() { return nullptr; }
}  // namespace w16::display

#endif
