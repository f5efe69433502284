// headless_host.h - runs a task without a display, on the virtual clock: it
// jumps from one due thing to the next (a timer, timed input, the end of the
// run), so a run goes as fast as the machine allows and the same options
// give the same run every time. When nothing planned is left to end the run
// (no --for, no input left), it goes at real time instead.
#pragma once

#include "display/recorder.h"
#include "display/schedule.h"
#include "user/system.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace w16::display {

// Ends the process after a task that cannot or will not end; never returns.
using StopTask = std::function<void(const std::string& why)>;

// How long a task may go on after the system asked it to end.

class HeadlessHost final : public sys::Host {
public:
    HeadlessHost(Schedule& schedule, Recorder* recorder, StopTask stop)
        : schedule_(schedule), recorder_(recorder), stop_(std::move(stop)) {}
    void Idle() override;

private:
    std::uint64_t PacedTo(std::uint64_t now, std::uint64_t next);

    Schedule& schedule_;
    Recorder* recorder_;
    std::vector<RECT> damage_;  // kept from tick to tick for its room
    StopTask stop_;
    bool paced_ = false;  // going at real time since paceWall_ (platform paceFrom_)
    std::chrono::steady_clock::time_point paceWall_;
    std::uint64_t paceFrom_ = 0;
};

// Hands what changed on the screen since the last call to the recorder.
void RecordDamage(Recorder* recorder, const std::vector<RECT>& damage);

}  // namespace w16::display
