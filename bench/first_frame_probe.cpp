// first_frame_probe: runs a program on the X display and reports how long
// after its start its first full frame reached the screen: the time at
// which the drawing reported by the X server's DAMAGE extension inside the
// program's first mapped window covers the window. Used by
// window_session.sh; prints "first_frame_ms N" (or "first_frame_ms -" when
// no frame came within 10 s), then waits for the program and passes its
// exit status on.
//
//     first_frame_probe PROGRAM [ARGS...]
#include <X11/Xlib.h>

#include <dlfcn.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>

namespace {

// The few calls of libXdamage, loaded at run time (only its shared object
// is installed with the X server, not its headers).
using DamageHandle = XID;
struct DamageLib {
    Bool (*queryExtension)(Display*, int*, int*) = nullptr;
    DamageHandle (*create)(Display*, Drawable, int) = nullptr;
    bool Load() {
        void* lib = dlopen("libXdamage.so.1", RTLD_NOW);
        if (!lib) return false;
        queryExtension = reinterpret_cast<decltype(queryExtension)>(dlsym(lib, "XDamageQueryExtension"));
        create = reinterpret_cast<decltype(create)>(dlsym(lib, "XDamageCreate"));
        return queryExtension && create;
    }
};
constexpr int kReportRawRectangles = 0;
// The DamageNotify event as the extension sends it.
struct DamageNotifyEvent {
    int type;
    unsigned long serial;
    Bool send_event;
    Display* display;
    Drawable drawable;
    DamageHandle damage;
    int level;
    Bool more;
    Time timestamp;
    XRectangle area;
    XRectangle geometry;
};

double MsSince(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: first_frame_probe PROGRAM [ARGS...]\n");
        return 2;
    }
    Display* d = XOpenDisplay(nullptr);
    DamageLib dl;
    int eventBase = 0, errorBase = 0;
    if (!d || !dl.Load() || !dl.queryExtension(d, &eventBase, &errorBase)) {
        std::fprintf(stderr, "first_frame_probe: no X display with the DAMAGE extension\n");
        return 2;
    }
    Window root = DefaultRootWindow(d);
    XSelectInput(d, root, SubstructureNotifyMask);
    dl.create(d, root, kReportRawRectangles);
    XSync(d, False);

    const auto t0 = std::chrono::steady_clock::now();
    pid_t child = fork();
    if (child == 0) {
        execvp(argv[1], argv + 1);
        _exit(127);
    }
    Window shown = 0;
    long long need = 0, covered = 0;
    double firstFrame = -1;
    while (firstFrame < 0 && MsSince(t0) < 10000) {
        if (!XPending(d)) {
            pollfd p{ConnectionNumber(d), POLLIN, 0};
            poll(&p, 1, 10);
            continue;
        }
        XEvent ev;
        XNextEvent(d, &ev);
        if (ev.type == MapNotify && !shown) {
            XWindowAttributes a;
            if (XGetWindowAttributes(d, ev.xmap.window, &a)) {
                shown = ev.xmap.window;
                need = static_cast<long long>(a.width) * a.height;
            }
        } else if (ev.type == eventBase && shown) {
            const auto& dn = reinterpret_cast<const DamageNotifyEvent&>(ev);
            covered += static_cast<long long>(dn.area.width) * dn.area.height;
            if (covered >= need) firstFrame = MsSince(t0);
        }
    }
    if (firstFrame >= 0) std::printf("first_frame_ms %.0f\n", firstFrame);
    else std::printf("first_frame_ms -\n");
    std::fflush(stdout);
    XCloseDisplay(d);
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}
