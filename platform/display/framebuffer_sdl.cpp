// framebuffer_sdl.cpp - SDL's window surface: pixels copied (or converted)
// into it, then the changed rectangles pushed out by SDL.
#ifdef W16_HAVE_SDL2
#include "display/framebuffer.h"

#include <SDL.h>

namespace w16::display {

namespace {

// Draws straight into the surface SDL keeps for the window, with no pixel buffer of its own: Show
// has Copy write each patch into that memory, then asks SDL to present it. The methods share one
// surface pointer, which Resize must fetch again after a size change and before the next Show.
// While it is null, the size reads as 0 by 0 and Show does nothing.
class SdlFramebuffer final : public Framebuffer {
public:
    SdlFramebuffer(SDL_Window* window, SDL_Surface* surface) : window_(window), surface_(surface) {}

    int Width() const override { return surface_ ? surface_->w : 0; }
    int Height() const override { return surface_ ? surface_->h : 0; }

    bool Resize() override {
        // The old surface is freed by SDL once the window has a new one.
        surface_ = SDL_GetWindowSurface(window_);
        return surface_ != nullptr;
    }

    void Show(const gdi::Surface& screen, const std::vector<Patch>& patches, bool clear) override {
        if (!surface_)
            return;
        if (clear)
            SDL_FillRect(surface_, nullptr, SDL_MapRGB(surface_->format, 0, 0, 0));
        rects_.clear();
        for (const Patch& b : patches) {
            Copy(screen, b);
            rects_.push_back(SDL_Rect{b.wx, b.wy, b.width, b.height});
        }
        // A clear touches pixels outside the patches too, so the whole surface has to go out, even
        // with no patches.
        if (clear)
            SDL_UpdateWindowSurface(window_);
        else if (!rects_.empty())
            SDL_UpdateWindowSurfaceRects(window_, rects_.data(), static_cast<int>(rects_.size()));
    }

private:
    // Nothing is clipped here, so `b` must lie inside both the screen and the surface.
    void Copy(const gdi::Surface& screen, const Patch& b) {
        const int bpp = surface_->format->BytesPerPixel;
        // Pitch is in bytes and may exceed width * bpp: with pitch 2560 and 4 bytes a pixel, wx
        // 10, wy 2 starts at byte 5160.
        auto* dst = static_cast<std::uint8_t*>(surface_->pixels) + static_cast<std::size_t>(b.wy) * surface_->pitch +
                    static_cast<std::size_t>(b.wx) * bpp;
        const std::uint32_t* src = screen.Row(b.sy) + b.sx;
        if (surface_->format->format == SDL_PIXELFORMAT_RGB888) {
            // The screen's own format: row copies.
            for (int y = 0; y < b.height; ++y)
                gdi::CopyPixels(reinterpret_cast<std::uint32_t*>(dst + static_cast<std::size_t>(y) * surface_->pitch),
                                src + static_cast<std::size_t>(y) * screen.width, static_cast<std::size_t>(b.width));
            return;
        }
        // SDL wants both pitches in bytes, hence the 4 per screen pixel.
        SDL_ConvertPixels(b.width, b.height, SDL_PIXELFORMAT_RGB888, src, screen.width * 4, surface_->format->format,
                          dst, surface_->pitch);
    }

    SDL_Window* window_;
    SDL_Surface* surface_;  // owned by the window
    std::vector<SDL_Rect> rects_;
};

}  // namespace

std::unique_ptr<Framebuffer> MakeSdlFramebuffer(SDL_Window* window) {
    SDL_Surface* s = SDL_GetWindowSurface(window);
    if (!s)
        return nullptr;
    return std::make_unique<SdlFramebuffer>(window, s);
}

}  // namespace w16::display
#endif
