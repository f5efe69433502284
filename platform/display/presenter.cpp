// presenter.cpp - the window's framebuffer, updated rectangle by rectangle.
#include "display/presenter.h"

#include "display/framebuffer.h"
#include "display/x11_view.h"
#include "display/x11_window.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#ifdef W16_HAVE_SDL2
#include <SDL.h>
#endif

namespace w16::display {

#ifdef W16_HAVE_SDL2

namespace {
bool g_videoOpen = false;
}

bool OpenVideo(std::string& error) {
    if (g_videoOpen || CurrentX11Session())
        return true;
    // On X11 the window session starts on Xlib alone; SDL comes when the
    // screen's visual wants its conversion (or, with Wayland there too,
    // when the X display cannot be opened).
    if (WantX11Session()) {
        if (OpenX11Session(error))
            return true;
        const char* wayland = std::getenv("WAYLAND_DISPLAY");
        if (!wayland || !*wayland)
            return false;
    }
    return OpenSdlVideo(error);
}

bool OpenSdlVideo(std::string& error) {
    if (g_videoOpen)
        return true;
    // Ctrl+C in a terminal must end the process as it ends any program; the
    // saver itself refuses the window manager's close.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    // X's own implicit grab follows a pressed button; SDL's capture on top
    // of it lets go of the saver's pointer grab when the button comes up.
    SDL_SetHint(SDL_HINT_MOUSE_AUTO_CAPTURE, "0");
    // A click that gives a window the focus is also a click, as on the
    // classic desktop; SDL would drop one that comes within 10 ms of the
    // focus, so a click just as the saver appears would not end it.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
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
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    bool blind = driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
    if (blind && !(asked && strcasecmp(asked, driver) == 0)) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        SDL_Quit();
        error = "no display to show a window on";
        return false;
    }
    UseDefaultVisual();
    g_videoOpen = true;
    return true;
}

bool OwnXWindows() {
#ifdef W16_HAVE_X11_SESSION
    X11Session* session = CurrentX11Session();
    return session && session->TakesScreenPixels();
#else
    return false;
#endif
}

void CloseVideo() {
    if (g_videoOpen) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        SDL_Quit();  // also lets go of what SDL keeps for the session bus
        g_videoOpen = false;
    }
    CloseX11Session();
}

void GlobalPointer(int& x, int& y) {
#ifdef W16_HAVE_X11_SESSION
    if (X11Session* session = CurrentX11Session()) {
        if (!session->Pointer(x, y))
            x = y = 0;
        return;
    }
#endif
    SDL_GetGlobalMouseState(&x, &y);
}

void WarpGlobalPointer(int x, int y) {
#ifdef W16_HAVE_X11_SESSION
    if (X11Session* session = CurrentX11Session())
        return session->MovePointer(x, y);
#endif
    SDL_WarpMouseGlobal(x, y);
}

bool CurrentDisplay(DisplayArea& out, std::string& error) {
#ifdef W16_HAVE_X11_SESSION
    if (X11Session* session = CurrentX11Session()) {
        std::vector<DisplayArea> list = session->Displays();
        int px = 0, py = 0;
        GlobalPointer(px, py);
        out = list.front();
        for (const DisplayArea& d : list)
            if (px >= d.x && px < d.x + d.width && py >= d.y && py < d.y + d.height) {
                out = d;
                break;
            }
        return true;
    }
#endif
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
#ifdef W16_HAVE_X11_SESSION
    std::unique_ptr<X11View> xview;  // instead of `window`: the platform's own X window
#endif
    std::unique_ptr<Framebuffer> fb;
    ViewPlace place;
    int offsetX = 0, offsetY = 0;  // where the area's corner lies in the window
    // An X11 window is drawn first when the server says it is exposed. SDL
    // shows a window only once it is mapped, and the server sends the
    // exposure of the map after that: what was sent between the two was
    // drawn, and the whole window would go a second time (8 MB at 1080p).
    bool exposed = true;
    std::vector<Patch> patches;

    int AreaWidth() const { return place.area.right - place.area.left; }
    int AreaHeight() const { return place.area.bottom - place.area.top; }

    void Layout() {
        offsetX = std::max(0, (fb->Width() - AreaWidth()) / 2);
        offsetY = std::max(0, (fb->Height() - AreaHeight()) / 2);
    }

    // Where one rectangle of the screen goes in the window; false when
    // nothing of it is visible.
    bool Place(const gdi::Surface& screen, RECT rc, Patch& out) const {
        int l = std::max<int>({rc.left, place.area.left, 0});
        int t = std::max<int>({rc.top, place.area.top, 0});
        int r = std::min<int>({rc.right, place.area.right, screen.width});
        int b = std::min<int>({rc.bottom, place.area.bottom, screen.height});
        int wx = l - place.area.left + offsetX, wy = t - place.area.top + offsetY;
        // The part that falls inside the window.
        r = std::min(r, l + fb->Width() - wx);
        b = std::min(b, t + fb->Height() - wy);
        if (r <= l || b <= t)
            return false;
        out = Patch{l, t, wx, wy, r - l, b - t};
        return true;
    }
};

