// surface.cpp - pixel surfaces, the screen and its damage record, and the
// clipping that every drawing call goes through.
#include "gdi/objects.h"
#include "kernel/sanitizer.h"

#include <sys/mman.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <new>

namespace w16::gdi {

namespace {

std::unique_ptr<Surface>& ScreenPtr() {
    static std::unique_ptr<Surface> screen;
    return screen;
}

// Counts every damage to a surface that records it (the screen) and every
// new or freed screen; see ScreenChanges.
std::uint64_t g_screenChanges = 0;

// Damage lists are merged once they pass this many rectangles, and handed
// out with at most kDamageOut.
constexpr std::size_t kDamageKeep = 64;
constexpr std::size_t kDamageOut = 8;

Rect Bounds(const Rect& a, const Rect& b) {
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
            std::max(a.bottom, b.bottom)};
}

long long Area(const Rect& r) {
    return r.Empty() ? 0 : static_cast<long long>(r.right - r.left) * (r.bottom - r.top);
}

// Overlapping or touching along an edge.
bool Touch(const Rect& a, const Rect& b) {
    return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}

// Merges touching rectangles whose bounding box wastes nothing, then joins
// the cheapest pairs until at most `limit` remain. In place: every damage
// rectangle lies on a surface, so their bounds fit a RECT too.
void MergeDamage(std::vector<RECT>& list, std::size_t limit) {
    auto at = [&list](std::size_t i) { return Rect::From(list[i]); };
    bool merged = true;
    while (merged) {
        merged = false;
        for (std::size_t i = 0; i < list.size() && !merged; ++i)
            for (std::size_t j = i + 1; j < list.size() && !merged; ++j) {
                const Rect a = at(i), c = at(j);
                Rect b = Bounds(a, c);
                bool contains = Area(a.Intersect(c)) == Area(c) || Area(a.Intersect(c)) == Area(a);
                if (contains || (Touch(a, c) && Area(b) <= Area(a) + Area(c) - Area(a.Intersect(c)))) {
                    list[i] = b.ToRECT();
                    list.erase(list.begin() + static_cast<long>(j));
                    merged = true;
                }
            }
    }
    while (list.size() > limit) {
        std::size_t bi = 0, bj = 1;
        long long best = LLONG_MAX;
        for (std::size_t i = 0; i < list.size(); ++i)
            for (std::size_t j = i + 1; j < list.size(); ++j) {
                long long cost = Area(Bounds(at(i), at(j))) - Area(at(i)) - Area(at(j));
                if (cost < best) best = cost, bi = i, bj = j;
            }
        list[bi] = Bounds(at(bi), at(bj)).ToRECT();
        list.erase(list.begin() + static_cast<long>(bj));
    }
}

// Appends `r` minus every rectangle already in `out`.
void AddDisjoint(std::vector<Rect>& out, Rect r) {
    if (out.empty()) {
        out.push_back(r);
        return;
    }
    std::vector<Rect> parts{r};
    for (const Rect& o : out) {
        std::vector<Rect> next;
        for (const Rect& p : parts) SubtractInto(p, o, next);
        parts.swap(next);
        if (parts.empty()) return;
    }
    out.insert(out.end(), parts.begin(), parts.end());
}

constexpr std::size_t kLargePage = std::size_t(2) << 20;
constexpr std::size_t kPage = 4096;

std::size_t RoundUp(std::size_t n, std::size_t to) { return (n + to - 1) & ~(to - 1); }

// Under AddressSanitizer every block stays on the heap, where overruns are
// caught.
constexpr bool kRoomFromKernel = !kAddressSanitizer;

bool FromKernel(std::size_t bytes) { return kRoomFromKernel && bytes >= kLargePage; }

// What is mapped for a block from the kernel: whole small pages, and a
// whole last large page where that costs at most a sixteenth more (a
// 1920x1080 screen is 8100 KB: 92 KB more puts its last rows in a large
// page as well).
std::size_t MappedSize(std::size_t bytes) {
    const std::size_t size = RoundUp(bytes, kPage);
    const std::size_t whole = RoundUp(size, kLargePage);
    return whole - size <= size / 16 ? whole : size;
}

}  // namespace

void* AllocatePixelRoom(std::size_t bytes) {
    if (!FromKernel(bytes)) return ::operator new(bytes);
    // A 2 MB-aligned stretch of the mapping: map 2 MB more and give back
    // what lies before and after it.
    const std::size_t size = MappedSize(bytes);
    void* const mapped = mmap(nullptr, size + kLargePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) throw std::bad_alloc();
    const auto at = reinterpret_cast<std::uintptr_t>(mapped);
    const std::uintptr_t begin = RoundUp(at, kLargePage);
    if (begin > at) munmap(mapped, begin - at);
    if (const std::size_t after = at + size + kLargePage - (begin + size))
        munmap(reinterpret_cast<void*>(begin + size), after);
    void* const p = reinterpret_cast<void*>(begin);
    // Only a hint: where the kernel has no large page free, the faults take
    // small ones, and the pixels are the same either way.
    madvise(p, size, MADV_HUGEPAGE);
    return p;
}

