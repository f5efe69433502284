// desktop_capture.cpp - reading the X11 root window, a band of rows at a
// time so that only one full-size copy of the picture is ever held.
#include "display/desktop_capture.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <cstring>

#if __has_include(<X11/Xlib.h>)
#include "display/x11_shm.h"
#include "display/xlib.h"
#define W16_HAVE_X11_HEADERS 1
#endif

namespace w16::display {

#ifdef W16_HAVE_X11_HEADERS

namespace {

// Rows read per request through the socket: a band of about half a
// megabyte at 1920 pixels.
constexpr int kBandRows = 64;
// Bytes read per request through shared memory (one segment, used again
// for each band). The segment is new memory, faulted in and cleared a
// small page at a time, so a small one is cheaper to make: at 1920x1080,
// 17 bands of half a megabyte took less of this process's and the
// server's time than 5 of 2 MB, and the first frame came sooner.
constexpr std::size_t kSharedBandBytes = std::size_t{512} << 10;

// How one channel mask of the image's pixels maps onto 8 bits: the shift
// that brings its top bit to bit 7.
struct Channel {
    unsigned long mask = 0;
    int shift = 0;
    explicit Channel(unsigned long m) : mask(m) {
        int top = 63;
        while (top > 0 && !(mask & (1ul << top)))
            --top;
        shift = top - 7;
    }
    std::uint32_t Of(unsigned long pixel) const {
        unsigned long v = pixel & mask;
        return static_cast<std::uint32_t>((shift >= 0 ? v >> shift : v << -shift) & 0xFF);
    }
};

// Pixels already 0x??RRGGBB in the machine's byte order, as a 24-bit
// TrueColor display's are: rows are taken as they are, less the unused byte.
bool Native(const XImage& im) {
    return im.bits_per_pixel == 32 && im.byte_order == LSBFirst && im.red_mask == 0xFF0000 &&
           im.green_mask == 0xFF00 && im.blue_mask == 0xFF;
}

// One row of such pixels, less the unused byte. Eight pixels a step, of a
// fixed count, so that the compiler makes vector code of it: a pixel at a
// time, reading the desktop took 3 ms at 1920x1080.
void TakeNativeRow(const char* row, std::uint32_t* to, int width) {
    constexpr int kStep = 8;
    int x = 0;
    for (; x + kStep <= width; x += kStep) {
        std::uint32_t v[kStep];
        std::memcpy(v, row + 4 * static_cast<std::size_t>(x), sizeof v);
        for (int i = 0; i < kStep; ++i)
            to[x + i] = v[i] & 0xFFFFFF;
    }
    for (; x < width; ++x) {
        std::uint32_t v;
        std::memcpy(&v, row + 4 * static_cast<std::size_t>(x), 4);
        to[x] = v & 0xFFFFFF;
    }
}

// `stride`: pixels from one row of `out` to the next.
void ConvertBand(XImage& im, int rows, int width, std::uint32_t* out, std::size_t stride) {
    if (Native(im)) {
        for (int r = 0; r < rows; ++r)
            TakeNativeRow(im.data + static_cast<std::size_t>(r) * im.bytes_per_line,
                          out + static_cast<std::size_t>(r) * stride, width);
        return;
    }
    const Channel red(im.red_mask), green(im.green_mask), blue(im.blue_mask);
    for (int r = 0; r < rows; ++r)
        for (int x = 0; x < width; ++x) {
            unsigned long p = XGetPixel(&im, x, r);
            out[static_cast<std::size_t>(r) * stride + x] = red.Of(p) << 16 | green.Of(p) << 8 | blue.Of(p);
        }
}

// A failed request gives no picture; Xlib's own handler would end the process.
int IgnoreError(Display*, XErrorEvent*) { return 0; }

// ReadRect through shared memory: the server writes each band straight
// into one segment instead of sending it through the socket in a reply of
// its own. False when the server offers no shared memory or will not give
// this drawable that way.
bool ReadRectShared(const XLib& x11, Display* d, Window window, int x, int y, int width, int height,
                    std::uint32_t* out, std::size_t stride) {
    const int rows = static_cast<int>(std::clamp<std::size_t>(kSharedBandBytes / (4 * static_cast<std::size_t>(width)),
                                                             1, static_cast<std::size_t>(height)));
    std::unique_ptr<SharedImage> shared = SharedImage::Open(x11, d, width, rows);
    if (!shared)
        return false;
    XImage& image = shared->Image();
    for (int top = 0; top < height; top += rows) {
        // The last band reads rows above it again rather than past the end.
        const int band = std::min(top, height - rows);
        if (!shared->Get(window, x, y + band) || !image.red_mask || !image.green_mask || !image.blue_mask)
            return false;
        ConvertBand(image, rows, width, out + static_cast<std::size_t>(band) * stride, stride);
    }
    return true;
}

// Reads the rectangle (x, y, width, height) of `window` into `out`, rows
// `stride` pixels apart.
bool ReadRect(const XLib& x11, Display* d, Window window, int x, int y, int width, int height,
              std::uint32_t* out, std::size_t stride) {
    if (ReadRectShared(x11, d, window, x, y, width, height, out, stride))
        return true;
    for (int top = 0; top < height; top += kBandRows) {
        const int rows = std::min(kBandRows, height - top);
        XImage* image = x11.getImage(d, window, x, y + top, static_cast<unsigned>(width),
                                     static_cast<unsigned>(rows), ~0ul, ZPixmap);
        bool ok = image && image->red_mask && image->green_mask && image->blue_mask;
        if (ok)
            ConvertBand(*image, rows, width, out + static_cast<std::size_t>(top) * stride, stride);
        if (image)
            XDestroyImage(image);
        if (!ok)
            return false;
    }
    return true;
}

// A picture of width x height, filled by read(x11, display); left empty
// when that fails or there is no X display. Black first unless `whole`:
// the read then writes every pixel itself.
template <typename Read>
bool Capture(int width, int height, bool whole, gdi::PixelVector& px, Read read) {
    const char* name = std::getenv("DISPLAY");
    if (!name || !*name || width <= 0 || height <= 0)
        return false;
    const XLib* x11 = LoadXLib();
    if (!x11)
        return false;
    Display* d = x11->openDisplay(nullptr);
    if (!d)
        return false;
    XErrorHandler previous = x11->setErrorHandler(&IgnoreError);
    const std::size_t n = static_cast<std::size_t>(width) * height;
    if (whole)
        px.resize(n);
    else
        px.assign(n, 0);
    bool ok = read(*x11, d);
    x11->closeDisplay(d);
    x11->setErrorHandler(previous);
    if (!ok)
        gdi::PixelVector().swap(px);
    return ok;
}

}  // namespace

bool CaptureDesktop(const std::vector<DisplayArea>& displays, const DisplayArea& box,
                    gdi::PixelVector& px) {
    // One display that is the box reads all of it; where several make it
    // up, what lies between them stays black.
    const bool whole = displays.size() == 1 && displays[0].x == box.x && displays[0].y == box.y &&
                       displays[0].width == box.width && displays[0].height == box.height;
    return Capture(box.width, box.height, whole, px, [&](const XLib& x11, Display* d) {
        const std::size_t stride = static_cast<std::size_t>(box.width);
        for (const DisplayArea& a : displays) {
            // Only what lies inside the box; the parts of it no display shows stay black.
            int l = std::max(a.x, box.x), t = std::max(a.y, box.y);
            int r = std::min(a.x + a.width, box.x + box.width), b = std::min(a.y + a.height, box.y + box.height);
            if (r > l && b > t &&
                !ReadRect(x11, d, x11.defaultRootWindow(d), l, t, r - l, b - t,
                          px.data() + static_cast<std::size_t>(t - box.y) * stride + (l - box.x), stride))
                return false;
        }
        return true;
    });
}

bool CaptureWindow(unsigned long window, int width, int height, gdi::PixelVector& px) {
    return Capture(width, height, true, px, [&](const XLib& x11, Display* d) {
        return ReadRect(x11, d, window, 0, 0, width, height, px.data(), static_cast<std::size_t>(width));
    });
}

#else

bool CaptureDesktop(const std::vector<DisplayArea>&, const DisplayArea&, gdi::PixelVector&) {
    return false;
}
bool CaptureWindow(unsigned long, int, int, gdi::PixelVector&) { return false; }

#endif

}  // namespace w16::display