Presenter::Presenter() : impl_(std::make_unique<Impl>()) {}
Presenter::~Presenter() { Close(); }

#ifdef W16_HAVE_X11_SESSION
// A window of the session's own X connection.
bool Presenter::OpenOnX11(X11Session& session, const std::string& title, std::string& error) {
    impl_->xview = X11View::Open(session, title, impl_->place, error);
    if (!impl_->xview)
        return false;
    X11Session* s = &session;
    Window w = impl_->xview->Id();
    impl_->fb = MakeXlibFramebuffer(session.x, session.d, w, [s, w](int& width, int& height) {
        XWindowAttributes a{};
        s->x.getWindowAttributes(s->d, w, &a);
        width = a.width;
        height = a.height;
    });
    if (!impl_->fb) {
        error = "cannot draw into the X window";
        Close();
        return false;
    }
    // Drawn first when the server says the window is exposed.
    impl_->exposed = false;
    impl_->fb->Resize();
    impl_->Layout();
    return true;
}
#endif

bool Presenter::Open(const std::string& title, const ViewPlace& place, std::string& error) {
    Close();
    impl_->place = place;
#ifdef W16_HAVE_X11_SESSION
    // Other visuals than the screen's own pixels take SDL's conversion.
    if (OwnXWindows())
        return OpenOnX11(*CurrentX11Session(), title, error);
#endif
    if (!OpenSdlVideo(error))
        return false;
    int w = std::max(1, impl_->AreaWidth()), h = std::max(1, impl_->AreaHeight());
    SDL_Window* win = nullptr;
    switch (place.kind) {
    case ViewKind::FullScreen:
        // Made hidden, so that on X11 it is marked full-screen before it is
        // mapped, as window managers read it then; SDL's own switch would
        // wait up to 100 ms for a window manager to answer.
        win = SDL_CreateWindow(title.c_str(), place.display.x, place.display.y, place.display.width,
                               place.display.height, SDL_WINDOW_BORDERLESS | SDL_WINDOW_HIDDEN);
        if (win && !MarkFullscreenBeforeMapping(win))
            SDL_SetWindowFullscreen(win, SDL_WINDOW_FULLSCREEN_DESKTOP);
        break;
    case ViewKind::Desktop:
        // The platform draws the frame and caption; the desktop's own
        // decorations stay off.
        win = SDL_CreateWindow(title.c_str(), place.x, place.y, w, h, SDL_WINDOW_BORDERLESS | SDL_WINDOW_HIDDEN);
        break;
    case ViewKind::Popup:
        win = SDL_CreateWindow(title.c_str(), place.x, place.y, w, h,
                               SDL_WINDOW_BORDERLESS | SDL_WINDOW_POPUP_MENU | SDL_WINDOW_HIDDEN);
        break;
    }
    if (!win) {
        error = SDL_GetError();
        return false;
    }
    impl_->window = win;
    impl_->fb = MakeX11Framebuffer(win);
    impl_->exposed = !impl_->fb;
    if (!impl_->fb)
        impl_->fb = MakeSdlFramebuffer(win);
    if (!impl_->fb) {
        error = SDL_GetError();
        Close();
        return false;
    }
    SDL_ShowWindow(win);
    impl_->fb->Resize();
    impl_->Layout();
    if (place.kind == ViewKind::FullScreen)
        SDL_RaiseWindow(win);
    return true;
}

bool Presenter::IsOpen() const { return impl_->window != nullptr || NativeX11(); }

bool Presenter::NativeX11() const {
#ifdef W16_HAVE_X11_SESSION
    return impl_->xview != nullptr;
#else
    return false;
#endif
}

