// blit.h - the raster-operation engine shared by BitBlt, StretchBlt, PatBlt,
// StretchDIBits and the shape calls. Internal to platform/gdi.
#pragma once

#include "gdi/objects.h"

#include <cstdint>
#include <vector>

namespace w16::gdi {

// A ternary raster operation is the byte f(P, S, D) evaluated on the masks
// P = 0xF0, S = 0xCC, D = 0xAA: bit P*4 + S*2 + D of the byte is the result
// for those input bits. With the pattern fixed for a whole operation, the
// function of S and D for each bit of the pattern is folded into four masks,
// one per (S, D) combination, so that any operation is a few bitwise
// instructions per pixel.
struct RopMasks {
    std::uint32_t m[4] = {};  // index S*2 + D
    std::uint32_t pattern = 0;
    std::uint32_t ones = 0;   // all valid pixel bits: 0xFFFFFF or 1
};
RopMasks MakeRopMasks(std::uint8_t rop3, std::uint32_t pattern, std::uint32_t ones);
// The operation byte of a raster-operation code such as SRCCOPY.
inline std::uint8_t Rop3(DWORD rop) { return static_cast<std::uint8_t>((rop >> 16) & 0xFF); }
inline bool RopUsesSource(std::uint8_t r) { return (((r >> 2) ^ r) & 0x33) != 0; }
inline bool RopUsesPattern(std::uint8_t r) { return (((r >> 4) ^ r) & 0x0F) != 0; }
inline bool RopUsesDest(std::uint8_t r) { return (((r >> 1) ^ r) & 0x55) != 0; }

// d[i] = rop(P, s[i], d[i]); s may be null when the operation reads no source.
void ApplyRow32(std::uint32_t* d, const std::uint32_t* s, int n, std::uint8_t rop3, const RopMasks& m);
void ApplyRow1(std::uint8_t* d, const std::uint8_t* s, int n, std::uint8_t rop3, const RopMasks& m);

// Which source pixel each destination pixel of one axis takes (nearest).
struct Axis {
    bool identity = true;
    int src0 = 0;          // identity: source = src0 + i
    int base = 0;          // otherwise: map[i - base] is the source of destination pixel i,
    std::vector<int> map;  // kept only for the pixels that can show
    int Src(int i) const { return identity ? src0 + i : map[static_cast<std::size_t>(i - base)]; }
};

// Source pixels converted into the destination's format.
class RowSource {
public:
    virtual ~RowSource() = default;
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    // Rows above this one are not there to be read either.
    virtual int FirstReadableRow() const { return 0; }
    // out[k] = source pixel (ax.Src(i0 + k), sy) for k in [0, n).
    virtual void Fetch32(int sy, const Axis& ax, int i0, int n, std::uint32_t* out) = 0;
    virtual void Fetch1(int sy, const Axis& ax, int i0, int n, std::uint8_t* out) = 0;
    // A 32-bit source that can be read as it is: the address of pixel
    // (sx, sy), or null.
    virtual const std::uint32_t* Pixels32(int /*sx*/, int /*sy*/) const { return nullptr; }
    // A source that can combine its pixels at their own size straight into
    // 32-bit rows with operation `rop3`: for each of `rows` rows r,
    // d[r * dstride + k] = rop(P, pixel (sx + k, sy + r), d[r * dstride + k])
    // for k in [0, n), `pattern` being P.
    // A one-bit source whose 1 bits stand for all ones and 0 bits for 0 in
    // the destination's format (a glyph mask): the address of the byte of
    // pixel (sx, sy), bit 0 counting, or null.
    virtual const std::uint8_t* Mask(int /*sx*/, int /*sy*/) const { return nullptr; }
    virtual bool Combines32(std::uint8_t /*rop3*/) const { return false; }
    virtual void Combine32(int /*sy*/, int /*rows*/, int /*sx*/, int /*n*/, std::uint32_t* /*d*/,
                           std::ptrdiff_t /*dstride*/, std::uint8_t /*rop3*/, std::uint32_t /*pattern*/) {}
};

// One-bit pixels, a byte each (bit 0 counts), rows `stride` bytes apart,
// `bits` being pixel (offX, offY) of a source `width` x `height` pixels:
// a monochrome bitmap's rows, or a glyph's. In colour, 0 turns into `zero`
// and 1 into `one` (for BitBlt the destination's text and background
// colours); with any raster operation.
class OneBitSource final : public RowSource {
public:
    OneBitSource(const std::uint8_t* bits, std::ptrdiff_t stride, int offX, int offY, int width, int height,
                 std::uint32_t zero, std::uint32_t one)
        : bits_(bits), stride_(stride), offX_(offX), offY_(offY), width_(width), height_(height),
          colour_{zero, one} {}

    int Width() const override { return width_; }
    int Height() const override { return height_; }
    void Fetch32(int sy, const Axis& ax, int i0, int n, std::uint32_t* out) override;
    void Fetch1(int sy, const Axis& ax, int i0, int n, std::uint8_t* out) override;
    const std::uint8_t* Mask(int sx, int sy) const override {
        return colour_[0] == 0 && colour_[1] == 0xFFFFFF ? Row(sy) + sx : nullptr;
    }

private:
    const std::uint8_t* Row(int sy) const { return bits_ + (sy - offY_) * stride_ - offX_; }

    const std::uint8_t* bits_;
    std::ptrdiff_t stride_;
    int offX_, offY_, width_, height_;
    std::uint32_t colour_[2];
};

// A rectangle in pixels; a negative width or height mirrors the picture.
struct BlitRect {
    int x = 0, y = 0, w = 0, h = 0;
};

// Combines `src` (null for operations without a source) into the device
// rectangle `d` of `dc` with the DC's brush as the pattern. Pixels whose
// source lies outside the source are left alone.
BOOL Blit(DC& dc, BlitRect d, RowSource* src, BlitRect s, DWORD rop);

// The same with a solid pattern of the given colour in place of the brush
// (text draws with its colour as the pattern).
BOOL BlitWithPattern(DC& dc, BlitRect d, RowSource* src, BlitRect s, DWORD rop, COLORREF pattern);

// DSPDxax: the pattern where a mask-like source is set, the destination
// elsewhere. Glyphs are drawn with it, as a one-bit source of 0 and all
// ones, the text colour being the pattern.
constexpr DWORD kRopInkThroughMask = 0x00E20746;

// Fills a device rectangle of a DC with one colour, within its clip.
void FillDevice(DC& dc, Rect r, COLORREF color);

// The device rectangle of a logical one (corners mapped separately).
BlitRect DeviceRect(const DCState& st, int x, int y, int w, int h);

}  // namespace w16::gdi
