// The test driver itself: the baton between test and task, reproducible
// runs, tasks that never end, and the accounting at the end of a session.
#include "user_testmod.h"

#include <gtest/gtest-spi.h>

#include <filesystem>
#include <fstream>
#include <thread>

namespace usertest {
namespace {


using w16::driver::Session;

// Every failure a block of code reports, without failing this test.
template <class Fn>
std::vector<std::string> Failures(Fn&& fn) {
    ::testing::TestPartResultArray results;
    {
        ::testing::ScopedFakeTestPartResultReporter reporter(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
        // Runs while the reporter is in place, so a Session local to `fn` is also destroyed under
        // it and what its destructor reports is collected. Failures raised on another thread are
        // not intercepted.
        fn();
    }
    std::vector<std::string> out;
    for (int i = 0; i < results.size(); ++i) out.push_back(results.GetTestPartResult(i).message());
    return out;
}

bool AnyContains(const std::vector<std::string>& list, const std::string& text) {
    return std::any_of(list.begin(), list.end(), [&](const std::string& s) { return s.find(text) != std::string::npos; });
}

// A timer that draws a rectangle at a place that follows from the tick
// count, like an animation seeded by the start time.
HWND g_canvas = 0;
// The position depends on `time` alone. The remainders keep the left edge in 0..279 and the top in
// 0..199, so the 30 by 30 square stays inside the 320 by 240 screen. With time 0 the seed is
// 12345: left is 12345 % 280 = 25, top is (12345 >> 9) % 200 = 24, and the square ends at 55, 54.
UINT CALLBACK DrawTick(HWND, UINT, UINT, DWORD time) {
    HDC hdc = GetDC(g_canvas);
    if (!hdc) return 0;
    DWORD seed = time * 1103515245u + 12345u;
    RECT rc;
    SetRect(&rc, static_cast<INT16>(seed % 280), static_cast<INT16>((seed >> 9) % 200), 0, 0);
    rc.right = static_cast<INT16>(rc.left + 30);
    rc.bottom = static_cast<INT16>(rc.top + 30);
    HBRUSH brush = CreateSolidBrush(RGB(seed >> 3, seed >> 11, seed >> 19));
    FillRect(hdc, &rc, brush);
    DeleteObject(brush);
    ReleaseDC(g_canvas, hdc);
    return 0;
}

// Plays the animation in a session of its own, not the fixture's, and returns the final screen.
// The log and window count are shared globals, so they are reset here to let one test call this
// several times from the same state.
std::vector<std::uint32_t> Animate(std::uint32_t startTicks) {
    g_log.clear();
    g_windows = 0;
    UINT id = 0;
    g_setup = [&](HINSTANCE) {
        g_canvas = Popup("Saver", 0, 0, 320, 240, WS_VISIBLE, WS_EX_TOPMOST);
        id = SetTimer(0, 0, 10, DrawTick);
    };
    w16::driver::Options o;
    o.moduleDef = &kTestModule;
    o.screenWidth = 320;
    o.screenHeight = 240;
    o.startTicks = startTicks;
    Session s(o);
    s.Start();
    s.MouseMove(100, 100);
    s.Advance(2000);
    std::vector<std::uint32_t> screen = s.Screen();
    // The timer belongs to the task, so it is killed through Call on the task's thread. Left
    // running, it would be reported as a leak when `s` is destroyed.
    s.Call([&] { KillTimer(0, id); });
    return screen;
}

// The third run starts at another tick count and must differ. Without it, a screen on which
// nothing was ever drawn would satisfy the equality too.
TEST_F(UserTest, TheSameRunGivesTheSameScreenBitForBit) {
    std::vector<std::uint32_t> first = Animate(1000);
    std::vector<std::uint32_t> second = Animate(1000);
    std::vector<std::uint32_t> other = Animate(5000);
    EXPECT_EQ(first, second);
    EXPECT_NE(first, other);
}

TEST_F(UserTest, CallRunsOnTheTaskThreadAndSendGivesTheResult) {
    std::thread::id taskThread, callThread;
    HWND hwnd = 0;
    // Returning true makes `r` the message's result, so the Send below gets 2 + 40 = 42. Other
    // messages return false and are handled as usual.
    g_handler = [](HWND, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& r) {
        if (msg != WM_USER) return false;
        r = static_cast<LRESULT>(wParam + lParam);
        return true;
    };
    Start([&](HINSTANCE) {
        taskThread = std::this_thread::get_id();
        hwnd = Popup("Test", 0, 0, 10, 10);
    });
    session->Call([&] { callThread = std::this_thread::get_id(); });
    EXPECT_EQ(callThread, taskThread);
    EXPECT_NE(callThread, std::this_thread::get_id());
    EXPECT_EQ(session->Send(hwnd, WM_USER, 2, 40), 42);
    EXPECT_FALSE(session->Finished());
    EXPECT_FALSE(session->ExitCode().has_value());
    // There is no wait between Post and the check: the task has handled the close and ended by the
    // time Post returns. Until then ExitCode holds no value.
    session->Post(hwnd, WM_CLOSE, 0, 0);
    EXPECT_TRUE(session->Finished());
    EXPECT_EQ(session->ExitCode(), 0);
}

// Covers both ways of never ending. Without a timer nothing is left that could wake the task; with
// one, time can go on passing, so a limit has to stop the wait.
TEST_F(UserTest, ATaskThatWouldNeverEndFailsInsteadOfHanging) {
    struct Case {
        bool timer;
        const char* why;
    };
    for (const Case& c : {Case{false, "no timer runs"}, Case{true, "did not end within"}}) {
        SCOPED_TRACE(c.why);
        // gtest calls SetUp once per test, so each further pass has to restore the fixture's state
        // itself.
        SetUp();
        bool withTimer = c.timer;
        std::vector<std::string> failures = Failures([&] {
            g_handler = [](HWND, UINT msg, WPARAM, LPARAM, LRESULT& r) {
                r = 0;
                // Claiming WM_CLOSE with result 0 keeps it from the default handling, which would
                // destroy the window.
                return msg == WM_CLOSE;  // refuses to close
            };
            g_setup = [&](HINSTANCE) {
                Popup("Test", 0, 0, 10, 10);
                if (withTimer) SetTimer(0, 0, 1000, nullptr);
            };
            w16::driver::Options o;
            o.moduleDef = &kTestModule;
            Session s(o);
            s.Start();
            // Join reports why the task did not end. The remaining failures may come as late as
            // the destruction of `s`, which still happens inside Failures.
            s.Join();
        });
        EXPECT_TRUE(AnyContains(failures, c.why)) << ::testing::PrintToString(failures);
        EXPECT_TRUE(AnyContains(failures, "did not end when the system ended it"));
        EXPECT_TRUE(AnyContains(failures, "left alive")) << "the window it kept is a leak";
        g_handler = nullptr;
    }
}

// The same leftovers are tried twice: unannounced they must give one failure that names both the
// timer and the hook, and after ExpectLeaks none at all.
TEST_F(UserTest, WhatTheTaskLeavesAliveFailsTheTestUnlessExpected) {
    for (bool expect : {false, true}) {
        SCOPED_TRACE(expect);
        SetUp();
        std::vector<std::string> failures = Failures([&] {
            g_setup = [](HINSTANCE) {
                Popup("Test", 0, 0, 10, 10);
                SetTimer(0, 0, 55, nullptr);
                SetWindowsHook(WH_MSGFILTER, [](INT16, WPARAM, LPARAM) -> LRESULT { return 0; });
            };
            w16::driver::Options o;
            o.moduleDef = &kTestModule;
            Session s(o);
            s.Start();
            // Has to come before the end of this block, where `s` is destroyed and the leftovers
            // are counted.
            if (expect) s.ExpectLeaks(true);
        });
        if (expect) {
            EXPECT_TRUE(failures.empty()) << ::testing::PrintToString(failures);
        } else {
            // Must be an ASSERT, since `failures[0]` is read below.
            ASSERT_EQ(failures.size(), 1u);
            EXPECT_TRUE(AnyContains(failures, "timer")) << failures[0];
            EXPECT_TRUE(AnyContains(failures, "hook")) << failures[0];
        }
    }
}

TEST_F(UserTest, TheSessionKeepsItsWindowsFolderAndScreenToItself) {
    std::string dir;
    std::string png;
    Start([&](HINSTANCE) { Popup("Test", 10, 10, 20, 20); });
    dir = session->WindowsDir();
    EXPECT_TRUE(std::filesystem::is_directory(dir));
    char buf[144];
    // GetWindowsDirectory returns the length without the terminating null, which is why it equals
    // the string's size.
    EXPECT_EQ(GetWindowsDirectory(buf, sizeof buf), dir.size());
    png = dir + "/screen.png";
    ASSERT_TRUE(session->SavePng(png));
    std::ifstream in(png, std::ios::binary);
    char sig[8] = {};
    in.read(sig, 8);
    // A PNG file starts with a non-ASCII byte followed by these three letters, hence the offset of
    // 1.
    EXPECT_EQ(std::string(sig + 1, 3), "PNG");
    EXPECT_EQ(session->EndTask(), 0);
    // The folder is removed with the session, so the session must be destroyed before the check,
    // and `dir` is a copy that outlives it.
    session.reset();
    EXPECT_FALSE(std::filesystem::exists(dir)) << "a folder the session made goes with it";
}

// A module that cannot be loaded shows up as a reported test failure, so it is collected and its
// text searched.
TEST_F(UserTest, AModuleThatCannotBeLoadedFailsStart) {
    std::vector<std::string> failures = Failures([] {
        w16::driver::Options o;
        o.modulePath = "/nonexistent/zorbel.scr";
        Session s(o);
        s.Start();
        EXPECT_FALSE(s.Finished());
    });
    EXPECT_TRUE(AnyContains(failures, "cannot load the module")) << ::testing::PrintToString(failures);
}

}  // namespace
}  // namespace usertest

namespace usertest {
namespace {

// Call returns as soon as its body blocks in WaitMessage, with the body half done. The later Post
// wakes it, and it runs on to its end before the main loop fetches the message.
TEST_F(UserTest, ACallThatWaitsHandsTheBatonBackAndGoesOnLater) {
    HWND hwnd = 0;
    // Shared ownership, captured by value, because the body is still suspended after the Call that
    // started it has returned.
    auto steps = std::make_shared<std::vector<std::string>>();
    Start([&](HINSTANCE) { hwnd = Popup("Test", 0, 0, 10, 10); });
    session->Call([steps] {
        steps->push_back("waiting");
        WaitMessage();
        steps->push_back("woken");
    });
    EXPECT_EQ(*steps, (std::vector<std::string>{"waiting"}));
    session->Post(hwnd, WM_USER, 0, 0);
    EXPECT_EQ(*steps, (std::vector<std::string>{"waiting", "woken"}));
    EXPECT_EQ(Of(WM_USER, hwnd).size(), 1u) << "the main loop took the message afterwards";
}

TEST_F(UserTest, UpdateWindowPaintsAtOnceAndValidateRectCancelsThePaint) {
    HWND hwnd = 0;
    std::size_t paintsInCall = 0;
    Start([&](HINSTANCE) { hwnd = Popup("Test", 0, 0, 10, 10); });
    // Drops the paint messages from creating the window, so that the counts below start at zero.
    g_log.clear();
    session->Call([&] {
        InvalidateRect(hwnd, nullptr, TRUE);
        // Sends WM_PAINT straight to the window procedure, so the count is already 1 inside the
        // call, before the message loop runs again.
        UpdateWindow(hwnd);
        paintsInCall = Of(WM_PAINT, hwnd).size();
        InvalidateRect(hwnd, nullptr, TRUE);
        // Empties the update region before the task returns to its message loop, so the second
        // invalidation yields no paint and the total stays at 1.
        ValidateRect(hwnd, nullptr);
    });
    EXPECT_EQ(paintsInCall, 1u);
    EXPECT_EQ(Of(WM_PAINT, hwnd).size(), 1u);
}

}  // namespace
}  // namespace usertest