void Presenter::Close() {
    impl_->fb.reset();
#ifdef W16_HAVE_X11_SESSION
    impl_->xview.reset();
#endif
    if (impl_->window) {
        SDL_DestroyWindow(impl_->window);
        impl_->window = nullptr;
    }
}

void Presenter::SetIcon(const gdi::IconImage& icon) {
#ifdef W16_HAVE_X11_SESSION
    if (impl_->xview)
        return impl_->xview->SetIcon(icon);
#endif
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

void Presenter::SetTitle(const std::string& title) {
    if (impl_->window)
        SDL_SetWindowTitle(impl_->window, title.c_str());
}

void Presenter::MoveTo(const ViewPlace& place, const gdi::Surface& screen) {
    if (!IsOpen() || place.kind == ViewKind::FullScreen)
        return;
    ViewPlace old = impl_->place;
    impl_->place = place;
    int w = std::max(1, impl_->AreaWidth()), h = std::max(1, impl_->AreaHeight());
#ifdef W16_HAVE_X11_SESSION
    if (impl_->xview) {
        impl_->xview->MoveTo(place.x, place.y, w, h);
        if (old.area.right - old.area.left != w || old.area.bottom - old.area.top != h)
            impl_->fb->Resize();
        impl_->Layout();
        return PresentAll(screen);
    }
#endif
    if (old.x != place.x || old.y != place.y)
        SDL_SetWindowPosition(impl_->window, place.x, place.y);
    if (old.area.right - old.area.left != w || old.area.bottom - old.area.top != h) {
        SDL_SetWindowSize(impl_->window, w, h);
        impl_->fb->Resize();
    }
    impl_->Layout();
    PresentAll(screen);
}

bool Presenter::MovedByDesktop(const void* xevent, int& x, int& y) {
#ifdef W16_HAVE_X11_SESSION
    const auto& ev = *static_cast<const XEvent*>(xevent);
    return impl_->xview && ev.type == ConfigureNotify && impl_->xview->MovedByDesktop(ev.xconfigure, x, y);
#else
    (void)xevent, (void)x, (void)y;
    return false;
#endif
}

void Presenter::TakePlace(const ViewPlace& place) {
    impl_->place = place;
    impl_->Layout();
}

void Presenter::SetOwner(const Presenter& owner) {
#ifdef W16_HAVE_X11_SESSION
    if (impl_->xview && owner.impl_->xview)
        return impl_->xview->SetOwner(owner.impl_->xview->Id());
#endif
    if (impl_->window && owner.impl_->window)
        SDL_SetWindowModalFor(impl_->window, owner.impl_->window);
}

void Presenter::Raise() {
#ifdef W16_HAVE_X11_SESSION
    if (impl_->xview)
        return impl_->xview->Raise();
#endif
    if (impl_->window && !RaiseQuietly(impl_->window))
        SDL_RaiseWindow(impl_->window);
}

void Presenter::Focus() {
#ifdef W16_HAVE_X11_SESSION
    if (impl_->xview)
        return impl_->xview->Focus();
#endif
    if (impl_->window)
        SDL_SetWindowInputFocus(impl_->window);
}

bool Presenter::GrabInput(int tries, std::string& error) {
#ifdef W16_HAVE_X11_SESSION
    if (impl_->xview) {
        X11Session& s = *CurrentX11Session();
        return GrabOnServer(s.x, s.d, impl_->xview->Id(), tries, error);
    }
#endif
    if (!impl_->window) {
        error = "no window";
        return false;
    }
    return GrabKeyboardAndPointer(impl_->window, tries, error);
}

void Presenter::Present(const gdi::Surface& screen, const std::vector<RECT>& rects) {
    if (!impl_->fb || !impl_->exposed || rects.empty())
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
    if (!impl_->fb || !impl_->exposed)
        return;
    // Black around an area smaller than the window.
    impl_->patches.clear();
    Patch p;
    if (impl_->Place(screen, impl_->place.area, p))
        impl_->patches.push_back(p);
    bool clear = impl_->offsetX > 0 || impl_->offsetY > 0 || impl_->patches.empty() ||
                 p.width < impl_->fb->Width() || p.height < impl_->fb->Height();
    impl_->fb->Show(screen, impl_->patches, clear);
}

void Presenter::Refresh(const gdi::Surface& screen) {
    if (!impl_->fb)
        return;
    if (!impl_->fb->Resize())
        return;  // nothing can be drawn until the window has pixels again
    impl_->exposed = true;
    impl_->Layout();
    PresentAll(screen);
}

const ViewPlace& Presenter::Place() const { return impl_->place; }

POINT Presenter::ToScreen(int wx, int wy) const {
    return POINT{static_cast<INT16>(wx - impl_->offsetX + impl_->place.area.left),
                 static_cast<INT16>(wy - impl_->offsetY + impl_->place.area.top)};
}

POINT Presenter::ToWindow(int sx, int sy) const {
    return POINT{static_cast<INT16>(sx - impl_->place.area.left + impl_->offsetX),
                 static_cast<INT16>(sy - impl_->place.area.top + impl_->offsetY)};
}

bool Presenter::Shows(int sx, int sy) const {
    const RECT& a = impl_->place.area;
    return sx >= a.left && sx < a.right && sy >= a.top && sy < a.bottom;
}

void Presenter::WarpPointer(int wx, int wy) {
#ifdef W16_HAVE_X11_SESSION
    if (impl_->xview)
        return impl_->xview->WarpPointer(wx, wy);
#endif
    if (impl_->window)
        SDL_WarpMouseInWindow(impl_->window, wx, wy);
}

void Presenter::ShowPointer(bool visible, WORD shape) {
#ifdef W16_HAVE_X11_SESSION
    if (impl_->xview)
        impl_->xview->ShowCursor(CurrentX11Session()->CursorFor(visible, shape));
#else
    (void)visible, (void)shape;
#endif
}

std::uint32_t Presenter::WindowId() const {
#ifdef W16_HAVE_X11_SESSION
    if (impl_->xview)
        return static_cast<std::uint32_t>(impl_->xview->Id());
#endif
    return impl_->window ? SDL_GetWindowID(impl_->window) : 0;
}
void* Presenter::NativeWindow() const { return impl_->window; }

#else  // no SDL2: there is no window to present in

bool OpenVideo(std::string& error) {
    error = "this build has no window support";
    return false;
}
bool OpenSdlVideo(std::string& error) { return OpenVideo(error); }
bool OwnXWindows() { return false; }
void CloseVideo() {}
bool CurrentDisplay(DisplayArea&, std::string& error) {
    error = "this build has no window support";
    return false;
}
void GlobalPointer(int& x, int& y) { x = y = 0; }
void WarpGlobalPointer(int, int) {}

struct Presenter::Impl {
    ViewPlace place;
};
Presenter::Presenter() : impl_(std::make_unique<Impl>()) {}
Presenter::~Presenter() = default;
bool Presenter::Open(const std::string&, const ViewPlace&, std::string& error) {
    error = "this build has no window support";
    return false;
}
bool Presenter::IsOpen() const { return false; }
bool Presenter::NativeX11() const { return false; }
void Presenter::Close() {}
void Presenter::SetIcon(const gdi::IconImage&) {}
void Presenter::SetTitle(const std::string&) {}
void Presenter::MoveTo(const ViewPlace&, const gdi::Surface&) {}
bool Presenter::MovedByDesktop(const void*, int&, int&) { return false; }
void Presenter::TakePlace(const ViewPlace& place) { impl_->place = place; }
void Presenter::SetOwner(const Presenter&) {}
void Presenter::Raise() {}
void Presenter::Focus() {}
bool Presenter::GrabInput(int tries, std::string& error) {
    error = "this build has no window support";
    return false;
}
void Presenter::Present(const gdi::Surface&, const std::vector<RECT>&) {}
void Presenter::PresentAll(const gdi::Surface&) {}
void Presenter::Refresh(const gdi::Surface&) {}
const ViewPlace& Presenter::Place() const { return impl_->place; }
POINT Presenter::ToScreen(int wx, int wy) const { return POINT{static_cast<INT16>(wx), static_cast<INT16>(wy)}; }
POINT Presenter::ToWindow(int sx, int sy) const { return POINT{static_cast<INT16>(sx), static_cast<INT16>(sy)}; }
bool Presenter::Shows(int, int) const { return false; }
void Presenter::WarpPointer(int, int) {}
void Presenter::ShowPointer(bool, WORD) {}
std::uint32_t Presenter::WindowId() const { return 0; }
void* Presenter::NativeWindow() const { return nullptr; }

#endif

}  // namespace w16::display
