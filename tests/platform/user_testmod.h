// user_testmod.h - a small task for the USER and driver tests, built into
// the test program: window classes whose procedure records every message,
// and a WinMain that runs the test's set-up and then the message loop. The
// task quits when its last window is gone.
#pragma once

#include "driver/driver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace usertest {

struct Msg {
    HWND hwnd;
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
};

// A procedure's own answer to a message; return true to use `result`
// instead of DefWindowProc.
using Handler = std::function<bool(HWND, UINT, WPARAM, LPARAM, LRESULT& result)>;

inline std::vector<Msg> g_log;
inline Handler g_handler;
inline std::function<void(HINSTANCE)> g_setup;
inline int g_windows = 0;
inline HINSTANCE g_hinst = 0;

inline LRESULT CALLBACK RecordingProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    g_log.push_back({hwnd, msg, wParam, lParam});
    if (msg == WM_NCCREATE) ++g_windows;
    if (msg == WM_NCDESTROY && --g_windows == 0) PostQuitMessage(0);
    LRESULT result = 0;
    if (g_handler && g_handler(hwnd, msg, wParam, lParam, result)) return result;
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

// Class names: "Test" (CS_DBLCLKS, white background), "Plain" (no class
// style, COLOR_WINDOW + 1), "Saver" (CS_SAVEBITS, black background).
inline INT16 PASCAL TestWinMain(HINSTANCE hinst, HINSTANCE, LPSTR, INT16) {
    g_hinst = hinst;
    WNDCLASS wc{};
    wc.lpfnWndProc = RecordingProc;
    wc.hInstance = hinst;
    wc.hCursor = LoadCursor(0, IDC_ARROW);
    wc.style = CS_DBLCLKS;
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    wc.lpszClassName = "Test";
    RegisterClass(&wc);
    wc.style = 0;
    wc.hbrBackground = static_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = "Plain";
    RegisterClass(&wc);
    wc.style = CS_SAVEBITS;
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    wc.lpszClassName = "Saver";
    RegisterClass(&wc);
    if (g_setup) g_setup(hinst);
    MSG msg;
    while (GetMessage(&msg, 0, 0, 0)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    return static_cast<INT16>(msg.wParam);
}

inline const W16MODULEDEF kTestModule = {
    "TESTMOD", "USER test task", 0, 0x0302, 0x030A, {0x1D50}, {0x0C51}, 4000, 5000,
    nullptr, 0, nullptr, 0, reinterpret_cast<FARPROC>(TestWinMain)};

// Where tests put the screenshots they make to be looked at: build/screens.
inline std::string ScreenshotPath(const std::string& name) {
    std::string dir = std::string(ZORBEL_BIN_DIR) + "/../screens";
    std::filesystem::create_directories(dir);
    return dir + "/" + name;
}

inline HWND Popup(const char* cls, int x, int y, int w, int h, DWORD style = WS_VISIBLE, DWORD ex = 0,
                  HWND owner = 0) {
    return CreateWindowEx(ex, cls, "", WS_POPUP | style, static_cast<INT16>(x), static_cast<INT16>(y),
                          static_cast<INT16>(w), static_cast<INT16>(h), owner, 0, g_hinst, nullptr);
}

inline HWND Child(HWND parent, int id, int x, int y, int w, int h, const char* cls = "Test") {
    return CreateWindow(cls, "", WS_CHILD | WS_VISIBLE, static_cast<INT16>(x), static_cast<INT16>(y),
                        static_cast<INT16>(w), static_cast<INT16>(h), parent, static_cast<HMENU>(id), g_hinst,
                        nullptr);
}

class UserTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_log.clear();
        g_handler = nullptr;
        g_setup = nullptr;
        g_windows = 0;
    }
    void TearDown() override {
        // The handlers may refer to the test's locals, which are gone now.
        g_handler = nullptr;
        g_setup = nullptr;
        session.reset();
    }

    static w16::driver::Options Options() {
        w16::driver::Options o;
        o.moduleDef = &kTestModule;
        o.screenWidth = 320;
        o.screenHeight = 240;
        o.cursor = {300, 230};
        return o;
    }

    // Starts the task; `setup` runs inside WinMain before the loop.
    void Start(std::function<void(HINSTANCE)> setup, w16::driver::Options o = Options()) {
        g_setup = std::move(setup);
        session = std::make_unique<w16::driver::Session>(o);
        session->Start();
    }

    // The messages of one window (every window when hwnd is 0), in order.
    static std::vector<UINT> Messages(HWND hwnd = 0) {
        std::vector<UINT> out;
        for (const Msg& m : g_log)
            if (!hwnd || m.hwnd == hwnd) out.push_back(m.msg);
        return out;
    }
    static std::vector<Msg> Of(UINT msg, HWND hwnd = 0) {
        std::vector<Msg> out;
        for (const Msg& m : g_log)
            if (m.msg == msg && (!hwnd || m.hwnd == hwnd)) out.push_back(m);
        return out;
    }
    // Only the messages named in `keep`, in the order they came.
    static std::vector<UINT> Only(const std::vector<UINT>& keep, HWND hwnd = 0) {
        std::vector<UINT> out;
        for (UINT m : Messages(hwnd))
            if (std::find(keep.begin(), keep.end(), m) != keep.end()) out.push_back(m);
        return out;
    }

    std::unique_ptr<w16::driver::Session> session;
};

}  // namespace usertest
