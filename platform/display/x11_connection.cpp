// x11_connection.cpp - sending and reading the X connection with as few
// system calls as a frame needs. libX11 runs on xcb, and its own flush and
// read go on reading the socket until a read finds nothing: two reads that
// come back empty after every frame's write. Xlib's write alone reads
// nothing, and xcb's own calls read only when asked to. So the frame's
// requests go out through Xlib's write; then, for a moment, xcb owns the
// event queue, and every event it holds (the write reads what has come,
// on its way) or reads is handed to Xlib's queue as Xlib itself would
// hand it (its converters, the error handler). The rest of the platform
// sees Xlib's queue alone, as before. Where libX11-xcb is not there,
// Xlib's own calls do it, with their reads.
//
// The connections are used by the task's thread alone (the test driver's
// thread runs only while the task waits, and touches no X connection).
#if __has_include(<X11/Xlib.h>)
#include "display/xlib.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <initializer_list>

namespace w16::display {

namespace {

// An event or error as xcb hands it: the 32 bytes of the wire, then the
// full sequence number.
struct XcbEvent {
    std::uint8_t responseType;
    std::uint8_t rest[31];
    std::uint32_t fullSequence;
};

struct XcbCalls {
    void* (*connectionOf)(Display*) = nullptr;   // XGetXCBConnection
    void (*setQueueOwner)(Display*, int) = nullptr;  // XSetEventQueueOwner
    XcbEvent* (*pollForEvent)(void*) = nullptr;       // reads when it holds nothing
    XcbEvent* (*pollForQueuedEvent)(void*) = nullptr;  // never reads
};

// XSetEventQueueOwner's two owners.
constexpr int kXlibOwnsQueue = 0;
constexpr int kXcbOwnsQueue = 1;
// X's generic events, whose data run on past the 32 bytes.
constexpr std::uint8_t kGenericEvent = 35;

bool Load(XcbCalls& c) {
    void* x11xcb = dlopen("libX11-xcb.so.1", RTLD_NOW | RTLD_LOCAL);
    void* xcb = dlopen("libxcb.so.1", RTLD_NOW | RTLD_LOCAL);
    bool ok = x11xcb && xcb && FindSymbol(x11xcb, "XGetXCBConnection", c.connectionOf) &&
              FindSymbol(x11xcb, "XSetEventQueueOwner", c.setQueueOwner) &&
              FindSymbol(xcb, "xcb_poll_for_event", c.pollForEvent) &&
              FindSymbol(xcb, "xcb_poll_for_queued_event", c.pollForQueuedEvent);
    if (!ok) {
        for (void* lib : {x11xcb, xcb})
            if (lib)
                dlclose(lib);
    }
    return ok;
}

// Loaded once for the process; null where libX11 does not run on xcb.
const XcbCalls* LoadXcb() {
    static XcbCalls c;
    static const bool loaded = Load(c);
    return loaded ? &c : nullptr;
}

// xcb owns the event queue while it lives.
class XcbTurn {
public:
    XcbTurn(const XLib& x, const XcbCalls& c, Display* d) : x_(x), c_(c), d_(d), conn_(c.connectionOf(d)) {
        c_.setQueueOwner(d_, kXcbOwnsQueue);
    }
    ~XcbTurn() { c_.setQueueOwner(d_, kXlibOwnsQueue); }
    XcbTurn(const XcbTurn&) = delete;
    XcbTurn& operator=(const XcbTurn&) = delete;

    // Hands Xlib `first` and then every event xcb has already read; false
    // when there was none.
    bool HandOver(XcbEvent* first) {
        bool any = first != nullptr;
        for (XcbEvent* e = first; e; e = c_.pollForQueuedEvent(conn_)) {
            // An event goes through its converter into the queue, an error
            // to the error handler. No generic events are asked for on
            // these connections.
            if (e->responseType == 0)
                ReportError(*e);
            else if ((e->responseType & 0x7f) != kGenericEvent)
                x_.enqueue(d_, e);
            std::free(e);
        }
        return any;
    }
    XcbEvent* Queued() { return c_.pollForQueuedEvent(conn_); }
    XcbEvent* Read() { return c_.pollForEvent(conn_); }

private:
    // What Xlib's handler is told of an error. (Xlib's own call for it
    // expects the display's lock held, which is Xlib's business.)
    void ReportError(const XcbEvent& e) {
        XErrorEvent ev{};
        ev.type = 0;
        ev.display = d_;
        ev.serial = e.fullSequence;
        ev.error_code = e.rest[0];
        std::uint32_t resource;
        std::uint16_t minor;
        std::memcpy(&resource, e.rest + 3, sizeof resource);  // wire bytes 4-7
        std::memcpy(&minor, e.rest + 7, sizeof minor);        // 8-9
        ev.resourceid = resource;
        ev.minor_code = static_cast<unsigned char>(minor);
        ev.request_code = e.rest[9];  // 10
        // The handler in place, put back at once.
        XErrorHandler handler = x_.setErrorHandler(nullptr);
        x_.setErrorHandler(handler);
        handler(d_, &ev);
    }

    const XLib& x_;
    const XcbCalls& c_;
    Display* d_;
    void* conn_;
};

}  // namespace

bool SendRequests(const XLib& x, Display* d) {
    // Xlib's count of what it holds, read as it stands: no call, no lock.
    if (QLength(d) > 0)
        return true;
    const XcbCalls* c = LoadXcb();
    if (!c)
        return x.eventsQueued(d, QueuedAfterFlush) > 0;
    // Xlib's own write, the part of its flush before the reads: nothing
    // when its buffer is empty. (Xlib's flush while xcb owns the queue
    // would not read either, but would keep a record of every request
    // sent, each of them a read of the socket at the next round trip.)
    x.send(d, nullptr, 0);
    XcbTurn turn(x, *c, d);
    // Xlib's queue was empty: only what is handed to it now can be there.
    return turn.HandOver(turn.Queued()) && QLength(d) > 0;
}

void ReadConnection(const XLib& x, Display* d) {
    const XcbCalls* c = LoadXcb();
    if (!c) {
        x.eventsQueued(d, QueuedAfterReading);
        return;
    }
    XcbTurn turn(x, *c, d);
    turn.HandOver(turn.Read());
}

}  // namespace w16::display
#endif
