// framebuffer_x11.cpp - the screen's pixels sent to an X11 window as they
// are. The screen is 0x00RRGGBB in the machine's byte order, which is what
// a 24-bit TrueColor X display takes, so each changed rectangle goes to
// the server as it is: through a ring of shared memory where the server
// offers it, else as a PutImage request read straight from the screen's
// rows. Requests are waited for only when the ring comes round, and are
// flushed by the host's wait. (SDL's own surface update copies into a
// shared-memory image and then waits for the X server with a round trip
// on every update, and holds a second full-screen buffer.)
#if __has_include(<X11/Xlib.h>)
#include "display/framebuffer.h"
#include "display/x11_shm.h"
#include "display/x11_view.h"

#ifdef W16_HAVE_SDL2
#include <SDL.h>
#endif
#include <X11/Xatom.h>

#include <algorithm>
#include <utility>

namespace w16::display {

namespace {

class X11Framebuffer final : public Framebuffer {
public:
    X11Framebuffer(const XLib& x, Display* d, Window w, GC gc, WindowSize size)
        : x_(x), size_(std::move(size)), d_(d), w_(w), gc_(gc) {
        Resize();
    }
    ~X11Framebuffer() override { x_.freeGC(d_, gc_); }

    int Width() const override { return width_; }
    int Height() const override { return height_; }

    bool Resize() override {
        size_(width_, height_);
        return width_ > 0 && height_ > 0;
    }

    void Show(const gdi::Surface& screen, const std::vector<Patch>& patches, bool clear) override {
        if (clear) {
            x_.setForeground(d_, gc_, 0);
            x_.fillRectangle(d_, w_, gc_, 0, 0, static_cast<unsigned>(width_), static_cast<unsigned>(height_));
        }
        if (!patches.empty() && !triedRing_) {
            triedRing_ = true;
            ring_ = ShmRing::Open(x_, d_, std::min(kRingBytes, static_cast<std::size_t>(width_) * height_ * 4));
        }
        XImage whole{};
        bool haveWhole = false;
        for (const Patch& b : patches) {
            if (ring_ && ring_->Put(w_, gc_, screen, b))
                continue;
            // No shared memory: through the socket, read straight from the
            // screen's rows.
            if (!haveWhole) {
                whole = ScreenImage(screen);
                haveWhole = x_.initImage(&whole);
                if (!haveWhole)
                    break;
            }
            x_.putImage(d_, w_, gc_, &whole, b.sx, b.sy, b.wx, b.wy, static_cast<unsigned>(b.width),
                        static_cast<unsigned>(b.height));
        }
        // Not flushed here: the host's wait, which always follows, flushes
        // the connection before it sleeps (as SDL's own pump does). Xlib's
        // flush also tries to read, so flushing here as well cost two
        // reads of the socket a frame.
    }

private:
    // A tick's change is some 50 KB, a respawn's about 250 KB, a few MB a
    // second: each half of a 2 MB ring lasts long enough for the grab's
    // round trip (once a second) to show the server done with it at many
    // of the moves, and a lap with none is waited on once. The whole
    // screen (when the window appears or is uncovered) goes in 1 MB bands.
    static constexpr std::size_t kRingBytes = std::size_t{2} << 20;

    const XLib& x_;
    WindowSize size_;
    Display* d_;  // the window's own connection, so requests keep their order with its other ones
    Window w_;
    GC gc_;
    int width_ = 0, height_ = 0;
    bool triedRing_ = false;
    std::unique_ptr<ShmRing> ring_;
};

}  // namespace

std::unique_ptr<Framebuffer> MakeXlibFramebuffer(const XLib& x, Display* d, Window w, WindowSize size) {
    XWindowAttributes a;
    if (!x.getWindowAttributes(d, w, &a) || !TakesScreenPixels(a))
        return nullptr;
    GC gc = x.createGC(d, w, 0, nullptr);
    if (!gc)
        return nullptr;
    return std::make_unique<X11Framebuffer>(x, d, w, gc, std::move(size));
}

#ifdef W16_HAVE_SDL2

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
    // SDL's idea of the size, which it has as soon as it asked for one.
    return MakeXlibFramebuffer(*x, d, w, [window](int& width, int& height) { SDL_GetWindowSize(window, &width, &height); });
}

#endif

}  // namespace w16::display

#elif defined(W16_HAVE_SDL2)
#include "display/framebuffer.h"

namespace w16::display {
std::unique_ptr<Framebuffer> MakeX11Framebuffer(SDL_Window*) { return nullptr; }
bool MarkFullscreenBeforeMapping(SDL_Window*) { return false; }
}  // namespace w16::display
#endif