bool NewPixelRoomIsZero(std::size_t bytes) { return FromKernel(bytes); }

void FreePixelRoom(void* p, std::size_t bytes) noexcept {
    if (!FromKernel(bytes)) {
        ::operator delete(p);
        return;
    }
    munmap(p, MappedSize(bytes));
}

void Surface::AddDamage(const RECT& rc) {
    if (!trackDamage) return;
    Rect r = Rect::From(rc).Intersect({0, 0, width, height});
    if (r.Empty()) return;
    ++g_screenChanges;
    damage.push_back(r.ToRECT());
    if (damage.size() > kDamageKeep) MergeDamage(damage, kDamageOut);
}

void Damage(Surface& s, const Rect& r) {
    if (!s.trackDamage || r.Empty()) return;
    // Surfaces are at most 32767 pixels each way, so the rectangle fits.
    s.AddDamage(r.ToRECT());
}

namespace {

// A screen of width x height (kept within the bounds of a surface) whose
// pixels `fill` sets, all of it damaged.
template <typename Fill>
void MakeScreen(int width, int height, Fill fill) {
    auto s = std::make_unique<Surface>();
    s->width = std::clamp(width, 1, 32767);
    s->height = std::clamp(height, 1, 32767);
    s->bitsPerPixel = 32;
    fill(s->px, static_cast<std::size_t>(s->width) * s->height);
    s->trackDamage = true;
    s->damage.push_back({0, 0, static_cast<INT16>(s->width), static_cast<INT16>(s->height)});
    ScreenPtr() = std::move(s);
    ++g_screenChanges;
}

}  // namespace

void CreateScreen(int width, int height, std::uint32_t fill) {
    // Filled in vector stores: the vector's own fill of a value is a loop
    // of one store per pixel, twice as slow.
    MakeScreen(width, height, [&](PixelVector& px, std::size_t n) {
        px.resize(n);
        FillPixels(px.data(), fill & 0xFFFFFF, n);
    });
}

void CreateScreen(int width, int height, PixelVector picture) {
    MakeScreen(width, height, [&](PixelVector& px, std::size_t n) {
        px = std::move(picture);
        px.resize(n, 0);
    });
}

Surface& Screen() {
    static Surface none;
    return ScreenPtr() ? *ScreenPtr() : none;
}

bool HaveScreen() { return ScreenPtr() != nullptr; }

void DestroyScreen() {
    ScreenPtr().reset();
    ++g_screenChanges;
}

std::uint64_t ScreenChanges() { return g_screenChanges; }

void TakeScreenDamage(std::vector<RECT>& out) {
    out.clear();
    if (!HaveScreen()) return;
    // Swapped, not copied: the screen's list goes on with the room of the
    // caller's last one, so a host that keeps its list allocates nothing
    // from frame to frame.
    std::swap(out, Screen().damage);
    MergeDamage(out, kDamageOut);
}

std::vector<RECT> TakeScreenDamage() {
    std::vector<RECT> out;
    TakeScreenDamage(out);
    return out;
}

Target TargetOf(DC& dc) {
    Target t = TargetToOverwrite(dc);
    if (t.surf) WriteZeros(*t.surf);
    return t;
}

Target TargetToOverwrite(DC& dc) {
    Target t;
    if (dc.display && dc.layer > 0 && dc.layer <= dc.hidden.size()) {
        HiddenPart& h = dc.hidden[dc.layer - 1];
        if (!h.bits || h.bits->bitsPerPixel != 32) return t;
        t.surf = h.bits.get();
        t.ox = dc.origin.x - h.at.x;
        t.oy = dc.origin.y - h.at.y;
        t.clip = &h.clip;
    } else if (dc.display) {
        if (!HaveScreen()) return t;
        t.surf = &Screen();
        t.ox = dc.origin.x;
        t.oy = dc.origin.y;
        t.clip = &dc.clip;
    } else if (Bitmap* bm = FindBitmap(dc.st.bitmap)) {
        t.surf = &bm->surf;
    }
    return t;
}

Pieces ClipPieces(const Target& t, Rect r) {
    Pieces out;
    if (!t.surf) return out;
    r = r.Intersect({0, 0, t.surf->width, t.surf->height});
    if (r.Empty()) return out;
    if (!t.clip) {
        out.push_back(r);
        return out;
    }
    if (t.clip->size() == 1) {
        // The usual clip of a window nothing covers: one rectangle, no pieces to keep apart.
        Rect x = r.Intersect(Rect::From(t.clip->front()));
        if (!x.Empty()) out.push_back(x);
        return out;
    }
    std::vector<Rect> parts;
    for (const RECT& c : *t.clip) {
        Rect x = r.Intersect(Rect::From(c));
        if (!x.Empty()) AddDisjoint(parts, x);
    }
    for (const Rect& p : parts) out.push_back(p);
    return out;
}

}  // namespace w16::gdi
