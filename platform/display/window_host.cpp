// window_host.cpp - the idle model on a real display: present what changed,
// then wait for the machine's input or the next due timer.
#include "display/window_host.h"

#include "display/displays.h"
#include "display/virtual_key.h"
#include "display/x11_window.h"

#include "gdi/device.h"
#include "kernel/core.h"
#include "user/system.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#ifdef W16_HAVE_SDL2
#include <SDL.h>
#endif

namespace w16::display {

namespace {
WindowHost* g_current = nullptr;
}

#ifdef W16_HAVE_SDL2

namespace {

// The machine's pointer takes the shape of the task's stock cursor: the
// I-beam over edit fields, the hourglass, the arrow for everything else.
SDL_Cursor* g_shapes[SDL_NUM_SYSTEM_CURSORS] = {};
WORD g_shownShape = 0;

void ShowCursorShape(WORD shape) {
    if (shape == g_shownShape) return;
    g_shownShape = shape;
    SDL_SystemCursor id = SDL_SYSTEM_CURSOR_ARROW;
    switch (shape) {
    case 32513: id = SDL_SYSTEM_CURSOR_IBEAM; break;      // IDC_IBEAM
    case 32514: id = SDL_SYSTEM_CURSOR_WAIT; break;       // IDC_WAIT
    case 32515: id = SDL_SYSTEM_CURSOR_CROSSHAIR; break;  // IDC_CROSS
    default: break;
    }
    if (!g_shapes[id]) g_shapes[id] = SDL_CreateSystemCursor(id);
    if (g_shapes[id]) SDL_SetCursor(g_shapes[id]);
}

void FreeCursorShapes() {
    for (SDL_Cursor*& c : g_shapes) {
        if (c) SDL_FreeCursor(c);
        c = nullptr;
    }
    g_shownShape = 0;
}

int ButtonIndex(Uint8 button) {
    switch (button) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    default: return -1;
    }
}

}  // namespace

WindowHost::WindowHost(Schedule& schedule, Recorder* recorder, StopTask stop, DisplayArea display,
                       std::string title)
    : schedule_(schedule), recorder_(recorder), stop_(std::move(stop)), display_(display),
      title_(std::move(title)) {
    g_current = this;
    sys::OnCursorMoved(&WindowHost::CursorMoved);
}

WindowHost::~WindowHost() {
    sys::OnCursorMoved(nullptr);
    if (g_current == this)
        g_current = nullptr;
    FreeCursorShapes();
    views_.Clear();  // the grabs go with the windows
}

void WindowHost::SetInitialPointer(int x, int y) {
    warpPending_ = true;
    warpX_ = x;
    warpY_ = y;
}

void WindowHost::SetSaverParts(std::vector<SaverPart> parts) { saverParts_ = std::move(parts); }

void WindowHost::CursorMoved(int x, int y) {
    WindowHost* self = g_current;
    if (!self)
        return;
    if (self->views_.Empty()) {
        self->SetInitialPointer(x, y);
        return;
    }
    if (View* v = self->views_.Showing(x, y)) {
        POINT at = v->presenter.ToWindow(x, y);
        v->presenter.WarpPointer(at.x, at.y);
    } else if (self->mode_ == Mode::Desktop) {
        int ox = 0, oy = 0;
        self->DesktopOrigin(ox, oy);
        WarpGlobalPointer(ox + x, oy + y);
    }
}

void WindowHost::EnsureViews() {
    if (mode_ != Mode::None || !gdi::HaveScreen())
        return;
    const gdi::Surface& screen = gdi::Screen();
    // Saver mode: the task's first window is topmost and covers the screen.
    std::vector<sys::WindowInfo> windows = sys::TopLevelWindows();
    if (!windows.empty()) {
        const sys::WindowInfo& first = windows.front();
        if ((first.exStyle & WS_EX_TOPMOST) && first.rect.left <= 0 && first.rect.top <= 0 &&
            first.rect.right >= screen.width && first.rect.bottom >= screen.height) {
            OpenSaverViews(first);
            return;
        }
    }
    mode_ = Mode::Desktop;
    // On X11 the desktop's windows are the platform's own too, where the
    // screen's pixels suit them; else SDL's.
    native_ = OwnXWindows();
    if (!native_) {
        if (std::string error; !OpenSdlVideo(error))
            stop_("cannot open a window: " + error);
        SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);  // for the pointer's place on the desktop
    }
    seenSerial_ = sys::TopLevelSerial() - 1;  // so that the first look happens now
    SyncDesktopViews();
    RecordDamage(recorder_, gdi::TakeScreenDamage());  // what the views show is all there now
}

