// frame_loop.cpp - the display hosts' idle loop.
#include "display/frame_loop.h"

#include "kernel/core.h"
#include "user/system.h"

#include <algorithm>

namespace w16::display {

void FrameLoop::Run(Schedule& schedule, const StopTask& stop, const FramePace& pace, FrameSteps& steps) {
    for (;;) {
        std::uint64_t now = Now();
        if (schedule.PlayDue(now))
            return;
        // Asking for the next due time moves a timer that fell due a moment
        // ago on to its next tick; the tick it owes is then pending. Looked at
        // only every other time in a row, so a queue that holds something the
        // task's loop does not take cannot keep us from waiting.
        if (!returnedPending_ && sys::HasPendingWork()) {
            returnedPending_ = true;
            return;
        }
        returnedPending_ = false;
        const std::uint64_t tick = sys::NextTimerDue();
        // The caret's blink wakes the host too, so it blinks on the screen.
        std::string overdue;
        const std::uint64_t other =
            schedule.LimitByEndGrace(now, std::min(schedule.NextDue(), sys::NextCaretBlink()), overdue);
        if (!overdue.empty())
            stop(overdue);
        const std::uint64_t next = std::min(tick, other);
        if (next <= now)
            return;
        // Ticks that fell due while we slept run one by one before anything
        // is shown: the display gets what they drew together, once a wake.
        if (StepToOwedTick(next))
            return;
        now = Now();
        steps.Show();
        // On the stepped clock the wait lasts until the display's frame at or
        // after the due time, or, for a timer faster than the frames, until
        // the due time of the last tick the frame carries (frame_pace.h);
        // anything else due earlier still wakes the host at its own frame.
        // Under the real clock (never stepped) until the due time itself.
        const std::uint64_t wake =
            GetClockMode() == ClockMode::Stepped
                ? std::min(pace.WakeForTicks(tick, sys::ShortestTimerInterval()), pace.WakeFor(other))
                : next;
        int timeout = wake == UINT64_MAX ? -1 : static_cast<int>(std::min<std::uint64_t>(wake - now, 60000));
        if (!steps.Wait(timeout))
            continue;  // the due time has come (or nearly: looked at again)
        // What came is the task's at the time it came.
        StepToOwedTick(UINT64_MAX);
        if (steps.TakeEvents())
            return;
    }
}

}  // namespace w16::display
