// displays.cpp - the display list: the X server's Xinerama screens through
// libXinerama loaded at run time (like the platform's other X calls), or
// SDL's displays.
#include "display/displays.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#ifdef W16_HAVE_SDL2
#include <SDL.h>
#endif

#include "display/x11_session.h"

#if defined(W16_HAVE_X11_SESSION) && __has_include(<X11/extensions/Xinerama.h>) && \
    __has_include(<X11/extensions/Xrandr.h>)
#include <X11/extensions/Xinerama.h>
#include <X11/extensions/Xrandr.h>
#include <dlfcn.h>
// Set only when both extension headers are present, so one macro covers the Xinerama and RandR
// code alike; without it the stubs further down report no displays and a rate of 0.
#define W16_HAVE_XINERAMA_HEADERS 1
#endif

namespace w16::display {

namespace {

// Equality means the same position and size; the incoming index is ignored and replaced by the
// place in the list, so indices stay without gaps when an entry is dropped. Two clones at (0, 0)
// of 1920x1080 followed by one at (1920, 0) give indices 0 and 1. Areas that merely overlap are
// both kept.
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
};

// The static initialiser runs once, so a failed load is remembered and not tried again. A missing
// symbol can leave the table partly filled, which is why callers get null unless every lookup
// succeeded. The library stays open because the pointers lead into it.
const XineramaCalls* LoadXinerama() {
    static XineramaCalls c;
    static const bool loaded = [] {
        void* lib = dlopen("libXinerama.so.1", RTLD_NOW | RTLD_LOCAL);
        return lib && FindSymbol(lib, "XineramaIsActive", c.isActive) &&
               FindSymbol(lib, "XineramaQueryScreens", c.queryScreens);
    }();
    return loaded ? &c : nullptr;
}

struct RandrCalls {
    XRRScreenResources* (*resources)(Display*, Window) = nullptr;
    XRRCrtcInfo* (*crtcInfo)(Display*, XRRScreenResources*, RRCrtc) = nullptr;
    void (*freeCrtcInfo)(XRRCrtcInfo*) = nullptr;
    void (*freeResources)(XRRScreenResources*) = nullptr;
};

const RandrCalls* LoadRandr() {
    static RandrCalls c;
    static const bool loaded = [] {
        void* lib = dlopen("libXrandr.so.2", RTLD_NOW | RTLD_LOCAL);
        return lib && FindSymbol(lib, "XRRGetScreenResourcesCurrent", c.resources) &&
               FindSymbol(lib, "XRRGetCrtcInfo", c.crtcInfo) && FindSymbol(lib, "XRRFreeCrtcInfo", c.freeCrtcInfo) &&
               FindSymbol(lib, "XRRFreeScreenResources", c.freeResources);
    }();
    return loaded ? &c : nullptr;
}

// A mode's refresh rate in Hz, rounded; 0 when its timings are not given.
int ModeRate(const XRRModeInfo& m) {
    // Held as a double so that halving an odd line count keeps its fraction: 74250000 / (2200 *
    // 562.5) gives 60 for an interlaced mode of 1125 lines.
    double lines = m.vTotal;
    if (m.modeFlags & RR_DoubleScan)
        lines *= 2;
    if (m.modeFlags & RR_Interlace)
        lines /= 2;
    return m.hTotal && lines > 0 ? static_cast<int>(std::lround(m.dotClock / (m.hTotal * lines))) : 0;
}

#endif

}  // namespace

#ifdef W16_HAVE_XINERAMA_HEADERS

std::vector<DisplayArea> XineramaDisplays(Display* d) {
    std::vector<DisplayArea> list;
    const XLib* x = LoadXLib();
    const XineramaCalls* xin = x ? LoadXinerama() : nullptr;
    if (!xin)
        return list;
    int n = 0;
    // When Xinerama is inactive the pointer stays null, and the loop and the free below are both
    // skipped.
    XineramaScreenInfo* screens = xin->isActive(d) ? xin->queryScreens(d, &n) : nullptr;
    for (int i = 0; screens && i < n; ++i)
        AddOnce(list, DisplayArea{0, screens[i].x_org, screens[i].y_org, screens[i].width, screens[i].height});
    if (screens)
        x->free(screens);
    return list;
}