void WindowHost::OpenSaverViews(const sys::WindowInfo& saver) {
    mode_ = Mode::Saver;
    const gdi::Surface& screen = gdi::Screen();
    std::vector<SaverPart> parts = saverParts_;
    if (parts.empty())
        parts.push_back(SaverPart{display_, RECT{0, 0, static_cast<INT16>(screen.width),
                                                 static_cast<INT16>(screen.height)}});
    std::string title = saver.text.empty() ? title_ : saver.text;
    gdi::IconImage icon;
    HICON hIcon = sys::TaskIcon();
    bool haveIcon = hIcon && gdi::DecodeIcon(hIcon, icon);
    for (const SaverPart& part : parts) {
        std::string error;
        View* v = views_.Add(saver.hwnd, title, ViewPlace{ViewKind::FullScreen, part.area, part.display, 0, 0},
                             error);
        if (!v)
            stop_("cannot open a window: " + error);
        if (haveIcon)
            v->presenter.SetIcon(icon);
        v->presenter.PresentAll(screen);
    }
    RecordDamage(recorder_, gdi::TakeScreenDamage());  // all of it is shown now
    native_ = views_.List().front()->presenter.NativeX11();
    // The saver holds the machine's input while it runs, so that no other
    // program gets a key and the desktop's shortcuts do not switch away.
    std::string why;
    // SDL gives each window it shows the focus when no window manager
    // runs; with several the first takes it back, where the input goes.
    View* first = views_.List().front().get();
    if (views_.List().size() > 1)
        first->presenter.Focus();
    grabbed_ = first->presenter.GrabInput(50, why);
    heldAt_ = Now();
    if (!grabbed_)
        std::fprintf(stderr, "zorbel: %s, so other programs can still get input while the saver runs\n",
                     why.c_str());
    if (warpPending_) {
        warpPending_ = false;
        CursorMoved(warpX_, warpY_);
    }
}

namespace {

bool SamePlace(const ViewPlace& a, const ViewPlace& b) {
    return a.kind == b.kind && a.x == b.x && a.y == b.y && a.area.left == b.area.left && a.area.top == b.area.top &&
           a.area.right == b.area.right && a.area.bottom == b.area.bottom;
}

}  // namespace

// Where the screen's corner lies on the desktop: the display's, the screen
// centred on it.
void WindowHost::DesktopOrigin(int& x, int& y) const {
    const gdi::Surface& screen = gdi::Screen();
    x = display_.x + std::max(0, (display_.width - screen.width) / 2);
    y = display_.y + std::max(0, (display_.height - screen.height) / 2);
}

// The window manager moved a desktop view's window: the task's window goes
// there too, and the view shows its new place without being moved again
// (which, in the middle of the manager's drag, would pull it back).
bool WindowHost::FollowDesktopMove(View& v, const void* event) {
    int x = 0, y = 0;
    sys::WindowInfo before;
    if (!v.presenter.MovedByDesktop(event, x, y) || !sys::GetWindowInfo(v.hwnd, before))
        return false;
    const ViewPlace& was = v.presenter.Place();
    sys::MoveFromHost(v.hwnd, before.rect.left + x - was.x, before.rect.top + y - was.y);
    sys::WindowInfo after;
    ViewPlace place;
    if (sys::GetWindowInfo(v.hwnd, after) && DesktopPlace(after, place) && place.x == x && place.y == y &&
        place.area.right - place.area.left == was.area.right - was.area.left &&
        place.area.bottom - place.area.top == was.area.bottom - was.area.top)
        v.presenter.TakePlace(place);
    return true;
}

bool WindowHost::DesktopPlace(const sys::WindowInfo& w, ViewPlace& out) const {
    const gdi::Surface& screen = gdi::Screen();
    // Only what lies on the screen has pixels; the rest is off the display too.
    RECT a{std::max<INT16>(w.rect.left, 0), std::max<INT16>(w.rect.top, 0),
           std::min<INT16>(w.rect.right, static_cast<INT16>(screen.width)),
           std::min<INT16>(w.rect.bottom, static_cast<INT16>(screen.height))};
    if (!w.visible || a.right <= a.left || a.bottom <= a.top)
        return false;
    // The popup menu is drawn over its owner, unmanaged; every other window
    // is managed, its frame and caption the platform's own.
    out.kind = w.className == "#32768" ? ViewKind::Popup : ViewKind::Desktop;
    out.area = a;
    out.display = display_;
    DesktopOrigin(out.x, out.y);
    out.x += a.left;
    out.y += a.top;
    return true;
}

