// x11_hack_host.cpp - the task inside a window of the X11 screen-saver
// daemon: what changed on the screen is put into that window by the same
// framebuffer as the saver's own X windows (framebuffer_x11.cpp: through
// memory shared with the server where it can be, else PutImage), once a
// frame of the display (frame_loop.h); the wait, which also sends the
// frame's requests, is a
// ppoll on the X connection with SIGTERM and SIGINT let through only there,
// so the end of the run the signal asks for is seen at once and the task's
// own end runs as when the system ends it.
#include "display/x11_hack_host.h"

#include "display/frame_loop.h"

#include "gdi/device.h"
#include "kernel/core.h"
#include "user/system.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <poll.h>

#if __has_include(<X11/Xlib.h>)
#include "display/x11_view.h"
#define W16_HAVE_X11_HEADERS 1
#endif

namespace w16::display {

void HoldEndSignals(sigset_t* before) {
    sigset_t ends;
    sigemptyset(&ends);
    sigaddset(&ends, SIGTERM);
    sigaddset(&ends, SIGINT);
    pthread_sigmask(SIG_BLOCK, &ends, before);
}

#ifdef W16_HAVE_X11_HEADERS

namespace {

// The daemon may take its window away before it ends us: a request on a
// window that is gone must not end the process (Xlib's own handler would).
int IgnoreXError(Display*, XErrorEvent*) { return 0; }

}  // namespace

struct X11HackHost::State final : FrameSteps {
    const XLib* x = nullptr;
    Display* dpy = nullptr;
    ::Window win = 0;
    int width = 0, height = 0;
    std::unique_ptr<Framebuffer> fb;
    std::vector<RECT> damage;    // kept from frame to frame for its room
    std::vector<Patch> patches;  // the same
    Schedule* schedule = nullptr;
    StopTask stop;
    bool resized = false;
    bool gone = false;
    bool exposed = true;
    FrameLoop loop;
    FramePace pace;  // the daemon's display is taken to refresh at the usual rate
    sigset_t outsideWait{};  // the thread's mask before the host, less SIGTERM and SIGINT
    sigset_t before{};       // the thread's mask before the host, put back at its end
    bool masked = false;

    ~State() override {
        fb.reset();  // lets go of the shared memory while the connection is open
        if (dpy)
            x->closeDisplay(dpy);
        if (masked)
            pthread_sigmask(SIG_SETMASK, &before, nullptr);
    }

    void Show() override {
        if (!gdi::HaveScreen() || gone)
            return;
        const gdi::Surface& screen = gdi::Screen();
        gdi::TakeScreenDamage(damage);
        if (exposed) {
            damage.assign(1, RECT{0, 0, static_cast<INT16>(screen.width), static_cast<INT16>(screen.height)});
            exposed = false;
        }
        patches.clear();
        for (const RECT& rc : damage) {
            int x0 = std::max<int>(rc.left, 0), y0 = std::max<int>(rc.top, 0);
            int x1 = std::min<int>(rc.right, screen.width), y1 = std::min<int>(rc.bottom, screen.height);
            if (x0 < x1 && y0 < y1)
                patches.push_back(Patch{x0, y0, x0, y0, x1 - x0, y1 - y0});
        }
        if (!patches.empty())
            fb->Show(screen, patches, false);
    }

    // Sends the frame's requests, then waits on the X connection with
    // SIGTERM and SIGINT let through.
    bool Wait(int timeoutMs) override {
        // What Xlib has read already (while the task ran, or while sending)
        // is not in the socket.
        if (SendRequests(*x, dpy))
            return true;
        timespec timeout{timeoutMs / 1000, (timeoutMs % 1000) * 1000000L};
        pollfd fd{ConnectionNumber(dpy), POLLIN, 0};
        int got = ppoll(&fd, 1, timeoutMs < 0 ? nullptr : &timeout, &outsideWait);
        if (got == 0)
            return false;  // the due time has come
        if (got < 0 && errno != EINTR)
            stop(std::string("cannot wait for the X display: ") + std::strerror(errno));
        if (got > 0 && (fd.revents & (POLLHUP | POLLERR)))
            stop("the X display went away");
        // A signal (the schedule sees the end asked for) or X events.
        return true;
    }

    // After the wait: reads what came to the connection and takes it.
    bool TakeEvents() override {
        TakeQueued(true);
        return false;  // the daemon's input is its own
    }

