// objects.h - GDI's own objects (DCs, bitmaps, brushes, pens, palettes,
// fonts, icons), the table that owns them and the lookups every drawing
// call shares. Internal to platform/gdi.
#pragma once

#include "gdi/device.h"
#include "kernel/core.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace w16::gdi {

struct Object {
    explicit Object(HandleKind k) : kind(k) {}
    virtual ~Object() = default;
    HandleKind kind;
    bool stock = false;
    WORD handle = 0;        // set by AddObject
    std::size_t place = 0;  // the object table's own index of it
};

struct Bitmap : Object {
    static constexpr HandleKind kKind = HandleKind::Bitmap;
    Bitmap() : Object(kKind) {}
    Surface surf;
};

struct Brush : Object {
    static constexpr HandleKind kKind = HandleKind::Brush;
    Brush() : Object(kKind) {}
    COLORREF color = 0;
    bool hollow = false;
};

struct Pen : Object {
    static constexpr HandleKind kKind = HandleKind::Pen;
    Pen() : Object(kKind) {}
    int style = PS_SOLID;
    int width = 1;
    COLORREF color = 0;
};

struct Palette : Object {
    static constexpr HandleKind kKind = HandleKind::Palette;
    Palette() : Object(kKind) {}
    std::vector<PALETTEENTRY> entries;
};

class RealizedFont;  // font_face.h: the face at its size, with its glyphs

// A logical font. New ones (and the stock system font) describe the
// system font until CreateFont fills them in; the face is realized on
// first use.
struct Font : Object {
    static constexpr HandleKind kKind = HandleKind::Font;
    Font() : Object(kKind) {
        lf.lfHeight = 16;
        lf.lfWeight = FW_BOLD;
        lf.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
        std::memcpy(lf.lfFaceName, "System", 7);
    }
    LOGFONT lf{};
    std::shared_ptr<const RealizedFont> real;
};

struct Icon : Object {
    Icon() : Object(HandleKind::Icon) {}
    int width = 0, height = 0;
    std::vector<std::uint32_t> xorPx;  // 0x00RRGGBB, rows top to bottom
    std::vector<std::uint8_t> andMask; // 1: keep the destination
    WORD stockId = 0;                  // IDI_* of a stock icon, else 0
};

// The part of a DC that SaveDC keeps.
struct DCState {
    HBITMAP bitmap = 0;
    HBRUSH brush = 0;
    HPEN pen = 0;
    HPALETTE palette = 0;
    HFONT font = 0;
    COLORREF text = RGB(0, 0, 0);
    COLORREF bk = RGB(255, 255, 255);
    int bkMode = OPAQUE;
    UINT textAlign = TA_LEFT | TA_TOP;
    int stretchMode = BLACKONWHITE;
    int mapMode = MM_TEXT;
    POINT winOrg{0, 0}, winExt{1, 1}, vpOrg{0, 0}, vpExt{1, 1};
    POINT pos{0, 0};
};

struct DC : Object {
    static constexpr HandleKind kKind = HandleKind::DC;
    DC() : Object(kKind) {}
    bool display = false;
    POINT origin{0, 0};        // display DCs: where (0, 0) lies on the screen
    std::vector<RECT> clip;    // display DCs: visible part, screen coordinates
    std::vector<HiddenPart> hidden;  // display DCs: covered parts kept in saved bits
    std::size_t layer = 0;     // what TargetOf gives: 0 the screen, k the hidden part k - 1
    DCState st;
    std::vector<DCState> saved;
};

// --- the object table
// What a module still holds (stock objects and icons left out), and GDI
// back to its state at load: every object freed, the screen destroyed.
void ListLiveObjects(std::vector<LiveResource>& out);
void ResetGdi();
// Hands out a handle for a new object; 0 when the handle space is full.
WORD AddObject(std::unique_ptr<Object> obj);
void RemoveObject(WORD h);

// A new object of type T (a bitmap, brush, pen, palette, font or DC), as
// its constructor makes it. Drawing makes and deletes palettes, brushes,
// bitmaps and memory DCs every tick, so a few deleted objects of each kind
// are kept, their lists' room with them, and a new one is one of those
// when there is one: no allocation then.
std::unique_ptr<Object> TakeSpareObject(HandleKind kind);
template <class T>
std::unique_ptr<T> NewObject() {
    if (std::unique_ptr<Object> spare = TakeSpareObject(T::kKind))
        return std::unique_ptr<T>(static_cast<T*>(spare.release()));
    return std::make_unique<T>();
}

// Display DCs come and go with every GetDC and ReleaseDC (and BeginPaint
// and EndPaint). A few deleted ones are parked with their handles: a parked
// DC is no object at all to any call (its handle finds nothing), and the
// next display DC made is the one parked last, handle and all, in the
// state of a new display DC. Null when none is parked.
DC* UnparkDisplayDC();
// The same, only when the DC parked last is `h` and was parked with its
// clip: then it comes back with that clip. Null otherwise.
DC* UnparkDisplayDCWithClip(WORD h);
// Deletes display DC `h`, parking it when there is room; with `keepClip`
// its clip stays with it for UnparkDisplayDCWithClip.
void ParkDisplayDC(WORD h, bool keepClip);