void WindowHost::SyncDesktopViews() {
    if (sys::TopLevelSerial() == seenSerial_)
        return;
    seenSerial_ = sys::TopLevelSerial();
    const gdi::Surface& screen = gdi::Screen();
    std::vector<sys::WindowInfo> windows = sys::TopLevelWindows();  // topmost first

    // Views go with windows that left the screen. When the one with the
    // focus goes, the focus stays with the task.
    bool ours = FocusedView() != nullptr;
    std::vector<const View*> gone;
    for (const auto& v : views_.List()) {
        ViewPlace place;
        auto it = std::find_if(windows.begin(), windows.end(), [&](const auto& w) { return w.hwnd == v->hwnd; });
        if (it == windows.end() || !DesktopPlace(*it, place) || place.kind != v->presenter.Place().kind)
            gone.push_back(v.get());
    }
    for (const View* v : gone)
        views_.Remove(v);

    HWND active = 0;
    std::vector<HWND> stacking;
    for (auto w = windows.rbegin(); w != windows.rend(); ++w) {
        if (w->active)
            active = w->hwnd;
        ViewPlace place;
        if (!DesktopPlace(*w, place))
            continue;
        stacking.push_back(w->hwnd);
        if (View* v = views_.ForWindow(w->hwnd)) {
            if (!SamePlace(v->presenter.Place(), place))
                v->presenter.MoveTo(place, screen);
            continue;
        }
        std::string error;
        View* v = views_.Add(w->hwnd, w->text.empty() ? title_ : w->text, place, error);
        if (!v)
            stop_("cannot open a window: " + error);
        if (View* owner = views_.ForWindow(w->owner))
            v->presenter.SetOwner(owner->presenter);
        gdi::IconImage icon;
        if (HICON hIcon = sys::TaskIcon(); hIcon && gdi::DecodeIcon(hIcon, icon))
            v->presenter.SetIcon(icon);
        v->presenter.PresentAll(screen);
        stacking_.clear();  // restack with the new one in place
    }

    // The desktop stacks them as the screen does.
    if (stacking != stacking_) {
        for (HWND h : stacking)
            if (View* v = views_.ForWindow(h))
                v->presenter.Raise();
        stacking_ = stacking;
    }
    // The desktop's focus follows the task's active window while the task
    // has the focus (and when its first window comes up): a dialog opened
    // over its owner takes it, and a disabled owner given it passes it on.
    View* want = views_.ForWindow(active);
    View* has = FocusedView();
    // A window that goes away leaves the focus nowhere (or the server gives
    // it to the root), whatever SDL still says.
    bool lost = ours && !gone.empty();
    if (want && (want != has || lost) && (ours || !focusGiven_) && want->presenter.Place().kind == ViewKind::Desktop) {
        want->presenter.Focus();
        focusGiven_ = true;
    }
    if (warpPending_ && !views_.Empty()) {
        warpPending_ = false;
        CursorMoved(warpX_, warpY_);
    }
}

// The view with the keyboard focus; null when the focus is not the task's.
View* WindowHost::FocusedView() const {
    if (native_)
        return focusedView_ ? views_.ById(focusedView_) : nullptr;
    SDL_Window* focused = SDL_GetKeyboardFocus();
    return focused ? views_.ById(SDL_GetWindowID(focused)) : nullptr;
}

void WindowHost::Show() {
    gdi::TakeScreenDamage(damage_);
    if (!damage_.empty()) {
        views_.Present(gdi::Screen(), damage_);
        RecordDamage(recorder_, damage_);
    }
    ShowPointer();
    // The frames the wait after this keeps to.
    if (!views_.Empty() && !paceKnown_) {
        paceKnown_ = true;
        pace_.SetRate(FastestRefreshRate());
    }
}

