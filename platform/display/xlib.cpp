// xlib.cpp - libX11's calls looked up once; the library stays loaded for
// the rest of the process (SDL's X11 video driver has it loaded anyway).
#if __has_include(<X11/Xlib.h>)
#include "display/xlib.h"

#include <dlfcn.h>

namespace w16::display {

namespace {

template <class F>
bool Find(void* lib, const char* name, F& out) {
    out = reinterpret_cast<F>(dlsym(lib, name));
    return out != nullptr;
}

bool Load(XLib& x) {
    void* lib = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
    if (!lib)
        return false;
    bool ok = Find(lib, "XOpenDisplay", x.openDisplay) && Find(lib, "XCloseDisplay", x.closeDisplay) &&
              Find(lib, "XDefaultRootWindow", x.defaultRootWindow) && Find(lib, "XGetImage", x.getImage) &&
              Find(lib, "XSetErrorHandler", x.setErrorHandler) &&
              Find(lib, "XGetWindowAttributes", x.getWindowAttributes) && Find(lib, "XCreateGC", x.createGC) &&
              Find(lib, "XFreeGC", x.freeGC) && Find(lib, "XSetForeground", x.setForeground) &&
              Find(lib, "XFillRectangle", x.fillRectangle) && Find(lib, "XInitImage", x.initImage) &&
              Find(lib, "XPutImage", x.putImage) && Find(lib, "XFlush", x.flush) &&
              Find(lib, "XEventsQueued", x.eventsQueued) && Find(lib, "XConnectionNumber", x.connectionNumber) &&
              Find(lib, "XInternAtom", x.internAtom) && Find(lib, "XChangeProperty", x.changeProperty) &&
              Find(lib, "XRaiseWindow", x.raiseWindow) && Find(lib, "XGrabPointer", x.grabPointer) &&
              Find(lib, "XUngrabPointer", x.ungrabPointer) && Find(lib, "XGrabKeyboard", x.grabKeyboard) &&
              Find(lib, "XSelectInput", x.selectInput) && Find(lib, "XPending", x.pending) &&
              Find(lib, "XNextEvent", x.nextEvent);
    if (!ok)
        dlclose(lib);
    return ok;
}

}  // namespace

const XLib* LoadXLib() {
    static XLib x;
    static const bool loaded = Load(x);
    return loaded ? &x : nullptr;
}

}  // namespace w16::display
#endif
