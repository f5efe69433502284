// x11_idle.cpp - the X screen-saver extension's idle time, with libX11 and
// libXss loaded at run time like the rest of the platform's X calls, so the
// launcher needs neither where there is no X display.
#include "display/x11_idle.h"

#include <cstdlib>

#if __has_include(<X11/extensions/scrnsaver.h>)
#include "display/xlib.h"

#include <X11/extensions/scrnsaver.h>
#include <dlfcn.h>
#include <sys/socket.h>
#define W16_HAVE_XSS_HEADERS 1
#endif

namespace w16::display {

#ifdef W16_HAVE_XSS_HEADERS

namespace {

// The screen-saver extension's calls; libX11's are the platform's own (xlib.h).
struct Calls {
    const XLib* x = nullptr;
    Bool (*queryExtension)(Display*, int*, int*) = nullptr;
    XScreenSaverInfo* (*allocInfo)() = nullptr;
    Status (*queryInfo)(Display*, Drawable, XScreenSaverInfo*) = nullptr;
    void (*selectInput)(Display*, Drawable, unsigned long) = nullptr;
};

// The library stays loaded for the rest of the process once found.
const Calls* LoadCalls() {
    static Calls c;
    static const bool loaded = [] {
        c.x = LoadXLib();
        void* xss = c.x ? dlopen("libXss.so.1", RTLD_NOW | RTLD_LOCAL) : nullptr;
        return xss && FindSymbol(xss, "XScreenSaverQueryExtension", c.queryExtension) &&
               FindSymbol(xss, "XScreenSaverAllocInfo", c.allocInfo) &&
               FindSymbol(xss, "XScreenSaverQueryInfo", c.queryInfo) &&
               FindSymbol(xss, "XScreenSaverSelectInput", c.selectInput);
    }();
    return loaded ? &c : nullptr;
}

}  // namespace

struct IdleWatch::Impl {
    const Calls& x;
    Display* d = nullptr;
    XScreenSaverInfo* info = nullptr;
    Impl(const Calls& calls, Display* display) : x(calls), d(display) {}
    ~Impl() {
        if (info)
            x.x->free(info);
        x.x->closeDisplay(d);
    }
};

std::unique_ptr<IdleWatch> IdleWatch::Open(std::string& error) {
    const char* name = std::getenv("DISPLAY");
    if (!name || !*name) {
        error = "no X display ($DISPLAY is not set)";
        return nullptr;
    }
    const Calls* x = LoadCalls();
    if (!x) {
        error = "the X libraries libX11.so.6 and libXss.so.1 cannot be loaded";
        return nullptr;
    }
    Display* d = x->x->openDisplay(nullptr);
    if (!d) {
        error = "the X display cannot be opened";
        return nullptr;
    }
    auto impl = std::make_unique<Impl>(*x, d);
    int events = 0, errors = 0;
    if (!x->queryExtension(d, &events, &errors) || !(impl->info = x->allocInfo())) {
        error = "the X display has no screen-saver extension, which tells how long the user has been idle";
        return nullptr;
    }
    // The server's own saver switching on (its delay passed) or off (input)
    // wakes the wait early; the idle time decides.
    x->selectInput(d, x->x->defaultRootWindow(d), ScreenSaverNotifyMask);
    x->x->flush(d);
    return std::unique_ptr<IdleWatch>(new IdleWatch(std::move(impl)));
}

IdleWatch::IdleWatch(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
IdleWatch::~IdleWatch() = default;

bool IdleWatch::IdleMs(unsigned long& ms) {
    if (!impl_->x.queryInfo(impl_->d, impl_->x.x->defaultRootWindow(impl_->d), impl_->info))
        return false;
    ms = impl_->info->idle;
    return true;
}

int IdleWatch::Fd() const { return impl_->x.x->connectionNumber(impl_->d); }

bool IdleWatch::Drain() {
    // A closed connection reads as end of file; asking Xlib then would end
    // the process from inside its error handler.
    char c;
    ssize_t n = recv(Fd(), &c, 1, MSG_PEEK | MSG_DONTWAIT);
    if (n == 0)
        return false;
    while (impl_->x.x->pending(impl_->d) > 0) {
        XEvent ev;
        impl_->x.x->nextEvent(impl_->d, &ev);
    }
    return true;
}

#else

struct IdleWatch::Impl {};

std::unique_ptr<IdleWatch> IdleWatch::Open(std::string& error) {
    error = "this build has no X screen-saver extension support";
    return nullptr;
}
IdleWatch::IdleWatch(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
IdleWatch::~IdleWatch() = default;
bool IdleWatch::IdleMs(unsigned long&) { return false; }
int IdleWatch::Fd() const { return -1; }
bool IdleWatch::Drain() { return false; }

#endif

}  // namespace w16::display
