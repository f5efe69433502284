// device.h - what GDI offers the rest of the platform: pixel surfaces, the
// screen, display DCs with an origin and a clip, and the damage record that
// the displays present from. Nothing here is visible to modules.
#pragma once

#include "win16.h"
#include "kernel/core.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

// Part of the system interface: exported from libwin16 (which hides
// everything else) for the hosts, the start-up and the test driver.
#pragma GCC visibility push(default)

namespace w16::gdi {

// A rectangle in plain ints (right and bottom are outside), so that sums
// of positions never wrap in 16 bits: GDI's device rectangles and clip
// pieces, USER's window rectangles and regions.
struct Rect {
    int left = 0, top = 0, right = 0, bottom = 0;

    bool Empty() const { return right <= left || bottom <= top; }
    bool Contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
    // The common part; the empty rectangle when they do not meet.
    Rect Intersect(const Rect& o) const {
        Rect r{std::max(left, o.left), std::max(top, o.top), std::min(right, o.right), std::min(bottom, o.bottom)};
        return r.Empty() ? Rect{} : r;
    }
    bool Intersects(const Rect& o) const { return !Intersect(o).Empty(); }
    Rect Offset(int dx, int dy) const { return {left + dx, top + dy, right + dx, bottom + dy}; }
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool operator==(const Rect&) const = default;

    static Rect From(const RECT& r) { return {r.left, r.top, r.right, r.bottom}; }
    // Clamped to the 16-bit range of RECT.
    RECT ToRECT() const { return {Clamp16(left), Clamp16(top), Clamp16(right), Clamp16(bottom)}; }
};

// Room for pixels. A block of 2 MB or more (a screen, a desktop picture)
// comes straight from the kernel, aligned to 2 MB and marked for large
// pages before anything touches it, so that its first writes fault it in
// as a few 2 MB pages: no copying into large pages afterwards, and a tick
// that draws across its rows walks a handful of pages, not hundreds.
// Smaller blocks come from the heap.
void* AllocatePixelRoom(std::size_t bytes);
void FreePixelRoom(void* p, std::size_t bytes) noexcept;

template <typename T>
struct PixelAllocator {
    using value_type = T;
    PixelAllocator() = default;
    template <typename U>
    PixelAllocator(const PixelAllocator<U>&) noexcept {}
    T* allocate(std::size_t n) { return static_cast<T*>(AllocatePixelRoom(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) noexcept { FreePixelRoom(p, n * sizeof(T)); }
    // Room made without a value (resize(n), a vector of n) is left as it
    // is, not zeroed: pixels are written whole before they are read (a
    // capture, a copy, a fill), and zeroing first was a pass over the
    // whole block for nothing. Give the value (resize(n, 0)) for zeros.
    template <typename U>
    void construct(U* p) noexcept {
        ::new (static_cast<void*>(p)) U;
    }
    template <typename U, typename... Args>
    void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(static_cast<Args&&>(args)...);
    }
    template <typename U>
    bool operator==(const PixelAllocator<U>&) const noexcept { return true; }
};
// 0x00RRGGBB pixels in such room: surfaces, the screen, the desktop picture.
using PixelVector = std::vector<std::uint32_t, PixelAllocator<std::uint32_t>>;

// A pixel store: 32-bit 0x00RRGGBB pixels, or 1-bit monochrome (0 black,
// 1 white), rows top to bottom.
struct Surface {
    int width = 0;
    int height = 0;
    int bitsPerPixel = 32;          // 32 or 1
    PixelVector px;                 // 32-bit: width*height pixels
    std::vector<std::uint8_t> mono; // 1-bit: one byte per pixel, 0 or 1 (simple and fast enough)
    bool trackDamage = false;       // the screen records what changes
    // A new bitmap's 32-bit pixels may be the store of a deleted one, still
    // holding its pixels: while `blank`, nothing has been written since and
    // every pixel reads as 0. GDI writes the zeros on the first access that
    // does not overwrite the whole surface (see TargetOf in gdi/objects.h).
    bool blank = false;
    std::vector<RECT> damage;       // surface coordinates, may overlap