    // Takes the events Xlib has read already, and with `readConnection`
    // what the connection has received first: only after a wait, since a
    // read of the socket that finds nothing, each time the task waits, would
    // be most of the host's system calls. A new size, or the window going
    // away, ends the run; a new size so that the task starts again at it.
    void TakeQueued(bool readConnection = false) {
        TakeQueuedEvents(*x, dpy, readConnection, [this](const XEvent& ev) {
            if (ev.type == Expose) {
                exposed = true;
            } else if (ev.type == ConfigureNotify && ev.xconfigure.window == win &&
                       (ev.xconfigure.width != width || ev.xconfigure.height != height)) {
                width = ev.xconfigure.width;
                height = ev.xconfigure.height;
                resized = true;
                schedule->EndTaskOnce(Now());
            } else if (ev.type == DestroyNotify && ev.xdestroywindow.window == win) {
                gone = true;
                schedule->EndTaskOnce(Now());
            }
        });
    }
};

std::unique_ptr<X11HackHost> X11HackHost::Open(unsigned long window, std::string& error) {
    auto s = std::make_unique<State>();
    s->x = LoadXLib();
    if (!s->x) {
        error = "libX11 cannot be loaded";
        return nullptr;
    }
    const XLib& x = *s->x;
    const char* name = std::getenv("DISPLAY");
    if (!name || !*name) {
        error = "no X display ($DISPLAY is not set)";
        return nullptr;
    }
    s->dpy = x.openDisplay(name);
    if (!s->dpy) {
        error = std::string("cannot open the X display ") + name;
        return nullptr;
    }
    x.setErrorHandler(IgnoreXError);
    s->win = window ? window : x.defaultRootWindow(s->dpy);
    // Only the window's size, exposure and end: its input is the daemon's.
    // Asked for before the size is read, so no change of size can fall in
    // between unseen. Another client (the daemon) may select these too.
    x.selectInput(s->dpy, s->win, StructureNotifyMask | ExposureMask);
    XWindowAttributes a{};
    if (!x.getWindowAttributes(s->dpy, s->win, &a)) {
        char id[32];
        std::snprintf(id, sizeof id, "0x%lx", s->win);
        error = std::string("there is no X window ") + id;
        return nullptr;
    }
    if (!TakesScreenPixels(a)) {
        error = "the window is not 24-bit TrueColor (depth " + std::to_string(a.depth) + "): cannot draw into it";
        return nullptr;
    }
    if (a.width < 1 || a.height < 1 || a.width > 16384 || a.height > 16384) {
        error = "the window's size " + std::to_string(a.width) + "x" + std::to_string(a.height) +
                " is outside 1 to 16384 each way";
        return nullptr;
    }
    s->width = a.width;
    s->height = a.height;
    // The window's size as the run knows it: a new size ends the run
    // (TakeEvents), so the framebuffer never has to follow one.
    State* state = s.get();
    s->fb = MakeXlibFramebuffer(x, s->dpy, s->win, [state](int& width, int& height) {
        width = state->width;
        height = state->height;
    });
    if (!s->fb) {
        error = "cannot draw into the X window";
        return nullptr;
    }
    HoldEndSignals(&s->before);
    s->masked = true;
    s->outsideWait = s->before;
    sigdelset(&s->outsideWait, SIGTERM);
    sigdelset(&s->outsideWait, SIGINT);
    return std::unique_ptr<X11HackHost>(new X11HackHost(std::move(s)));
}

X11HackHost::X11HackHost(std::unique_ptr<State> state) : s_(std::move(state)) {}
X11HackHost::~X11HackHost() = default;

unsigned long X11HackHost::Window() const { return s_->win; }
int X11HackHost::Width() const { return s_->width; }
int X11HackHost::Height() const { return s_->height; }
bool X11HackHost::Resized() const { return s_->resized; }

void X11HackHost::BeginRun(Schedule& schedule, StopTask stop) {
    s_->schedule = &schedule;
    s_->stop = std::move(stop);
    s_->exposed = true;
}

void X11HackHost::Idle() {
    s_->TakeQueued();
    s_->loop.Run(*s_->schedule, s_->stop, s_->pace, *s_);
}

#else  // no X11

struct X11HackHost::State final : FrameSteps {};
std::unique_ptr<X11HackHost> X11HackHost::Open(unsigned long, std::string& error) {
    error = "this build has no X11 support";
    return nullptr;
}
X11HackHost::X11HackHost(std::unique_ptr<State> state) : s_(std::move(state)) {}
X11HackHost::~X11HackHost() = default;
unsigned long X11HackHost::Window() const { return 0; }
int X11HackHost::Width() const { return 0; }
int X11HackHost::Height() const { return 0; }
bool X11HackHost::Resized() const { return false; }
void X11HackHost::BeginRun(Schedule&, StopTask) {}
void X11HackHost::Idle() {}

#endif

}  // namespace w16::display
