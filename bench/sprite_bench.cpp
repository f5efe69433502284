// The save-under move on a 1920x1080 screen against what the platform's
// plain copies cost: a 4-pixel step and the respawn jump across the
// screen, their union copied by BitBlt and by memcpy, and the move's own
// steps one by one.
#include "sprite/sprite.h"
#include "gdi/device.h"
#include "kernel/core.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

constexpr int kScreenW = 1920;
constexpr int kScreenH = 1080;
constexpr int kCx = 162;
constexpr int kCy = 65;

// A 4-bit packed block of kCx by kCy: an ellipse of colours (image) or
// its black silhouette on white (mask).
HGLOBAL MakeSpriteDib(bool fMask) {
    const int stride = ((kCx * 4 + 31) / 32) * 4;
    const DWORD cb = 40 + 64 + stride * kCy;
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, cb);
    auto* p = static_cast<std::uint8_t*>(GlobalLock(h));
    BITMAPINFOHEADER bi = {40, kCx, kCy, 1, 4, BI_RGB, static_cast<DWORD>(stride * kCy), 0, 0, 16, 0};
    std::memcpy(p, &bi, sizeof bi);
    auto* rgb = reinterpret_cast<RGBQUAD*>(p + 40);
    for (int i = 0; i < 16; ++i)
        rgb[i] = RGBQUAD{static_cast<BYTE>(i * 16), static_cast<BYTE>(255 - i * 16), static_cast<BYTE>(i * 8), 0};
    rgb[15] = RGBQUAD{255, 255, 255, 0};
    std::uint8_t* bits = p + 40 + 64;
    for (int y = 0; y < kCy; ++y)
        for (int x = 0; x < kCx; ++x) {
            double u = (x - kCx / 2.0) / (kCx / 2.0), v = (y - kCy / 2.0) / (kCy / 2.0);
            bool on = u * u + v * v < 1.0;
            int idx = fMask ? (on ? 0 : 15) : (on ? 1 + (x / 8 + y / 4) % 14 : 0);
            bits[y * stride + x / 2] |= (x & 1) ? idx : idx << 4;
        }
    GlobalUnlock(h);
    return h;
}

struct Scene {
    HDC hdc = 0;
    HGLOBAL hPair = 0;
    Scene() {
        w16::ResetPlatform();
        w16::gdi::CreateScreen(kScreenW, kScreenH, 0x336699);
        hdc = w16::gdi::CreateDisplayDC(POINT{0, 0}, {RECT{0, 0, kScreenW, kScreenH}});
        hPair = CreateSpritePair(MakeSpriteDib(false), MakeSpriteDib(true), kCx, kCy, FALSE);
    }
    ~Scene() {
        DestroySpritePair(hPair);
        w16::gdi::DeleteDisplayDC(hdc);
        w16::ResetPlatform();
    }
};

// Moves back and forth between two places, so every move has the same
// union; the damage record is emptied as the displays would.
void RunMoves(benchmark::State& state, POINT ptA, POINT ptB) {
    Scene scene;
    HGLOBAL hBg = MoveSprite(scene.hdc, scene.hPair, ptA.x, ptA.y, 0, 0, 0);
    POINT ptOld = ptA;
    bool fToB = true;
    for (auto _ : state) {
        POINT ptNew = fToB ? ptB : ptA;
        hBg = MoveSprite(scene.hdc, scene.hPair, ptNew.x, ptNew.y, hBg, ptOld.x, ptOld.y);
        benchmark::DoNotOptimize(hBg);
        ptOld = ptNew;
        fToB = !fToB;
        state.PauseTiming();
        w16::gdi::TakeScreenDamage();
        state.ResumeTiming();
    }
    DestroySurface(hBg);
}

void BM_MoveSprite_4px(benchmark::State& state) { RunMoves(state, POINT{800, 500}, POINT{804, 500}); }
void BM_MoveSprite_Respawn(benchmark::State& state) { RunMoves(state, POINT{-4, 100}, POINT{1920, 900}); }

// The union written once with SRCCOPY from a memory DC of its size.
void RunBitBlt(benchmark::State& state, int x, int y, int cx, int cy) {
    Scene scene;
    HGLOBAL hSurface = CreateSurface(scene.hdc, static_cast<INT16>(cx), static_cast<INT16>(cy));
    HDC hdcMem = GetSurfaceDC(hSurface);
    for (auto _ : state) {
        BitBlt(scene.hdc, static_cast<INT16>(x), static_cast<INT16>(y), static_cast<INT16>(cx),
               static_cast<INT16>(cy), hdcMem, 0, 0, SRCCOPY);
        state.PauseTiming();
        w16::gdi::TakeScreenDamage();
        state.ResumeTiming();
    }
    DestroySurface(hSurface);
}

