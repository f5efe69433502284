// framebuffer_x11.cpp - the screen's pixels sent to an X11 window as they
// are. The screen is 0x00RRGGBB in the machine's byte order, which is what
// a 24-bit TrueColor X display takes, so each changed rectangle is one
// PutImage request read straight from the screen's rows; requests are
// flushed and never waited for. (SDL's own surface update copies into a
// shared-memory image and then waits for the X server with a round trip
// on every update, and holds a second full-screen buffer.)
#if defined(W16_HAVE_SDL2) && __has_include(<X11/Xlib.h>)
#include "display/framebuffer.h"
#include "display/xlib.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>

namespace w16::display {

namespace {

class X11Framebuffer final : public Framebuffer {
public:
    X11Framebuffer(const XLib& x, SDL_Window* window, Display* d, Window w, GC gc)
        : x_(x), window_(window), d_(d), w_(w), gc_(gc) {
        Resize();
    }
    ~X11Framebuffer() override { x_.freeGC(d_, gc_); }

    int Width() const override { return width_; }
    int Height() const override { return height_; }

    bool Resize() override {
        SDL_GetWindowSize(window_, &width_, &height_);
        return width_ > 0 && height_ > 0;
    }

    void Show(const gdi::Surface& screen, const std::vector<Patch>& patches, bool clear) override {
        if (clear) {
            x_.setForeground(d_, gc_, 0);
            x_.fillRectangle(d_, w_, gc_, 0, 0, static_cast<unsigned>(width_), static_cast<unsigned>(height_));
        }
        if (!patches.empty()) {
            XImage im = ScreenImage(screen);
            if (x_.initImage(&im))
                for (const Patch& b : patches)
                    x_.putImage(d_, w_, gc_, &im, b.sx, b.sy, b.wx, b.wy, static_cast<unsigned>(b.width),
                                static_cast<unsigned>(b.height));
        }
        x_.flush(d_);
    }

private:
    const XLib& x_;
    SDL_Window* window_;
    Display* d_;  // SDL's connection, so requests keep their order with SDL's own
    Window w_;
    GC gc_;
    int width_ = 0, height_ = 0;
};

}  // namespace

bool MarkFullscreenBeforeMapping(SDL_Window* window) {
    const XLib* x;
    Display* d;
    Window w;
    if (!X11WindowOf(window, x, d, w))
        return false;
    Atom state = x->internAtom(d, "_NET_WM_STATE", False);
    Atom fullscreen = x->internAtom(d, "_NET_WM_STATE_FULLSCREEN", False);
    x->changeProperty(d, w, state, XA_ATOM, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(&fullscreen),
                      1);
    return true;
}

std::unique_ptr<Framebuffer> MakeX11Framebuffer(SDL_Window* window) {
    const XLib* x;
    Display* d;
    Window w;
    if (!X11WindowOf(window, x, d, w))
        return nullptr;
    XWindowAttributes a;
    if (!x->getWindowAttributes(d, w, &a) || !TakesScreenPixels(a))
        return nullptr;
    GC gc = x->createGC(d, w, 0, nullptr);
    if (!gc)
        return nullptr;
    return std::make_unique<X11Framebuffer>(*x, window, d, w, gc);
}

}  // namespace w16::display

#elif defined(W16_HAVE_SDL2)
#include "display/framebuffer.h"

namespace w16::display {
std::unique_ptr<Framebuffer> MakeX11Framebuffer(SDL_Window*) { return nullptr; }
bool MarkFullscreenBeforeMapping(SDL_Window*) { return false; }
}  // namespace w16::display
#endif