// The pointer in screen coordinates. A desktop view moves while its caption
// is dragged, so an event's place in its window, made before a move and
// read after it, is off by the move: there the place on the desktop that
// the window system gave with the event is used (the pointer's place now,
// where it gave none). A full-screen view goes by the event's own place.
POINT WindowHost::PointerAt(std::uint32_t windowId, int wx, int wy) {
    const gdi::Surface& screen = gdi::Screen();
    POINT p{0, 0};
    View* v = views_.ById(windowId);
    if (mode_ == Mode::Desktop) {
        int gx = rootX_, gy = rootY_;
        if (!haveRoot_)
            GlobalPointer(gx, gy);
        haveRoot_ = false;
        int ox = 0, oy = 0;
        DesktopOrigin(ox, oy);
        p.x = static_cast<INT16>(std::clamp(gx - ox, -32768, 32767));
        p.y = static_cast<INT16>(std::clamp(gy - oy, -32768, 32767));
    } else if (v) {
        p = v->presenter.ToScreen(wx, wy);
    }
    p.x = static_cast<INT16>(std::clamp<int>(p.x, 0, screen.width - 1));
    p.y = static_cast<INT16>(std::clamp<int>(p.y, 0, screen.height - 1));
    return p;
}

bool WindowHost::Handle(const void* raw) {
    const SDL_Event& ev = *static_cast<const SDL_Event*>(raw);
    switch (ev.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        // On a desktop, SDL makes up a press for every key it finds down
        // when one of its windows gets the focus, as when the system menu's
        // window is shown over Alt+Space; the task would take that Alt as a
        // new press and close the menu. Only presses that the keyboard sent
        // are passed on; releases always are, so no key stays down.
        if (ev.type == SDL_KEYDOWN && mode_ == Mode::Desktop && !std::exchange(keyPressed_, false))
            return false;
        if (UINT vk = VirtualKeyOfSdlKey(ev.key.keysym.sym)) {
            sys::InjectKey(vk, ev.type == SDL_KEYDOWN);
            return true;
        }
        return false;
    case SDL_MOUSEMOTION: {
        POINT p = PointerAt(ev.motion.windowID, ev.motion.x, ev.motion.y);
        sys::InjectMouseMove(p.x, p.y);
        return true;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        int b = ButtonIndex(ev.button.button);
        if (b < 0)
            return false;
        POINT p = PointerAt(ev.button.windowID, ev.button.x, ev.button.y);
        sys::InjectButton(b, ev.type == SDL_MOUSEBUTTONDOWN, p.x, p.y);
        return true;
    }
    case SDL_MOUSEWHEEL: {
        int x = 0, y = 0;
        SDL_GetMouseState(&x, &y);
        POINT p = PointerAt(ev.wheel.windowID, x, y);
        int notches = ev.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -ev.wheel.y : ev.wheel.y;
        sys::InjectWheel(notches * 120, p.x, p.y);
        return true;
    }
    case SDL_WINDOWEVENT:
        return HandleWindowEvent(raw);
    case SDL_SYSWMEVENT:
        // Comes just before the mouse event SDL makes of the same message.
        haveRoot_ = PointerOnDesktop(ev.syswm.msg, rootX_, rootY_);
        keyPressed_ = IsKeyPress(ev.syswm.msg);
        return false;
    default:
        // SDL_QUIT follows the window's close request, which was handled.
        return false;
    }
}

bool WindowHost::HandleWindowEvent(const void* raw) {
    const SDL_WindowEvent& ev = static_cast<const SDL_Event*>(raw)->window;
    View* v = views_.ById(ev.windowID);
    windowEvents_ = true;
    switch (ev.event) {
    case SDL_WINDOWEVENT_CLOSE:
        // For the window the view stands for: the saver's own full-screen
        // window, or the dialog on the desktop.
        if (!v)
            return false;
        sys::RequestClose(v->hwnd);
        return true;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        focusLeft_ = true;
        return false;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        return v && FocusGained(*v);
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_RESTORED:
        if (v)
            v->presenter.Refresh(gdi::Screen());
        return false;
    default:
        return false;
    }
}

// A view got the focus; true when that is input for the task. On the
// desktop the window manager's focus is that window's activation. In saver
// mode the task, when it had lost the focus, is active again.
bool WindowHost::FocusGained(View& v) {
    if (mode_ == Mode::Desktop) {
        focusLost_ = false;
        // A menu is never active (SDL gives a new window the focus when no
        // window manager runs); the focus goes back where it belongs.
        if (v.presenter.Place().kind != ViewKind::Popup)
            sys::ActivateFromHost(v.hwnd);
        seenSerial_ = sys::TopLevelSerial() - 1;  // the desktop's focus is looked at again
        return true;
    }
    if (!focusLost_)
        return false;
    focusLost_ = false;
    sys::AppActivated();
    return true;
}

