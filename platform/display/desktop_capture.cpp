// desktop_capture.cpp - reading the X11 root window. libX11 is loaded at run
// time, so the platform needs it only where there is an X display to read.
#include "display/desktop_capture.h"

#include <cstdlib>
#include <dlfcn.h>

#if __has_include(<X11/Xlib.h>)
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#define W16_HAVE_X11_HEADERS 1
#endif

namespace w16::display {

#ifdef W16_HAVE_X11_HEADERS

namespace {

struct XLib {
    void* lib = nullptr;
    Display* (*openDisplay)(const char*) = nullptr;
    int (*closeDisplay)(Display*) = nullptr;
    Window (*defaultRootWindow)(Display*) = nullptr;
    XImage* (*getImage)(Display*, Drawable, int, int, unsigned, unsigned, unsigned long, int) = nullptr;
    XErrorHandler (*setErrorHandler)(XErrorHandler) = nullptr;

    bool Load() {
        lib = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
        if (!lib)
            return false;
        openDisplay = reinterpret_cast<decltype(openDisplay)>(dlsym(lib, "XOpenDisplay"));
        closeDisplay = reinterpret_cast<decltype(closeDisplay)>(dlsym(lib, "XCloseDisplay"));
        defaultRootWindow =
            reinterpret_cast<decltype(defaultRootWindow)>(dlsym(lib, "XDefaultRootWindow"));
        getImage = reinterpret_cast<decltype(getImage)>(dlsym(lib, "XGetImage"));
        setErrorHandler = reinterpret_cast<decltype(setErrorHandler)>(dlsym(lib, "XSetErrorHandler"));
        return openDisplay && closeDisplay && defaultRootWindow && getImage && setErrorHandler;
    }
    ~XLib() {
        if (lib)
            dlclose(lib);
    }
};

// The shift that brings a channel mask's top bit to bit 7.
int Shift(unsigned long mask) {
    int top = 63;
    while (top > 0 && !(mask & (1ul << top)))
        --top;
    return top - 7;
}

std::uint32_t Channel(unsigned long pixel, unsigned long mask) {
    int s = Shift(mask);
    unsigned long v = pixel & mask;
    return static_cast<std::uint32_t>((s >= 0 ? v >> s : v << -s) & 0xFF);
}

// A failed request gives no picture; Xlib's own handler would end the process.
int IgnoreError(Display*, XErrorEvent*) { return 0; }

}  // namespace

bool CaptureDesktop(int x, int y, int width, int height, std::vector<std::uint32_t>& px) {
    const char* name = std::getenv("DISPLAY");
    if (!name || !*name || width <= 0 || height <= 0)
        return false;
    XLib x11;
    if (!x11.Load())
        return false;
    Display* d = x11.openDisplay(nullptr);
    if (!d)
        return false;
    XErrorHandler previous = x11.setErrorHandler(&IgnoreError);
    XImage* image = x11.getImage(d, x11.defaultRootWindow(d), x, y, static_cast<unsigned>(width),
                                 static_cast<unsigned>(height), ~0ul, ZPixmap);
    bool ok = false;
    if (image && image->red_mask && image->green_mask && image->blue_mask) {
        px.assign(static_cast<std::size_t>(width) * height, 0);
        for (int row = 0; row < height; ++row)
            for (int col = 0; col < width; ++col) {
                unsigned long p = XGetPixel(image, col, row);
                px[static_cast<std::size_t>(row) * width + col] =
                    Channel(p, image->red_mask) << 16 | Channel(p, image->green_mask) << 8 |
                    Channel(p, image->blue_mask);
            }
        ok = true;
    }
    if (image)
        XDestroyImage(image);
    x11.closeDisplay(d);
    x11.setErrorHandler(previous);
    return ok;
}

#else

bool CaptureDesktop(int, int, int, int, std::vector<std::uint32_t>&) { return false; }

#endif

}  // namespace w16::display
