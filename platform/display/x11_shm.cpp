// x11_shm.cpp - the shared image: libXext's calls loaded at run time, the
// segment marked for removal as soon as both sides hold it, so it goes
// with the process whatever happens.
#if __has_include(<X11/extensions/XShm.h>)
#include "display/x11_shm.h"

#include "display/framebuffer.h"

#include <X11/extensions/XShm.h>

#include <algorithm>
#include <cstdint>

#include <dlfcn.h>
#include <sys/ipc.h>
#include <sys/shm.h>

namespace w16::display {

namespace {

struct XShmLib {
    Bool (*queryExtension)(Display*) = nullptr;
    Bool (*attach)(Display*, XShmSegmentInfo*) = nullptr;
    Bool (*detach)(Display*, XShmSegmentInfo*) = nullptr;
    XImage* (*createImage)(Display*, Visual*, unsigned, int, char*, XShmSegmentInfo*, unsigned, unsigned) = nullptr;
    Bool (*getImage)(Display*, Drawable, XImage*, int, int, unsigned long) = nullptr;
};

// The extension's PutImage request as it goes on the wire (the protocol
// headers' own types clash with the platform's).
struct PutImageRequest {
    std::uint8_t major, minor;
    std::uint16_t length;  // in 4-byte units, set by Xlib
    std::uint32_t drawable, gc;
    std::uint16_t totalWidth, totalHeight;
    std::int16_t srcX, srcY;
    std::uint16_t srcWidth, srcHeight;
    std::int16_t dstX, dstY;
    std::uint8_t depth, format, sendEvent, pad;
    std::uint32_t segment, offset;
};
static_assert(sizeof(PutImageRequest) == 40);
constexpr std::uint8_t kPutImage = 3;  // the extension's request number

bool Load(XShmLib& s) {
    void* lib = dlopen("libXext.so.6", RTLD_NOW | RTLD_LOCAL);
    if (!lib) return false;
    bool ok = FindSymbol(lib, "XShmQueryExtension", s.queryExtension) && FindSymbol(lib, "XShmAttach", s.attach) &&
              FindSymbol(lib, "XShmDetach", s.detach) && FindSymbol(lib, "XShmCreateImage", s.createImage) &&
              FindSymbol(lib, "XShmGetImage", s.getImage);
    if (!ok) dlclose(lib);
    return ok;
}

// Loaded once for the process; null when libXext is not there.
const XShmLib* LoadXShm() {
    static XShmLib s;
    static const bool loaded = Load(s);
    return loaded ? &s : nullptr;
}

bool g_refused = false;
int NoteRefusal(Display*, XErrorEvent*) {
    g_refused = true;
    return 0;
}

}  // namespace

struct SharedImage::Parts {
    const XLib& x;
    const XShmLib& shm;
    Display* d;
    XShmSegmentInfo info{};
    bool attached = false;
    int major = 0;  // the extension's request code

