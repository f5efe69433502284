// window_host_x11.cpp - a window session on the platform's own X windows
// (the saver's full-screen ones, the dialogs' on the desktop): the wait on
// the X connection and the X events the task takes (keys, the pointer, the
// close request, the focus, exposure).
#ifdef W16_HAVE_SDL2
#include "display/window_host.h"

#include "display/schedule.h"
#include "display/virtual_key.h"
#include "display/x11_session.h"

#include "user/system.h"

#include <algorithm>
#include <cerrno>
#include <poll.h>

namespace w16::display {

#ifdef W16_HAVE_X11_SESSION

namespace {

// How long a wait with no due time looks at the end of the run asked for
// by a signal that came just before it started.
constexpr int kLookAgainMs = 250;

int ButtonIndex(unsigned button) {
    switch (button) {
    case Button1: return 0;
    case Button3: return 1;
    case Button2: return 2;
    default: return -1;
    }
}

}  // namespace

bool WindowHost::WaitOnX11(int timeoutMs) {
    X11Session& s = *CurrentX11Session();
    // Sends what the frame asked for; what came meanwhile is in Xlib's
    // queue, so nothing waits unseen behind the socket.
    if (SendRequests(s.x, s.d))
        return true;
    if (timeoutMs < 0 && EndOfRunRequested())
        return true;  // the caller's schedule acts on it
    pollfd p{s.x.connectionNumber(s.d), POLLIN, 0};
    int got = poll(&p, 1, timeoutMs < 0 ? kLookAgainMs : timeoutMs);
    if (got == 0)
        return false;
    // A signal (SIGTERM, Ctrl-C): the caller looks at its schedule again.
    if (got < 0 && errno == EINTR)
        return true;
    if (got < 0 || (p.revents & (POLLERR | POLLHUP | POLLNVAL)))
        stop_("the display went away: the connection to the X server broke");
    return true;
}

bool WindowHost::TakeX11Events() {
    X11Session& s = *CurrentX11Session();
    bool input = false;
    TakeQueuedEvents(s.x, s.d, true, [&](XEvent& ev) { input = HandleX11(&ev) || input; });
    return input;
}

bool WindowHost::HandleX11(const void* raw) {
    X11Session& s = *CurrentX11Session();
    XEvent ev = *static_cast<const XEvent*>(raw);
    View* v = views_.ById(static_cast<std::uint32_t>(ev.xany.window));
    switch (ev.type) {
    case KeyPress:
    case KeyRelease: {
        // The key's own symbol, whatever the modifiers; the keypad's digits
        // are its second one while Num Lock is off.
        UINT vk = VirtualKeyOfKeysym(s.x.lookupKeysym(&ev.xkey, 0));
        if (!vk)
            vk = VirtualKeyOfKeysym(s.x.lookupKeysym(&ev.xkey, 1));
        if (!vk)
            return false;
        sys::InjectKey(vk, ev.type == KeyPress);
        return true;
    }
    case MotionNotify: {
        // Where it is on the desktop, which holds while the window moves.
        haveRoot_ = true, rootX_ = ev.xmotion.x_root, rootY_ = ev.xmotion.y_root;
        POINT p = PointerAt(static_cast<std::uint32_t>(ev.xmotion.window), ev.xmotion.x, ev.xmotion.y);
        sys::InjectMouseMove(p.x, p.y);
        return true;
    }
    case ButtonPress:
    case ButtonRelease: {
        haveRoot_ = true, rootX_ = ev.xbutton.x_root, rootY_ = ev.xbutton.y_root;
        POINT p = PointerAt(static_cast<std::uint32_t>(ev.xbutton.window), ev.xbutton.x, ev.xbutton.y);
        // The wheel's notches come as presses of buttons 4 (away from the
        // user) and 5.
        if (ev.xbutton.button == Button4 || ev.xbutton.button == Button5) {
            if (ev.type == ButtonRelease)
                return false;
            sys::InjectWheel(ev.xbutton.button == Button4 ? 120 : -120, p.x, p.y);
            return true;
        }
        int b = ButtonIndex(ev.xbutton.button);
        if (b < 0)
            return false;
        sys::InjectButton(b, ev.type == ButtonPress, p.x, p.y);
        return true;
    }
    case ClientMessage: {
        if (ev.xclient.message_type != s.wmProtocols || ev.xclient.format != 32)
            return false;
        Atom what = static_cast<Atom>(ev.xclient.data.l[0]);
        if (what == s.netWmPing) {
            // The window manager asks whether the program still answers.
            ev.xclient.window = s.root;
            s.x.sendEvent(s.d, s.root, False, SubstructureNotifyMask | SubstructureRedirectMask, &ev);
            return false;
        }
        // The close request, for the saver's window the view stands for.
        if (what != s.wmDeleteWindow || !v)
            return false;
        sys::RequestClose(v->hwnd);
        return true;
    }
    case FocusIn:
    case FocusOut:
        // Focus that moves for another client's grab (a global shortcut),
        // or only within the window or by the pointer, is not the
        // desktop's focus changing.
        if (ev.xfocus.mode == NotifyGrab || ev.xfocus.mode == NotifyUngrab || ev.xfocus.detail == NotifyInferior ||
            ev.xfocus.detail == NotifyPointer || !v)
            return false;
        windowEvents_ = true;
        if (ev.type == FocusOut) {
            if (focusedView_ == v->presenter.WindowId())
                focusedView_ = 0;
            focusLeft_ = true;
            return false;
        }
        focusedView_ = v->presenter.WindowId();
        return FocusGained(*v);
    case Expose:
        windowEvents_ = true;
        // A new size, a map or an uncovering: the last of the exposures.
        if (v && ev.xexpose.count == 0)
            v->presenter.Refresh(gdi::Screen());
        return false;
    case ConfigureNotify:
        windowEvents_ = true;
        return v && mode_ == Mode::Desktop && FollowDesktopMove(*v, &ev);
    case MapNotify:
    case UnmapNotify:
        windowEvents_ = true;  // the grab is taken again after them
        return false;
    default:
        return false;
    }
}

#else

bool WindowHost::WaitOnX11(int) { return false; }
bool WindowHost::TakeX11Events() { return false; }
bool WindowHost::HandleX11(const void*) { return false; }

#endif

}  // namespace w16::display
#endif
