// window_host.cpp - the idle model on a real display: present what changed,
// then wait for the machine's input or the next due timer.
#include "display/window_host.h"

#include "gdi/device.h"
#include "kernel/core.h"
#include "user/system.h"

#include <algorithm>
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

// The virtual-key code for a key of the machine's keyboard; 0 for keys the
// platform has no code for.
UINT VirtualKey(SDL_Keycode sym) {
    if (sym >= SDLK_a && sym <= SDLK_z)
        return static_cast<UINT>('A' + (sym - SDLK_a));
    if (sym >= SDLK_0 && sym <= SDLK_9)
        return static_cast<UINT>('0' + (sym - SDLK_0));
    if (sym >= SDLK_F1 && sym <= SDLK_F12)
        return static_cast<UINT>(VK_F1 + (sym - SDLK_F1));
    if (sym >= SDLK_KP_1 && sym <= SDLK_KP_9)
        return static_cast<UINT>(VK_NUMPAD0 + 1 + (sym - SDLK_KP_1));
    switch (sym) {
    case SDLK_KP_0: return VK_NUMPAD0;
    case SDLK_KP_MULTIPLY: return 0x6A;
    case SDLK_KP_PLUS: return 0x6B;
    case SDLK_KP_MINUS: return 0x6D;
    case SDLK_KP_PERIOD: return 0x6E;
    case SDLK_KP_DIVIDE: return 0x6F;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return VK_RETURN;
    case SDLK_ESCAPE: return VK_ESCAPE;
    case SDLK_TAB: return VK_TAB;
    case SDLK_SPACE: return VK_SPACE;
    case SDLK_BACKSPACE: return VK_BACK;
    case SDLK_DELETE: return VK_DELETE;
    case SDLK_INSERT: return VK_INSERT;
    case SDLK_HOME: return VK_HOME;
    case SDLK_END: return VK_END;
    case SDLK_PAGEUP: return VK_PRIOR;
    case SDLK_PAGEDOWN: return VK_NEXT;
    case SDLK_LEFT: return VK_LEFT;
    case SDLK_RIGHT: return VK_RIGHT;
    case SDLK_UP: return VK_UP;
    case SDLK_DOWN: return VK_DOWN;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT: return VK_SHIFT;
    case SDLK_LCTRL:
    case SDLK_RCTRL: return VK_CONTROL;
    case SDLK_LALT:
    case SDLK_RALT: return VK_MENU;
    case SDLK_PAUSE: return VK_PAUSE;
    case SDLK_CAPSLOCK: return VK_CAPITAL;
    // The punctuation keys of a US keyboard.
    case SDLK_SEMICOLON: return 0xBA;
    case SDLK_EQUALS: return 0xBB;
    case SDLK_COMMA: return 0xBC;
    case SDLK_MINUS: return 0xBD;
    case SDLK_PERIOD: return 0xBE;
    case SDLK_SLASH: return 0xBF;
    case SDLK_BACKQUOTE: return 0xC0;
    case SDLK_LEFTBRACKET: return 0xDB;
    case SDLK_BACKSLASH: return 0xDC;
    case SDLK_RIGHTBRACKET: return 0xDD;
    case SDLK_QUOTE: return 0xDE;
    default: return 0;
    }
}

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
    presenter_.Close();
}

void WindowHost::SetInitialPointer(int x, int y) {
    warpPending_ = true;
    warpX_ = x;
    warpY_ = y;
}

void WindowHost::CursorMoved(int x, int y) {
    WindowHost* self = g_current;
    if (!self)
        return;
    if (!self->presenter_.IsOpen()) {
        self->SetInitialPointer(x, y);
        return;
    }
    SDL_WarpMouseInWindow(static_cast<SDL_Window*>(self->presenter_.NativeWindow()),
                          x + self->presenter_.OffsetX(), y + self->presenter_.OffsetY());
}

void WindowHost::EnsureWindow() {
    if (tried_ || !gdi::HaveScreen())
        return;
    tried_ = true;
    const gdi::Surface& screen = gdi::Screen();
    // Saver mode: the task's first window is topmost and covers the screen.
    bool fullscreen = false;
    std::string title = title_;
    std::vector<sys::WindowInfo> windows = sys::TopLevelWindows();
    if (!windows.empty()) {
        const sys::WindowInfo& first = windows.front();
        fullscreen = (first.exStyle & WS_EX_TOPMOST) && first.rect.left <= 0 && first.rect.top <= 0 &&
                     first.rect.right >= screen.width && first.rect.bottom >= screen.height;
        if (!first.text.empty())
            title = first.text;
    }
    std::string error;
    if (!presenter_.Open(title, screen.width, screen.height, fullscreen, display_, error))
        stop_("cannot open a window: " + error);
    if (HICON icon = sys::TaskIcon()) {
        gdi::IconImage image;
        if (gdi::DecodeIcon(icon, image))
            presenter_.SetIcon(image);
    }
    presenter_.PresentAll(screen);
    RecordDamage(recorder_, gdi::TakeScreenDamage());  // all of it is shown now
    if (warpPending_) {
        warpPending_ = false;
        CursorMoved(warpX_, warpY_);
    }
}