// After a round of events with window events among them: the focus has
// left every window of the task, or the saver takes its input back (SDL lets
// go of the pointer whenever the focus or the window changes).
void WindowHost::AfterWindowEvents() {
    if (!windowEvents_)
        return;
    windowEvents_ = false;
    // Only a window that lost the focus counts: before SDL reports the
    // first focus (it delays it) no window has it either.
    bool left = focusLeft_;
    focusLeft_ = false;
    bool none = FocusedView() == nullptr;
    if (left && none && !focusLost_) {
        focusLost_ = true;
        sys::AppDeactivated();
    }
    if (grabbed_)
        HoldInput(5);
}

// SDL lets go of the pointer on its own at times (on focus changes and
// other window events, not all of which it reports), so the saver takes
// its input again after window events and once a second.
void WindowHost::HoldInput(int tries) {
    if (views_.Empty())
        return;
    std::string ignored;
    views_.List().front()->presenter.GrabInput(tries, ignored);
    heldAt_ = Now();
}

void WindowHost::Idle() {
    EnsureViews();
    if (mode_ == Mode::Desktop)
        SyncDesktopViews();
    if (grabbed_ && Now() - heldAt_ >= 1000)
        HoldInput(1);
    loop_.Run(schedule_, stop_, pace_, *this);
}

void WindowHost::ShowPointer() {
    if (native_) {
        for (const auto& v : views_.List())
            v->presenter.ShowPointer(sys::CursorVisible(), sys::CursorShape());
        return;
    }
    SDL_ShowCursor(sys::CursorVisible() ? SDL_ENABLE : SDL_DISABLE);
    ShowCursorShape(sys::CursorShape());
}

bool WindowHost::Wait(int timeoutMs) {
    if (native_)
        return WaitOnX11(timeoutMs);
    if (!views_.Empty())
        events_.Attach(static_cast<SDL_Window*>(views_.List().front()->presenter.NativeWindow()));
    int got = events_.Wait(timeoutMs);
    if (got < 0)
        stop_(std::string("the display went away: ") + SDL_GetError());
    return got > 0;
}

bool WindowHost::TakeEvents() {
    bool input = false;
    if (native_) {
        input = TakeX11Events();
    } else {
        SDL_Event ev;
        while (SDL_PeepEvents(&ev, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0)
            input = Handle(&ev) || input;
    }
    AfterWindowEvents();
    return input;
}

#else  // no SDL2

WindowHost::WindowHost(Schedule& schedule, Recorder* recorder, StopTask stop, DisplayArea display,
                       std::string title)
    : schedule_(schedule), recorder_(recorder), stop_(std::move(stop)), display_(display),
      title_(std::move(title)) {
    g_current = this;
}
WindowHost::~WindowHost() { g_current = nullptr; }
void WindowHost::SetInitialPointer(int x, int y) {
    warpPending_ = true;
    warpX_ = x;
    warpY_ = y;
}
void WindowHost::SetSaverParts(std::vector<SaverPart> parts) { saverParts_ = std::move(parts); }
void WindowHost::CursorMoved(int, int) {}
void WindowHost::EnsureViews() {}
void WindowHost::OpenSaverViews(const sys::WindowInfo&) {}
void WindowHost::SyncDesktopViews() {}
bool WindowHost::DesktopPlace(const sys::WindowInfo&, ViewPlace&) const { return false; }
void WindowHost::DesktopOrigin(int& x, int& y) const { x = y = 0; }
bool WindowHost::FollowDesktopMove(View&, const void*) { return false; }
void WindowHost::Show() {}
bool WindowHost::Handle(const void*) { return false; }
bool WindowHost::HandleWindowEvent(const void*) { return false; }
void WindowHost::AfterWindowEvents() {}
bool WindowHost::FocusGained(View&) { return false; }
View* WindowHost::FocusedView() const { return nullptr; }
void WindowHost::HoldInput(int) {}
POINT WindowHost::PointerAt(std::uint32_t, int, int) { return POINT{0, 0}; }
void WindowHost::ShowPointer() {}
bool WindowHost::Wait(int) { return false; }
bool WindowHost::TakeEvents() { return false; }
bool WindowHost::WaitOnX11(int) { return false; }
bool WindowHost::TakeX11Events() { return false; }
bool WindowHost::HandleX11(const void*) { return false; }
void WindowHost::Idle() { stop_("this build has no window support"); }

#endif

}  // namespace w16::display
