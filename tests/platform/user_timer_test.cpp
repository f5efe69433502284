// Timers on the virtual clock: the system tick, busy tasks, replacing and
// killing, window-less timers with callbacks.
#include "user_testmod.h"

namespace usertest {
namespace {

// Filled by TickProc in step with g_tickIds: entry i of both lists belongs to the same tick.
std::vector<DWORD> g_ticks;
std::vector<UINT> g_tickIds;

// Serves timers set without a window, so the window handle it receives has to be 0.
UINT CALLBACK TickProc(HWND hwnd, UINT msg, UINT id, DWORD time) {
    EXPECT_EQ(hwnd, 0);
    EXPECT_EQ(msg, WM_TIMER);
    g_tickIds.push_back(id);
    g_ticks.push_back(time);
    return 0;
}

class TimerTest : public UserTest {
protected:
    // Also called by hand from tests that loop over cases, so it must leave both lists empty for
    // each new session.
    void SetUp() override {
        UserTest::SetUp();
        g_ticks.clear();
        g_tickIds.clear();
    }
};

// An interval is rounded up to a whole multiple of the resolution: at 55 ms, 10 becomes 55 and 56
// becomes 110; at 10 ms, 25 becomes 30. At 55 the ticks within 170 ms are 55, 110 and 165, since
// the next would come at 220.
TEST_F(TimerTest, IntervalsRoundUpToTheSystemTick) {
    struct Case {
        unsigned resolution;
        UINT interval;
        std::vector<DWORD> ticks;  // in the first 170 ms
    };
    const Case cases[] = {
        {55, 10, {55, 110, 165}},
        {55, 56, {110}},
        {10, 25, {30, 60, 90, 120, 150}},
        {1, 40, {40, 80, 120, 160}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.resolution);
        // The framework runs the fixture once per test, so the loop calls SetUp and TearDown
        // itself to give every case empty lists and a session with its own resolution.
        SetUp();
        UINT id = 0;
        w16::driver::Options o = Options();
        o.timerResolution = c.resolution;
        Start(
            [&](HINSTANCE) {
                Popup("Test", 0, 0, 10, 10, 0);
                id = SetTimer(0, 0, c.interval, TickProc);
            },
            o);
        session->Advance(170);
        EXPECT_NE(id, 0);
        // The times are compared as they are, without subtracting a start time, so the expected
        // values count from clock 0.
        EXPECT_EQ(g_ticks, c.ticks);
        session->Call([&] { KillTimer(0, id); });
        TearDown();
    }
}

// Moving the clock inside Call keeps the task from reading its queue. The ticks due at 55, 110,
// 165, 220 and 275 shrink to one, delivered with time 300. The next comes at 330, the sixth
// multiple of 55, and not at 300 + 55.
TEST_F(TimerTest, ABusyTaskGetsOneTickNotMany) {
    UINT id = 0;
    Start([&](HINSTANCE) {
        Popup("Test", 0, 0, 10, 10, 0);
        id = SetTimer(0, 0, 55, TickProc);
    });
    // The task is busy for 300 ms: five ticks fall due meanwhile.
    session->Call([] { w16::SetClock(w16::Now() + 300); });
    EXPECT_EQ(g_ticks, (std::vector<DWORD>{300}));
    // Ticks keep to their own beat afterwards: 330, 385.
    session->Advance(100);
    EXPECT_EQ(g_ticks, (std::vector<DWORD>{300, 330, 385}));
    session->Call([&] { KillTimer(0, id); });
}

TEST_F(TimerTest, SetTimerAgainReplacesTheIntervalAndKillTimerStops) {
    HWND hwnd = 0;
    UINT first = 0, again = 0;
    BOOL killed = FALSE, killedAgain = TRUE;
    std::vector<std::uint64_t> shortest;  // the fastest timer's interval, as the display hosts read it
    Start([&](HINSTANCE) {
        shortest.push_back(w16::sys::ShortestTimerInterval());
        hwnd = Popup("Test", 0, 0, 10, 10, 0);
        first = SetTimer(hwnd, 3, 50, nullptr);  // rounded up to the 55 ms tick
        // A slower second timer must not change the shortest interval, which stays at 55.
        SetTimer(hwnd, 4, 200, nullptr);
        shortest.push_back(w16::sys::ShortestTimerInterval());
        KillTimer(hwnd, 4);
        // The same window and id replace the running timer instead of adding one. If the 55 ms
        // timer survived, the shortest interval would still read 55 and not 550.
        again = SetTimer(hwnd, 3, 550, nullptr);
        shortest.push_back(w16::sys::ShortestTimerInterval());
    });
    EXPECT_EQ(first, 3);
    EXPECT_EQ(again, 3);
    EXPECT_EQ(shortest, (std::vector<std::uint64_t>{0, 55, 550}));
    // 500 ms is short of the new 550 ms interval, yet long enough for the old one to have ticked
    // nine times. The further 60 ms pass 550 and bring exactly one tick.
    session->Advance(500);
    EXPECT_TRUE(Of(WM_TIMER).empty());
    session->Advance(60);
    ASSERT_EQ(Of(WM_TIMER).size(), 1u);
    EXPECT_EQ(Of(WM_TIMER)[0].wParam, 3);
    session->Call([&] {
        killed = KillTimer(hwnd, 3);
        killedAgain = KillTimer(hwnd, 3);
    });
    session->Advance(1000);
    EXPECT_TRUE(killed);
    EXPECT_FALSE(killedAgain);
    EXPECT_EQ(Of(WM_TIMER).size(), 1u);
    // With the last timer killed the shortest interval is 0 again, as it was before the first was
    // set.
    session->Call([&] { shortest.push_back(w16::sys::ShortestTimerInterval()); });
    EXPECT_EQ(shortest.back(), 0u);
}

TEST_F(TimerTest, WindowlessTimersGetTheirOwnIdsAndAreListedWhileTheyRun) {
    UINT a = 0, b = 0, faulted = 1;
    Start([&](HINSTANCE) {
        Popup("Test", 0, 0, 10, 10, 0);
        // Without a window the id argument is not used; the returned value is the id, and
        // KillTimer needs it.
        a = SetTimer(0, 0, 55, TickProc);
        b = SetTimer(0, 0, 110, TickProc);
        w16::FailNext("SetTimer");
        faulted = SetTimer(0, 0, 55, TickProc);
    });
    EXPECT_NE(a, 0);
    EXPECT_NE(b, 0);
    EXPECT_NE(a, b);
    EXPECT_EQ(faulted, 0);
    session->Advance(110);
    // At 110 ms the second tick of a and the first of b fall due together, and a comes first.
    EXPECT_EQ(g_tickIds, (std::vector<UINT>{a, a, b}));
    auto live = session->Live();
    // The failed SetTimer left nothing behind, so only a and b are listed.
    EXPECT_EQ(std::count_if(live.begin(), live.end(), [](const w16::LiveResource& r) { return r.kind == "timer"; }),
              2);
    session->Call([&] {
        KillTimer(0, a);
        KillTimer(0, b);
    });
    live = session->Live();
    EXPECT_EQ(std::count_if(live.begin(), live.end(), [](const w16::LiveResource& r) { return r.kind == "timer"; }),
              0);
}

TEST_F(TimerTest, AWindowTimerWithACallbackCallsItOnDispatch) {
    HWND hwnd = 0;
    std::vector<std::pair<HWND, UINT>> calls;
    // A member function of a local class cannot reach the test's automatic variables, but it can
    // use a static one, so the callback gets at the list through this pointer.
    static std::vector<std::pair<HWND, UINT>>* s_calls;
    s_calls = &calls;
    struct Cb {
        static UINT CALLBACK Proc(HWND h, UINT, UINT id, DWORD) {
            s_calls->push_back({h, id});
            return 0;
        }
    };
    Start([&](HINSTANCE) {
        hwnd = Popup("Test", 0, 0, 10, 10, 0);
        SetTimer(hwnd, 12, 55, Cb::Proc);
    });
    session->Advance(55);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0], std::make_pair(hwnd, static_cast<UINT>(12)));
    EXPECT_TRUE(Of(WM_TIMER).empty()) << "the callback takes the place of the window procedure";
    session->Call([&] { DestroyWindow(hwnd); });  // its timers go with it
    EXPECT_EQ(session->Join(), 0);
}

