// x11_hack_host.h - runs a task as a program of the X11 screen-saver
// daemon: it draws into a window that the daemon gives (or the root window)
// at that window's size, takes no input (the daemon owns the input and the
// lock), and ends when SIGTERM or SIGINT asks for the end of the run.
#pragma once

#include "display/headless_host.h"

#include <csignal>
#include <memory>
#include <string>
#include <vector>

namespace w16::display {

// Holds SIGTERM and SIGINT back from this thread until it waits in a hack
// host (or a new program in this process does); `before` gets the mask as
// it was, when given.
void HoldEndSignals(sigset_t* before = nullptr);

class X11HackHost final : public sys::Host {
public:
    // Opens $DISPLAY and the window (0: the root window); null with `error`
    // when either cannot be had or the window's visual is one this host
    // cannot draw. From here until the host goes, SIGTERM and SIGINT reach
    // this thread only while it waits, so none is lost between a look at
    // the schedule and the wait.
    static std::unique_ptr<X11HackHost> Open(unsigned long window, std::string& error);
    ~X11HackHost() override;
    X11HackHost(const X11HackHost&) = delete;
    X11HackHost& operator=(const X11HackHost&) = delete;

    // The window's id and its size when the host opened it.
    unsigned long Window() const;
    int Width() const;
    int Height() const;
    // The run's schedule and what stops a task that does not end.
    void BeginRun(Schedule& schedule, StopTask stop);
    void Idle() override;
    // The run ended because the window changed size, so the task has to
    // start again at the new size.
    bool Resized() const;

private:
    struct State;
    explicit X11HackHost(std::unique_ptr<State> state);
    std::unique_ptr<State> s_;
};

}  // namespace w16::display
