// frame_pace.cpp - waking at the display's frames, or on whole ticks of a
// fast timer, on the stepped clock.
#include "display/frame_pace.h"

#include "kernel/core.h"

#include <algorithm>

namespace w16::display {

namespace {

// Further behind than this, the missed ticks are dropped rather than run.
constexpr std::uint64_t kMostOwedMs = 250;

// The ticks of a timer of `period` ms that a frame at `hz` carries: the
// fewest not faster than a frame, while they last at most 1.25 frames;
// else 1 (frames go by the display's grid). Counted in ms * Hz, so a 60 Hz
// frame's 1000/60 ms stays exact: a frame is 1000, a tick period * hz.
std::uint64_t TicksPerFrame(std::uint64_t period, int hz) {
    const std::uint64_t tick = period * static_cast<std::uint64_t>(hz);
    if (tick == 0 || tick >= 1000) return 1;  // no timer, or not faster than the frames
    const std::uint64_t n = (1000 + tick - 1) / tick;
    return n * tick * 4 <= 5000 ? n : 1;
}

}  // namespace

void FramePace::SetRate(int hz) { hz_ = hz > 0 ? std::min(hz, 1000) : kDefaultFrameRate; }

std::uint64_t FramePace::WakeFor(std::uint64_t due) const {
    // Frame k starts at k * 1000 / hz ms exactly (a 60 Hz frame is 16.67 ms,
    // and the frames do not drift); the host can wake only on whole ms, so
    // a frame's wake-up is its start rounded up, and the frame wanted is
    // the first whose wake-up is not before `due`.
    if (due == 0 || due == UINT64_MAX) return due;
    const std::uint64_t hz = static_cast<std::uint64_t>(hz_);
    const std::uint64_t frame = (due - 1) * hz / 1000 + 1;
    return (frame * 1000 + hz - 1) / hz;
}

std::uint64_t FramePace::WakeForTicks(std::uint64_t due, std::uint64_t period) const {
    const std::uint64_t n = TicksPerFrame(period, hz_);
    if (n == 1 || due == UINT64_MAX) return WakeFor(due);
    return due + (n - 1) * period;
}

bool StepToOwedTick(std::uint64_t next) { return StepToOwedTick(next, WallNow()); }

bool StepToOwedTick(std::uint64_t next, std::uint64_t wall) {
    if (GetClockMode() != ClockMode::Stepped) return false;
    if (next <= wall && wall - next <= kMostOwedMs) {
        SetClock(next);
        return true;
    }
    SetClock(wall);
    return next <= wall;
}

}  // namespace w16::display