// A callback that sets its own timer again with a shorter interval: the
// next tick counts from that call, and every tick tells where the pointer
// is at that moment through GetMessagePos.
TEST_F(TimerTest, ACallbackCanSetItsTimerAgainAndReadsThePointerOfItsTick) {
    struct Tick {
        DWORD time;
        DWORD pos;
    };
    static std::vector<Tick>* s_ticks;
    std::vector<Tick> ticks;
    s_ticks = &ticks;
    struct Cb {
        static UINT CALLBACK Proc(HWND h, UINT, UINT id, DWORD time) {
            s_ticks->push_back({time, GetMessagePos()});
            // Setting the same window and id from inside the callback replaces the 200 ms
            // interval, and the new one counts from this moment.
            SetTimer(h, id, 50, Proc);
            return 0;
        }
    };
    // At 1 ms the first tick comes at 200 and the others 50 apart. At 55 ms, 200 rounds up to 220
    // and 50 to 55, which gives 220, 275 and 330.
    struct Case {
        unsigned resolution;
        std::vector<DWORD> times;
    } cases[] = {{1, {200, 250, 300}}, {55, {220, 275, 330}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.resolution);
        // SetUp leaves the session alone. Without this, Start would construct the new Session
        // before the assignment released the old one.
        session.reset();
        SetUp();
        ticks.clear();
        w16::driver::Options o = Options();
        o.timerResolution = c.resolution;
        HWND hwnd = 0;
        Start([&](HINSTANCE) {
            hwnd = Popup("Test", 0, 0, 10, 10, 0);
            SetTimer(hwnd, 9, 200, Cb::Proc);
        }, o);
        std::uint64_t t0 = session->Now();
        for (int i = 0; i < 3; ++i) {
            // The pointer moves before the clock does, so each tick has a position of its own to
            // read: (40, 50), (41, 52), (42, 54).
            session->MouseMove(40 + i, 50 + 2 * i);
            // Advances exactly to the next expected tick, so one step yields one callback.
            session->Advance(i == 0 ? c.times[0] : c.times[i] - c.times[i - 1]);
        }
        ASSERT_EQ(ticks.size(), 3u);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(ticks[i].time - t0, c.times[i]);
            EXPECT_EQ(ticks[i].pos, static_cast<DWORD>(MAKELONG(40 + i, 50 + 2 * i)));
        }
        session->Call([&] { DestroyWindow(hwnd); });
        EXPECT_EQ(session->Join(), 0);
    }
}

}  // namespace
}  // namespace usertest
