// x11_shm.cpp - the shared image: libXext's calls loaded at run time, the
// segment marked for removal as soon as both sides hold it, so it goes
// with the process whatever happens.
#if __has_include(<X11/extensions/XShm.h>)
#include "display/x11_shm.h"

#include <X11/extensions/XShm.h>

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

template <class F>
bool Find(void* lib, const char* name, F& out) {
    out = reinterpret_cast<F>(dlsym(lib, name));
    return out != nullptr;
}

bool Load(XShmLib& s) {
    void* lib = dlopen("libXext.so.6", RTLD_NOW | RTLD_LOCAL);
    if (!lib)
        return false;
    bool ok = Find(lib, "XShmQueryExtension", s.queryExtension) && Find(lib, "XShmAttach", s.attach) &&
              Find(lib, "XShmDetach", s.detach) && Find(lib, "XShmCreateImage", s.createImage) &&
              Find(lib, "XShmGetImage", s.getImage);
    if (!ok)
        dlclose(lib);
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

    Parts(const XLib& xl, const XShmLib& s, Display* dpy) : x(xl), shm(s), d(dpy) {}
    ~Parts() {
        if (attached) {
            shm.detach(d, &info);
            x.sync(d, False);  // the server lets go before the memory goes
        }
        if (info.shmaddr)
            shmdt(info.shmaddr);
    }
};

std::unique_ptr<SharedImage> SharedImage::Open(const XLib& x, Display* d, int width, int rows) {
    const XShmLib* shm = LoadXShm();
    if (!shm || !shm->queryExtension(d))
        return nullptr;
    auto parts = std::make_unique<Parts>(x, *shm, d);
    const int screen = DefaultScreen(d);
    XImage* image = shm->createImage(d, DefaultVisual(d, screen), static_cast<unsigned>(DefaultDepth(d, screen)),
                                     ZPixmap, nullptr, &parts->info, static_cast<unsigned>(width),
                                     static_cast<unsigned>(rows));
    if (!image)
        return nullptr;
    std::unique_ptr<SharedImage> self(new SharedImage(std::move(parts)));
    self->image_ = image;
    Parts& p = *self->parts_;
    int id = shmget(IPC_PRIVATE, static_cast<std::size_t>(image->bytes_per_line) * rows, IPC_CREAT | 0600);
    if (id < 0)
        return nullptr;
    void* at = shmat(id, nullptr, 0);
    if (at != reinterpret_cast<void*>(-1)) {
        p.info.shmid = id;
        p.info.shmaddr = image->data = static_cast<char*>(at);
        p.info.readOnly = False;
        // A refusal comes back as an error; the round trip tells whether
        // it came.
        x.sync(d, False);
        g_refused = false;
        XErrorHandler previous = x.setErrorHandler(NoteRefusal);
        bool asked = shm->attach(d, &p.info);
        x.sync(d, False);
        x.setErrorHandler(previous);
        p.attached = asked && !g_refused;
    }
    shmctl(id, IPC_RMID, nullptr);
    return p.attached ? std::move(self) : nullptr;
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

}  // namespace w16::display

#else
#include "display/x11_shm.h"

namespace w16::display {
struct SharedImage::Parts {};
std::unique_ptr<SharedImage> SharedImage::Open(const XLib&, Display*, int, int) { return nullptr; }
SharedImage::SharedImage(std::unique_ptr<Parts> parts) : parts_(std::move(parts)) {}
SharedImage::~SharedImage() = default;
bool SharedImage::Get(Drawable, int, int) { return false; }
}  // namespace w16::display
#endif