void BM_BitBlt_Union_4px(benchmark::State& state) { RunBitBlt(state, 800, 500, kCx + 4, kCy); }
void BM_BitBlt_Union_Respawn(benchmark::State& state) { RunBitBlt(state, -4, 100, 1920 + kCx + 4, 800 + kCy); }

// The same number of pixels copied as one block of memory.
void RunMemcpy(benchmark::State& state, int cx, int cy) {
    std::vector<std::uint32_t> src(static_cast<std::size_t>(cx) * cy, 0x123456), dst(src.size());
    for (auto _ : state) {
        std::memcpy(dst.data(), src.data(), src.size() * sizeof(std::uint32_t));
        benchmark::ClobberMemory();
    }
}

void BM_Memcpy_Union_4px(benchmark::State& state) { RunMemcpy(state, kCx + 4, kCy); }
void BM_Memcpy_Union_Respawn(benchmark::State& state) { RunMemcpy(state, 1920 + kCx + 4, 800 + kCy); }

// The 4-pixel move's steps, one at a time.
void BM_Step_CreateDestroyWorkSurface(benchmark::State& state) {
    Scene scene;
    for (auto _ : state) DestroySurface(CreateSurface(scene.hdc, kCx + 4, kCy));
}

void BM_Step_GrabFromScreen(benchmark::State& state) {
    Scene scene;
    HGLOBAL hWork = CreateSurface(scene.hdc, kCx + 4, kCy);
    for (auto _ : state) CopyDCToSurface(scene.hdc, hWork, 800, 500);
    DestroySurface(hWork);
}

void BM_Step_RestoreAndSave(benchmark::State& state) {
    Scene scene;
    HGLOBAL hWork = CreateSurface(scene.hdc, kCx + 4, kCy);
    HGLOBAL hBg = CreateSurface(scene.hdc, kCx, kCy);
    HDC hdcWork = GetSurfaceDC(hWork);
    for (auto _ : state) {
        CopySurfaceToDC(hdcWork, hBg, 0, 0);
        CopyDCToSurface(hdcWork, hBg, 4, 0);
    }
    DestroySurface(hBg);
    DestroySurface(hWork);
}

// One DrawDib: palette made, selected, realized and deleted around the
// bits; and the bits alone, as DrawDibStretched at the same size draws them.
void BM_Step_DrawDib(benchmark::State& state) {
    Scene scene;
    HGLOBAL hWork = CreateSurface(scene.hdc, kCx + 4, kCy);
    HGLOBAL hDib = MakeSpriteDib(false);
    for (auto _ : state) DrawDib(GetSurfaceDC(hWork), hDib, 4, 0, SRCPAINT);
    FreeDib(hDib);
    DestroySurface(hWork);
}

// The bits alone by raster operation: SRCCOPY is the 4-bit decode alone,
// SRCAND and SRCPAINT add combining with the destination.
void BM_Step_DrawDibBitsOnly(benchmark::State& state, DWORD dwRop) {
    Scene scene;
    HGLOBAL hWork = CreateSurface(scene.hdc, kCx + 4, kCy);
    HGLOBAL hDib = MakeSpriteDib(false);
    for (auto _ : state) DrawDibStretched(GetSurfaceDC(hWork), hDib, 4, 0, kCx, kCy, dwRop);
    state.SetItemsProcessed(state.iterations() * kCx * kCy);
    FreeDib(hDib);
    DestroySurface(hWork);
}

}  // namespace

BENCHMARK(BM_MoveSprite_4px);
BENCHMARK(BM_BitBlt_Union_4px);
BENCHMARK(BM_Memcpy_Union_4px);
BENCHMARK(BM_MoveSprite_Respawn);
BENCHMARK(BM_BitBlt_Union_Respawn);
BENCHMARK(BM_Memcpy_Union_Respawn);
BENCHMARK(BM_Step_CreateDestroyWorkSurface);
BENCHMARK(BM_Step_GrabFromScreen);
BENCHMARK(BM_Step_RestoreAndSave);
BENCHMARK(BM_Step_DrawDib);
BENCHMARK_CAPTURE(BM_Step_DrawDibBitsOnly, SRCCOPY, SRCCOPY);
BENCHMARK_CAPTURE(BM_Step_DrawDibBitsOnly, SRCAND, SRCAND);
BENCHMARK_CAPTURE(BM_Step_DrawDibBitsOnly, SRCPAINT, SRCPAINT);
BENCHMARK_MAIN();
