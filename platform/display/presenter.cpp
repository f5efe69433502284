// presenter.cpp - the window's framebuffer, updated rectangle by rectangle.
#include "display/presenter.h"

#include "display/framebuffer.h"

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
    std::unique_ptr<Framebuffer> fb;
    int offsetX = 0, offsetY = 0;
    int screenWidth = 0, screenHeight = 0;
    std::vector<Patch> patches;

    void Layout() {
        offsetX = std::max(0, (fb->Width() - screenWidth) / 2);
        offsetY = std::max(0, (fb->Height() - screenHeight) / 2);
    }

    // Where one rectangle of the screen goes in the window; false when
    // nothing of it is visible.
    bool Place(const gdi::Surface& screen, RECT rc, Patch& out) const {
        int l = std::max<int>(rc.left, 0), t = std::max<int>(rc.top, 0);
        int r = std::min<int>(rc.right, screen.width), b = std::min<int>(rc.bottom, screen.height);
        // The part that falls inside the window.
        r = std::min(r, fb->Width() - offsetX);
        b = std::min(b, fb->Height() - offsetY);
        if (r <= l || b <= t)
            return false;
        out = Patch{l, t, l + offsetX, t + offsetY, r - l, b - t};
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
    SDL_Window* w;
    if (fullscreen) {
        // Made hidden, so that on X11 it is marked full-screen before it is
        // mapped, as window managers read it then; SDL's own switch would
        // wait up to 100 ms for a window manager to answer.
        w = SDL_CreateWindow(title.c_str(), display.x, display.y, display.width, display.height,
                             SDL_WINDOW_BORDERLESS | SDL_WINDOW_HIDDEN);
        if (w) {
            if (!MarkFullscreenBeforeMapping(w))
                SDL_SetWindowFullscreen(w, SDL_WINDOW_FULLSCREEN_DESKTOP);
            SDL_ShowWindow(w);
        }
    } else {
        w = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED_DISPLAY(display.index),
                             SDL_WINDOWPOS_CENTERED_DISPLAY(display.index), width, height, SDL_WINDOW_SHOWN);
    }
    if (!w) {
        error = SDL_GetError();
        return false;
    }
    impl_->window = w;
    impl_->fb = MakeX11Framebuffer(w);
    if (!impl_->fb)
        impl_->fb = MakeSdlFramebuffer(w);
    if (!impl_->fb) {
        error = SDL_GetError();
        Close();
        return false;
    }
    impl_->Layout();
    SDL_RaiseWindow(w);
    return true;
}

bool Presenter::IsOpen() const { return impl_->window != nullptr; }

void Presenter::Close() {
    impl_->fb.reset();
    if (impl_->window) {
        SDL_DestroyWindow(impl_->window);
        impl_->window = nullptr;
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
    if (!impl_->fb || rects.empty())
        return;
    impl_->patches.clear();
    for (const RECT& rc : rects) {
        Patch p;
        if (impl_->Place(screen, rc, p))
            impl_->patches.push_back(p);
    }
    if (!impl_->patches.empty())
        impl_->fb->Show(screen, impl_->patches, false);
}

void Presenter::PresentAll(const gdi::Surface& screen) {
    if (!impl_->fb)
        return;
    // Black around a screen smaller than the window.
    impl_->patches.clear();
    Patch p;
    if (impl_->Place(screen, RECT{0, 0, static_cast<INT16>(screen.width), static_cast<INT16>(screen.height)}, p))
        impl_->patches.push_back(p);
    impl_->fb->Show(screen, impl_->patches, true);
}

void Presenter::Refresh(const gdi::Surface& screen) {
    if (!impl_->fb)
        return;
    if (!impl_->fb->Resize())
        return;  // nothing can be drawn until the window has pixels again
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
