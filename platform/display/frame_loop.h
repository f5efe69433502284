// frame_loop.h - the idle loop of a host on a real display (the window
// host, on SDL's windows or the platform's own X windows, and the hack
// host): run what is due, let the task take the work it has, run the ticks
// owed since the last frame one by one (frame_pace.h), show what they drew,
// then wait for the display's next frame (or, for a timer faster than the
// frames, its tick that ends the next frame) or the display's events.
// Internal to display.
#pragma once

#include "display/frame_pace.h"
#include "display/headless_host.h"

namespace w16::display {

// What differs between the hosts: how they show the screen and how they
// wait for their display.
class FrameSteps {
public:
    virtual ~FrameSteps() = default;
    // Shows what the ticks drew.
    virtual void Show() = 0;
    // Waits for the display at most `timeoutMs` (negative: no limit); true
    // when it woke for something other than the time (events, a signal).
    virtual bool Wait(int timeoutMs) = 0;
    // Takes what came; true when it gave the task input.
    virtual bool TakeEvents() = 0;
};

class FrameLoop {
public:
    // Returns when the task has something to do: a due timer or planned
    // event, work in its queue, or input.
    void Run(Schedule& schedule, const StopTask& stop, const FramePace& pace, FrameSteps& steps);

private:
    bool returnedPending_ = false;
};

}  // namespace w16::display
