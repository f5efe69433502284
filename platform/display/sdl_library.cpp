// sdl_library.cpp - SDL2, loaded at the first call the platform makes to it.
//
// The launcher and the other programs built on the hosts are not linked to
// SDL: SDL brings some sixty libraries with it (sound, Wayland, D-Bus and
// the X extensions), whose loading and relocation took about a quarter of a
// headless run's start, which never shows a window. Each SDL call the
// platform makes is defined here under SDL's own name and prototype (the
// compiler checks both against SDL's headers) and goes to the library's
// function, looked up once. Without the library every call does nothing and
// returns zero; SDL_InitSubSystem fails, and SDL_GetError says why.
#ifdef W16_HAVE_SDL2
#include <SDL.h>
#include <SDL_syswm.h>

#include <cstdarg>
#include <cstdio>
#include <dlfcn.h>
#include <string>
#include <type_traits>

namespace {

struct Library {
    void* handle = nullptr;
    std::string error;  // why it could not be loaded
};

const Library& Sdl() {
    static const Library lib = [] {
        Library l;
        l.handle = dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
        if (!l.handle) {
            const char* why = dlerror();
            l.error = std::string("SDL2 cannot be loaded: ") + (why ? why : "libSDL2-2.0.so.0 not found");
        }
        return l;
    }();
    return lib;
}

template <class F>
F Real(const char* name) {
    const Library& l = Sdl();
    return l.handle ? reinterpret_cast<F>(dlsym(l.handle, name)) : nullptr;
}

// What a call returns when the library is not there.
template <class R>
R Nothing() {
    if constexpr (!std::is_void_v<R>)
        return R{};
}

}  // namespace

