// blit.cpp - the raster-operation engine and the calls built straight on
// it: BitBlt, StretchBlt and PatBlt.
#include "gdi/blit.h"

#include <algorithm>
#include <cstring>

namespace w16::gdi {

namespace {

// Builds the axis of `n` destination pixels onto `sn` source pixels from
// `s0`, for the destination pixels [v0, v1) that can show, and the range
// [lo, hi) of those whose source lies in [first, limit).
Axis MakeAxis(int n, int s0, int sn, bool flip, int first, int limit, int v0, int v1, int& lo, int& hi) {
    Axis ax;
    if (sn == n && !flip) {
        ax.identity = true;
        ax.src0 = s0;
        lo = std::clamp(first - s0, v0, v1);
        hi = std::clamp(limit - s0, lo, v1);
        return ax;
    }
    ax.identity = false;
    ax.base = v0;
    ax.map.resize(static_cast<std::size_t>(v1 - v0));
    lo = v1;
    hi = v0;
    for (int i = v0; i < v1; ++i) {
        int k = static_cast<int>((2LL * i + 1) * sn / (2LL * n));
        int v = s0 + (flip ? sn - 1 - k : k);
        ax.map[static_cast<std::size_t>(i - v0)] = v;
        if (v >= first && v < limit) {
            lo = std::min(lo, i);
            hi = i + 1;
        }
    }
    if (lo > hi) lo = hi = v0;
    return ax;
}

// Pixels of a surface in the format of the destination. Monochrome turns
// into colour as 0 = the destination's text colour, 1 = its background
// colour; colour turns into monochrome as 1 where it equals the source's
// background colour.
class SurfaceSource final : public RowSource {
public:
    SurfaceSource(const Surface& s, int offX, int offY, int fullW, int fullH, std::uint32_t text,
                  std::uint32_t bk, std::uint32_t srcBk)
        : s_(s), offX_(offX), offY_(offY), fullW_(fullW), fullH_(fullH), text_(text), bk_(bk),
          srcBk_(srcBk) {}

    int Width() const override { return fullW_; }
    int Height() const override { return fullH_; }

    void Fetch32(int sy, const Axis& ax, int i0, int n, std::uint32_t* out) override {
        std::size_t row = static_cast<std::size_t>(sy - offY_) * s_.width;
        if (s_.bitsPerPixel == 32) {
            const std::uint32_t* p = s_.px.data() + row;
            if (ax.identity) {
                std::memcpy(out, p + (ax.src0 + i0 - offX_), sizeof(std::uint32_t) * static_cast<std::size_t>(n));
            } else {
                for (int k = 0; k < n; ++k) out[k] = p[ax.Src(i0 + k) - offX_];
            }
        } else {
            const std::uint8_t* p = s_.mono.data() + row;
            const std::uint32_t c[2] = {text_, bk_};
            for (int k = 0; k < n; ++k) out[k] = c[p[ax.Src(i0 + k) - offX_] & 1];
        }
    }

    const std::uint32_t* Pixels32(int sx, int sy) const override {
        if (s_.bitsPerPixel != 32) return nullptr;
        return s_.px.data() + static_cast<std::size_t>(sy - offY_) * s_.width + (sx - offX_);
    }

