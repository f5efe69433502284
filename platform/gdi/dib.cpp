// dib.cpp - device-independent bitmaps drawn onto DCs: StretchDIBits and
// SetDIBitsToDevice. Packed DIBs of 1, 4, 8, 24 and 32 bits per pixel,
// uncompressed, bottom-up (positive height) or top-down (negative height).
//
// The header is checked before a single pixel is read, and only rows and
// columns inside the source rectangle and inside the DIB are read.
#include "gdi/blit.h"
#include "gdi/dib4.h"

#include <cstring>

namespace w16::gdi {

namespace {

// The largest DIB drawn: 32767 pixels each way and 256 MB of bits.
constexpr long long kMaxBits = 256LL * 1024 * 1024;

struct DibInfo {
    int width = 0, height = 0;  // height > 0
    bool bottomUp = true;
    int bpp = 0;
    std::size_t stride = 0;
    // The colour table, for the indices the bit count can hold; filled by
    // ReadHeader for DIBs of 8 bits or fewer.
    std::uint32_t lut32[256];
};

// Fills `info` from the header; false when the header cannot be drawn.
bool ReadHeader(DC& dc, const BITMAPINFO* bmi, UINT colorUse, DibInfo& info) {
    const BITMAPINFOHEADER& h = bmi->bmiHeader;
    if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biSize > 4096) return false;
    if (h.biCompression != BI_RGB) return false;
    if (colorUse != DIB_RGB_COLORS && colorUse != DIB_PAL_COLORS) return false;
    const long long w = h.biWidth, hh = h.biHeight;
    if (w <= 0 || w > 32767 || hh == 0 || hh < -32767 || hh > 32767) return false;
    switch (h.biBitCount) {
    case 1: case 4: case 8: case 24: case 32: break;
    default: return false;
    }
    const long long stride = (w * h.biBitCount + 31) / 32 * 4;
    const long long rows = hh < 0 ? -hh : hh;
    if (stride * rows > kMaxBits) return false;
    info.width = static_cast<int>(w);
    info.height = static_cast<int>(rows);
    info.bottomUp = hh > 0;
    info.bpp = h.biBitCount;
    info.stride = static_cast<std::size_t>(stride);
    if (info.bpp > 8) return true;

    // The colour table follows the header; biClrUsed 0 means a full table.
    const unsigned full = 1u << info.bpp;
    unsigned n = h.biClrUsed == 0 || h.biClrUsed > full ? full : static_cast<unsigned>(h.biClrUsed);
    const auto* table = reinterpret_cast<const std::uint8_t*>(bmi) + h.biSize;
    const Palette* pal = FindPalette(dc.st.palette);
    for (unsigned i = 0; i < n; ++i) {
        std::uint32_t px;
        if (colorUse == DIB_RGB_COLORS) {
            px = PixelOfBgr(table + 4 * i);
        } else {
            WORD idx;
            std::memcpy(&idx, table + 2 * i, sizeof idx);
            px = 0;
            if (pal && idx < pal->entries.size()) {
                const PALETTEENTRY& e = pal->entries[idx];
                px = (static_cast<std::uint32_t>(e.peRed) << 16) | (e.peGreen << 8) | e.peBlue;
            }
        }
        info.lut32[i] = px;
    }
    // Indices beyond the table draw black.
    for (unsigned i = n; i < full; ++i) info.lut32[i] = 0;
    return true;
}

class DibSource final : public RowSource {
public:
    // The bits hold the stored rows from `firstRow`, which are the picture
    // rows [bandTop, bandBottom).
    DibSource(const DibInfo& info, const std::uint8_t* bits, int firstRow, int bandTop, int bandBottom)
        : info_(info), bits_(bits), firstRow_(firstRow), bandTop_(bandTop), bandBottom_(bandBottom),
          colours_(info.bpp == 4 ? &ColourTableFor(info.lut32) : nullptr) {}

    int Width() const override { return info_.width; }
    int Height() const override { return bandBottom_; }
    int FirstReadableRow() const override { return bandTop_; }

    // `sy` counts from the top of the picture; the engine asks only for
    // rows inside the band.
    const std::uint8_t* Row(int sy) const {
        int stored = info_.bottomUp ? info_.height - 1 - sy : sy;
        return bits_ + static_cast<std::size_t>(stored - firstRow_) * info_.stride;
    }

    void Fetch32(int sy, const Axis& ax, int i0, int n, std::uint32_t* out) override {
        const std::uint8_t* row = Row(sy);
        if (colours_ && ax.identity) {
            Combine4(row, 0, 1, ax.src0 + i0, n, out, 0, *colours_, 0xCC, 0);
            return;
        }
        for (int k = 0; k < n; ++k) out[k] = Pixel32(row, ax.Src(i0 + k));
    }

