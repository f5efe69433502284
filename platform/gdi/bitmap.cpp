// bitmap.cpp - device-dependent bitmaps and single pixels.
#include "gdi/objects.h"

#include <algorithm>
#include <new>

namespace w16::gdi {

namespace {

// Bitmaps are kept to what a 16-bit coordinate reaches and to 256 MB.
constexpr long long kMaxPixels = 64LL * 1024 * 1024;

// The stores of deleted bitmaps' pixels kept for new ones: a sprite's move
// makes and deletes a work surface of about the same size every tick, and
// taking the last one's store saves zeroing it (it is blank instead, and is
// mostly overwritten whole by its first blit). Few and small, so that what
// is kept never counts beside the screen.
constexpr std::size_t kKeptStores = 8;
constexpr std::size_t kKeptPixels = 128 * 1024;  // 512 KB in all

// A store of 2 MB and more is the work surface of a move that spans the
// screen (a crawler coming back at the other edge), made a few times a
// minute. One of them, the largest freed, is kept with its pages in
// memory, so that the next such move neither maps nor faults in 4-9 MB
// afresh. A request it cannot hold frees it before a new store is made:
// the peak stays that of the surfaces alive at once.
constexpr std::size_t kLargePixels = (std::size_t(2) << 20) / sizeof(std::uint32_t);

struct KeptStores {
    std::vector<PixelVector> stores;
    std::size_t pixels = 0;  // their capacities together
    PixelVector large;
};

// The small kept store left last that holds n pixels, moved into s. Each
// crawler's move makes and deletes a work surface a few pixels wider or
// narrower than the last one's: the store the last move has just left has
// its lines in the cache still, while any other one kept comes from memory
// after a sleep (about 680 lines of a 1080p tick's 4600).
bool TakeSmallStore(KeptStores& k, Surface& s, std::size_t n) {
    auto best = std::find_if(k.stores.rbegin(), k.stores.rend(), [n](const PixelVector& p) { return p.capacity() >= n; });
    if (best == k.stores.rend()) return false;
    k.pixels -= best->capacity();
    s.px = std::move(*best);
    k.stores.erase(std::next(best).base());
    return true;
}

// The large kept store when it holds n pixels; otherwise it is freed.
bool TakeLargeStore(KeptStores& k, Surface& s, std::size_t n) {
    const bool fits = k.large.capacity() >= n;
    if (fits) s.px.swap(k.large);
    else k.large = PixelVector();  // (`= {}` would empty it and keep its room)
    return fits;
}

KeptStores& Kept() {
    static KeptStores k;
    return k;
}

HBITMAP MakeBitmap(int width, int height, int bpp) {
    if (width < 0 || height < 0) return 0;
    if (width == 0 || height == 0) {
        // An empty request gives a 1x1 monochrome bitmap, as it always has.
        width = height = 1;
        bpp = 1;
    }
    if (static_cast<long long>(width) * height > kMaxPixels) return 0;
    auto bm = NewObject<Bitmap>();
    bm->surf.width = width;
    bm->surf.height = height;
    bm->surf.bitsPerPixel = bpp;
    try {
        if (bpp == 1)
            bm->surf.mono.assign(static_cast<std::size_t>(width) * height, 0);
        else
            MakePixels(bm->surf, static_cast<std::size_t>(width) * height);
    } catch (const std::bad_alloc&) {
        return 0;
    }
    return AddObject(std::move(bm));
}

// The pixel at device (x, y) of a DC, for reading or writing; null when it
// lies outside the surface or the clip.
struct PixelRef {
    Surface* surf = nullptr;
    int x = 0, y = 0;
};

PixelRef PixelAt(HDC hdc, int lx, int ly) {
    PixelRef ref;
    DC* dc = FindDC(hdc);
    if (!dc) return ref;
    IPoint p = ToDevice(dc->st, lx, ly);
    // On the screen where it shows, else in the bits that keep it covered.
    for (std::size_t k = 0; k <= dc->hidden.size() && !ref.surf; ++k) {
        dc->layer = k;
        Target t = TargetOf(*dc);
        Rect r{p.x + t.ox, p.y + t.oy, p.x + t.ox + 1, p.y + t.oy + 1};
        if (ClipPieces(t, r).empty()) continue;
        ref.surf = t.surf;
        ref.x = r.left;
        ref.y = r.top;
    }
    dc->layer = 0;
    return ref;
}

}  // namespace

void MakePixels(Surface& s, std::size_t n) {
    KeptStores& k = Kept();
    const bool kept = n >= kLargePixels ? TakeLargeStore(k, s, n) : TakeSmallStore(k, s, n);
    // Within a kept store's capacity, or new room: neither is zeroed here.
    s.px.resize(n);
    // A kept store holds old pixels; new room from the kernel reads as
    // zeros already, room from the heap may not.
    s.blank = kept || !NewPixelRoomIsZero(n * sizeof(std::uint32_t));
}

void WriteZeros(Surface& s) {
    if (!s.blank) return;
    FillPixels(s.px.data(), 0, s.px.size());
    s.blank = false;
}

void WriteZerosOutside(Surface& s, const Rect& r) {
    if (!s.blank) return;
    const auto w = static_cast<std::size_t>(s.width);
    FillPixels(s.px.data(), 0, static_cast<std::size_t>(r.top) * w);
    FillPixels(s.Row(r.bottom), 0, static_cast<std::size_t>(s.height - r.bottom) * w);
    for (int y = r.top; y < r.bottom; ++y) {
        FillPixels(s.Row(y), 0, static_cast<std::size_t>(r.left));
        FillPixels(s.Row(y) + r.right, 0, static_cast<std::size_t>(s.width - r.right));
    }
    s.blank = false;
}

void KeepPixels(Surface& s) {
    KeptStores& k = Kept();
    const std::size_t cap = s.px.capacity();
    if (cap >= kLargePixels) {
        // The larger of the two stays; the other goes with its surface.
        if (cap > k.large.capacity()) k.large.swap(s.px);
        return;
    }
    if (cap == 0 || k.stores.size() >= kKeptStores || k.pixels + cap > kKeptPixels) return;
    k.pixels += cap;
    k.stores.push_back(std::move(s.px));
    s.px.clear();
}

void ForgetKeptPixels() {
    Kept().stores.clear();
    Kept().pixels = 0;
    Kept().large = PixelVector();
}

}  // namespace w16::gdi