    void Fetch1(int sy, const Axis& ax, int i0, int n, std::uint8_t* out) override {
        std::size_t row = static_cast<std::size_t>(sy - offY_) * s_.width;
        if (s_.bitsPerPixel == 1) {
            const std::uint8_t* p = s_.mono.data() + row;
            if (ax.identity)
                std::memcpy(out, p + (ax.src0 + i0 - offX_), static_cast<std::size_t>(n));
            else
                for (int k = 0; k < n; ++k) out[k] = p[ax.Src(i0 + k) - offX_];
        } else {
            const std::uint32_t* p = s_.px.data() + row;
            for (int k = 0; k < n; ++k) out[k] = p[ax.Src(i0 + k) - offX_] == srcBk_ ? 1 : 0;
        }
    }

private:
    const Surface& s_;
    int offX_, offY_, fullW_, fullH_;
    std::uint32_t text_, bk_, srcBk_;
};

// A copy of the rectangle [x0, x1) x [y0, y1) of `s`, for a source that is
// also the destination.
Surface CopyPart(const Surface& s, int x0, int y0, int x1, int y1) {
    Surface c;
    c.width = x1 - x0;
    c.height = y1 - y0;
    c.bitsPerPixel = s.bitsPerPixel;
    std::size_t w = static_cast<std::size_t>(c.width);
    if (s.bitsPerPixel == 32) {
        c.px.resize(w * c.height);
        for (int y = 0; y < c.height; ++y)
            std::memcpy(c.px.data() + y * w, s.px.data() + static_cast<std::size_t>(y0 + y) * s.width + x0,
                        w * sizeof(std::uint32_t));
    } else {
        c.mono.resize(w * c.height);
        for (int y = 0; y < c.height; ++y)
            std::memcpy(c.mono.data() + y * w, s.mono.data() + static_cast<std::size_t>(y0 + y) * s.width + x0, w);
    }
    return c;
}

void Normalize(int& pos, int& len, bool& flip) {
    if (len < 0) {
        pos += len;
        len = -len;
        flip = !flip;
    }
}

// Device blit from one DC to another, both rectangles in device pixels.
BOOL BlitDC(DC& dst, BlitRect d, DC& srcDc, BlitRect s, DWORD rop) {
    Target st = TargetOf(srcDc);
    if (!st.surf || st.surf->width == 0) return FALSE;
    // The source rectangle is read in the source surface's own coordinates.
    s.x += st.ox;
    s.y += st.oy;
    const Surface* from = st.surf;
    Surface part;
    int offX = 0, offY = 0;
    Target dt = TargetOf(dst);
    if (dt.surf == st.surf) {
        int x0 = std::min(s.x, s.x + s.w), x1 = std::max(s.x, s.x + s.w);
        int y0 = std::min(s.y, s.y + s.h), y1 = std::max(s.y, s.y + s.h);
        x0 = std::clamp(x0, 0, from->width);
        x1 = std::clamp(x1, x0, from->width);
        y0 = std::clamp(y0, 0, from->height);
        y1 = std::clamp(y1, y0, from->height);
        if (x0 == x1 || y0 == y1) return TRUE;
        part = CopyPart(*from, x0, y0, x1, y1);
        from = &part;
        offX = x0;
        offY = y0;
    }
    // Source pixels outside the copied part are never asked for: the engine
    // only reads inside [0, Width()) x [0, Height()), further cut here to the
    // source rectangle itself, which lies within the part.
    SurfaceSource src(*from, offX, offY, st.surf->width, st.surf->height, ToPixel(dst.st.text),
                      ToPixel(dst.st.bk), ToPixel(srcDc.st.bk));
    return Blit(dst, d, &src, s, rop);
}

}  // namespace

BlitRect DeviceRect(const DCState& st, int x, int y, int w, int h) {
    IPoint a = ToDevice(st, x, y);
    IPoint b = ToDevice(st, x + w, y + h);
    return {a.x, a.y, b.x - a.x, b.y - a.y};
}

BOOL Blit(DC& dc, BlitRect d, RowSource* src, BlitRect s, DWORD rop) {
    const std::uint8_t r3 = static_cast<std::uint8_t>((rop >> 16) & 0xFF);
    Target t = TargetOf(dc);
    if (!t.surf) return FALSE;
    if (!RopUsesSource(r3)) src = nullptr;
    else if (!src) return FALSE;

    std::uint32_t pattern = 0;
    if (RopUsesPattern(r3)) {
        BrushColor bc = ResolveBrush(dc.st.brush);
        if (!bc.valid || bc.hollow) return TRUE;  // a hollow pattern paints nothing
        pattern = SurfacePixel(*t.surf, bc.color);
    }

    bool flipX = false, flipY = false;
    Normalize(d.x, d.w, flipX);
    Normalize(d.y, d.h, flipY);
    if (d.w == 0 || d.h == 0) return TRUE;
    const int bx = d.x + t.ox, by = d.y + t.oy;
    Surface& surf = *t.surf;
    // Only destination pixels on the surface are looked at.
    int i0 = std::clamp(-bx, 0, d.w), i1 = std::clamp(surf.width - bx, i0, d.w);
    int j0 = std::clamp(-by, 0, d.h), j1 = std::clamp(surf.height - by, j0, d.h);
    if (i0 >= i1 || j0 >= j1) return TRUE;
    Axis ax, ay;
    if (src) {
        Normalize(s.x, s.w, flipX);
        Normalize(s.y, s.h, flipY);
        if (s.w == 0 || s.h == 0) return TRUE;
        ax = MakeAxis(d.w, s.x, s.w, flipX, 0, src->Width(), i0, i1, i0, i1);
        ay = MakeAxis(d.h, s.y, s.h, flipY, src->FirstReadableRow(), src->Height(), j0, j1, j0, j1);
        if (i0 >= i1 || j0 >= j1) return TRUE;
    }

    const bool mono = surf.bitsPerPixel == 1;
    const RopMasks masks = MakeRopMasks(r3, pattern, mono ? 1u : 0xFFFFFFu);
    std::vector<std::uint32_t> buf32;
    std::vector<std::uint8_t> buf8;
    // 32-bit source rows at their own size are read where they are; a plain
    // copy between them is row by row, nothing between.
    const bool direct = src && !mono && ax.identity && src->Pixels32(ax.src0 + i0, ay.Src(j0)) != nullptr;
    const bool plainCopy = direct && r3 == 0xCC && ay.identity;
    const bool combined = src && !mono && !direct && ax.identity && src->Combines32(r3);
    for (const IRect& pc : ClipPieces(t, {bx + i0, by + j0, bx + i1, by + j1})) {
        const int n = pc.right - pc.left;
        const int i = pc.left - bx;
        if (plainCopy) {
            // Rows of a surface lie one stride apart.
            const int sy0 = ay.src0 + (pc.top - by), sx0 = ax.src0 + i;
            const std::uint32_t* from = src->Pixels32(sx0, sy0);
            const std::ptrdiff_t stride =
                pc.bottom - pc.top > 1 ? src->Pixels32(sx0, sy0 + 1) - from : 0;
            std::uint32_t* to = surf.px.data() + static_cast<std::size_t>(pc.top) * surf.width + pc.left;
            for (int k = 0; k < pc.bottom - pc.top; ++k)
                std::memcpy(to + static_cast<std::ptrdiff_t>(k) * surf.width, from + k * stride,
                            sizeof(std::uint32_t) * static_cast<std::size_t>(n));
            Damage(surf, pc);
            continue;
        }
        if (combined && ay.identity) {
            // Whole rows of the source at their own size, in one call.
            std::uint32_t* to = surf.px.data() + static_cast<std::size_t>(pc.top) * surf.width + pc.left;
            src->Combine32(ay.src0 + (pc.top - by), pc.bottom - pc.top, ax.src0 + i, n, to, surf.width, r3,
                           masks.pattern);
            Damage(surf, pc);
            continue;
        }
        if (src && r3 != 0xCC && !direct && !combined) {
            if (mono) buf8.resize(static_cast<std::size_t>(n));
            else buf32.resize(static_cast<std::size_t>(n));
        }
        for (int yy = pc.top; yy < pc.bottom; ++yy) {
            const int sy = src ? ay.Src(yy - by) : 0;
            std::size_t at = static_cast<std::size_t>(yy) * surf.width + pc.left;
            if (mono) {
                std::uint8_t* drow = surf.mono.data() + at;
                if (src && r3 == 0xCC) {
                    src->Fetch1(sy, ax, i, n, drow);
                    continue;
                }
                if (src) src->Fetch1(sy, ax, i, n, buf8.data());
                ApplyRow1(drow, src ? buf8.data() : nullptr, n, r3, masks);
            } else {
                std::uint32_t* drow = surf.px.data() + at;
                if (combined) {
                    src->Combine32(sy, 1, ax.src0 + i, n, drow, 0, r3, masks.pattern);
                    continue;
                }
                if (src && r3 == 0xCC) {
                    src->Fetch32(sy, ax, i, n, drow);
                    continue;
                }
                const std::uint32_t* srow = nullptr;
                if (direct) srow = src->Pixels32(ax.src0 + i, sy);
                else if (src) {
                    src->Fetch32(sy, ax, i, n, buf32.data());
                    srow = buf32.data();
                }
                ApplyRow32(drow, srow, n, r3, masks);
            }
        }
        Damage(surf, pc);
    }
    return TRUE;
}

}  // namespace w16::gdi

