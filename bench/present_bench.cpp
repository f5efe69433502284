// present_bench.cpp - the cost of presenting one tick's change: a 170x70
// area (a crawler's move) drawn on the screen and pushed to the window, on a
// small screen and on a 4K one. Only the changed area is copied and
// updated, so the two should cost about the same.
#include "display/presenter.h"
#include "gdi/device.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

namespace {

void BM_PresentTick(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    // No real display: SDL's offscreen video driver keeps a framebuffer in memory.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    std::string error;
    if (!w16::display::OpenVideo(error)) {
        state.SkipWithError(("no video: " + error).c_str());
        return;
    }
    w16::gdi::Surface screen;
    screen.width = width;
    screen.height = height;
    screen.px.assign(static_cast<std::size_t>(width) * height, 0);
    w16::display::Presenter presenter;
    w16::display::DisplayArea area{0, 0, 0, width, height};
    if (!presenter.Open("present bench", width, height, false, area, error)) {
        state.SkipWithError(("no window: " + error).c_str());
        return;
    }
    presenter.PresentAll(screen);
    const int cx = 170, cy = 70;
    int x = 0, y = 0;
    std::uint32_t colour = 0x102030;
    for (auto _ : state) {
        // What a tick draws: one area changes ...
        for (int row = y; row < y + cy; ++row) {
            std::uint32_t* p = screen.Row(row) + x;
            for (int col = 0; col < cx; ++col)
                p[col] = colour;
        }
        // ... and only it is presented.
        RECT rc{static_cast<INT16>(x), static_cast<INT16>(y), static_cast<INT16>(x + cx),
                static_cast<INT16>(y + cy)};
        presenter.Present(screen, {rc});
        x = (x + 7) % (width - cx);
        y = (y + 3) % (height - cy);
        colour += 0x010101;
    }
    state.SetItemsProcessed(state.iterations());
    presenter.Close();
}

BENCHMARK(BM_PresentTick)->Args({640, 480})->Args({3840, 2160})->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
