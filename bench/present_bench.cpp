// present_bench.cpp - the cost of presenting one tick's change: a 170x70
// area (a crawler's move) drawn on the screen and pushed to the window, on a
// small screen and on a 4K one. Only the changed area is copied and
// updated, so the two should cost about the same.
#include "display/presenter.h"
#include "gdi/device.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <string>

namespace {

void BM_PresentTick(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    // No real display: SDL's dummy video driver keeps the window's framebuffer in memory.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    std::string error;
    if (!w16::display::OpenVideo(error)) {
        state.SkipWithError(("no video: " + error).c_str());
        return;
    }
    w16::gdi::Surface screen;
    screen.width = width;
    screen.height = height;
    screen.px.resize(static_cast<std::size_t>(width) * height);
    for (std::size_t i = 0; i < screen.px.size(); ++i)
        screen.px[i] = static_cast<std::uint32_t>(i * 2654435761u) & 0xFFFFFFu;
    w16::display::Presenter presenter;
    w16::display::DisplayArea area{0, 0, 0, width, height};
    w16::display::ViewPlace place{w16::display::ViewKind::Desktop,
                                  RECT{0, 0, static_cast<INT16>(width), static_cast<INT16>(height)}, area, 0, 0};
    if (!presenter.Open("present bench", place, error)) {
        state.SkipWithError(("no window: " + error).c_str());
        return;
    }
    presenter.PresentAll(screen);
    const int cx = 170, cy = 70;
    int x = 0, y = 0;
    std::uint32_t colour = 0x102030;
    for (auto _ : state) {
        // What a tick draws: one area changes (not timed) ...
        for (int row = y; row < y + cy; ++row) {
            std::uint32_t* p = screen.Row(row) + x;
            for (int col = 0; col < cx; ++col)
                p[col] = colour;
        }
        colour += 0x010101;
        // ... and only it is presented.
        std::vector<RECT> damage{RECT{static_cast<INT16>(x), static_cast<INT16>(y),
                                      static_cast<INT16>(x + cx), static_cast<INT16>(y + cy)}};
        auto start = std::chrono::steady_clock::now();
        presenter.Present(screen, damage);
        auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        x = (x + 7) % (width - cx);
        y = (y + 3) % (height - cy);
    }
    state.SetItemsProcessed(state.iterations());
    presenter.Close();
}

// For comparison: what presenting the whole screen on every tick would cost.
void BM_PresentWholeScreen(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    std::string error;
    w16::gdi::Surface screen;
    screen.width = width;
    screen.height = height;
    screen.px.assign(static_cast<std::size_t>(width) * height, 0x204060);
    w16::display::Presenter presenter;
    w16::display::DisplayArea area{0, 0, 0, width, height};
    w16::display::ViewPlace place{w16::display::ViewKind::Desktop,
                                  RECT{0, 0, static_cast<INT16>(width), static_cast<INT16>(height)}, area, 0, 0};
    if (!w16::display::OpenVideo(error) || !presenter.Open("present bench", place, error)) {
        state.SkipWithError(("no window: " + error).c_str());
        return;
    }
    for (auto _ : state)
        presenter.PresentAll(screen);
    presenter.Close();
}

BENCHMARK(BM_PresentTick)->Args({640, 480})->Args({3840, 2160})->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PresentWholeScreen)->Args({640, 480})->Args({3840, 2160})->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
