// presenter.cpp - the window's framebuffer, updated rectangle by rectangle.
#include "display/presenter.h"

#include <algorithm>

#ifdef W16_HAVE_SDL2
#include <SDL.h>
#endif

namespace w16::display {

#ifdef W16_HAVE_SDL2

namespace {
bool g_videoOpen = false;
}

bool OpenVideo(std::string& error) {
    if (g_videoOpen)
        return true;
    // Ctrl+C in a terminal must end the process as it ends any program; the
    // saver itself refuses the window manager's close.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    // The window's own framebuffer (shared memory on X11), not one emulated
    // with a GL texture: only then does updating a few rectangles push out
    // just those rectangles.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = SDL_GetError();
        return false;
    }
    // Without a display SDL falls back to drivers that show nothing; those
    // count only when asked for by name (benchmarks do).
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    bool blind = driver && (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0);
    if (blind && !(asked && SDL_strcasecmp(asked, driver) == 0)) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        SDL_Quit();
        error = "no display to show a window on";
        return false;
    }
    g_videoOpen = true;
    return true;
}

void CloseVideo() {
    if (g_videoOpen) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        SDL_Quit();  // also lets go of what SDL keeps for the session bus
        g_videoOpen = false;
    }
}

void GlobalPointer(int& x, int& y) {
    SDL_GetGlobalMouseState(&x, &y);
}

bool CurrentDisplay(DisplayArea& out, std::string& error) {
    int count = SDL_GetNumVideoDisplays();
    if (count < 1) {
        error = SDL_GetError();
        return false;
    }
    int px = 0, py = 0;
    GlobalPointer(px, py);
    int chosen = 0;
    for (int i = 0; i < count; ++i) {
        SDL_Rect r;
        if (SDL_GetDisplayBounds(i, &r) == 0 && px >= r.x && px < r.x + r.w && py >= r.y &&
            py < r.y + r.h) {
            chosen = i;
            break;
        }
    }
    SDL_Rect r;
    if (SDL_GetDisplayBounds(chosen, &r) != 0) {
        error = SDL_GetError();
        return false;
    }
    out = DisplayArea{chosen, r.x, r.y, r.w, r.h};
    return true;
}

struct Presenter::Impl {
    SDL_Window* window = nullptr;
    SDL_Surface* surface = nullptr;  // owned by the window
    int offsetX = 0, offsetY = 0;
    int screenWidth = 0, screenHeight = 0;
    std::vector<SDL_Rect> rects;

    void Layout() {
        surface = SDL_GetWindowSurface(window);
        if (!surface)
            return;
        offsetX = std::max(0, (surface->w - screenWidth) / 2);
        offsetY = std::max(0, (surface->h - screenHeight) / 2);
    }

    // Copies one rectangle of the screen into the window's framebuffer;
    // false when nothing of it is visible.
    bool Copy(const gdi::Surface& screen, RECT rc, SDL_Rect& out) {
        int l = std::max<int>(rc.left, 0), t = std::max<int>(rc.top, 0);
        int r = std::min<int>(rc.right, screen.width), b = std::min<int>(rc.bottom, screen.height);
        // The part that falls inside the window.
        r = std::min(r, surface->w - offsetX);
        b = std::min(b, surface->h - offsetY);
        if (r <= l || b <= t)
            return false;
        auto* dst = static_cast<std::uint8_t*>(surface->pixels) +
                    static_cast<std::size_t>(t + offsetY) * surface->pitch +
                    static_cast<std::size_t>(l + offsetX) * surface->format->BytesPerPixel;
        const std::uint32_t* src = screen.Row(t) + l;
        SDL_ConvertPixels(r - l, b - t, SDL_PIXELFORMAT_RGB888, src, screen.width * 4,
                          surface->format->format, dst, surface->pitch);
        out = SDL_Rect{l + offsetX, t + offsetY, r - l, b - t};
        return true;
    }
};

Presenter::Presenter() : impl_(std::make_unique<Impl>()) {}
Presenter::~Presenter() { Close(); }

