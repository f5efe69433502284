// schedule.cpp - timed input and the end of the run.
#include "display/schedule.h"

#include "user/system.h"

#include <algorithm>
#include <csignal>
#include <utility>

namespace w16::display {

namespace {
// A signal handler may write this type. Nothing here sets it back to 0, so one request ends every
// schedule in the process.
volatile std::sig_atomic_t g_endOfRun = 0;
}  // namespace

void RequestEndOfRun() { g_endOfRun = 1; }
bool EndOfRunRequested() { return g_endOfRun != 0; }

Schedule::Schedule(std::uint64_t start, std::vector<TimedInput> input,
                   std::optional<std::uint64_t> runFor)
    : start_(start), input_(std::move(input)) {
    if (runFor)
        runEnd_ = start + *runFor;
}

bool Schedule::PlayDue(std::uint64_t now) {
    bool did = false;
    // Stops at the first event not yet due, so input_ must be in time order. With start_ 1000, an
    // event at 50 plays once now reaches 1050.
    while (next_ < input_.size() && start_ + input_[next_].at <= now) {
        PlayTimedInput(input_[next_++]);
        did = true;
    }
    // The end condition stays true once met; EndTaskOnce then returns false, so later calls don't
    // report work again.
    if (((runEnd_ && now >= *runEnd_) || EndOfRunRequested()) && EndTaskOnce(now))
        did = true;
    return did;
}

bool Schedule::SomethingPlanned() const { return next_ < input_.size() || runEnd_ || endAt_; }

std::uint64_t Schedule::NextDue() const {
    std::uint64_t due = UINT64_MAX;
    if (next_ < input_.size())
        due = start_ + input_[next_].at;
    if (runEnd_ && !endAt_ && *runEnd_ < due)
        due = *runEnd_;
    // start_ is no later than any other planned time, so the host need not wait.
    if (EndOfRunRequested() && !endAt_)
        due = start_;
    return due;
}

bool Schedule::EndTaskOnce(std::uint64_t now) {
    if (endAt_)
        return false;
    // Set before the call, so a nested request during EndTask returns false.
    endAt_ = now;
    sys::EndTask();
    return true;
}

std::uint64_t Schedule::LimitByEndGrace(std::uint64_t now, std::uint64_t next,
                                        std::string& overdue) const {
    if (!endAt_)
        return next;
    // Asked at 5000, the limit is 15000, even when next is UINT64_MAX.
    std::uint64_t limit = *endAt_ + kEndGraceMs;
    if (now >= limit)
        overdue = "the task did not end within " + std::to_string(kEndGraceMs) +
                  " ms of being asked to: stopped";
    return std::min(next, limit);
}

}  // namespace w16::display
