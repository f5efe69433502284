// x11_window.cpp - stacking and grabs for a window session's X11 windows.
#ifdef W16_HAVE_SDL2
#include "display/x11_window.h"

#include <SDL.h>

#include <cstdio>
#include <cstring>

#if __has_include(<X11/Xlib.h>)
#include "display/x11_view.h"

#include <SDL_syswm.h>
#include <X11/Xresource.h>
#define W16_HAVE_XLIB 1
#endif

namespace w16::display {

#ifdef W16_HAVE_XLIB

bool X11WindowOf(SDL_Window* window, const XLib*& x, Display*& d, Window& w) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return false;
    x = LoadXLib();
    d = info.info.x11.display;
    w = info.info.x11.window;
    return x != nullptr;
}

}  // namespace w16::display

// SDL's X11 driver opens an X input method when it starts, with no hint or
// call to say it is not wanted: Xlib then reads and parses the locale's
// whole Compose table (a fifth of a window session's start, about 20 ms of
// CPU). The platform takes key presses and makes its own characters from
// them; it never asks SDL for composed text. So the program has no input
// method to offer: this definition, exported from the program (see the
// hosts' link options), is the one SDL's call binds to. SDL then reads keys
// without one, as on a server where none can be opened.
extern "C" XIM XOpenIM(Display*, XrmDatabase, char*, char*) { return nullptr; }

namespace w16::display {

void UseDefaultVisual() {
    const char* driver = SDL_GetCurrentVideoDriver();
    const XLib* x = LoadXLib();
    if (!x || !driver || std::strcmp(driver, "x11") != 0)
        return;
    // The session's own connection where it has one (SDL started late, for
    // windows on the desktop), else one of its own for the question.
    X11Session* session = CurrentX11Session();
    Display* d = session ? session->d : x->openDisplay(nullptr);
    if (!d)
        return;
    char id[32];
    std::snprintf(id, sizeof id, "0x%lx", DefaultVisual(d, DefaultScreen(d))->visualid);
    if (!session)
        x->closeDisplay(d);
    SDL_SetHint(SDL_HINT_VIDEO_X11_WINDOW_VISUALID, id);
}

bool PointerOnDesktop(const void* sysWmMsg, int& x, int& y) {
    const auto* msg = static_cast<const SDL_SysWMmsg*>(sysWmMsg);
    if (!msg || msg->subsystem != SDL_SYSWM_X11)
        return false;
    const XEvent& ev = msg->msg.x11.event;
    switch (ev.type) {
    case MotionNotify:
        x = ev.xmotion.x_root;
        y = ev.xmotion.y_root;
        return true;
    case ButtonPress:
    case ButtonRelease:
        x = ev.xbutton.x_root;
        y = ev.xbutton.y_root;
        return true;
    default:
        return false;
    }
}

bool IsKeyPress(const void* sysWmMsg) {
    const auto* msg = static_cast<const SDL_SysWMmsg*>(sysWmMsg);
    return msg && msg->subsystem == SDL_SYSWM_X11 && msg->msg.x11.event.type == KeyPress;
}

bool RaiseQuietly(SDL_Window* window) {
    const XLib* x;
    Display* d;
    Window w;
    if (!X11WindowOf(window, x, d, w))
        return false;
    x->raiseWindow(d, w);
    x->flush(d);
    return true;
}

bool GrabKeyboardAndPointer(SDL_Window* window, int tries, std::string& error) {
    const XLib* x;
    Display* d;
    Window w;
    if (!X11WindowOf(window, x, d, w)) {
        // Elsewhere only SDL's word is to be had.
        SDL_SetWindowKeyboardGrab(window, SDL_TRUE);
        SDL_SetWindowMouseGrab(window, SDL_TRUE);
        return true;
    }
    // Asked of the server first: SDL keeps trying for seconds when the
    // pointer is held elsewhere, and does not say whether the keyboard
    // could be had. A grab this client holds already is granted again.
    // SDL first: telling it lets go of any pointer grab it does not know of.
    SDL_SetWindowKeyboardGrab(window, SDL_TRUE);
    if (!GrabOnServer(*x, d, w, tries, error))
        return false;
    // SDL keeps the keyboard grab through its own focus handling. Its
    // pointer grab would confine the pointer to this window, so the
    // pointer's is ours alone (the host takes it again after focus changes).
    return true;
}

#else

void UseDefaultVisual() {}
bool PointerOnDesktop(const void*, int&, int&) { return false; }
bool IsKeyPress(const void*) { return true; }
bool RaiseQuietly(SDL_Window*) { return false; }

bool GrabKeyboardAndPointer(SDL_Window* window, int, std::string&) {
    SDL_SetWindowKeyboardGrab(window, SDL_TRUE);
    SDL_SetWindowMouseGrab(window, SDL_TRUE);
    return true;
}

#endif

}  // namespace w16::display
#endif
