// crawler_bench.cpp - the cost of one animation tick at three screen sizes:
// the steady state (every crawler moves a few pixels) and the respawn tick
// (a crawler leaves and comes back, so its move spans the old place and the
// new one). The steady tick should cost about the same on every screen.
// The steady tick after a sleep is what a tick costs in a real session,
// which sleeps until the next frame: caches and the processor's state have
// gone cold by then, so it costs more than the same tick run back to back.
//
// Counters: global_bytes is the sum of the live global blocks after the
// crawlers are built (the module's own memory).
#include "win16.h"
#include "gdi/device.h"
#include "kernel/core.h"
#include "user/system.h"

#include "host/host.h"
#include "saver/saver.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <thread>

extern "C" const W16MODULEDEF Win16ModuleDefinition;

namespace {

LRESULT CALLBACK BenchWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_ERASEBKGND) return 1;
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

// A seed whose first draw gives two crawlers; the saver seeds its own
// generator again when it builds the crawlers.
std::uint16_t TwoCrawlerSeed()
{
    for (std::uint16_t s = 1;; ++s) {
        SeedCrawlerRandom(s);
        if (DrawCrawlerRandom() % 2 == 1) return s;
    }
}

class Saver {
public:
    Saver(int cx, int cy) : cx_(cx)
    {
        w16::ResetPlatform();
        w16::SetClockMode(w16::ClockMode::Virtual, TwoCrawlerSeed());
        w16::sys::ScreenSetup setup;
        setup.width = cx;
        setup.height = cy;
        setup.desktop.assign(std::size_t(cx) * cy, 0);
        w16::sys::StartUser(setup);
        hInst_ = w16::RegisterModuleDef(&Win16ModuleDefinition, "zorbel.scr");
        hMainInstance = hInst_;
        WNDCLASS wc = {};
        wc.lpfnWndProc = BenchWindowProc;
        wc.hInstance = hInst_;
        wc.lpszClassName = "CrawlerBench";
        RegisterClass(&wc);
        hMainWindow = CreateWindow("CrawlerBench", "", WS_POPUP | WS_VISIBLE, 0, 0, INT16(cx),
                                   INT16(cy), 0, 0, hInst_, nullptr);
        CreateCrawlers(hInst_, hMainWindow, FALSE);
        state_ = GetCrawlerState();
        // past the first placement and a little way in
        for (int i = 0; i < 40; ++i) AnimateCrawlers();
    }

    ~Saver()
    {
        DestroyCrawlers(hInst_, hMainWindow, FALSE);
        DestroyWindow(hMainWindow);
        hMainWindow = 0;
        UnregisterClass("CrawlerBench", hInst_);
        w16::sys::StopUser();
        w16::ResetPlatform();
    }

    bool Ok() const { return state_ && state_->nCrawlers == 2; }

    // Whether crawler i might leave the screen on the next tick (steps are
    // 3 to 5), and whether it is sure to.
    bool MayLeave(int i) const
    {
        int x = state_->aptPos[i].x;
        return state_->anHeading[i] ? x + 5 > cx_ : x - 5 < -SPRITE_CX;
    }
    bool MustLeave(int i) const
    {
        int x = state_->aptPos[i].x;
        return state_->anHeading[i] ? x + 3 > cx_ : x - 3 < -SPRITE_CX;
    }

    // Brings crawler 0 to where its next step takes it off the screen,
    // without timing: far from its exit it is moved close to it first.
    void BringToExit()
    {
        if (!MayLeave(0) && !NearExit(0)) {
            state_->aptPos[0].x = INT16(state_->anHeading[0] ? cx_ - 12 : -SPRITE_CX + 12);
            AnimateCrawlers();
        }
        while (!MustLeave(0)) AnimateCrawlers();
    }

    LPCRAWLERSTATE State() const { return state_; }

private:
    bool NearExit(int i) const
    {
        int x = state_->aptPos[i].x;
        return state_->anHeading[i] ? x > cx_ - 20 : x < -SPRITE_CX + 20;
    }

    int cx_;
    HINSTANCE hInst_ = 0;
    LPCRAWLERSTATE state_ = nullptr;
};

double LiveGlobalBytes()
{
    double bytes = 0;
    for (const w16::LiveResource& r : w16::ListLive())
        if (r.kind == "global") bytes += GlobalSize(r.handle);
    return bytes;
}

double TimeOneTick()
{
    auto t0 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(AnimateCrawlers());
    auto t1 = std::chrono::steady_clock::now();
    return std::chrono::duration<double>(t1 - t0).count();
}

void BM_SteadyTick(benchmark::State& state)
{
    Saver saver(int(state.range(0)), int(state.range(1)));
    if (!saver.Ok()) {
        state.SkipWithError("no crawlers");
        return;
    }
    state.counters["global_bytes"] = LiveGlobalBytes();
    for (auto _ : state) {
        while (saver.MayLeave(0) || saver.MayLeave(1)) AnimateCrawlers();
        state.SetIterationTime(TimeOneTick());
    }
}

// Args: width, height, the sleep before each tick in milliseconds.
void BM_SteadyTickAfterSleep(benchmark::State& state)
{
    Saver saver(int(state.range(0)), int(state.range(1)));
    if (!saver.Ok()) {
        state.SkipWithError("no crawlers");
        return;
    }
    const auto pause = std::chrono::milliseconds(state.range(2));
    for (auto _ : state) {
        while (saver.MayLeave(0) || saver.MayLeave(1)) AnimateCrawlers();
        std::this_thread::sleep_for(pause);
        state.SetIterationTime(TimeOneTick());
    }
}

void BM_RespawnTick(benchmark::State& state)
{
    Saver saver(int(state.range(0)), int(state.range(1)));
    if (!saver.Ok()) {
        state.SkipWithError("no crawlers");
        return;
    }
    for (auto _ : state) {
        saver.BringToExit();
        state.SetIterationTime(TimeOneTick());
    }
}

void Sizes(benchmark::internal::Benchmark* b)
{
    b->Args({640, 480})->Args({1920, 1080})->Args({3840, 2160});
    b->UseManualTime()->Unit(benchmark::kMicrosecond);
}

}  // namespace

BENCHMARK(BM_SteadyTick)->Apply(Sizes);
BENCHMARK(BM_SteadyTickAfterSleep)
    ->Args({1920, 1080, 0})
    ->Args({1920, 1080, 10})
    ->Args({1920, 1080, 16})
    ->Iterations(400)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RespawnTick)->Apply(Sizes);

BENCHMARK_MAIN();
