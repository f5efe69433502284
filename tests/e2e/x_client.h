// x_client.h - what a window manager and other programs do to the
// program's windows, as a client of the private X server: the close
// request, the input focus, the top-level windows and their stacking, and
// a grab of the keyboard or pointer from another client.
#pragma once

#include "e2e/private_x.h"

#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

namespace launcher_test {

// A new plain window of the root, mapped; returns once the server says so.
inline Window MapPlainWindow(Display* dpy, int width, int height, unsigned long background) {
    Window w = XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), 0, 0, static_cast<unsigned>(width),
                                   static_cast<unsigned>(height), 0, 0, background);
    XSelectInput(dpy, w, StructureNotifyMask);
    XMapWindow(dpy, w);
    XEvent ev;
    do
        XWindowEvent(dpy, w, StructureNotifyMask, &ev);
    while (ev.type != MapNotify);
    return w;
}

// A connection of the test's own to the private server, closed with it.
class XConnection {
public:
    explicit XConnection(const std::string& display) : dpy_(XOpenDisplay(display.c_str())) {
        // A window gone in the middle of a query is an answer, not a reason
        // to end the test program (Xlib's default handler exits).
        XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    }
    ~XConnection() {
        if (dpy_)
            XCloseDisplay(dpy_);
    }
    XConnection(const XConnection&) = delete;
    XConnection& operator=(const XConnection&) = delete;
    bool Connected() const { return dpy_ != nullptr; }

protected:
    Display* dpy_;
};

// What a window manager does to the saver's window, as a client of the
// private server: its close request, and moving the input focus to a window
// of another program and back.
class XClient : public XConnection {
public:
    using XConnection::XConnection;
    ~XClient() {
        if (dpy_ && own_)
            XDestroyWindow(dpy_, own_);
    }

    // The mapped top-level window that is not ours; 0 when there is none.
    Window SaverWindow() {
        Window root = 0, parent = 0, *children = nullptr, found = 0;
        unsigned int n = 0;
        if (!XQueryTree(dpy_, DefaultRootWindow(dpy_), &root, &parent, &children, &n))
            return 0;
        for (unsigned int i = 0; i < n && !found; ++i)
            if (children[i] != own_ && Viewable(children[i]))
                found = children[i];
        if (children)
            XFree(children);
        return found;
    }

    // A mapped top-level window as the server has it, bottom to top.
    struct TopLevel {
        Window id = 0;
        std::string name;
        int x = 0, y = 0, width = 0, height = 0;
        Window transientFor = 0;
        bool overrideRedirect = false;
    };
    std::vector<TopLevel> TopLevels() {
        std::vector<TopLevel> out;
        Window root = 0, parent = 0, *children = nullptr;
        unsigned int n = 0;
        if (!XQueryTree(dpy_, DefaultRootWindow(dpy_), &root, &parent, &children, &n))
            return out;
        for (unsigned int i = 0; i < n; ++i) {
            XWindowAttributes a;
            if (children[i] == own_ || !XGetWindowAttributes(dpy_, children[i], &a) || a.map_state != IsViewable)
                continue;
            TopLevel t;
            t.id = children[i];
            t.x = a.x;
            t.y = a.y;
            t.width = a.width;
            t.height = a.height;
            t.overrideRedirect = a.override_redirect;
            char* name = nullptr;
            if (XFetchName(dpy_, t.id, &name) && name) {
                t.name = name;
                XFree(name);
            }
            XGetTransientForHint(dpy_, t.id, &t.transientFor);
            out.push_back(t);
        }
        if (children)
            XFree(children);
        return out;
    }

    // The mapped top-level window of that name (the last, topmost, one);
    // an empty record when there is none.
    TopLevel Named(const std::string& name) {
        TopLevel found;
        for (const TopLevel& t : TopLevels())
            if (t.name == name)
                found = t;
        return found;
    }

    // The root window painted in one colour (0x00RRGGBB on a TrueColor screen).
    void PaintRoot(unsigned long pixel) {
        Window root = DefaultRootWindow(dpy_);
        XSetWindowBackground(dpy_, root, pixel);
        XClearWindow(dpy_, root);
        XSync(dpy_, False);
    }

    Window Focused() {
        Window w = 0;
        int revert = 0;
        XGetInputFocus(dpy_, &w, &revert);
        return w;
    }

