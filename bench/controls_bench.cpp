// controls_bench.cpp - painting the controls: every control of a 9-control
// window (the change-password layout: three labels, three password fields
// holding text, three push buttons, the first the default one) repainted
// once, next to memcpy of the same window's pixels.
#include "bench/bench_screen.h"
#include "win16.h"
#include "gdi/device.h"
#include "kernel/core.h"
#include "user/system.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

LRESULT CALLBACK FaceProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

// Fills the entry-point slot of kBenchModule; the benchmarks create their windows directly and
// need no program start.
INT16 PASCAL NoWinMain(HINSTANCE, HINSTANCE, LPSTR, INT16) { return 0; }

const W16MODULEDEF kBenchModule = {
    "CTLBENCH", "controls bench", 0, 0x0302, 0x030A, {0x1D50}, {0x0C51}, 4000, 5000,
    nullptr, 0, nullptr, 0, reinterpret_cast<FARPROC>(NoWinMain)};

struct Item {
    const char* cls;
    const char* text;
    DWORD style;
    int id, x, y, w, h;  // dialog units
};

// The change-password dialog's controls.
const Item kItems[] = {
    {"STATIC", "&Old Password:", SS_LEFT | WS_GROUP, 100, 4, 3, 80, 14},
    {"EDIT", "secret", ES_LEFT | ES_PASSWORD | WS_BORDER | WS_TABSTOP, 104, 84, 3, 80, 14},
    {"STATIC", "&New Password:", SS_LEFT | WS_GROUP, 101, 4, 21, 80, 14},
    {"EDIT", "newer", ES_LEFT | ES_PASSWORD | WS_BORDER | WS_TABSTOP, 105, 84, 21, 80, 14},
    {"STATIC", "&Retype New Password:", SS_LEFT | WS_GROUP, 102, 4, 39, 80, 14},
    {"EDIT", "newer", ES_LEFT | ES_PASSWORD | WS_BORDER | WS_TABSTOP, 106, 84, 39, 80, 14},
    {"BUTTON", "OK", BS_DEFPUSHBUTTON | WS_TABSTOP, 1, 4, 59, 40, 14},
    {"BUTTON", "&Help", BS_PUSHBUTTON | WS_TABSTOP, 109, 64, 59, 40, 14},
    {"BUTTON", "Cancel", BS_PUSHBUTTON | WS_TABSTOP, 2, 124, 59, 40, 14},
};

// Owns the platform for its lifetime: construction resets and starts it, destruction stops and
// resets it again, so two of these must not be alive at once.
class Window9 {
public:
    Window9() {
        hinst_ = benchscreen::StartScreen(&kBenchModule, "ctlbench");
        WNDCLASS wc{};
        wc.lpfnWndProc = FaceProc;
        wc.hInstance = hinst_;
        // A class background may be a system colour index plus one, which keeps 0 free to mean no
        // brush.
        wc.hbrBackground = static_cast<HBRUSH>(COLOR_BTNFACE + 1);
        wc.lpszClassName = "Face";
        RegisterClass(&wc);
        // A negative height asks for the character height, 11 pixels, rather than the height of
        // the whole cell.
        font_ = CreateFont(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, VARIABLE_PITCH | FF_SWISS,
                           "MS Sans Serif");
        HDC hdc = GetDC(0);
        HGDIOBJ old = SelectObject(hdc, font_);
        TEXTMETRIC tm{};
        GetTextMetrics(hdc, &tm);
        SelectObject(hdc, old);
        ReleaseDC(0, hdc);
        // Dialog units are quarters of the average character width and eighths of the character
        // height, rounded down. With a font 6 wide and 13 high, dx(174) is 261 and dy(79) is 128.
        auto dx = [&](int v) { return static_cast<INT16>(v * tm.tmAveCharWidth / 4); };
        auto dy = [&](int v) { return static_cast<INT16>(v * tm.tmHeight / 8); };
        width_ = dx(174);
        height_ = dy(79);
        win_ = CreateWindow("Face", "", WS_POPUP | WS_VISIBLE, 100, 100, width_, height_, 0, 0, hinst_, nullptr);
        for (const Item& i : kItems) {
            HWND c = CreateWindow(i.cls, i.text, WS_CHILD | WS_VISIBLE | i.style, dx(i.x), dy(i.y), dx(i.w),
                                  dy(i.h), win_, static_cast<HMENU>(i.id), hinst_, nullptr);
            SendMessage(c, WM_SETFONT, font_, 0);
            controls_.push_back(c);
        }
        // Finishes the first paint and empties the queue here, so that none of the setup work
        // falls into the timed loop.
        UpdateWindow(win_);
        MSG msg;
        while (PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
    }
    // The parent takes its child controls with it, and the font goes only after the controls that
    // use it; the platform has to outlast both.
    ~Window9() {
        DestroyWindow(win_);
        DeleteObject(font_);
        benchscreen::StopScreen();
    }

    // UpdateWindow sends WM_PAINT straight to the control without passing through the queue, so
    // each control is painted before the next is invalidated. FALSE requests no background erase.
    void PaintAll() {
        for (HWND c : controls_) {
            InvalidateRect(c, nullptr, FALSE);
            UpdateWindow(c);
        }
    }
    int Width() const { return width_; }
    int Height() const { return height_; }

private:
    HINSTANCE hinst_ = 0;
    HFONT font_ = 0;
    HWND win_ = 0;
    INT16 width_ = 0, height_ = 0;
    std::vector<HWND> controls_;
};

void BM_PaintNineControls(benchmark::State& state) {
    Window9 w;
    for (auto _ : state) {
        w.PaintAll();
        benchmark::ClobberMemory();
    }
    state.counters["pixels"] = w.Width() * w.Height();
}
BENCHMARK(BM_PaintNineControls);

// memcpy of the window's pixels, row by row, within a screen-sized buffer.
void BM_MemcpyWindowPixels(benchmark::State& state) {
    // Needed only for its measured size, so that both benchmarks cover the same number of pixels.
    Window9 w;
    const int sw = 640, sh = 480;
    std::vector<std::uint32_t> src(static_cast<std::size_t>(sw) * sh, 0xC0C0C0), dst(src.size());
    for (auto _ : state) {
        // Rows start at the window's own position, 100,100, so row 0 begins at pixel 100 * 640 +
        // 100 = 64100; each pixel takes 4 bytes.
        for (int y = 0; y < w.Height(); ++y)
            std::memcpy(dst.data() + static_cast<std::size_t>(100 + y) * sw + 100,
                        src.data() + static_cast<std::size_t>(100 + y) * sw + 100,
                        static_cast<std::size_t>(w.Width()) * 4);
        // Keeps the compiler from dropping the copies, whose result is not otherwise read.
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    state.counters["pixels"] = w.Width() * w.Height();
}
BENCHMARK(BM_MemcpyWindowPixels);

}  // namespace

BENCHMARK_MAIN();