    bool Combines32(std::uint8_t rop3) const override { return colours_ && Combines4(rop3); }
    void Combine32(int sy, int rows, int sx, int n, std::uint32_t* d, std::ptrdiff_t dstride, std::uint8_t rop3,
                   std::uint32_t pattern) override {
        const std::ptrdiff_t step = static_cast<std::ptrdiff_t>(info_.stride) * (info_.bottomUp ? -1 : 1);
        Combine4(Row(sy), step, rows, sx, n, d, dstride, *colours_, rop3, pattern);
    }

    void Fetch1(int sy, const Axis& ax, int i0, int n, std::uint8_t* out) override {
        const std::uint8_t* row = Row(sy);
        if (info_.bpp <= 8 && !haveLut1_) {
            // Only monochrome targets need the table, so it is made here.
            for (int i = 0; i < (1 << info_.bpp); ++i)
                lut1_[i] = static_cast<std::uint8_t>(MonoOf(ToColorRef(info_.lut32[i])));
            haveLut1_ = true;
        }
        for (int k = 0; k < n; ++k) {
            int x = ax.Src(i0 + k);
            if (info_.bpp <= 8) out[k] = lut1_[Index(row, x)];
            else out[k] = static_cast<std::uint8_t>(MonoOf(ToColorRef(Pixel32(row, x))));
        }
    }

private:
    int Index(const std::uint8_t* row, int x) const { return DibIndex(row, info_.bpp, x); }
    std::uint32_t Pixel32(const std::uint8_t* row, int x) const { return DibPixel(row, info_.bpp, x, info_.lut32); }

    const DibInfo& info_;
    const std::uint8_t* bits_;
    int firstRow_, bandTop_, bandBottom_;
    const ColourTable* colours_;  // 4-bit DIBs only
    bool haveLut1_ = false;
    std::uint8_t lut1_[256];  // the colours as monochrome, once asked for
};

// Draws the source rectangle (sx, sy, sw, sh) of a DIB whose bits hold the
// stored rows [firstRow, firstRow + rowCount); sy is counted from the bottom
// row for a bottom-up DIB and from the top row for a top-down one.
// Returns the number of source rows drawn from, or 0 on refusal.
INT16 DrawDib(HDC hdc, int xd, int yd, int wd, int hd, int sx, int sy, int sw, int sh, const void* bits,
              const BITMAPINFO* bmi, UINT colorUse, DWORD rop, int firstRow, int rowCount) {
    DC* dc = FindDC(hdc);
    if (!dc || !bits || !bmi) return 0;
    DibInfo info;
    if (!ReadHeader(*dc, bmi, colorUse, info)) return 0;
    if (rowCount < 0) rowCount = info.height;
    if (firstRow < 0 || firstRow > info.height) return 0;
    rowCount = std::min(rowCount, info.height - firstRow);

    if (sw < 0 || sh < 0) return 0;  // mirrored sources are not drawn
    // The rows the bits hold, as picture rows counted from the top.
    const int bandTop = info.bottomUp ? info.height - (firstRow + rowCount) : firstRow;
    const int bandBottom = bandTop + rowCount;
    BlitRect d = DeviceRect(dc->st, xd, yd, wd, hd);
    BlitRect s{sx, info.bottomUp ? info.height - sy - sh : sy, sw, sh};
    DibSource src(info, static_cast<const std::uint8_t*>(bits), firstRow, bandTop, bandBottom);
    if (!Blit(*dc, d, &src, s, rop)) return 0;
    int drawn = std::min(s.y + s.h, bandBottom) - std::max(s.y, bandTop);
    return static_cast<INT16>(std::max(drawn, 0));
}

}  // namespace

}  // namespace w16::gdi

using namespace w16;
using namespace w16::gdi;

INT16 WINAPI StretchDIBits(HDC hdc, INT16 XDest, INT16 YDest, INT16 cxDest, INT16 cyDest, INT16 XSrc,
                           INT16 YSrc, INT16 cxSrc, INT16 cySrc, const void FAR* lpvBits,
                           const BITMAPINFO FAR* lpbmi, UINT fuColorUse, DWORD dwRop) {
    return DrawDib(hdc, XDest, YDest, cxDest, cyDest, XSrc, YSrc, cxSrc, cySrc, lpvBits, lpbmi, fuColorUse,
                   dwRop, 0, -1);
}

// The bits hold the stored rows uStartScan to uStartScan + cScanLines - 1.
INT16 WINAPI SetDIBitsToDevice(HDC hdc, INT16 XDest, INT16 YDest, INT16 cx, INT16 cy, INT16 XSrc,
                               INT16 YSrc, UINT uStartScan, UINT cScanLines, const void FAR* lpvBits,
                               const BITMAPINFO FAR* lpbmi, UINT fuColorUse) {
    return DrawDib(hdc, XDest, YDest, cx, cy, XSrc, YSrc, cx, cy, lpvBits, lpbmi, fuColorUse, SRCCOPY,
                   static_cast<int>(uStartScan), static_cast<int>(cScanLines));
}