    // What XGrabKeyboard and XGrabPointer answer this client (GrabSuccess,
    // AlreadyGrabbed, ...); a grab that is had is let go at once unless `keep`.
    int TryGrabKeyboard(bool keep = false) {
        int r = XGrabKeyboard(dpy_, DefaultRootWindow(dpy_), False, GrabModeAsync, GrabModeAsync, CurrentTime);
        if (r == GrabSuccess && !keep)
            XUngrabKeyboard(dpy_, CurrentTime);
        XSync(dpy_, False);
        return r;
    }
    int TryGrabPointer() {
        int r = XGrabPointer(dpy_, DefaultRootWindow(dpy_), False, ButtonPressMask, GrabModeAsync, GrabModeAsync,
                             None, None, CurrentTime);
        if (r == GrabSuccess)
            XUngrabPointer(dpy_, CurrentTime);
        XSync(dpy_, False);
        return r;
    }
    void UngrabKeyboard() {
        XUngrabKeyboard(dpy_, CurrentTime);
        XSync(dpy_, False);
    }

    bool Viewable(Window w) {
        XWindowAttributes a;
        return XGetWindowAttributes(dpy_, w, &a) && a.map_state == IsViewable;
    }

    // The close request: WM_PROTOCOLS with WM_DELETE_WINDOW, sent to the
    // window itself.
    void RequestClose(Window w) {
        XEvent ev{};
        ev.xclient.type = ClientMessage;
        ev.xclient.window = w;
        ev.xclient.message_type = XInternAtom(dpy_, "WM_PROTOCOLS", False);
        ev.xclient.format = 32;
        ev.xclient.data.l[0] = static_cast<long>(XInternAtom(dpy_, "WM_DELETE_WINDOW", False));
        ev.xclient.data.l[1] = CurrentTime;
        XSendEvent(dpy_, w, False, NoEventMask, &ev);
        XSync(dpy_, False);
    }

    // A window manager's move of a program's window (a drag with its own
    // key): the window goes there, and the program is told where with the
    // notice a manager sends, in the desktop's coordinates.
    void MoveAsManager(Window w, int x, int y) {
        XMoveWindow(dpy_, w, x, y);
        XWindowAttributes a{};
        XGetWindowAttributes(dpy_, w, &a);
        XEvent ev{};
        ev.xconfigure.type = ConfigureNotify;
        ev.xconfigure.event = ev.xconfigure.window = w;
        ev.xconfigure.x = x;
        ev.xconfigure.y = y;
        ev.xconfigure.width = a.width;
        ev.xconfigure.height = a.height;
        XSendEvent(dpy_, w, False, StructureNotifyMask, &ev);
        XSync(dpy_, False);
    }

    // A small window of our own, mapped, to take the focus to.
    Window OwnWindow() {
        if (own_)
            return own_;
        own_ = MapPlainWindow(dpy_, 32, 32, 0);
        return own_;
    }

    void Focus(Window w) {
        XSetInputFocus(dpy_, w, RevertToPointerRoot, CurrentTime);
        XSync(dpy_, False);
    }

private:
    Window own_ = 0;
};

// Each test's own private X server, the program's environment set for it,
// and a client of it that acts as the window manager.
class OnPrivateX : public ::testing::Test {
protected:
    void SetUp() override { StartX({"Xvfb"}); }

    // Fails the test unless every tool named is installed. `serverArgs`:
    // the server's own options, when not the default 640x480 screen.
    void StartX(std::initializer_list<const char*> tools, const std::vector<std::string>& serverArgs = {}) {
        for (const char* tool : tools)
            ASSERT_FALSE(FindProgram(tool).empty()) << tool << " is not installed (scripts/deps.sh installs it)";
        if (serverArgs.empty())
            x_.emplace(box);
        else
            x_.emplace(box, serverArgs);
        ASSERT_FALSE(x_->Display().empty()) << ReadFile(box.Path("xvfb.log"));
        UseDisplay(box, *x_);
        wm_.emplace(x_->Display());
        ASSERT_TRUE(wm_->Connected());
    }

    XClient& wm() { return *wm_; }

    Sandbox box;
    std::optional<PrivateX> x_;
    std::optional<XClient> wm_;
};

}  // namespace launcher_test
