// x11_shm.h - an image in memory shared with the X server (the MIT-SHM
// extension): the server writes the pixels straight into it, so they do
// not cross the socket and no buffer is made per request. Only for files
// that include the X11 headers. Internal to display.
#pragma once

#include "display/xlib.h"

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

}  // namespace w16::display
