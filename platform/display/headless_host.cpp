// headless_host.cpp - the idle model on the virtual clock.
#include "display/headless_host.h"

#include "gdi/device.h"
#include "kernel/core.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>

namespace w16::display {

void RecordDamage(Recorder* recorder, const std::vector<RECT>& damage) {
    if (recorder && !damage.empty() && gdi::HaveScreen())
        recorder->Frame(gdi::Screen(), damage, Now());
}

void HeadlessHost::Idle() {
    // The task is idle, so the screen shows a finished state: record it.
    gdi::TakeScreenDamage(damage_);
    RecordDamage(recorder_, damage_);
    std::uint64_t now = Now();
    if (schedule_.PlayDue(now))
        return;
    std::uint64_t next = std::min(sys::NextTimerDue(), schedule_.NextDue());
    if (next == UINT64_MAX) {
        if (!schedule_.EndRequested()) {
            std::fprintf(stderr,
                         "zorbel: nothing more can happen (no timer runs, no input is left, "
                         "no --for): ending the task\n");
            schedule_.EndTaskOnce(now);
            return;
        }
        stop_("the task did not end when asked to and waits for nothing: stopped");
    }
    std::string overdue;
    next = schedule_.LimitByEndGrace(now, next, overdue);
    if (!overdue.empty())
        stop_(overdue);
    if (next > now)
        SetClock(schedule_.SomethingPlanned() ? next : PacedTo(now, next));
    schedule_.PlayDue(Now());
}

// Nothing planned will end the run, so on the virtual clock it would spin
// through hours a second (and a recording would grow as fast): from here on
// the clock goes no faster than real time. Returns the platform time
// reached, short of `next` when a signal asked for the end of the run.
std::uint64_t HeadlessHost::PacedTo(std::uint64_t now, std::uint64_t next) {
    using Wall = std::chrono::steady_clock;
    if (!paced_) {
        paced_ = true;
        paceWall_ = Wall::now();
        paceFrom_ = now;
        std::fprintf(stderr,
                     "zorbel: nothing planned ends this headless run (no --for, no input left): "
                     "going at real time until the task ends or is stopped (SIGTERM, Ctrl-C)\n");
    }
    auto due = paceWall_ + std::chrono::milliseconds(next - paceFrom_);
    while (Wall::now() < due && !EndOfRunRequested()) {
        auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(due - Wall::now()).count();
        timespec ts{static_cast<time_t>(ns / 1000000000), static_cast<long>(ns % 1000000000)};
        nanosleep(&ts, nullptr);  // a signal cuts it short
    }
    auto reached = static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(Wall::now() - paceWall_).count());
    return std::min(next, std::max(now, paceFrom_ + reached));
}

}  // namespace w16::display