    Parts(const XLib& xl, const XShmLib& s, Display* dpy) : x(xl), shm(s), d(dpy) {}
    ~Parts() {
        if (attached) {
            shm.detach(d, &info);
            x.sync(d, False);  // the server lets go before the memory goes
        }
        if (info.shmaddr) shmdt(info.shmaddr);
    }
};

namespace {

// Makes a segment of `bytes` and has the server attach it; false when the
// server cannot share memory with this process.
bool Share(SharedImage::Parts& p, std::size_t bytes, bool readOnly) {
    int id = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (id < 0) return false;
    void* at = shmat(id, nullptr, 0);
    if (at != reinterpret_cast<void*>(-1)) {
        p.info.shmid = id;
        p.info.shmaddr = static_cast<char*>(at);
        p.info.readOnly = readOnly ? True : False;
        // A refusal comes back as an error; the round trip tells whether
        // it came.
        p.x.sync(p.d, False);
        g_refused = false;
        XErrorHandler previous = p.x.setErrorHandler(NoteRefusal);
        bool asked = p.shm.attach(p.d, &p.info);
        p.x.sync(p.d, False);
        p.x.setErrorHandler(previous);
        p.attached = asked && !g_refused;
    }
    // Marked for removal at once: the segment goes with its last user,
    // whatever becomes of the process.
    shmctl(id, IPC_RMID, nullptr);
    return p.attached;
}

}  // namespace

std::unique_ptr<SharedImage> SharedImage::Open(const XLib& x, Display* d, int width, int rows) {
    const XShmLib* shm = LoadXShm();
    if (!shm || !shm->queryExtension(d)) return nullptr;
    auto parts = std::make_unique<Parts>(x, *shm, d);
    const int screen = DefaultScreen(d);
    XImage* image =
        shm->createImage(d, DefaultVisual(d, screen), static_cast<unsigned>(DefaultDepth(d, screen)), ZPixmap, nullptr,
                         &parts->info, static_cast<unsigned>(width), static_cast<unsigned>(rows));
    if (!image) return nullptr;
    std::unique_ptr<SharedImage> self(new SharedImage(std::move(parts)));
    self->image_ = image;
    if (!Share(*self->parts_, static_cast<std::size_t>(image->bytes_per_line) * rows, false)) return nullptr;
    image->data = self->parts_->info.shmaddr;
    return self;
}

SharedImage::SharedImage(std::unique_ptr<Parts> parts) : parts_(std::move(parts)) {}

SharedImage::~SharedImage() {
    if (image_) {
        image_->data = nullptr;  // the segment's, not the image's
        XDestroyImage(image_);
    }
}

bool SharedImage::Get(Drawable from, int x, int y) {
    return parts_->shm.getImage(parts_->d, from, image_, x, y, AllPlanes);
}

std::unique_ptr<ShmRing> ShmRing::Open(const XLib& x, Display* d, std::size_t bytes) {
    const XShmLib* shm = LoadXShm();
    if (!shm || !shm->queryExtension(d)) return nullptr;
    auto parts = std::make_unique<SharedImage::Parts>(x, *shm, d);
    int event = 0, error = 0;
    if (!x.queryExtension(d, "MIT-SHM", &parts->major, &event, &error)) return nullptr;
    if (!Share(*parts, bytes, true)) return nullptr;
    return std::unique_ptr<ShmRing>(new ShmRing(std::move(parts), bytes));
}

// The first put enters the first half. The second half starts on a cache
// line, as every band does: the server takes a put only from a place in
// the segment that is a whole number of pixels, and a window of an odd
// number of pixels would put it at half a pixel.
ShmRing::ShmRing(std::unique_ptr<SharedImage::Parts> parts, std::size_t bytes)
    : parts_(std::move(parts)), half_(bytes / 2 & ~std::size_t{63}), used_(bytes) {}
ShmRing::~ShmRing() = default;

// Why the server never reads pixels that a later put has written over: it
// handles a connection's requests in order and reads a put's pixels out of
// the segment while it handles that put, and a reply or event carries the
// number of the request it was made for. So once Xlib has read one with a
// number at or past a put's, the server is done with that put's pixels.
// Every put into a half precedes the move into it again, so the half is
// only written once its last put is covered; where nothing read covers it,
// the round trip asked for here does (and it covers the other half's puts
// too, which the next move then finds done).
void ShmRing::EnterOtherHalf() {
    SharedImage::Parts& p = *parts_;
    in_ ^= 1;
    used_ = static_cast<std::size_t>(in_) * half_;
    if (lastPut_[in_] > LastKnownRequestProcessed(p.d))
        p.x.sync(p.d, False);
}

bool ShmRing::Put(Drawable to, GC gc, const gdi::Surface& screen, const Patch& patch) {
    SharedImage::Parts& p = *parts_;
    const std::size_t rowBytes = static_cast<std::size_t>(patch.width) * 4;
    const int bandRows = static_cast<int>(std::min<std::size_t>(half_ / rowBytes, patch.height));
    if (bandRows < 1) return false;
    for (int top = 0; top < patch.height; top += bandRows) {
        const int rows = std::min(bandRows, patch.height - top);
        const std::size_t bytes = rowBytes * static_cast<std::size_t>(rows);
        // A band lies in one half: one that does not fit in the rest of
        // this half goes at the start of the other.
        if (used_ + bytes > static_cast<std::size_t>(in_ + 1) * half_)
            EnterOtherHalf();
        auto* band = reinterpret_cast<std::uint32_t*>(p.info.shmaddr + used_);
        for (int y = 0; y < rows; ++y)
            gdi::CopyPixels(band + static_cast<std::size_t>(y) * patch.width, screen.Row(patch.sy + top + y) + patch.sx,
                            static_cast<std::size_t>(patch.width));
        // The band as an image of its own, drawn whole at its place: the
        // request XShmPutImage sends, with no reply and no event asked for,
        // written here into Xlib's buffer (the extension's call looks its
        // display up in a locked list and takes the display's lock, each
        // time). Xlib counts it as any request.
        p.x.flushGC(p.d, gc);
        auto* req = static_cast<PutImageRequest*>(p.x.getRequest(p.d, kPutImage, sizeof(PutImageRequest)));
        req->major = static_cast<std::uint8_t>(p.major);
        req->minor = kPutImage;
        req->drawable = static_cast<std::uint32_t>(to);
        req->gc = static_cast<std::uint32_t>(p.x.contextOf(gc));
        req->totalWidth = req->srcWidth = static_cast<std::uint16_t>(patch.width);
        req->totalHeight = req->srcHeight = static_cast<std::uint16_t>(rows);
        req->srcX = req->srcY = 0;
        req->dstX = static_cast<std::int16_t>(patch.wx);
        req->dstY = static_cast<std::int16_t>(patch.wy + top);
        req->depth = kScreenPixelsDepth;
        req->format = ZPixmap;
        req->sendEvent = False;
        req->pad = 0;
        req->segment = static_cast<std::uint32_t>(p.info.shmseg);
        req->offset = static_cast<std::uint32_t>(used_);
        lastPut_[in_] = NextRequest(p.d) - 1;  // the number Xlib gave this request
        used_ += (bytes + 63) & ~std::size_t{63};  // the next band on a fresh cache line
    }
    return true;
}

}  // namespace w16::display

#else
#include "display/x11_shm.h"

namespace w16::display {
struct SharedImage::Parts {};
std::unique_ptr<SharedImage> SharedImage::Open(const XLib&, Display*, int, int) { return nullptr; }
SharedImage::SharedImage(std::unique_ptr<Parts> parts) : parts_(std::move(parts)) {}
SharedImage::~SharedImage() = default;
bool SharedImage::Get(Drawable, int, int) { return false; }
std::unique_ptr<ShmRing> ShmRing::Open(const XLib&, Display*, std::size_t) { return nullptr; }
ShmRing::ShmRing(std::unique_ptr<SharedImage::Parts> parts, std::size_t bytes)
    : parts_(std::move(parts)), half_(bytes / 2), used_(bytes) {}
void ShmRing::EnterOtherHalf() {}
ShmRing::~ShmRing() = default;
bool ShmRing::Put(Drawable, GC, const gdi::Surface&, const Patch&) { return false; }
}  // namespace w16::display
#endif