    std::uint32_t* Row(int y) { return px.data() + static_cast<std::size_t>(y) * width; }
    const std::uint32_t* Row(int y) const { return px.data() + static_cast<std::size_t>(y) * width; }
    void AddDamage(const RECT& rc);
};

// Copies n pixels, the rows of surfaces and framebuffers; as fast as the
// machine copies whatever the alignment of either end (see copy.cpp).
void CopyPixels(std::uint32_t* to, const std::uint32_t* from, std::size_t n);
// Sets n pixels to one value, as fast as the machine stores.
void FillPixels(std::uint32_t* to, std::uint32_t value, std::size_t n);
// Whether all n pixels hold `value`.
bool PixelsAre(const std::uint32_t* p, std::uint32_t value, std::size_t n);

// The screen: one 32-bit surface, made by USER at start-up with the
// desktop picture in it.
void CreateScreen(int width, int height, std::uint32_t fill);
// The same with the screen's pixels `picture`, width * height 0x00RRGGBB
// pixels (a shorter picture leaves the rest black), which the screen takes.
void CreateScreen(int width, int height, PixelVector picture);
Surface& Screen();
bool HaveScreen();
// Frees the screen (USER at its end, and the platform reset).
void DestroyScreen();
// A count that moves whenever the screen's pixels may have changed: on any
// damage to it, and when a screen is made or freed. Equal counts mean the
// same screen with the same pixels (every write to the screen is damage,
// which the displays present from).
std::uint64_t ScreenChanges();
// Everything written to the screen since the last call, merged into a
// small number of rectangles.
std::vector<RECT> TakeScreenDamage();
// The same into `out` (its contents replaced), for a caller that keeps its
// list from frame to frame and so its room.
void TakeScreenDamage(std::vector<RECT>& out);

// A DC that draws onto the screen. `origin` is where the DC's (0, 0) lies
// on the screen (the window's client origin); `clip` is the visible region
// in screen coordinates (a list of rectangles; empty means nothing is
// visible). USER makes these for GetDC and BeginPaint and may change the
// clip while the DC lives. A new one may be a deleted one, parked (see
// DeleteDisplayDC): the same handle, in the default state of a new DC.
HDC CreateDisplayDC(POINT origin, std::vector<RECT> clip);
void SetDisplayDCClip(HDC hdc, POINT origin, std::vector<RECT> clip);
// The same with the clip as `n` rectangles of plain ints (clamped into a
// RECT's range), copied into the room the DC's clip already has.
HDC CreateDisplayDC(POINT origin, const Rect* clip, std::size_t n);
void SetDisplayDCClip(HDC hdc, POINT origin, const Rect* clip, std::size_t n);

// A covered part of a window that another window's saved bits hold (the
// bits under a CS_SAVEBITS window are the picture of what it covers). A
// display DC draws into these bits as well as onto the screen, and reads
// what they hold there, so a window that draws while a dialog covers it
// keeps its own picture and gets it back when the dialog goes.
struct HiddenPart {
    std::shared_ptr<Surface> bits;  // 32-bit, shared with the window that saved them
    POINT at{0, 0};                 // where the bits' (0, 0) lies on the screen
    std::vector<RECT> clip;         // the part they hold of the DC's window, in the bits' coordinates
};
void SetDisplayDCHidden(HDC hdc, std::vector<HiddenPart> parts);
bool IsDisplayDC(HDC hdc);
// Deletes a display DC; objects the caller selected into it and did not
// select out are reported as misuse. A few deleted ones are parked with
// their handles for the next display DCs made: while parked, the handle
// finds nothing (every call on it fails as on any freed handle).
void DeleteDisplayDC(HDC hdc);
// The same, keeping the DC's clip with it while it is parked, for a caller
// that may make the same DC again before anything its clip was worked out
// from changes (RemakeDisplayDC).
void DeleteDisplayDCKeepingClip(HDC hdc);
// Display DC `hdc` made again at `origin`, in the default state of a new
// DC, with the clip it had when DeleteDisplayDCKeepingClip deleted it:
// only when it is still the DC parked last, the one CreateDisplayDC would
// hand out next. 0, and nothing made, otherwise; the caller then makes a
// display DC as usual. The caller answers for the clip being current.
HDC RemakeDisplayDC(HDC hdc, POINT origin);

// 0x00RRGGBB from a COLORREF (palette-relative forms take their RGB part).
std::uint32_t ToPixel(COLORREF color);
COLORREF ToColorRef(std::uint32_t pixel);

// Stock objects, made once; never listed as live, never deleted.
bool IsStockObject(HGDIOBJ h);

// Draws an icon resource (AND mask then XOR image) onto a surface; used by
// DrawIcon and by the displays for the window icon.
struct IconImage {
    int width = 0, height = 0;
    std::vector<std::uint32_t> argb;  // 0xAARRGGBB, alpha 0 where the mask is set
};
bool DecodeIcon(HICON hicon, IconImage& out);
// Makes an icon object from an RT_ICON resource image (BITMAPINFOHEADER of
// double height, colour table, XOR bits, AND bits). Stock icons (IDI_*) are
// drawn by GDI itself. Icons are platform objects: never listed as live.
HICON CreateIconFromImage(const BYTE* image, DWORD size);
HICON StockIcon(WORD id);
// Frees an icon made by CreateIconFromImage; stock icons stay.
void FreeIcon(HICON hicon);

// Appends to `out` the parts of `r` outside `cut`, at most four: the bands
// above and below the overlap at full width, then the pieces left and right
// of it (clip pieces here, regions and frames in USER).
inline void SubtractInto(const Rect& r, const Rect& cut, std::vector<Rect>& out) {
    const int l = std::max(r.left, cut.left), t = std::max(r.top, cut.top);
    const int rt = std::min(r.right, cut.right), b = std::min(r.bottom, cut.bottom);
    if (rt <= l || b <= t) {
        out.push_back(r);
        return;
    }
    if (r.top < t) out.push_back(Rect{r.left, r.top, r.right, t});
    if (b < r.bottom) out.push_back(Rect{r.left, b, r.right, r.bottom});
    if (r.left < l) out.push_back(Rect{r.left, t, l, b});
    if (rt < r.right) out.push_back(Rect{rt, t, r.right, b});
}

}  // namespace w16::gdi

#pragma GCC visibility pop
