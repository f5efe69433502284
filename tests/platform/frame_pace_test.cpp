// Waking at the display's frames: which frame a due time waits for, the
// wakes on whole ticks of a timer faster than the frames, and
// how the stepped clock runs the ticks owed at a frame one by one, each at
// its own time, so that a 10 ms timer still ticks 100 times a second when
// the host wakes 60 times.
#include "display/frame_pace.h"
#include "kernel_fixture.h"

#include <algorithm>
#include <vector>

namespace {

using w16::display::FramePace;
using w16::display::StepToOwedTick;

TEST(FramePace, WakesAtTheFirstFrameAtOrAfterTheDueTime) {
    struct Case {
        int hz;
        std::uint64_t due, wake;
    } cases[] = {
        {60, 0, 0},      {60, 1, 17},    {60, 16, 17},  {60, 17, 17},  // 16,667 us: rounded up to 17 ms
        {60, 18, 34},    {60, 34, 34},   {60, 35, 50},  {60, 50, 50},  // the frames do not drift
        {60, 60000, 60000}, {60, 60001, 60017},
        {144, 10, 14},   {144, 20, 21},                               // faster than the tick: the next frame
        {0, 18, 34},     {-5, 18, 34},                                 // not known: 60 Hz
        {60, UINT64_MAX, UINT64_MAX},                                  // nothing due: no frame
    };
    for (const Case& c : cases) {
        FramePace pace(c.hz);
        EXPECT_EQ(pace.WakeFor(c.due), c.wake) << c.hz << " Hz, due " << c.due;
    }
    EXPECT_EQ(FramePace(0).Rate(), w16::display::kDefaultFrameRate);
}

// A timer of `period` ms set at 0, its ticks run at the wakes WakeForTicks
// gives over the first second: how many frames, the ticks each carries, and
// the longest a tick waits from its due time to the frame that shows it.
struct Second {
    std::uint64_t firstWake = 0;
    int frames = 0;
    std::uint64_t fewestTicks = UINT64_MAX, mostTicks = 0, mostLate = 0;
};

Second RunOneSecond(int hz, std::uint64_t period) {
    FramePace pace(hz);
    Second s;
    std::uint64_t due = period;
    for (;;) {
        std::uint64_t wake = pace.WakeForTicks(due, period);
        EXPECT_GE(wake, due);
        if (wake > 1000) return s;
        if (s.frames++ == 0) s.firstWake = wake;
        std::uint64_t ticks = 0;
        for (; due <= wake; due += period, ++ticks) s.mostLate = std::max(s.mostLate, wake - due);
        s.fewestTicks = std::min(s.fewestTicks, ticks);
        s.mostTicks = std::max(s.mostTicks, ticks);
    }
}

TEST(FramePace, ATimerFasterThanTheFramesGivesEachFrameTheSameWholeTicks) {
    struct Case {
        int hz;
        std::uint64_t period, firstWake;
        int frames;
        std::uint64_t fewestTicks, mostTicks, mostLate;
    } cases[] = {
        // 60 Hz, a frame of 16.67 ms
        {60, 1, 17, 58, 17, 17, 16},   // 17 ticks: 58.8 frames a second
        {60, 5, 20, 50, 4, 4, 15},     // 4 ticks, 20 ms: just within 1.25 frames
        {60, 10, 20, 50, 2, 2, 10},    // 2 ticks, each shown at most 10 ms late
        {60, 12, 17, 60, 1, 2, 16},    // 2 ticks would be 24 ms, too slow: the display's frames
        {60, 16, 17, 60, 1, 2, 16},
        {60, 17, 17, 58, 1, 1, 16},    // not faster than the frames
        {60, 55, 67, 18, 1, 1, 15},    // the default tick
        // 144 Hz, a frame of 6.94 ms
        {144, 1, 7, 142, 7, 7, 6},     // 7 ticks: 142.9 frames a second
        {144, 5, 7, 144, 1, 2, 6},     // 2 ticks would be 10 ms, too slow
        {144, 10, 14, 100, 1, 1, 6},
        {144, 12, 14, 83, 1, 1, 6},
        {144, 16, 21, 62, 1, 1, 6},
        {144, 17, 21, 58, 1, 1, 6},
        {144, 55, 56, 18, 1, 1, 6},
    };
    for (const Case& c : cases) {
        Second s = RunOneSecond(c.hz, c.period);
        EXPECT_EQ(s.firstWake, c.firstWake) << c.hz << " Hz, every " << c.period << " ms";
        EXPECT_EQ(s.frames, c.frames) << c.hz << " Hz, every " << c.period << " ms";
        EXPECT_EQ(s.fewestTicks, c.fewestTicks) << c.hz << " Hz, every " << c.period << " ms";
        EXPECT_EQ(s.mostTicks, c.mostTicks) << c.hz << " Hz, every " << c.period << " ms";
        EXPECT_EQ(s.mostLate, c.mostLate) << c.hz << " Hz, every " << c.period << " ms";
    }
    FramePace pace(60);
    EXPECT_EQ(pace.WakeForTicks(18, 0), 34u);  // no timer runs: the display's frame
    EXPECT_EQ(pace.WakeForTicks(UINT64_MAX, 10), UINT64_MAX);
}

class SteppedClock : public KernelTest {};

TEST_F(SteppedClock, OwedTicksRunOneByOneAtTheirOwnTimesThenTheClockCatchesUp) {
    w16::SetClockMode(w16::ClockMode::Stepped, 1000);
    // A 10 ms timer next due at 1010; the host wakes at the frame at 1017
    // and then at 1034, where 1020 and 1030 are owed.
    EXPECT_TRUE(StepToOwedTick(1010, 1017));
    EXPECT_EQ(w16::Now(), 1010u);
    EXPECT_FALSE(StepToOwedTick(1020, 1017));  // caught up: the wall's time, and wait
    EXPECT_EQ(w16::Now(), 1017u);
    std::vector<std::uint64_t> seen;
    for (std::uint64_t due = 1020; StepToOwedTick(due, 1034); due += 10) seen.push_back(w16::Now());
    EXPECT_EQ(seen, (std::vector<std::uint64_t>{1020, 1030}));
    EXPECT_EQ(w16::Now(), 1034u);
}

TEST_F(SteppedClock, FarBehindTheMissedTicksAreDroppedNotRun) {
    w16::SetClockMode(w16::ClockMode::Stepped, 0);
    // The machine slept for a minute: one step to the wall's time, and the
    // timers remember one tick each, as for a busy task.
    EXPECT_TRUE(StepToOwedTick(10, 60000));
    EXPECT_EQ(w16::Now(), 60000u);
    EXPECT_FALSE(StepToOwedTick(UINT64_MAX, 60005));  // input: the task's time is the wall's
    EXPECT_EQ(w16::Now(), 60005u);
}

TEST_F(SteppedClock, OtherClocksAreLeftAlone) {
    w16::SetClockMode(w16::ClockMode::Virtual, 100);
    EXPECT_FALSE(StepToOwedTick(110, 500));
    EXPECT_EQ(w16::Now(), 100u);
}

}  // namespace
