// headless_host.cpp - the idle model on the virtual clock.
#include "display/headless_host.h"

#include "gdi/device.h"
#include "kernel/core.h"

#include <algorithm>
#include <cstdio>

namespace w16::display {

void RecordDamage(Recorder* recorder, const std::vector<RECT>& damage) {
    if (recorder && !damage.empty() && gdi::HaveScreen())
        recorder->Frame(gdi::Screen(), damage, Now());
}

void HeadlessHost::Idle() {
    // The task is idle, so the screen shows a finished state: record it.
    RecordDamage(recorder_, gdi::TakeScreenDamage());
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
        SetClock(next);
    schedule_.PlayDue(Now());
}

}  // namespace w16::display
