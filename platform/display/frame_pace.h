// frame_pace.h - when a host on a display wakes: at the display's frames
// rather than at every tick. A tick that falls due between two frames
// cannot be seen before the next frame anyway; there the ticks owed run one
// after another, each at its own due time on the stepped clock, and what
// they drew is sent to the display once. The task sees every tick at its
// time, as before; the host and the X server wake once a frame.
//
// A timer that ticks faster than the frames would give frames of uneven
// ticks (a 10 ms timer on 60 Hz frames: 2, 1, 2, 2, 1 ...), so uneven
// motion, and each frame pays its wake. Where it keeps the frames near the
// display's rate, each frame carries the same whole number of ticks
// instead, and the host wakes at the last one's due time.
#pragma once

#include <cstdint>

namespace w16::display {

// Used when the display does not say its refresh rate.
constexpr int kDefaultFrameRate = 60;

class FramePace {
public:
    // `hz`: the display's refresh rate; 0 or less when it is not known.
    explicit FramePace(int hz = 0) { SetRate(hz); }
    void SetRate(int hz);
    int Rate() const { return hz_; }
    // The platform time (ms, on WallNow's scale) of the first frame at or
    // after `due`, never before it; frames fall on whole multiples of the
    // frame's length. UINT64_MAX (nothing due) stays as it is.
    std::uint64_t WakeFor(std::uint64_t due) const;
    // The wake for the ticks of a timer of `period` ms whose next tick is
    // `due`. When the timer ticks faster than the frames, a frame carries
    // n ticks, the fewest that are not faster than a frame (n * period >=
    // the frame's length), and the wake is the n-th tick's own due time,
    // due + (n - 1) * period, off the frames' grid; but only while that
    // keeps at least 0.8 of the display's frame rate (n * period at most
    // 1.25 frames). Otherwise, and for a period of 0 (no timer), it is
    // WakeFor(due). The host still wakes earlier for anything else due.
    std::uint64_t WakeForTicks(std::uint64_t due, std::uint64_t period) const;

private:
    int hz_ = kDefaultFrameRate;
};

// For a host whose task has nothing to do before `next` (its next timer
// tick or planned event): on the stepped clock, when `next` is already
// past by the wall clock, steps the clock to it and says true, so the task
// runs that tick now; otherwise sets the clock to the wall clock's time
// and says false, and the host shows the screen and waits. A task that is
// far behind (the machine slept, or a tick took long) is not made to run
// every tick it missed: the clock goes to the wall clock's time and the
// timers remember one tick each, as they do for a busy task. Under any
// other clock it does nothing and says false.
bool StepToOwedTick(std::uint64_t next);
// The same with the wall clock's time given.
bool StepToOwedTick(std::uint64_t next, std::uint64_t wall);

}  // namespace w16::display
