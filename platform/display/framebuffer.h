// framebuffer.h - where the presenter puts the screen's pixels: the
// window's own framebuffer, in one of two forms. On X11 the pixels are sent
// straight from the screen to the window with PutImage requests that are
// not waited for; elsewhere (Wayland, or an X display whose pixels are not
// 24-bit TrueColor) through SDL's window surface. Internal to display.
#pragma once

#include "gdi/device.h"

#include <functional>
#include <memory>
#include <vector>

struct SDL_Window;

namespace w16::display {

// A rectangle of the screen and where it goes in the window.
struct Patch {
    int sx = 0, sy = 0;  // in the screen
    int wx = 0, wy = 0;  // in the window
    int width = 0, height = 0;
};

class Framebuffer {
public:
    virtual ~Framebuffer() = default;
    // The window's size in pixels, as the framebuffer last learned it.
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    // After the window changed size; false while it cannot be drawn (the
    // framebuffer then shows nothing until a later Resize succeeds).
    virtual bool Resize() = 0;
    // Puts the rectangles of `screen` into the window and shows them; with
    // `clear`, the rest of the window turns black first.
    virtual void Show(const gdi::Surface& screen, const std::vector<Patch>& patches, bool clear) = 0;
};

// Tells a framebuffer the window's size in pixels now.
using WindowSize = std::function<void(int& width, int& height)>;

// Null when the window is not an X11 window that can take the screen's
// pixels as they are.
std::unique_ptr<Framebuffer> MakeX11Framebuffer(SDL_Window* window);
// On X11, marks a window that is not mapped yet as full-screen (the
// _NET_WM_STATE a window manager reads when it maps the window); false on
// other systems.
bool MarkFullscreenBeforeMapping(SDL_Window* window);
// Null (with SDL's error) when the window has no surface.
std::unique_ptr<Framebuffer> MakeSdlFramebuffer(SDL_Window* window);

}  // namespace w16::display
