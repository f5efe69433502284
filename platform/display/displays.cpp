// displays.cpp - the display list: the X server's Xinerama screens through
// libXinerama loaded at run time (like the platform's other X calls), or
// SDL's displays.
#include "display/displays.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#ifdef W16_HAVE_SDL2
#include <SDL.h>
#endif

#if __has_include(<X11/extensions/Xinerama.h>)
#include "display/xlib.h"

#include <X11/extensions/Xinerama.h>
#include <dlfcn.h>
#define W16_HAVE_XINERAMA_HEADERS 1
#endif

namespace w16::display {

namespace {

void AddOnce(std::vector<DisplayArea>& list, DisplayArea d) {
    if (d.width <= 0 || d.height <= 0)
        return;
    for (const DisplayArea& o : list)
        if (o.x == d.x && o.y == d.y && o.width == d.width && o.height == d.height)
            return;
    d.index = static_cast<int>(list.size());
    list.push_back(d);
}

#ifdef W16_HAVE_XINERAMA_HEADERS

struct XineramaCalls {
    Bool (*isActive)(Display*) = nullptr;
    XineramaScreenInfo* (*queryScreens)(Display*, int*) = nullptr;
    int (*free)(void*) = nullptr;
};

const XineramaCalls* LoadXinerama() {
    static XineramaCalls c;
    static const bool loaded = [] {
        void* x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
        void* lib = x11 ? dlopen("libXinerama.so.1", RTLD_NOW | RTLD_LOCAL) : nullptr;
        if (!lib)
            return false;
        c.isActive = reinterpret_cast<decltype(c.isActive)>(dlsym(lib, "XineramaIsActive"));
        c.queryScreens = reinterpret_cast<decltype(c.queryScreens)>(dlsym(lib, "XineramaQueryScreens"));
        c.free = reinterpret_cast<decltype(c.free)>(dlsym(x11, "XFree"));
        return c.isActive && c.queryScreens && c.free;
    }();
    return loaded ? &c : nullptr;
}

// The X server's screens, in its order.
std::vector<DisplayArea> XineramaDisplays() {
    std::vector<DisplayArea> list;
    const char* name = std::getenv("DISPLAY");
    const XLib* x = name && *name ? LoadXLib() : nullptr;
    const XineramaCalls* xin = x ? LoadXinerama() : nullptr;
    if (!xin)
        return list;
    Display* d = x->openDisplay(nullptr);
    if (!d)
        return list;
    int n = 0;
    XineramaScreenInfo* screens = xin->isActive(d) ? xin->queryScreens(d, &n) : nullptr;
    for (int i = 0; screens && i < n; ++i)
        AddOnce(list, DisplayArea{0, screens[i].x_org, screens[i].y_org, screens[i].width, screens[i].height});
    if (screens)
        xin->free(screens);
    x->closeDisplay(d);
    return list;
}

#else

std::vector<DisplayArea> XineramaDisplays() { return {}; }

#endif

}  // namespace

std::vector<DisplayArea> ListDisplays() {
    std::vector<DisplayArea> list;
#ifdef W16_HAVE_SDL2
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver && std::strcmp(driver, "x11") == 0)
        list = XineramaDisplays();
    if (list.empty())
        for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
            SDL_Rect r;
            if (SDL_GetDisplayBounds(i, &r) == 0)
                AddOnce(list, DisplayArea{0, r.x, r.y, r.w, r.h});
        }
#endif
    return list;
}

DisplayArea BoundingBox(const std::vector<DisplayArea>& displays) {
    if (displays.empty())
        return DisplayArea{};
    int left = displays[0].x, top = displays[0].y;
    int right = left + displays[0].width, bottom = top + displays[0].height;
    for (const DisplayArea& d : displays) {
        left = std::min(left, d.x);
        top = std::min(top, d.y);
        right = std::max(right, d.x + d.width);
        bottom = std::max(bottom, d.y + d.height);
    }
    return DisplayArea{0, left, top, right - left, bottom - top};
}

}  // namespace w16::display
