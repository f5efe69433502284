// Waking at the display's frames: which frame a due time waits for, and
// how the stepped clock runs the ticks owed at a frame one by one, each at
// its own time, so that a 10 ms timer still ticks 100 times a second when
// the host wakes 60 times.
#include "display/frame_pace.h"
#include "kernel_fixture.h"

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