// Each CRTC names its mode only by id, so the timings are looked up in the mode table of the
// screen resources. The result is the highest rate among the CRTCs, or 0 when nothing could be
// read.
int X11RefreshRate(Display* d) {
    const XLib* x = LoadXLib();
    const RandrCalls* rr = x ? LoadRandr() : nullptr;
    XRRScreenResources* res = rr ? rr->resources(d, x->defaultRootWindow(d)) : nullptr;
    if (!res)
        return 0;
    int fastest = 0;
    for (int c = 0; c < res->ncrtc; ++c) {
        XRRCrtcInfo* crtc = rr->crtcInfo(d, res, res->crtcs[c]);
        if (!crtc)
            continue;
        // A CRTC that is switched off has mode 0 and takes no part in the search.
        for (int m = 0; m < res->nmode && crtc->mode; ++m)
            if (res->modes[m].id == crtc->mode)
                fastest = std::max(fastest, ModeRate(res->modes[m]));
        rr->freeCrtcInfo(crtc);
    }
    rr->freeResources(res);
    return fastest;
}

#elif defined(W16_HAVE_X11_SESSION)

std::vector<DisplayArea> XineramaDisplays(Display*) { return {}; }
int X11RefreshRate(Display*) { return 0; }

#endif

namespace {

// The X server's screens, in its order (SDL's own X connection is not to be had here).
std::vector<DisplayArea> SdlX11Displays() {
#ifdef W16_HAVE_X11_SESSION
    const XLib* x = LoadXLib();
    Display* d = x ? x->openDisplay(nullptr) : nullptr;
    if (!d)
        return {};
    // The areas are plain numbers copied out of Xlib's memory, so the list outlives this
    // short-lived connection.
    std::vector<DisplayArea> list = XineramaDisplays(d);
    x->closeDisplay(d);
    return list;
#else
    return {};
#endif
}

}  // namespace

std::vector<DisplayArea> ListDisplays() {
#ifdef W16_HAVE_X11_SESSION
    if (X11Session* x = CurrentX11Session())
        return x->Displays();
#endif
    std::vector<DisplayArea> list;
#ifdef W16_HAVE_SDL2
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver && std::strcmp(driver, "x11") == 0)
        list = SdlX11Displays();
    // Reached for other video drivers, and also on X11 when Xinerama gave nothing. A display whose
    // bounds cannot be read is left out.
    if (list.empty())
        for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
            SDL_Rect r;
            if (SDL_GetDisplayBounds(i, &r) == 0)
                AddOnce(list, DisplayArea{0, r.x, r.y, r.w, r.h});
        }
#endif
    return list;
}

int FastestRefreshRate() {
#ifdef W16_HAVE_X11_SESSION
    // With a session its answer is final, even 0; SDL is not asked then.
    if (X11Session* x = CurrentX11Session())
        return X11RefreshRate(x->d);
#endif
    int fastest = 0;
#ifdef W16_HAVE_SDL2
    for (int i = 0, n = SDL_GetNumVideoDisplays(); i < n; ++i) {
        SDL_DisplayMode mode{};
        // SDL reports 0 for an unspecified rate, which leaves the maximum unchanged.
        if (SDL_GetCurrentDisplayMode(i, &mode) == 0)
            fastest = std::max(fastest, mode.refresh_rate);
    }
#endif
    return fastest;
}

DisplayArea BoundingBox(const std::vector<DisplayArea>& displays) {
    if (displays.empty())
        return DisplayArea{};
    // Starting from the first display, not from zero, keeps the origin out of a box that doesn't
    // contain it. Displays of 1280x1024 at (-1280, 0) and 1920x1080 at (0, 0) give left -1280,
    // right 1920 and a box of 3200x1080.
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
