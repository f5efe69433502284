// xlib.cpp - libX11's calls looked up once; the library stays loaded for
// the rest of the process (SDL's X11 video driver has it loaded anyway).
#if __has_include(<X11/Xlib.h>)
// The platform's headers before the X11 ones, whose macros (None, Status,
// ...) would otherwise rewrite the platform's names.
#include "gdi/device.h"

#include "display/xlib.h"

#include <dlfcn.h>

namespace w16::display {

// Fills a table of libX11 function pointers by name at run time and describes the platform's
// screen so that Xlib can draw it without a copy. The first LoadXLib call does the loading, and
// later calls return the same table or the same null. A table is handed out only when every lookup
// succeeded, so callers test the one pointer and not each entry. A window's attributes go through
// TakesScreenPixels before ScreenImage is put to it, since the image claims exactly the layout
// checked there.
void* LibrarySymbol(void* lib, const char* name) { return dlsym(lib, name); }

namespace {

bool Load(XLib& x) {
    // RTLD_NOW settles the library's own references here, so a broken library fails at this line
    // and not at a later call. RTLD_LOCAL keeps its symbols from satisfying those of libraries
    // loaded afterwards.
    void* lib = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
    if (!lib)
        return false;
    // The chain stops at the first missing name, leaving the later pointers null. A call added to
    // XLib needs its lookup here too, or it stays null in a table reported as loaded.
    bool ok = FindSymbol(lib, "XOpenDisplay", x.openDisplay) && FindSymbol(lib, "XCloseDisplay", x.closeDisplay) &&
              FindSymbol(lib, "XDefaultRootWindow", x.defaultRootWindow) && FindSymbol(lib, "XGetImage", x.getImage) &&
              FindSymbol(lib, "XSetErrorHandler", x.setErrorHandler) &&
              FindSymbol(lib, "XGetWindowAttributes", x.getWindowAttributes) && FindSymbol(lib, "XCreateGC", x.createGC) &&
              FindSymbol(lib, "XFreeGC", x.freeGC) && FindSymbol(lib, "XSetForeground", x.setForeground) &&
              FindSymbol(lib, "XFillRectangle", x.fillRectangle) && FindSymbol(lib, "XInitImage", x.initImage) &&
              FindSymbol(lib, "XPutImage", x.putImage) && FindSymbol(lib, "XFlush", x.flush) && FindSymbol(lib, "XSync", x.sync) &&
              FindSymbol(lib, "XEventsQueued", x.eventsQueued) && FindSymbol(lib, "XConnectionNumber", x.connectionNumber) &&
              FindSymbol(lib, "XInternAtom", x.internAtom) && FindSymbol(lib, "XChangeProperty", x.changeProperty) &&
              FindSymbol(lib, "XRaiseWindow", x.raiseWindow) && FindSymbol(lib, "XGrabPointer", x.grabPointer) &&
              FindSymbol(lib, "XUngrabPointer", x.ungrabPointer) && FindSymbol(lib, "XGrabKeyboard", x.grabKeyboard) &&
              FindSymbol(lib, "XSelectInput", x.selectInput) && FindSymbol(lib, "XPending", x.pending) &&
              FindSymbol(lib, "XNextEvent", x.nextEvent) && FindSymbol(lib, "XFree", x.free) &&
              FindSymbol(lib, "XCreateWindow", x.createWindow) && FindSymbol(lib, "XDestroyWindow", x.destroyWindow) &&
              FindSymbol(lib, "XMapRaised", x.mapRaised) &&
              FindSymbol(lib, "XCheckTypedWindowEvent", x.checkTypedWindowEvent) &&
              FindSymbol(lib, "XSendEvent", x.sendEvent) && FindSymbol(lib, "XSetInputFocus", x.setInputFocus) &&
              FindSymbol(lib, "XUngrabKeyboard", x.ungrabKeyboard) && FindSymbol(lib, "XQueryPointer", x.queryPointer) &&
              FindSymbol(lib, "XWarpPointer", x.warpPointer) && FindSymbol(lib, "XCreateFontCursor", x.createFontCursor) &&
              FindSymbol(lib, "XCreateBitmapFromData", x.createBitmapFromData) &&
              FindSymbol(lib, "XCreatePixmapCursor", x.createPixmapCursor) &&
              FindSymbol(lib, "XFreePixmap", x.freePixmap) && FindSymbol(lib, "XDefineCursor", x.defineCursor) &&
              FindSymbol(lib, "XFreeCursor", x.freeCursor) && FindSymbol(lib, "XLookupKeysym", x.lookupKeysym) &&
              FindSymbol(lib, "XkbSetDetectableAutoRepeat", x.kbSetDetectableAutoRepeat) &&
              FindSymbol(lib, "XMoveResizeWindow", x.moveResizeWindow) &&
              FindSymbol(lib, "_XSend", x.send) && FindSymbol(lib, "_XEnq", x.enqueue) &&
              FindSymbol(lib, "_XGetRequest", x.getRequest) && FindSymbol(lib, "XQueryExtension", x.queryExtension) &&
              FindSymbol(lib, "XFlushGC", x.flushGC) && FindSymbol(lib, "XGContextFromGC", x.contextOf);
    if (!ok)
        dlclose(lib);
    return ok;
}

}  // namespace

const XLib* LoadXLib() {
    static XLib x;
    // The initialisation of a static local runs once even when threads arrive together, and a
    // failure is remembered: libX11 is not tried again.
    static const bool loaded = Load(x);
    return loaded ? &x : nullptr;
}

// The masks matter as well as the depth: a 24-bit visual with red in the low byte would show red
// and blue swapped.
bool TakesScreenPixels(const XWindowAttributes& a) {
    return a.depth == kScreenPixelsDepth && a.visual && a.visual->red_mask == 0xFF0000 && a.visual->green_mask == 0xFF00 &&
           a.visual->blue_mask == 0xFF;
}

// The image borrows the surface's pixels, so the surface must outlive it and keep its buffer. It
// must not go to XDestroyImage, which would free that buffer. The image's function table is still
// null here; XInitImage fills it.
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
    im.depth = kScreenPixelsDepth;
    // Rows follow each other without padding: 640 pixels make 2560 bytes.
    im.bytes_per_line = screen.width * 4;
    im.bits_per_pixel = 32;
    im.red_mask = 0xFF0000;
    im.green_mask = 0xFF00;
    im.blue_mask = 0xFF;
    return im;
}

}  // namespace w16::display
#endif
