// xlib.cpp - libX11's calls looked up once; the library stays loaded for
// the rest of the process (SDL's X11 video driver has it loaded anyway).
#if __has_include(<X11/Xlib.h>)
// The platform's headers before the X11 ones, whose macros (None, Status,
// ...) would otherwise rewrite the platform's names.
#include "gdi/device.h"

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
              Find(lib, "XPutImage", x.putImage) && Find(lib, "XFlush", x.flush) && Find(lib, "XSync", x.sync) &&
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

bool TakesScreenPixels(const XWindowAttributes& a) {
    return a.depth == 24 && a.visual && a.visual->red_mask == 0xFF0000 && a.visual->green_mask == 0xFF00 &&
           a.visual->blue_mask == 0xFF;
}

XImage ScreenImage(const gdi::Surface& screen) {
    XImage im{};
    im.width = screen.width;
    im.height = screen.height;
    im.format = ZPixmap;
    im.data = reinterpret_cast<char*>(const_cast<std::uint32_t*>(screen.px.data()));
    im.byte_order = LSBFirst;
    im.bitmap_unit = 32;
    im.bitmap_bit_order = LSBFirst;
    im.bitmap_pad = 32;
    im.depth = 24;
    im.bytes_per_line = screen.width * 4;
    im.bits_per_pixel = 32;
    im.red_mask = 0xFF0000;
    im.green_mask = 0xFF00;
    im.blue_mask = 0xFF;
    return im;
}

}  // namespace w16::display
#endif
