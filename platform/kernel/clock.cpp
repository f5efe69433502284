// clock.cpp - the platform clock (virtual, real or stepped by the host) and
// the timer resolution.
#include "kernel/core.h"

#include <time.h>

namespace w16 {
namespace {

// The monotonic clock in nanoseconds, read straight from the C library
// (steady_clock's own clock) rather than through the C++ library's call.
std::int64_t MonotonicNs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<std::int64_t>(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

// Read several times a tick, first thing after each wake: one cache line,
// and no guard to test on each read (it is made when the library loads).
struct alignas(64) Clock {
    ClockMode mode = ClockMode::Virtual;
    unsigned resolution = 55;
    std::uint64_t virtualNow = 0;
    std::uint64_t startTicks = 0;
    std::int64_t realStartNs = MonotonicNs();
};

Clock g_clock;

Clock& clk() { return g_clock; }

}  // namespace

void SetClockMode(ClockMode mode, std::uint64_t startTicks) {
    Clock& c = clk();
    c.mode = mode;
    c.startTicks = startTicks;
    c.virtualNow = startTicks;
    c.realStartNs = MonotonicNs();
}

ClockMode GetClockMode() {
    Clock& c = clk();
    return c.mode;
}

namespace {

std::uint64_t WallTicks(const Clock& c) {
    return c.startTicks + static_cast<std::uint64_t>((MonotonicNs() - c.realStartNs) / 1'000'000);
}

}  // namespace

std::uint64_t Now() {
    Clock& c = clk();
    if (c.mode == ClockMode::Real) return WallTicks(c);
    return c.virtualNow;
}

std::uint64_t WallNow() {
    Clock& c = clk();
    return WallTicks(c);
}

void SetClock(std::uint64_t ms) {
    Clock& c = clk();
    if (c.mode != ClockMode::Real && ms > c.virtualNow) c.virtualNow = ms;
}

void AdvanceClock(std::uint64_t ms) {
    Clock& c = clk();
    if (c.mode == ClockMode::Virtual) c.virtualNow += ms;
}

void SetTimerResolution(unsigned ms) { clk().resolution = ms ? ms : 1; }

unsigned GetTimerResolution() { return clk().resolution; }

}  // namespace w16