bool Presenter::Open(const std::string& title, int width, int height, bool fullscreen,
                     const DisplayArea& display, std::string& error) {
    Close();
    impl_->screenWidth = width;
    impl_->screenHeight = height;
    Uint32 flags = SDL_WINDOW_SHOWN;
    SDL_Window* w;
    if (fullscreen) {
        flags |= SDL_WINDOW_BORDERLESS;
        w = SDL_CreateWindow(title.c_str(), display.x, display.y, display.width, display.height,
                             flags);
        if (w)
            SDL_SetWindowFullscreen(w, SDL_WINDOW_FULLSCREEN_DESKTOP);
    } else {
        w = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED_DISPLAY(display.index),
                             SDL_WINDOWPOS_CENTERED_DISPLAY(display.index), width, height, flags);
    }
    if (!w) {
        error = SDL_GetError();
        return false;
    }
    impl_->window = w;
    impl_->Layout();
    if (!impl_->surface) {
        error = SDL_GetError();
        Close();
        return false;
    }
    SDL_RaiseWindow(w);
    return true;
}

bool Presenter::IsOpen() const { return impl_->window != nullptr; }

void Presenter::Close() {
    if (impl_->window) {
        SDL_DestroyWindow(impl_->window);
        impl_->window = nullptr;
        impl_->surface = nullptr;
    }
}

void Presenter::SetIcon(const gdi::IconImage& icon) {
    if (!impl_->window || icon.width <= 0 || icon.height <= 0)
        return;
    std::vector<std::uint32_t> argb = icon.argb;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(argb.data(), icon.width, icon.height, 32,
                                                        icon.width * 4, SDL_PIXELFORMAT_ARGB8888);
    if (s) {
        SDL_SetWindowIcon(impl_->window, s);  // copies the pixels
        SDL_FreeSurface(s);
    }
}

void Presenter::Present(const gdi::Surface& screen, const std::vector<RECT>& rects) {
    if (!impl_->window || !impl_->surface || rects.empty())
        return;
    impl_->rects.clear();
    for (const RECT& rc : rects) {
        SDL_Rect out;
        if (impl_->Copy(screen, rc, out))
            impl_->rects.push_back(out);
    }
    if (!impl_->rects.empty())
        SDL_UpdateWindowSurfaceRects(impl_->window, impl_->rects.data(),
                                     static_cast<int>(impl_->rects.size()));
}

void Presenter::PresentAll(const gdi::Surface& screen) {
    if (!impl_->window || !impl_->surface)
        return;
    // Black around a screen smaller than the window.
    SDL_FillRect(impl_->surface, nullptr, SDL_MapRGB(impl_->surface->format, 0, 0, 0));
    SDL_Rect out;
    impl_->Copy(screen, RECT{0, 0, static_cast<INT16>(screen.width), static_cast<INT16>(screen.height)},
                out);
    SDL_UpdateWindowSurface(impl_->window);
}

void Presenter::Refresh(const gdi::Surface& screen) {
    if (!impl_->window)
        return;
    impl_->Layout();
    PresentAll(screen);
}

int Presenter::OffsetX() const { return impl_->offsetX; }
int Presenter::OffsetY() const { return impl_->offsetY; }
void* Presenter::NativeWindow() const { return impl_->window; }

#else  // no SDL2: there is no window to present in

bool OpenVideo(std::string& error) {
    error = "this build has no window support";
    return false;
}
void CloseVideo() {}
bool CurrentDisplay(DisplayArea&, std::string& error) {
    error = "this build has no window support";
    return false;
}
void GlobalPointer(int& x, int& y) { x = y = 0; }

struct Presenter::Impl {};
Presenter::Presenter() : impl_(std::make_unique<Impl>()) {}
Presenter::~Presenter() = default;
bool Presenter::Open(const std::string&, int, int, bool, const DisplayArea&, std::string& error) {
    error = "this build has no window support";
    return false;
}
bool Presenter::IsOpen() const { return false; }
void Presenter::Close() {}
void Presenter::SetIcon(const gdi::IconImage&) {}
void Presenter::Present(const gdi::Surface&, const std::vector<RECT>&) {}
void Presenter::PresentAll(const gdi::Surface&) {}
void Presenter::Refresh(const gdi::Surface&) {}
int Presenter::OffsetX() const { return 0; }
int Presenter::OffsetY() const { return 0; }
void* Presenter::NativeWindow() const { return nullptr; }

#endif

}  // namespace w16::display