Object* FindObject(WORD h);  // any GDI object, else null
DC* FindDC(HDC h);
Bitmap* FindBitmap(HBITMAP h);
Brush* FindBrush(HBRUSH h);
Pen* FindPen(HPEN h);
Palette* FindPalette(HPALETTE h);
Font* FindFont(HFONT h);
Icon* FindIcon(HICON h);

HGDIOBJ Stock(int index);  // GetStockObject without the range check
HBITMAP DefaultBitmap();   // the shared 1x1 monochrome bitmap of new memory DCs

// A brush as drawing sees it: a handle, or a system colour index + 1.
struct BrushColor {
    bool valid = false;
    bool hollow = false;
    COLORREF color = 0;
};
BrushColor ResolveBrush(HBRUSH h);

// --- the pixels of bitmaps
// Whether room of `bytes` fresh from AllocatePixelRoom reads as zeros (it
// does when the kernel has just mapped it).
bool NewPixelRoomIsZero(std::size_t bytes);
// A new bitmap's n 32-bit pixels: the store of a deleted bitmap when one of
// those kept fits, else new room; blank unless they already read as zeros.
void MakePixels(Surface& s, std::size_t n);
// The zeros that a blank surface owes; nothing for any other.
void WriteZeros(Surface& s);
// The same outside `r` (within the surface), which the caller writes whole
// without reading it.
void WriteZerosOutside(Surface& s, const Rect& r);
// A deleted bitmap's 32-bit pixels, kept for a new bitmap when there is room.
void KeepPixels(Surface& s);
void ForgetKeptPixels();

// --- drawing targets
// Where a DC draws: its surface, the offset of device (0, 0) on it, and the
// clip (null: the whole surface).
struct Target {
    Surface* surf = nullptr;
    int ox = 0, oy = 0;
    const std::vector<RECT>* clip = nullptr;
};
// A blank bitmap's zeros are written first (see Surface::blank).
Target TargetOf(DC& dc);
// The same, but a blank bitmap stays blank: for a caller that either
// writes every pixel without reading any or calls WriteZeros first.
Target TargetToOverwrite(DC& dc);
// Runs `draw` once for each place a DC's pixels live: its surface, then for
// a display DC each hidden part (TargetOf follows `dc.layer`).
template <class F>
void ForEachLayer(DC& dc, F&& draw) {
    dc.layer = 0;
    draw();
    for (std::size_t k = 1; k <= dc.hidden.size(); ++k) {
        dc.layer = k;
        draw();
    }
    dc.layer = 0;
}
// The pieces of a surface-coordinate rectangle cut to the surface and to
// the clip, empty pieces left out; the usual one or few need no heap.
class Pieces {
public:
    void push_back(const Rect& r) {
        if (more_.empty() && n_ < kInline) {
            inline_[n_++] = r;
            return;
        }
        if (more_.empty()) more_.assign(inline_, inline_ + n_);
        more_.push_back(r);
    }
    const Rect* begin() const { return more_.empty() ? inline_ : more_.data(); }
    const Rect* end() const { return begin() + size(); }
    std::size_t size() const { return more_.empty() ? n_ : more_.size(); }
    bool empty() const { return size() == 0; }

private:
    static constexpr std::size_t kInline = 4;
    Rect inline_[kInline];
    std::size_t n_ = 0;
    std::vector<Rect> more_;
};
Pieces ClipPieces(const Target& t, Rect r);
void Damage(Surface& s, const Rect& r);

// Logical to device coordinates (device = the DC's own pixels, before the
// display origin). Results are not limited to 16 bits.
struct IPoint {
    int x = 0, y = 0;
};
IPoint ToDevice(const DCState& st, int x, int y);
IPoint ToLogical(const DCState& st, int x, int y);

// A pixel in the format of a surface: 0x00RRGGBB, or 0/1 for monochrome.
std::uint32_t MonoOf(COLORREF c);  // nearest of black (0) and white (1)
std::uint32_t SurfacePixel(const Surface& s, COLORREF c);

// Packed DIB rows (bitmaps and icon images): 0x00RRGGBB of the blue, green
// and red bytes at `p`, as pixels and colour-table entries store them; the
// colour-table index of pixel `x` in a row of 1, 4 or 8 bits per pixel; and
// pixel `x` of a row of any depth, through `lut` for 8 bits or fewer.
inline std::uint32_t PixelOfBgr(const std::uint8_t* p) {
    return (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[1]) << 8) | p[0];
}
inline int DibIndex(const std::uint8_t* row, int bpp, int x) {
    switch (bpp) {
    case 1: return (row[x >> 3] >> (7 - (x & 7))) & 1;
    case 4: return (row[x >> 1] >> ((x & 1) ? 0 : 4)) & 15;
    default: return row[x];
    }
}
inline std::uint32_t DibPixel(const std::uint8_t* row, int bpp, int x, const std::uint32_t* lut) {
    if (bpp <= 8) return lut[DibIndex(row, bpp, x)];
    return PixelOfBgr(row + static_cast<std::size_t>(x) * (bpp / 8));
}

}  // namespace w16::gdi
