// clock.cpp - the platform clock (virtual, real or stepped by the host) and
// the timer resolution.
#include "kernel/core.h"

#include <chrono>

namespace w16 {
namespace {

struct Clock {
    ClockMode mode = ClockMode::Virtual;
    std::uint64_t virtualNow = 0;
    std::uint64_t startTicks = 0;
    std::chrono::steady_clock::time_point realStart = std::chrono::steady_clock::now();
    unsigned resolution = 55;
};

Clock& clk() {
    static Clock c;
    return c;
}

}  // namespace

void SetClockMode(ClockMode mode, std::uint64_t startTicks) {
    Clock& c = clk();
    c.mode = mode;
    c.startTicks = startTicks;
    c.virtualNow = startTicks;
    c.realStart = std::chrono::steady_clock::now();
}

ClockMode GetClockMode() {
    Clock& c = clk();
    return c.mode;
}

namespace {

std::uint64_t WallLocked(const Clock& c) {
    auto elapsed = std::chrono::steady_clock::now() - c.realStart;
    return c.startTicks +
           static_cast<std::uint64_t>(
               std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}

}  // namespace

std::uint64_t Now() {
    Clock& c = clk();
    if (c.mode == ClockMode::Real) return WallLocked(c);
    return c.virtualNow;
}

std::uint64_t WallNow() {
    Clock& c = clk();
    return WallLocked(c);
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
