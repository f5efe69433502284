// x11_shm.h - memory shared with the X server (the MIT-SHM extension):
// pixels read from the server or sent to it do not cross the socket and
// need no buffer per request. Only for files that include the X11
// headers. Internal to display.
#pragma once

#include "gdi/device.h"
// After the platform's headers: X11's macros (None, Status) would clash.
#include "display/xlib.h"

#include <cstddef>
#include <memory>

namespace w16::display {

class SharedImage {
public:
    // An image of `width` x `rows` pixels in the default visual of the
    // screen of `d`; null when the server cannot share memory with this
    // process (another machine, another IPC namespace, no extension).
    static std::unique_ptr<SharedImage> Open(const XLib& x, Display* d, int width, int rows);
    ~SharedImage();
    SharedImage(const SharedImage&) = delete;
    SharedImage& operator=(const SharedImage&) = delete;

    // Reads the image's size of `from` at (x, y) into it; false when the
    // server refused (the caller's error handler has seen why).
    bool Get(Drawable from, int x, int y);
    XImage& Image() { return *image_; }

    struct Parts;

private:
    explicit SharedImage(std::unique_ptr<Parts> parts);
    std::unique_ptr<Parts> parts_;
    XImage* image_ = nullptr;
};

struct Patch;

// A ring of shared memory the server draws rectangles of the screen from.
// A rectangle is copied into the ring and one small request sent, so a
// tick's changes go out in one write however many rectangles there are
// (a PutImage bigger than Xlib's buffer is a write, and a wake-up of the
// server, of its own). The ring is used in two halves, one after the
// other: a half is written again only when a reply or event read since the
// puts into it (a round trip of the connection's other work, such as the
// grab's) shows that the server is done with them; only where none has
// come is one asked for and waited on. A round trip covers the other half
// too, so at most one is waited on per lap of the ring.
class ShmRing {
public:
    // A ring of `bytes` for the server of `d`; null as for SharedImage.
    static std::unique_ptr<ShmRing> Open(const XLib& x, Display* d, std::size_t bytes);
    ~ShmRing();
    ShmRing(const ShmRing&) = delete;
    ShmRing& operator=(const ShmRing&) = delete;

    // Copies the patch's pixels of `screen` into the ring and asks the
    // server to draw them into `to`, in bands of rows when the patch is
    // bigger than the ring. False when not even one row fits.
    bool Put(Drawable to, GC gc, const gdi::Surface& screen, const Patch& patch);

private:
    explicit ShmRing(std::unique_ptr<SharedImage::Parts> parts, std::size_t bytes);
    // Moves the puts to the start of the other half, once the server is
    // known to be done with that half's earlier puts.
    void EnterOtherHalf();

    std::unique_ptr<SharedImage::Parts> parts_;
    std::size_t half_ = 0;  // bytes in each half
    int in_ = 1;            // the half the puts go into
    std::size_t used_ = 0;  // where the next put goes
    unsigned long lastPut_[2] = {0, 0};  // the request number of the last put into each half
};

}  // namespace w16::display
