// text_bench.cpp - drawing text: DrawText of the get-password dialog's
// 127-character label into its 140 by 40 dialog-unit rectangle with
// DT_WORDBREAK in the 8-point dialog font, glyphs already cached (as when a
// dialog repaints), and measuring the same with DT_CALCRECT; next to memcpy
// of the rectangle's pixels.
#include "row_copy.h"
#include "win16.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

const char kLabel[] =
    "The screen saver you are using is password protected.  You must type in the screen saver password to turn off "
    "the screen saver.";

// A memory DC holding a 32-bit bitmap of the label's rectangle, with the
// dialog font selected.
struct LabelDC {
    HDC hdc = 0;
    HBITMAP hbm = 0;
    HGDIOBJ oldBm = 0, oldFont = 0;
    HFONT font = 0;
    RECT rc{};
    LabelDC() {
        hdc = CreateCompatibleDC(0);
        font = CreateFont(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, VARIABLE_PITCH | FF_SWISS,
                          "MS Sans Serif");
        oldFont = SelectObject(hdc, font);
        TEXTMETRIC tm{};
        GetTextMetrics(hdc, &tm);
        // Dialog units: a quarter of the average width, an eighth of the height.
        rc = RECT{0, 0, static_cast<INT16>(140 * tm.tmAveCharWidth / 4), static_cast<INT16>(40 * tm.tmHeight / 8)};
        hbm = CreateBitmap(rc.right, rc.bottom, 1, 32, nullptr);
        oldBm = SelectObject(hdc, hbm);
        PatBlt(hdc, 0, 0, rc.right, rc.bottom, WHITENESS);
        SetBkMode(hdc, TRANSPARENT);
        RECT warm = rc;
        DrawText(hdc, kLabel, -1, &warm, DT_WORDBREAK);  // every glyph rasterised once
    }
    ~LabelDC() {
        SelectObject(hdc, oldFont);
        SelectObject(hdc, oldBm);
        DeleteObject(font);
        DeleteObject(hbm);
        DeleteDC(hdc);
    }
    int Pixels() const { return rc.right * rc.bottom; }
};

void BM_DrawText_PromptLabel(benchmark::State& state) {
    LabelDC dc;
    for (auto _ : state) {
        RECT rc = dc.rc;
        benchmark::DoNotOptimize(DrawText(dc.hdc, kLabel, -1, &rc, DT_WORDBREAK));
        benchmark::ClobberMemory();
    }
    state.SetLabel(std::to_string(dc.rc.right) + "x" + std::to_string(dc.rc.bottom));
}
BENCHMARK(BM_DrawText_PromptLabel);

void BM_DrawText_PromptLabel_CalcRect(benchmark::State& state) {
    LabelDC dc;
    for (auto _ : state) {
        RECT rc = dc.rc;
        benchmark::DoNotOptimize(DrawText(dc.hdc, kLabel, -1, &rc, DT_WORDBREAK | DT_CALCRECT));
    }
}
BENCHMARK(BM_DrawText_PromptLabel_CalcRect);

void BM_Memcpy_LabelRect(benchmark::State& state) {
    LabelDC dc;
    const int w = dc.rc.right, h = dc.rc.bottom;
    std::vector<std::uint32_t> src(static_cast<std::size_t>(w) * h, 0xC0C0C0), dst(src.size());
    for (auto _ : state) {
        benchcopy::CopyRows(dst.data(), src.data(), w, h, benchcopy::MemcpyRow);
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    state.SetLabel(std::to_string(w) + "x" + std::to_string(h));
}
BENCHMARK(BM_Memcpy_LabelRect);

}  // namespace

BENCHMARK_MAIN();
