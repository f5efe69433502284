// event_wait.h - waiting for the machine's input. On X11 the wait is a poll
// on the X connection itself: SDL's own wait reads the connection a dozen
// times on every wake-up and its event pump touches the socket even when
// nothing came, which on a 10 ms tick costs more than presenting the tick.
// SDL's pump runs only when the connection holds something, and now and
// then for what SDL schedules by itself (its delayed focus changes).
// Elsewhere SDL's wait is used as it is. Internal to display.
#pragma once

#include <cstdint>

struct SDL_Window;

namespace w16::display {

class EventWait {
public:
    // Waits on the connection of `window` from now on, when it is an X11
    // window. Only the first window given is looked at: every window of
    // the process shares SDL's one connection.
    void Attach(SDL_Window* window);
    // Waits until SDL's queue holds an event, which stays there: 1 when
    // it does, 0 when `timeoutMs` (ms; negative for no limit) passed
    // first, -1 when the display went away.
    int Wait(int timeoutMs);

private:
    struct Connection;
    int WaitOnConnection(int timeoutMs);

    bool attached_ = false;
    const Connection* conn_ = nullptr;
    std::uint64_t nextPump_ = 0;  // SDL ticks
};

}  // namespace w16::display
