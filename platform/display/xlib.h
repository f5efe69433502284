// xlib.h - libX11, loaded at run time, so the platform needs it only where
// there is an X display: the calls the desktop capture, the window's
// framebuffer and the hack host make. Only for files that include the X11 headers.
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstddef>

struct SDL_Window;

namespace w16::gdi {
struct Surface;
}

namespace w16::display {

struct XLib {
    Display* (*openDisplay)(const char*) = nullptr;
    int (*closeDisplay)(Display*) = nullptr;
    Window (*defaultRootWindow)(Display*) = nullptr;
    XImage* (*getImage)(Display*, Drawable, int, int, unsigned, unsigned, unsigned long, int) = nullptr;
    XErrorHandler (*setErrorHandler)(XErrorHandler) = nullptr;
    Status (*getWindowAttributes)(Display*, Window, XWindowAttributes*) = nullptr;
    GC (*createGC)(Display*, Drawable, unsigned long, XGCValues*) = nullptr;
    int (*freeGC)(Display*, GC) = nullptr;
    int (*setForeground)(Display*, GC, unsigned long) = nullptr;
    int (*fillRectangle)(Display*, Drawable, GC, int, int, unsigned, unsigned) = nullptr;
    Status (*initImage)(XImage*) = nullptr;
    int (*putImage)(Display*, Drawable, GC, XImage*, int, int, int, int, unsigned, unsigned) = nullptr;
    int (*flush)(Display*) = nullptr;
    int (*sync)(Display*, Bool) = nullptr;
    int (*eventsQueued)(Display*, int) = nullptr;
    int (*connectionNumber)(Display*) = nullptr;
    Atom (*internAtom)(Display*, const char*, Bool) = nullptr;
    int (*changeProperty)(Display*, Window, Atom, Atom, int, int, const unsigned char*, int) = nullptr;
    int (*raiseWindow)(Display*, Window) = nullptr;
    int (*grabPointer)(Display*, Window, Bool, unsigned, int, int, Window, Cursor, Time) = nullptr;
    int (*ungrabPointer)(Display*, Time) = nullptr;
    int (*grabKeyboard)(Display*, Window, Bool, int, int, Time) = nullptr;
    int (*selectInput)(Display*, Window, long) = nullptr;
    int (*pending)(Display*) = nullptr;
    int (*nextEvent)(Display*, XEvent*) = nullptr;
    // The saver's own full-screen windows (x11_view.cpp).
    int (*free)(void*) = nullptr;
    Window (*createWindow)(Display*, Window, int, int, unsigned, unsigned, unsigned, int, unsigned, Visual*,
                           unsigned long, XSetWindowAttributes*) = nullptr;
    int (*destroyWindow)(Display*, Window) = nullptr;
    int (*mapRaised)(Display*, Window) = nullptr;
    Bool (*checkTypedWindowEvent)(Display*, Window, int, XEvent*) = nullptr;
    Status (*sendEvent)(Display*, Window, Bool, long, XEvent*) = nullptr;
    int (*setInputFocus)(Display*, Window, int, Time) = nullptr;
    int (*ungrabKeyboard)(Display*, Time) = nullptr;
    Bool (*queryPointer)(Display*, Window, Window*, Window*, int*, int*, int*, int*, unsigned*) = nullptr;
    int (*warpPointer)(Display*, Window, Window, int, int, unsigned, unsigned, int, int) = nullptr;
    Cursor (*createFontCursor)(Display*, unsigned) = nullptr;
    Pixmap (*createBitmapFromData)(Display*, Drawable, const char*, unsigned, unsigned) = nullptr;
    Cursor (*createPixmapCursor)(Display*, Pixmap, Pixmap, XColor*, XColor*, unsigned, unsigned) = nullptr;
    int (*freePixmap)(Display*, Pixmap) = nullptr;
    int (*defineCursor)(Display*, Window, Cursor) = nullptr;
    int (*freeCursor)(Display*, Cursor) = nullptr;
    KeySym (*lookupKeysym)(XKeyEvent*, int) = nullptr;
    Bool (*kbSetDetectableAutoRepeat)(Display*, Bool, Bool*) = nullptr;
    // The desktop's windows: moved and sized as the task's are.
    int (*moveResizeWindow)(Display*, Window, int, int, unsigned, unsigned) = nullptr;
    // The frame's requests (x11_connection.cpp, x11_shm.cpp): Xlib's own
    // write of its buffer, its queueing of an event read elsewhere, room
    // for a request in its buffer, and what a request built there needs.
    void (*send)(Display*, const char*, long) = nullptr;  // _XSend
    void (*enqueue)(Display*, void*) = nullptr;           // _XEnq: converts the event, then queues it
    void* (*getRequest)(Display*, unsigned char, std::size_t) = nullptr;  // _XGetRequest
    Bool (*queryExtension)(Display*, const char*, int*, int*, int*) = nullptr;
    void (*flushGC)(Display*, GC) = nullptr;
    GContext (*contextOf)(GC) = nullptr;
};

// The library's calls, loaded once for the process; null when libX11 is
// not there.
const XLib* LoadXLib();

// A symbol of a library opened with dlopen, as the function pointer `out`
// (for the X extension libraries too); false when it is not there.
void* LibrarySymbol(void* lib, const char* name);
template <class F>
bool FindSymbol(void* lib, const char* name, F& out) {
    out = reinterpret_cast<F>(LibrarySymbol(lib, name));
    return out != nullptr;
}

// The X11 display and window of an SDL window, and libX11; false for a
// window of another system.
bool X11WindowOf(SDL_Window* window, const XLib*& x, Display*& d, Window& w);

// Sends the requests Xlib holds for the server, without reading the
// connection (and without a system call when it holds none). What the
// connection had received by then (the write may read it on its way) is
// moved into Xlib's queue, so nothing is left unseen behind a socket that
// no longer shows it. True when Xlib's queue holds events.
bool SendRequests(const XLib& x, Display* d);

// Reads the connection once and moves what came into Xlib's queue.
void ReadConnection(const XLib& x, Display* d);

// Hands `take` every event Xlib holds, one by one: first what the
// connection has received (when `readConnection`), then only what Xlib has
// read already, so no read of the socket is made that would find nothing.
template <class F>
void TakeQueuedEvents(const XLib& x, Display* d, bool readConnection, F take) {
    if (readConnection)
        ReadConnection(x, d);
    // Xlib's count of what it holds, read as it stands (the connection is
    // the task's thread's alone): no call, no lock.
    while (QLength(d) > 0) {
        XEvent ev;
        x.nextEvent(d, &ev);
        take(ev);
    }
}

// The depth of a window that takes the screen's pixels as they are.
constexpr int kScreenPixelsDepth = 24;

// Whether the window takes the screen's pixels as they are: 24-bit
// TrueColor, 0x00RRGGBB in the machine's byte order.
bool TakesScreenPixels(const XWindowAttributes& a);

// The screen described as an X image, its rows where they lie, for
// PutImage from a window that TakesScreenPixels; Xlib only reads them.
XImage ScreenImage(const gdi::Surface& screen);

}  // namespace w16::display
