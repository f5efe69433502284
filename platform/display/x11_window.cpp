// x11_window.cpp - stacking and grabs for a window session's X11 windows.
#ifdef W16_HAVE_SDL2
#include "display/x11_window.h"

#include <SDL.h>

#if __has_include(<X11/Xlib.h>)
#include "display/xlib.h"

#include <SDL_syswm.h>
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

namespace {

const char* GrabRefusal(int status) {
    switch (status) {
    case AlreadyGrabbed: return "another program holds it";
    case GrabFrozen: return "another program has frozen it";
    case GrabNotViewable: return "the window is not on the screen";
    default: return "the X server refused";
    }
}

}  // namespace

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

bool GrabKeyboardAndPointer(SDL_Window* window, std::string& error) {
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
    const unsigned pointerEvents = ButtonPressMask | ButtonReleaseMask | PointerMotionMask;
    int pointer = x->grabPointer(d, w, False, pointerEvents, GrabModeAsync, GrabModeAsync, w, None, CurrentTime);
    if (pointer != GrabSuccess) {
        error = std::string("the pointer cannot be held: ") + GrabRefusal(pointer);
        return false;
    }
    int keyboard = x->grabKeyboard(d, w, True, GrabModeAsync, GrabModeAsync, CurrentTime);
    if (keyboard != GrabSuccess) {
        x->ungrabPointer(d, CurrentTime);
        x->flush(d);
        error = std::string("the keyboard cannot be held: ") + GrabRefusal(keyboard);
        return false;
    }
    SDL_SetWindowKeyboardGrab(window, SDL_TRUE);
    SDL_SetWindowMouseGrab(window, SDL_TRUE);
    return true;
}

#else

bool RaiseQuietly(SDL_Window*) { return false; }

bool GrabKeyboardAndPointer(SDL_Window* window, std::string&) {
    SDL_SetWindowKeyboardGrab(window, SDL_TRUE);
    SDL_SetWindowMouseGrab(window, SDL_TRUE);
    return true;
}

#endif

}  // namespace w16::display
#endif
