// dialog_bench.cpp - the dialog manager: from DialogBox to the dialog fully
// painted (the queue empty, every control drawn) for the change-password
// layout's 9-control template; and from a key press in one of its edit
// fields to the field's repaint. The baseline is memcpy of the dialog's
// pixels, as in controls_bench.
#include "bench/bench_screen.h"
#include "win16.h"
#include "kernel/core.h"
#include "user/dialogs/template.h"
#include "user/system.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

INT16 PASCAL NoWinMain(HINSTANCE, HINSTANCE, LPSTR, INT16) { return 0; }

// The change-password dialog's template, as w16rc writes it.
std::vector<BYTE> NineControls() {
    using namespace w16::user;
    DialogTemplate t;
    t.style = WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
    t.x = 8, t.y = 16, t.cx = 174, t.cy = 79;
    t.caption = "Change Password";
    t.pointSize = 8;
    t.face = "MS Sans Serif";
    struct Item {
        BYTE cls;
        const char* text;
        DWORD style;
        WORD id;
        INT16 x, y, cx, cy;
    } items[] = {
        {kClassStatic, "&Old Password:", SS_LEFT | WS_GROUP, 100, 4, 3, 80, 14},
        {kClassEdit, "", ES_LEFT | ES_PASSWORD | WS_BORDER | WS_TABSTOP, 104, 84, 3, 80, 14},
        {kClassStatic, "&New Password:", SS_LEFT | WS_GROUP, 101, 4, 21, 80, 14},
        {kClassEdit, "", ES_LEFT | ES_PASSWORD | WS_BORDER | WS_TABSTOP, 105, 84, 21, 80, 14},
        {kClassStatic, "&Retype New Password:", SS_LEFT | WS_GROUP, 102, 4, 39, 80, 14},
        {kClassEdit, "", ES_LEFT | ES_PASSWORD | WS_BORDER | WS_TABSTOP, 106, 84, 39, 80, 14},
        {kClassButton, "OK", BS_DEFPUSHBUTTON | WS_TABSTOP, 1, 4, 59, 40, 14},
        {kClassButton, "&Help", BS_PUSHBUTTON | WS_TABSTOP, 109, 64, 59, 40, 14},
        {kClassButton, "Cancel", BS_PUSHBUTTON | WS_TABSTOP, 2, 124, 59, 40, 14},
    };
    for (const Item& i : items) {
        DialogItemTemplate it;
        it.classCode = i.cls;
        it.className = PredefinedClassName(i.cls);
        it.text.text = i.text;
        it.style = WS_CHILD | WS_VISIBLE | i.style;
        it.id = i.id;
        it.x = i.x, it.y = i.y, it.cx = i.cx, it.cy = i.cy;
        t.items.push_back(it);
    }
    std::vector<BYTE> out;
    WriteDialogTemplate(t, out);
    return out;
}

const std::vector<BYTE> kTemplate = NineControls();
const W16RESOURCE kResources[] = {
    {RT_DIALOG, MAKEINTRESOURCE(2000), W16_RF_MOVEABLE, kTemplate.data(), static_cast<DWORD>(kTemplate.size())}};
const W16MODULEDEF kBenchModule = {
    "DLGBENCH", "dialog bench", 0, 0x0302, 0x030A, {0x1D50}, {0x0C51}, 4000, 5000,
    nullptr, 0, kResources, 1, reinterpret_cast<FARPROC>(NoWinMain)};

BOOL CALLBACK PlainDlgProc(HWND, UINT msg, WPARAM, LPARAM) { return msg == WM_INITDIALOG; }

HWND UpDialog() {
    auto d = w16::sys::Dialogs();
    return d.empty() ? 0 : d.front().hwnd;
}

// The task's host: the task calls Idle() whenever its queue is empty, so
// the dialog is fully painted, or the key fully handled, by then.
struct BenchHost final : w16::sys::Host {
    std::function<void()> onIdle;
    void Idle() override { onIdle(); }
};

class Platform {
public:
    Platform() {
        hinst = benchscreen::StartScreen(&kBenchModule, "dlgbench");
        w16::sys::SetHost(&host);
    }
    ~Platform() {
        w16::sys::SetHost(nullptr);
        benchscreen::StopScreen();
    }
    HINSTANCE hinst = 0;
    BenchHost host;
};

void BM_DialogBoxToPainted(benchmark::State& state) {
    Platform p;
    Clock::time_point start;
    p.host.onIdle = [&] {
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        EndDialog(UpDialog(), IDOK);
    };
    for (auto _ : state) {
        start = Clock::now();
        DialogBox(p.hinst, MAKEINTRESOURCE(2000), 0, PlainDlgProc);
    }
}
BENCHMARK(BM_DialogBoxToPainted)->UseManualTime();

// Each iteration is one key press (down and up) in the Old Password field
// until the task is idle again: a letter, then Backspace, so the field
// never fills up.
void BM_KeyInEditToRepaint(benchmark::State& state) {
    Platform p;
    bool letter = true;
    p.host.onIdle = [&] {
        if (!state.KeepRunning()) {
            EndDialog(UpDialog(), IDCANCEL);
            return;
        }
        UINT vk = letter ? 'A' : VK_BACK;
        letter = !letter;
        w16::sys::InjectKey(vk, true);
        w16::sys::InjectKey(vk, false);
    };
    DialogBox(p.hinst, MAKEINTRESOURCE(2000), 0, PlainDlgProc);
}
BENCHMARK(BM_KeyInEditToRepaint);

// memcpy of the dialog's pixels (its window rectangle), row by row.
void BM_MemcpyDialogPixels(benchmark::State& state) {
    Platform p;
    RECT rc{};
    p.host.onIdle = [&] {
        GetWindowRect(UpDialog(), &rc);
        EndDialog(UpDialog(), IDOK);
    };
    DialogBox(p.hinst, MAKEINTRESOURCE(2000), 0, PlainDlgProc);
    const int sw = 640, sh = 480, w = rc.right - rc.left, h = rc.bottom - rc.top;
    std::vector<std::uint32_t> src(static_cast<std::size_t>(sw) * sh, 0xC0C0C0), dst(src.size());
    for (auto _ : state) {
        for (int y = 0; y < h; ++y)
            std::memcpy(dst.data() + static_cast<std::size_t>(rc.top + y) * sw + rc.left,
                        src.data() + static_cast<std::size_t>(rc.top + y) * sw + rc.left, static_cast<std::size_t>(w) * 4);
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    state.counters["pixels"] = w * h;
}
BENCHMARK(BM_MemcpyDialogPixels);

}  // namespace

BENCHMARK_MAIN();
