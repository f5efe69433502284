// x11_view.cpp - a window session's own X windows.
#if __has_include(<X11/Xlib.h>)
#include "display/x11_view.h"

#include <X11/Xatom.h>

#include <algorithm>
#include <chrono>
#include <poll.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace w16::display {

namespace {

void SetAtoms(X11Session& s, Window w, const char* property, std::initializer_list<const char*> values) {
    std::vector<Atom> atoms;
    for (const char* v : values)
        atoms.push_back(s.x.internAtom(s.d, v, False));
    s.x.changeProperty(s.d, w, s.x.internAtom(s.d, property, False), XA_ATOM, 32, PropModeReplace,
                       reinterpret_cast<const unsigned char*>(atoms.data()), static_cast<int>(atoms.size()));
}

void SetCardinals(X11Session& s, Window w, Atom property, Atom type, const std::vector<long>& values) {
    s.x.changeProperty(s.d, w, property, type, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(values.data()),
                       static_cast<int>(values.size()));
}

void SetText(X11Session& s, Window w, Atom property, Atom type, const std::string& text) {
    s.x.changeProperty(s.d, w, property, type, 8, PropModeReplace, reinterpret_cast<const unsigned char*>(text.data()),
                       static_cast<int>(text.size()));
}

// WM_NORMAL_HINTS: the place and size asked for, and no other size.
void SetSizeHints(X11Session& s, Window w, int x, int y, int width, int height) {
    std::vector<long> size(18, 0);
    size[0] = USPosition | USSize | PMinSize | PMaxSize;
    size[1] = x, size[2] = y, size[3] = width, size[4] = height;
    size[5] = size[7] = width;
    size[6] = size[8] = height;
    SetCardinals(s, w, XA_WM_NORMAL_HINTS, XA_WM_SIZE_HINTS, size);
}

// What a window manager reads when it maps the window: its name and class,
// the process, no frame of its own (the platform draws the frame and the
// caption), the close request and the ping it answers, where it goes and
// its one size; a full-screen one is full-screen from the start.
void DescribeWindow(X11Session& s, Window w, const std::string& title, const ViewPlace& place, int x0, int y0,
                    int width, int height) {
    const XLib& x = s.x;
    SetText(s, w, XA_WM_NAME, XA_STRING, title);
    SetText(s, w, x.internAtom(s.d, "_NET_WM_NAME", False), x.internAtom(s.d, "UTF8_STRING", False), title);
    SetText(s, w, XA_WM_CLASS, XA_STRING, std::string("zorbel\0Zorbel\0", 14));
    char host[256] = {};
    if (gethostname(host, sizeof host - 1) == 0)
        SetText(s, w, XA_WM_CLIENT_MACHINE, XA_STRING, host);
    SetCardinals(s, w, x.internAtom(s.d, "_NET_WM_PID", False), XA_CARDINAL, {static_cast<long>(getpid())});
    Atom protocols[] = {s.wmDeleteWindow, s.netWmPing};
    x.changeProperty(s.d, w, s.wmProtocols, XA_ATOM, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(protocols), 2);
    // WM_HINTS: it takes the keyboard focus, and starts as a normal window.
    SetCardinals(s, w, XA_WM_HINTS, XA_WM_HINTS, {InputHint | StateHint, True, NormalState, 0, 0, 0, 0, 0, 0});
    SetSizeHints(s, w, x0, y0, width, height);
    // _MOTIF_WM_HINTS: the decorations field alone, set to none.
    Atom motif = x.internAtom(s.d, "_MOTIF_WM_HINTS", False);
    SetCardinals(s, w, motif, motif, {2, 0, 0, 0, 0});
    SetAtoms(s, w, "_NET_WM_WINDOW_TYPE",
             {place.kind == ViewKind::Popup ? "_NET_WM_WINDOW_TYPE_POPUP_MENU" : "_NET_WM_WINDOW_TYPE_NORMAL"});
    if (place.kind == ViewKind::FullScreen)
        SetAtoms(s, w, "_NET_WM_STATE", {"_NET_WM_STATE_FULLSCREEN"});
    SetCardinals(s, w, x.internAtom(s.d, "_NET_WM_BYPASS_COMPOSITOR", False), XA_CARDINAL, {1});
}

// Waits (a second or two at most) for the server to say the window is
// mapped: a grab of a window not yet on the screen is refused. Other events
// stay queued for the host.
bool WaitMapped(X11Session& s, Window w) {
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    XEvent ev;
    while (!s.x.checkTypedWindowEvent(s.d, w, MapNotify, &ev)) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return false;
        s.x.flush(s.d);
        pollfd p{s.x.connectionNumber(s.d), POLLIN, 0};
        if (poll(&p, 1, static_cast<int>(left.count())) < 0 || (p.revents & (POLLERR | POLLHUP)))
            return false;
        s.x.eventsQueued(s.d, QueuedAfterReading);
    }
    return true;
}

const char* GrabRefusal(int status) {
    switch (status) {
    case AlreadyGrabbed: return "another program holds it";
    case GrabFrozen: return "another program has frozen it";
    case GrabNotViewable: return "the window is not on the screen";
    default: return "the X server refused";
    }
}

}  // namespace

