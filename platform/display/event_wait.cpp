// event_wait.cpp - the wait for input on the X connection, SDL's otherwise.
#ifdef W16_HAVE_SDL2
#include "display/event_wait.h"

#include "display/schedule.h"

#include <SDL.h>

#include <algorithm>

#if __has_include(<X11/Xlib.h>)
#include "display/xlib.h"

#include <cerrno>
#include <poll.h>
#define W16_EVENT_WAIT_X11 1
#endif

namespace w16::display {

namespace {

// How often SDL's pump runs when the connection brings nothing: SDL holds
// a focus change back for 200 ms and sends it from a later pump.
constexpr Uint64 kPumpEveryMs = 250;

bool HaveQueued() { return SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT) == SDL_TRUE; }

}  // namespace

#ifdef W16_EVENT_WAIT_X11

struct EventWait::Connection {
    const XLib* x = nullptr;
    Display* display = nullptr;
};

void EventWait::Attach(SDL_Window* window) {
    static Connection conn;
    if (attached_ || !window) return;
    attached_ = true;
    Window unused;
    if (X11WindowOf(window, conn.x, conn.display, unused)) conn_ = &conn;
}

int EventWait::WaitOnConnection(int timeoutMs) {
    const XLib& x = *conn_->x;
    Display* d = conn_->display;
    const Uint64 start = SDL_GetTicks64();
    const Uint64 deadline = timeoutMs >= 0 ? start + static_cast<Uint64>(timeoutMs) : UINT64_MAX;
    for (;;) {
        // Sends what is still buffered and moves whatever the connection
        // has already received into Xlib's queue, where SDL's pump finds it;
        // after that, nothing waits unseen behind the socket.
        bool queued = x.eventsQueued(d, QueuedAfterFlush) > 0;
        Uint64 now = SDL_GetTicks64();
        if (queued || now >= nextPump_) {
            SDL_PumpEvents();
            nextPump_ = now + kPumpEveryMs;
            if (HaveQueued()) return 1;
        }
        if (now >= deadline) return 0;
        // An end of the run asked for while waiting for input alone (a
        // settings dialog with no timer) ends the wait: the caller's schedule
        // acts on it. Caught at the latest by the next pump, when the signal
        // came before the poll below started.
        if (timeoutMs < 0 && EndOfRunRequested()) return 0;
        // With a deadline the pump waits for it, even a little past its
        // time: a wake-up of its own would cost more than SDL's late focus
        // news is worth. Without one (a dialog waiting for input alone) the
        // wait ends for the pump.
        Uint64 waitUntil = deadline != UINT64_MAX && deadline - now <= kPumpEveryMs ? deadline : std::min(nextPump_, deadline);
        pollfd p{x.connectionNumber(d), POLLIN, 0};
        int got = poll(&p, 1, static_cast<int>(waitUntil - now));
        if (got == 0 && waitUntil == deadline) return 0;
        // A signal (SIGTERM, Ctrl-C): the caller looks at its schedule again.
        if (got < 0 && errno == EINTR) return 0;
        if (got < 0 || (got > 0 && (p.revents & (POLLERR | POLLHUP | POLLNVAL)))) {
            SDL_SetError("the connection to the X server broke");
            return -1;
        }
        if (got > 0) nextPump_ = 0;  // let SDL read what came
    }
}

#else

struct EventWait::Connection {};
void EventWait::Attach(SDL_Window*) {}
int EventWait::WaitOnConnection(int) { return -1; }

#endif

int EventWait::Wait(int timeoutMs) {
    if (HaveQueued()) return 1;
    if (conn_) return WaitOnConnection(timeoutMs);
    // Without an event to fill, SDL waits and leaves the event queued.
    if (timeoutMs < 0) return SDL_WaitEvent(nullptr) ? 1 : -1;
    return SDL_WaitEventTimeout(nullptr, timeoutMs) ? 1 : 0;
}

}  // namespace w16::display
#endif