using namespace w16;
using namespace w16::gdi;

BOOL WINAPI StretchBlt(HDC hdcDest, INT16 xd, INT16 yd, INT16 wd, INT16 hd, HDC hdcSrc, INT16 xs,
                       INT16 ys, INT16 ws, INT16 hs, DWORD dwRop) {
    DC* dst = FindDC(hdcDest);
    if (!dst) return FALSE;
    BlitRect d = DeviceRect(dst->st, xd, yd, wd, hd);
    const std::uint8_t r3 = static_cast<std::uint8_t>((dwRop >> 16) & 0xFF);
    if (!RopUsesSource(r3)) return Blit(*dst, d, nullptr, {}, dwRop);
    DC* src = FindDC(hdcSrc);
    if (!src) return FALSE;
    return BlitDC(*dst, d, *src, DeviceRect(src->st, xs, ys, ws, hs), dwRop);
}

BOOL WINAPI BitBlt(HDC hdcDest, INT16 xd, INT16 yd, INT16 w, INT16 h, HDC hdcSrc, INT16 xs, INT16 ys,
                   DWORD dwRop) {
    return StretchBlt(hdcDest, xd, yd, w, h, hdcSrc, xs, ys, w, h, dwRop);
}

BOOL WINAPI PatBlt(HDC hdc, INT16 x, INT16 y, INT16 w, INT16 h, DWORD dwRop) {
    DC* dc = FindDC(hdc);
    if (!dc) return FALSE;
    const std::uint8_t r3 = static_cast<std::uint8_t>((dwRop >> 16) & 0xFF);
    if (RopUsesSource(r3)) return FALSE;
    return Blit(*dc, DeviceRect(dc->st, x, y, w, h), nullptr, {}, dwRop);
}