// One SDL function: its return type, name, parameters and the arguments
// passed on.
#define W16_SDL_CALL(R, name, params, args)                    \
    extern "C" R SDLCALL name params {                         \
        static const auto real = Real<decltype(&name)>(#name); \
        if (!real)                                             \
            return Nothing<R>();                               \
        return real args;                                      \
    }

W16_SDL_CALL(void, SDL_QuitSubSystem, (Uint32 flags), (flags))
W16_SDL_CALL(void, SDL_Quit, (void), ())
W16_SDL_CALL(SDL_bool, SDL_SetHint, (const char* name, const char* value), (name, value))
W16_SDL_CALL(const char*, SDL_GetCurrentVideoDriver, (void), ())
W16_SDL_CALL(int, SDL_GetNumVideoDisplays, (void), ())
W16_SDL_CALL(int, SDL_GetDisplayBounds, (int displayIndex, SDL_Rect* rect), (displayIndex, rect))
W16_SDL_CALL(int, SDL_GetCurrentDisplayMode, (int displayIndex, SDL_DisplayMode* mode), (displayIndex, mode))
W16_SDL_CALL(void, SDL_Delay, (Uint32 ms), (ms))
W16_SDL_CALL(Uint64, SDL_GetTicks64, (void), ())

W16_SDL_CALL(SDL_Window*, SDL_CreateWindow, (const char* title, int x, int y, int w, int h, Uint32 flags),
             (title, x, y, w, h, flags))
W16_SDL_CALL(void, SDL_DestroyWindow, (SDL_Window * window), (window))
W16_SDL_CALL(Uint32, SDL_GetWindowID, (SDL_Window * window), (window))
W16_SDL_CALL(void, SDL_GetWindowSize, (SDL_Window * window, int* w, int* h), (window, w, h))
W16_SDL_CALL(SDL_Surface*, SDL_GetWindowSurface, (SDL_Window * window), (window))
W16_SDL_CALL(SDL_bool, SDL_GetWindowWMInfo, (SDL_Window * window, SDL_SysWMinfo* info), (window, info))
W16_SDL_CALL(SDL_Window*, SDL_GetKeyboardFocus, (void), ())
W16_SDL_CALL(void, SDL_RaiseWindow, (SDL_Window * window), (window))
W16_SDL_CALL(void, SDL_ShowWindow, (SDL_Window * window), (window))
W16_SDL_CALL(int, SDL_SetWindowFullscreen, (SDL_Window * window, Uint32 flags), (window, flags))
W16_SDL_CALL(void, SDL_SetWindowIcon, (SDL_Window * window, SDL_Surface* icon), (window, icon))
W16_SDL_CALL(int, SDL_SetWindowInputFocus, (SDL_Window * window), (window))
W16_SDL_CALL(void, SDL_SetWindowKeyboardGrab, (SDL_Window * window, SDL_bool grabbed), (window, grabbed))
W16_SDL_CALL(void, SDL_SetWindowMouseGrab, (SDL_Window * window, SDL_bool grabbed), (window, grabbed))
W16_SDL_CALL(int, SDL_SetWindowModalFor, (SDL_Window * modal_window, SDL_Window* parent_window),
             (modal_window, parent_window))
W16_SDL_CALL(void, SDL_SetWindowPosition, (SDL_Window * window, int x, int y), (window, x, y))
W16_SDL_CALL(void, SDL_SetWindowSize, (SDL_Window * window, int w, int h), (window, w, h))
W16_SDL_CALL(void, SDL_SetWindowTitle, (SDL_Window * window, const char* title), (window, title))
W16_SDL_CALL(int, SDL_UpdateWindowSurface, (SDL_Window * window), (window))
W16_SDL_CALL(int, SDL_UpdateWindowSurfaceRects, (SDL_Window * window, const SDL_Rect* rects, int numrects),
             (window, rects, numrects))

W16_SDL_CALL(SDL_Surface*, SDL_CreateRGBSurfaceWithFormatFrom,
             (void* pixels, int width, int height, int depth, int pitch, Uint32 format),
             (pixels, width, height, depth, pitch, format))
W16_SDL_CALL(void, SDL_FreeSurface, (SDL_Surface * surface), (surface))
W16_SDL_CALL(int, SDL_FillRect, (SDL_Surface * dst, const SDL_Rect* rect, Uint32 color), (dst, rect, color))
W16_SDL_CALL(Uint32, SDL_MapRGB, (const SDL_PixelFormat* format, Uint8 r, Uint8 g, Uint8 b), (format, r, g, b))
W16_SDL_CALL(int, SDL_ConvertPixels,
             (int width, int height, Uint32 src_format, const void* src, int src_pitch, Uint32 dst_format, void* dst,
              int dst_pitch),
             (width, height, src_format, src, src_pitch, dst_format, dst, dst_pitch))

W16_SDL_CALL(SDL_Cursor*, SDL_CreateSystemCursor, (SDL_SystemCursor id), (id))
W16_SDL_CALL(void, SDL_FreeCursor, (SDL_Cursor * cursor), (cursor))
W16_SDL_CALL(void, SDL_SetCursor, (SDL_Cursor * cursor), (cursor))
W16_SDL_CALL(int, SDL_ShowCursor, (int toggle), (toggle))
W16_SDL_CALL(Uint32, SDL_GetGlobalMouseState, (int* x, int* y), (x, y))
W16_SDL_CALL(Uint32, SDL_GetMouseState, (int* x, int* y), (x, y))
W16_SDL_CALL(int, SDL_WarpMouseGlobal, (int x, int y), (x, y))
W16_SDL_CALL(void, SDL_WarpMouseInWindow, (SDL_Window * window, int x, int y), (window, x, y))

W16_SDL_CALL(Uint8, SDL_EventState, (Uint32 type, int state), (type, state))
W16_SDL_CALL(int, SDL_PeepEvents,
             (SDL_Event * events, int numevents, SDL_eventaction action, Uint32 minType, Uint32 maxType),
             (events, numevents, action, minType, maxType))
W16_SDL_CALL(void, SDL_PumpEvents, (void), ())
W16_SDL_CALL(SDL_bool, SDL_HasEvents, (Uint32 minType, Uint32 maxType), (minType, maxType))
W16_SDL_CALL(int, SDL_WaitEvent, (SDL_Event * event), (event))
W16_SDL_CALL(int, SDL_WaitEventTimeout, (SDL_Event * event, int timeout), (event, timeout))

#undef W16_SDL_CALL

extern "C" int SDLCALL SDL_InitSubSystem(Uint32 flags) {
    static const auto real = Real<decltype(&SDL_InitSubSystem)>("SDL_InitSubSystem");
    return real ? real(flags) : -1;
}

extern "C" const char* SDLCALL SDL_GetError(void) {
    static const auto real = Real<decltype(&SDL_GetError)>("SDL_GetError");
    return real ? real() : Sdl().error.c_str();
}

// SDL keeps the message it is given; formatted here, as SDL has no call
// that takes a va_list.
extern "C" int SDLCALL SDL_SetError(SDL_PRINTF_FORMAT_STRING const char* fmt, ...) {
    static const auto real = Real<decltype(&SDL_SetError)>("SDL_SetError");
    char text[1024];
    va_list ap;
    va_start(ap, fmt);
    std::vsnprintf(text, sizeof text, fmt, ap);
    va_end(ap);
    return real ? real("%s", text) : -1;
}

#endif