std::unique_ptr<X11View> X11View::Open(X11Session& s, const std::string& title, const ViewPlace& place,
                                       std::string& error) {
    const XLib& x = s.x;
    // A full-screen window covers its display; a desktop one is the area's
    // size, where the area's corner goes.
    bool full = place.kind == ViewKind::FullScreen;
    int x0 = full ? place.display.x : place.x, y0 = full ? place.display.y : place.y;
    int width = std::max(1, full ? place.display.width : place.area.right - place.area.left);
    int height = std::max(1, full ? place.display.height : place.area.bottom - place.area.top);
    XSetWindowAttributes a{};
    a.background_pixmap = None;  // what was there stays until the first picture
    a.border_pixel = 0;
    a.override_redirect = place.kind == ViewKind::Popup;  // a menu is no window manager's
    a.event_mask = KeyPressMask | KeyReleaseMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask |
                   FocusChangeMask | ExposureMask | StructureNotifyMask;
    int screen = DefaultScreen(s.d);
    Window w = x.createWindow(s.d, s.root, x0, y0, static_cast<unsigned>(width), static_cast<unsigned>(height), 0,
                              DefaultDepth(s.d, screen), InputOutput, DefaultVisual(s.d, screen),
                              CWBackPixmap | CWBorderPixel | CWOverrideRedirect | CWEventMask, &a);
    if (!w) {
        error = "the X server refused a window";
        return nullptr;
    }
    std::unique_ptr<X11View> view(new X11View(s, w, x0, y0, width, height));
    DescribeWindow(s, w, title, place, x0, y0, width, height);
    // Keys held down repeat as presses alone, without a release between.
    x.kbSetDetectableAutoRepeat(s.d, True, nullptr);
    x.mapRaised(s.d, w);
    // A grab or the focus is refused for a window that is not on the
    // screen yet.
    if (!WaitMapped(s, w)) {
        error = "the X server did not show the window";
        return nullptr;
    }
    // The desktop's windows are stacked and given the focus by the host,
    // as the task's windows are.
    if (full) {
        view->Activate();
        view->Focus();
    }
    return view;
}

X11View::~X11View() {
    s_.x.destroyWindow(s_.d, w_);
    s_.x.flush(s_.d);
}

void X11View::SetIcon(const gdi::IconImage& icon) {
    if (icon.width <= 0 || icon.height <= 0)
        return;
    // _NET_WM_ICON: width, height, then the ARGB pixels, each in a long.
    std::vector<long> data{icon.width, icon.height};
    data.insert(data.end(), icon.argb.begin(), icon.argb.end());
    SetCardinals(s_, w_, s_.x.internAtom(s_.d, "_NET_WM_ICON", False), XA_CARDINAL, data);
}

void X11View::Raise() {
    s_.x.raiseWindow(s_.d, w_);
    s_.x.flush(s_.d);
}

void X11View::Activate() {
    s_.x.raiseWindow(s_.d, w_);
    XEvent ev{};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = w_;
    ev.xclient.message_type = s_.x.internAtom(s_.d, "_NET_ACTIVE_WINDOW", False);
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = 1;  // from an application
    ev.xclient.data.l[1] = CurrentTime;
    s_.x.sendEvent(s_.d, s_.root, False, SubstructureRedirectMask | SubstructureNotifyMask, &ev);
    s_.x.flush(s_.d);
}

void X11View::MoveTo(int x, int y, int width, int height) {
    width = std::max(1, width), height = std::max(1, height);
    // The window manager holds a window to the one size its hints allow.
    if (width != width_ || height != height_)
        SetSizeHints(s_, w_, x, y, width, height);
    x_ = x, y_ = y, width_ = width, height_ = height;
    movedAt_ = NextRequest(s_.d);
    s_.x.moveResizeWindow(s_.d, w_, x, y, static_cast<unsigned>(width), static_cast<unsigned>(height));
}

bool X11View::MovedByDesktop(const XConfigureEvent& ev, int& x, int& y) {
    if (!ev.send_event || ev.serial < movedAt_ || (ev.x == x_ && ev.y == y_))
        return false;
    x = x_ = ev.x;
    y = y_ = ev.y;
    return true;
}

void X11View::SetOwner(Window owner) {
    s_.x.changeProperty(s_.d, w_, XA_WM_TRANSIENT_FOR, XA_WINDOW, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&owner), 1);
}

void X11View::Focus() {
    s_.x.setInputFocus(s_.d, w_, RevertToParent, CurrentTime);
    s_.x.flush(s_.d);
}

void X11View::WarpPointer(int x, int y) {
    s_.x.warpPointer(s_.d, None, w_, 0, 0, 0, 0, x, y);
    s_.x.flush(s_.d);
}

void X11View::ShowCursor(Cursor cursor) {
    if (cursor == shown_)
        return;
    shown_ = cursor;
    s_.x.defineCursor(s_.d, w_, cursor);
}

bool GrabOnServer(const XLib& x, Display* d, Window w, int tries, std::string& error) {
    // A grab held elsewhere for a moment (the desktop's own while the key
    // that started the saver is down) is waited out, `tries` times 20 ms.
    const unsigned pointerEvents = ButtonPressMask | ButtonReleaseMask | PointerMotionMask;
    int pointer = GrabSuccess, keyboard = GrabSuccess;
    for (int i = 0; i < tries; ++i) {
        if (i > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        // Not confined to the window: with a view on each display the pointer
        // must still cross to the others, whose events then go to them.
        pointer = x.grabPointer(d, w, True, pointerEvents, GrabModeAsync, GrabModeAsync, None, None, CurrentTime);
        if (pointer != GrabSuccess)
            continue;
        keyboard = x.grabKeyboard(d, w, True, GrabModeAsync, GrabModeAsync, CurrentTime);
        if (keyboard == GrabSuccess)
            break;
        x.ungrabPointer(d, CurrentTime);
        x.flush(d);
    }
    if (pointer != GrabSuccess) {
        error = std::string("the pointer cannot be held: ") + GrabRefusal(pointer);
        return false;
    }
    if (keyboard != GrabSuccess) {
        error = std::string("the keyboard cannot be held: ") + GrabRefusal(keyboard);
        return false;
    }
    return true;
}

}  // namespace w16::display
#endif