void WindowHost::Show() {
    std::vector<RECT> damage = gdi::TakeScreenDamage();
    if (damage.empty())
        return;
    presenter_.Present(gdi::Screen(), damage);
    RecordDamage(recorder_, damage);
}

bool WindowHost::Handle(const void* raw) {
    const SDL_Event& ev = *static_cast<const SDL_Event*>(raw);
    int ox = presenter_.OffsetX(), oy = presenter_.OffsetY();
    auto clampX = [&](int x) { return std::clamp(x - ox, 0, gdi::Screen().width - 1); };
    auto clampY = [&](int y) { return std::clamp(y - oy, 0, gdi::Screen().height - 1); };
    switch (ev.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        if (UINT vk = VirtualKey(ev.key.keysym.sym)) {
            sys::InjectKey(vk, ev.type == SDL_KEYDOWN);
            return true;
        }
        return false;
    case SDL_MOUSEMOTION:
        sys::InjectMouseMove(clampX(ev.motion.x), clampY(ev.motion.y));
        return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        int b = ButtonIndex(ev.button.button);
        if (b < 0)
            return false;
        sys::InjectButton(b, ev.type == SDL_MOUSEBUTTONDOWN, clampX(ev.button.x), clampY(ev.button.y));
        return true;
    }
    case SDL_MOUSEWHEEL: {
        int x = 0, y = 0;
        SDL_GetMouseState(&x, &y);
        int notches = ev.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -ev.wheel.y : ev.wheel.y;
        sys::InjectWheel(notches * 120, clampX(x), clampY(y));
        return true;
    }
    case SDL_WINDOWEVENT:
        switch (ev.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
            sys::RequestClose();
            return true;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            if (!focusLost_) {
                focusLost_ = true;
                sys::AppDeactivated();
                return true;
            }
            return false;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            if (focusLost_) {
                focusLost_ = false;
                sys::AppActivated();
                return true;
            }
            return false;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESTORED:
            presenter_.Refresh(gdi::Screen());
            return false;
        default:
            return false;
        }
    default:
        // SDL_QUIT follows the window's close request, which was handled.
        return false;
    }
}

void WindowHost::Idle() {
    EnsureWindow();
    Show();
    SDL_ShowCursor(sys::CursorVisible() ? SDL_ENABLE : SDL_DISABLE);
    ShowCursorShape(sys::CursorShape());
    for (;;) {
        std::uint64_t now = Now();
        if (schedule_.PlayDue(now))
            return;
        // Asking for the next due time moves a timer that fell due a moment
        // ago on to its next tick; the tick it owes is then pending. Looked at
        // only every other time in a row, so a queue that holds something the
        // task's loop does not take cannot keep us from waiting.
        if (!returnedPending_ && sys::HasPendingWork()) {
            returnedPending_ = true;
            return;
        }
        returnedPending_ = false;
        // The caret's blink wakes the window too, so it blinks on the screen.
        std::uint64_t next = std::min({sys::NextTimerDue(), schedule_.NextDue(), sys::NextCaretBlink()});
        std::string overdue;
        next = schedule_.LimitByEndGrace(now, next, overdue);
        if (!overdue.empty())
            stop_(overdue);
        if (next <= now)
            return;
        SDL_Event ev;
        int got;
        if (next == UINT64_MAX) {
            got = SDL_WaitEvent(&ev);
        } else {
            int timeout = static_cast<int>(std::min<std::uint64_t>(next - now, 60000));
            got = SDL_WaitEventTimeout(&ev, timeout);
            if (!got)
                return;  // the due time has come (or nearly: USER looks again)
        }
        if (!got)
            stop_(std::string("the display went away: ") + SDL_GetError());
        bool input = Handle(&ev);
        while (SDL_PollEvent(&ev))
            input = Handle(&ev) || input;
        if (input)
            return;
    }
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
void WindowHost::CursorMoved(int, int) {}
void WindowHost::EnsureWindow() {}
void WindowHost::Show() {}
bool WindowHost::Handle(const void*) { return false; }
void WindowHost::Idle() { stop_("this build has no window support"); }

#endif

}  // namespace w16::display
