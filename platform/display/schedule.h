// schedule.h - what a run has planned besides the task's own timers: the
// timed input and the end of the run, and the system's end of the task.
// Shared by the headless and the window host.
#pragma once

#include "display/input_script.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace w16::display {

// Once asked to end, the task has this much platform time to do so.
constexpr std::uint64_t kEndGraceMs = 10000;

// Asks for the end of the run as if --for had come: for SIGTERM and SIGINT,
// and safe to call from a signal handler. Every schedule then ends its
// task at the next chance.
void RequestEndOfRun();
bool EndOfRunRequested();

class Schedule {
public:
    // Times are ms since `start` on the platform clock.
    Schedule(std::uint64_t start, std::vector<TimedInput> input,
             std::optional<std::uint64_t> runFor);

    // Plays every input event that is due at `now` and, at the end of the
    // run, asks the task to end (sys::EndTask, once). True when anything was
    // done, so the task has work.
    bool PlayDue(std::uint64_t now);
    // The platform time of the next planned thing, UINT64_MAX when none.
    std::uint64_t NextDue() const;

    // Asks the task to end now, as the system does; false when that was done
    // already.
    bool EndTaskOnce(std::uint64_t now);
    bool EndRequested() const { return endAt_.has_value(); }
    // Whether anything planned is still to come: timed input, the end of
    // the run, or the end of the task's grace.
    bool SomethingPlanned() const;
    // The earlier of `next` and the end of the task's grace after it was
    // asked to end; `overdue` says why the task must be stopped when the
    // grace has run out at `now`, and stays empty otherwise.
    std::uint64_t LimitByEndGrace(std::uint64_t now, std::uint64_t next, std::string& overdue) const;

private:
    std::uint64_t start_;
    std::vector<TimedInput> input_;
    std::size_t next_ = 0;
    std::optional<std::uint64_t> endAt_;   // when EndTask was sent
    std::optional<std::uint64_t> runEnd_;  // platform time of the end of the run
};

}  // namespace w16::display