using namespace w16;
using namespace w16::gdi;

HBITMAP WINAPI CreateCompatibleBitmap(HDC hdc, INT16 nWidth, INT16 nHeight) {
    DC* dc = FindDC(hdc);
    if (!dc) return 0;
    if (ShouldFail("CreateCompatibleBitmap")) return 0;
    int bpp = 32;
    if (!dc->display) {
        Bitmap* cur = FindBitmap(dc->st.bitmap);
        bpp = cur ? cur->surf.bitsPerPixel : 1;
    }
    return MakeBitmap(nWidth, nHeight, bpp);
}

// Monochrome rows are padded to 16 bits, most significant bit first, 1 for
// white; 32-bit rows are 0x00RRGGBB words.
HBITMAP WINAPI CreateBitmap(INT16 nWidth, INT16 nHeight, UINT cbPlanes, UINT cbBits,
                            const void FAR* lpvBits) {
    int bpp = cbPlanes * cbBits;
    if (bpp != 1 && bpp != 32) return 0;
    HBITMAP h = MakeBitmap(nWidth, nHeight, bpp);
    Bitmap* bm = FindBitmap(h);
    if (!bm) return h;
    Surface& s = bm->surf;
    if (!lpvBits || nWidth == 0 || nHeight == 0) {
        WriteZeros(s);
        return h;
    }
    s.blank = false;  // every pixel is written below
    const auto* src = static_cast<const std::uint8_t*>(lpvBits);
    if (bpp == 1) {
        std::size_t stride = static_cast<std::size_t>((s.width + 15) / 16 * 2);
        for (int y = 0; y < s.height; ++y)
            for (int x = 0; x < s.width; ++x)
                s.mono[static_cast<std::size_t>(y) * s.width + x] =
                    (src[y * stride + x / 8] >> (7 - x % 8)) & 1;
    } else {
        for (std::size_t i = 0; i < s.px.size(); ++i)
            s.px[i] = (src[i * 4] | (src[i * 4 + 1] << 8) | (src[i * 4 + 2] << 16)) & 0xFFFFFFu;
    }
    return h;
}

COLORREF WINAPI GetPixel(HDC hdc, INT16 x, INT16 y) {
    PixelRef p = PixelAt(hdc, x, y);
    if (!p.surf) return 0xFFFFFFFF;
    std::size_t i = static_cast<std::size_t>(p.y) * p.surf->width + p.x;
    if (p.surf->bitsPerPixel == 1) return p.surf->mono[i] ? RGB(255, 255, 255) : RGB(0, 0, 0);
    return ToColorRef(p.surf->px[i]);
}

// Returns the colour actually set, -1 when the point is outside.
COLORREF WINAPI SetPixel(HDC hdc, INT16 x, INT16 y, COLORREF c) {
    PixelRef p = PixelAt(hdc, x, y);
    if (!p.surf) return 0xFFFFFFFF;
    std::size_t i = static_cast<std::size_t>(p.y) * p.surf->width + p.x;
    COLORREF set;
    if (p.surf->bitsPerPixel == 1) {
        p.surf->mono[i] = static_cast<std::uint8_t>(MonoOf(c));
        set = p.surf->mono[i] ? RGB(255, 255, 255) : RGB(0, 0, 0);
    } else {
        p.surf->px[i] = ToPixel(c);
        set = ToColorRef(p.surf->px[i]);
    }
    Damage(*p.surf, {p.x, p.y, p.x + 1, p.y + 1});
    return set;
}
