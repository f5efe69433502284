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

// A 32-bit surface as a source: read where it lies at its own size, or
// taken one pixel at a time through the axis; as monochrome, 1 where a
// pixel equals the source DC's background colour.
class ColourSource final : public RowSource {
public:
    ColourSource(const Surface& s, int offX, int offY, int fullW, int fullH, std::uint32_t srcBk)
        : s_(s), offX_(offX), offY_(offY), fullW_(fullW), fullH_(fullH), srcBk_(srcBk) {}

    int Width() const override { return fullW_; }
    int Height() const override { return fullH_; }

    const std::uint32_t* Pixels32(int sx, int sy) const override {
        return s_.px.data() + static_cast<std::size_t>(sy - offY_) * s_.width + (sx - offX_);
    }

    void Fetch32(int sy, const Axis& ax, int i0, int n, std::uint32_t* out) override {
        const std::uint32_t* p = Pixels32(offX_, sy);
        if (ax.identity) {
            CopyPixels(out, p + (ax.src0 + i0 - offX_), static_cast<std::size_t>(n));
            return;
        }
        for (int k = 0; k < n; ++k) out[k] = p[ax.Src(i0 + k) - offX_];
    }

    void Fetch1(int sy, const Axis& ax, int i0, int n, std::uint8_t* out) override {
        const std::uint32_t* p = Pixels32(offX_, sy);
        for (int k = 0; k < n; ++k) out[k] = p[ax.Src(i0 + k) - offX_] == srcBk_ ? 1 : 0;
    }

private:
    const Surface& s_;
    int offX_, offY_, fullW_, fullH_;
    std::uint32_t srcBk_;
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
            CopyPixels(c.px.data() + y * w, s.px.data() + static_cast<std::size_t>(y0 + y) * s.width + x0, w);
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

// Copies into `part` (the screen from (x0, y0)) what the hidden parts of a
// display DC hold.
void PatchHidden(const DC& dc, Surface& part, int x0, int y0) {
    for (const HiddenPart& h : dc.hidden) {
        if (!h.bits || h.bits->bitsPerPixel != 32) continue;
        for (const RECT& c : h.clip) {
            int l = std::max({c.left + h.at.x, x0, static_cast<int>(h.at.x)});
            int t = std::max({c.top + h.at.y, y0, static_cast<int>(h.at.y)});
            int r = std::min({c.right + h.at.x, x0 + part.width, h.at.x + h.bits->width});
            int b = std::min({c.bottom + h.at.y, y0 + part.height, h.at.y + h.bits->height});
            for (int y = t; y < b; ++y)
                std::memcpy(part.px.data() + static_cast<std::size_t>(y - y0) * part.width + (l - x0),
                            h.bits->Row(y - h.at.y) + (l - h.at.x), sizeof(std::uint32_t) * static_cast<std::size_t>(std::max(0, r - l)));
        }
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
    Target dt = TargetToOverwrite(dst);  // only to see whether it is the source
    const bool covered = !srcDc.hidden.empty();
    if (dt.surf == st.surf || covered) {
        int x0 = std::min(s.x, s.x + s.w), x1 = std::max(s.x, s.x + s.w);
        int y0 = std::min(s.y, s.y + s.h), y1 = std::max(s.y, s.y + s.h);
        x0 = std::clamp(x0, 0, from->width);
        x1 = std::clamp(x1, x0, from->width);
        y0 = std::clamp(y0, 0, from->height);
        y1 = std::clamp(y1, y0, from->height);
        if (x0 == x1 || y0 == y1) return TRUE;
        part = CopyPart(*from, x0, y0, x1, y1);
        // What the source window has under other windows is read from the
        // bits that keep it, not from the windows on top.
        if (covered) PatchHidden(srcDc, part, x0, y0);
        from = &part;
        offX = x0;
        offY = y0;
    }
    // Source pixels outside the copied part are never asked for: the engine
    // only reads inside [0, Width()) x [0, Height()), further cut here to the
    // source rectangle itself, which lies within the part.
    if (from->bitsPerPixel == 1) {
        OneBitSource src(from->mono.data(), from->width, offX, offY, st.surf->width, st.surf->height,
                         ToPixel(dst.st.text), ToPixel(dst.st.bk));
        return Blit(dst, d, &src, s, rop);
    }
    ColourSource src(*from, offX, offY, st.surf->width, st.surf->height, ToPixel(srcDc.st.bk));
    return Blit(dst, d, &src, s, rop);
}

// --- running a blit
// A blit once its path is chosen: the destination surface, where the device
// rectangle's (0, 0) lies on it, the source (null for operations without
// one) and how destination pixels map onto it, and the operation.
struct Job {
    Surface* surf = nullptr;
    int bx = 0, by = 0;
    RowSource* src = nullptr;
    Axis ax, ay;
    std::uint8_t rop3 = 0;
    RopMasks masks;

    std::uint32_t* Row32(int y, int x) const { return surf->px.data() + static_cast<std::size_t>(y) * surf->width + x; }
    std::uint8_t* Row1(int y, int x) const { return surf->mono.data() + static_cast<std::size_t>(y) * surf->width + x; }
    // Source row and first source column of a piece's row `y` and column `x` (surface coordinates).
    int SrcRow(int y) const { return ay.Src(y - by); }
    int SrcX(int x) const { return ax.src0 + (x - bx); }
};

// Each loop draws one clipped piece of a job, in surface coordinates.
using PieceLoop = void (*)(const Job&, const Rect&);

int Width(const Rect& pc) { return pc.right - pc.left; }

// SRCCOPY from 32-bit rows read where they lie, at their own size both ways:
// rows of a surface lie one stride apart.
void CopyRows32(const Job& j, const Rect& pc) {
    const int n = Width(pc);
    const std::uint32_t* from = j.src->Pixels32(j.SrcX(pc.left), j.SrcRow(pc.top));
    const std::ptrdiff_t stride =
        pc.bottom - pc.top > 1 ? j.src->Pixels32(j.SrcX(pc.left), j.SrcRow(pc.top) + 1) - from : 0;
    for (int y = pc.top; y < pc.bottom; ++y, from += stride)
        CopyPixels(j.Row32(y, pc.left), from, static_cast<std::size_t>(n));
}

// A source that combines its rows at their own size itself: the whole piece
// in one call when rows are not stretched, else row by row.
void CombineBlock32(const Job& j, const Rect& pc) {
    j.src->Combine32(j.SrcRow(pc.top), pc.bottom - pc.top, j.SrcX(pc.left), Width(pc), j.Row32(pc.top, pc.left),
                     j.surf->width, j.rop3, j.masks.pattern);
}

void CombineRows32(const Job& j, const Rect& pc) {
    for (int y = pc.top; y < pc.bottom; ++y)
        j.src->Combine32(j.SrcRow(y), 1, j.SrcX(pc.left), Width(pc), j.Row32(y, pc.left), 0, j.rop3,
                         j.masks.pattern);
}

// SRCCOPY of any other source: converted straight into the destination.
void FetchRows32(const Job& j, const Rect& pc) {
    for (int y = pc.top; y < pc.bottom; ++y)
        j.src->Fetch32(j.SrcRow(y), j.ax, pc.left - j.bx, Width(pc), j.Row32(y, pc.left));
}

void FetchRows1(const Job& j, const Rect& pc) {
    for (int y = pc.top; y < pc.bottom; ++y)
        j.src->Fetch1(j.SrcRow(y), j.ax, pc.left - j.bx, Width(pc), j.Row1(y, pc.left));
}

// Any operation on 32-bit source rows read where they lie.
void ApplyInPlace32(const Job& j, const Rect& pc) {
    for (int y = pc.top; y < pc.bottom; ++y)
        ApplyRow32(j.Row32(y, pc.left), j.src->Pixels32(j.SrcX(pc.left), j.SrcRow(y)), Width(pc), j.rop3, j.masks);
}

// The general path, right for every source and operation: each source row
// converted into a buffer (stretched, mirrored, expanded from one bit),
// then combined by the row kernels.
void ApplyFetched32(const Job& j, const Rect& pc) {
    std::vector<std::uint32_t> buf(static_cast<std::size_t>(Width(pc)));
    for (int y = pc.top; y < pc.bottom; ++y) {
        j.src->Fetch32(j.SrcRow(y), j.ax, pc.left - j.bx, Width(pc), buf.data());
        ApplyRow32(j.Row32(y, pc.left), buf.data(), Width(pc), j.rop3, j.masks);
    }
}

void ApplyFetched1(const Job& j, const Rect& pc) {
    std::vector<std::uint8_t> buf(static_cast<std::size_t>(Width(pc)));
    for (int y = pc.top; y < pc.bottom; ++y) {
        j.src->Fetch1(j.SrcRow(y), j.ax, pc.left - j.bx, Width(pc), buf.data());
        ApplyRow1(j.Row1(y, pc.left), buf.data(), Width(pc), j.rop3, j.masks);
    }
}

// DSPDxax through a mask at its own size: the pattern where the mask is set
// (glyphs, and monochrome bitmaps drawn with black and white), four pixels
// a step as a select between the pattern and the destination.
void InkRows32(const Job& j, const Rect& pc) {
    typedef std::uint32_t Quad __attribute__((vector_size(16)));
    const int n = Width(pc);
    const std::uint32_t ink = j.masks.pattern;
    const Quad inks = {ink, ink, ink, ink};
    for (int y = pc.top; y < pc.bottom; ++y) {
        const std::uint8_t* m = j.src->Mask(j.SrcX(pc.left), j.SrcRow(y));
        std::uint32_t* d = j.Row32(y, pc.left);
        int k = 0;
        for (; k + 4 <= n; k += 4) {
            std::uint32_t four;
            std::memcpy(&four, m + k, sizeof four);
            if ((four & 0x01010101u) == 0) continue;
            const Quad sel = -Quad{m[k] & 1u, m[k + 1] & 1u, m[k + 2] & 1u, m[k + 3] & 1u};
            Quad px;
            std::memcpy(&px, d + k, sizeof px);
            px = (px & ~sel) | (inks & sel);
            std::memcpy(d + k, &px, sizeof px);
        }
        for (; k < n; ++k)
            if (m[k] & 1) d[k] = ink;
    }
}

// Operations without a source: the pattern and the destination only.
void ApplyNoSource32(const Job& j, const Rect& pc) {
    for (int y = pc.top; y < pc.bottom; ++y) ApplyRow32(j.Row32(y, pc.left), nullptr, Width(pc), j.rop3, j.masks);
}

void ApplyNoSource1(const Job& j, const Rect& pc) {
    for (int y = pc.top; y < pc.bottom; ++y) ApplyRow1(j.Row1(y, pc.left), nullptr, Width(pc), j.rop3, j.masks);
}

// The loop for a job whose visible part starts at device pixel (i0, j0).
// One-bit sources (monochrome bitmaps, glyphs) are expanded to the two
// colours by their Fetch32 and so take the general path with any operation.
PieceLoop ChooseLoop(const Job& j, int i0, int j0) {
    const bool mono = j.surf->bitsPerPixel == 1;
    const bool copy = j.rop3 == 0xCC;
    if (!j.src) return mono ? ApplyNoSource1 : ApplyNoSource32;
    if (mono) return copy ? FetchRows1 : ApplyFetched1;
    if (j.rop3 == Rop3(kRopInkThroughMask) && j.ax.identity && j.ay.identity &&
        j.src->Mask(j.ax.src0 + i0, j.ay.Src(j0)) != nullptr)
        return InkRows32;
    const bool inPlace = j.ax.identity && j.src->Pixels32(j.ax.src0 + i0, j.ay.Src(j0)) != nullptr;
    if (inPlace && copy && j.ay.identity) return CopyRows32;
    if (!inPlace && j.ax.identity && j.src->Combines32(j.rop3)) return j.ay.identity ? CombineBlock32 : CombineRows32;
    if (copy) return FetchRows32;
    return inPlace ? ApplyInPlace32 : ApplyFetched32;
}

}  // namespace

void OneBitSource::Fetch32(int sy, const Axis& ax, int i0, int n, std::uint32_t* out) {
    const std::uint8_t* p = Row(sy);
    for (int k = 0; k < n; ++k) out[k] = colour_[p[ax.Src(i0 + k)] & 1];
}

void OneBitSource::Fetch1(int sy, const Axis& ax, int i0, int n, std::uint8_t* out) {
    const std::uint8_t* p = Row(sy);
    if (ax.identity) {
        std::memcpy(out, p + ax.src0 + i0, static_cast<std::size_t>(n));
        return;
    }
    for (int k = 0; k < n; ++k) out[k] = p[ax.Src(i0 + k)];
}

BlitRect DeviceRect(const DCState& st, int x, int y, int w, int h) {
    IPoint a = ToDevice(st, x, y);
    IPoint b = ToDevice(st, x + w, y + h);
    return {a.x, a.y, b.x - a.x, b.y - a.y};
}

namespace {

BOOL BlitLayer(DC& dc, BlitRect d, RowSource* src, BlitRect s, DWORD rop, COLORREF patternColour) {
    Job j;
    j.rop3 = Rop3(rop);
    Target t = TargetToOverwrite(dc);
    if (!t.surf) return FALSE;
    if (!RopUsesSource(j.rop3)) src = nullptr;
    else if (!src) return FALSE;
    const std::uint32_t pattern = SurfacePixel(*t.surf, patternColour);

    bool flipX = false, flipY = false;
    Normalize(d.x, d.w, flipX);
    Normalize(d.y, d.h, flipY);
    if (d.w == 0 || d.h == 0) return TRUE;
    j.surf = t.surf;
    j.bx = d.x + t.ox;
    j.by = d.y + t.oy;
    // Only destination pixels on the surface are looked at.
    int i0 = std::clamp(-j.bx, 0, d.w), i1 = std::clamp(j.surf->width - j.bx, i0, d.w);
    int j0 = std::clamp(-j.by, 0, d.h), j1 = std::clamp(j.surf->height - j.by, j0, d.h);
    if (i0 >= i1 || j0 >= j1) return TRUE;
    if (src) {
        Normalize(s.x, s.w, flipX);
        Normalize(s.y, s.h, flipY);
        if (s.w == 0 || s.h == 0) return TRUE;
        j.ax = MakeAxis(d.w, s.x, s.w, flipX, 0, src->Width(), i0, i1, i0, i1);
        j.ay = MakeAxis(d.h, s.y, s.h, flipY, src->FirstReadableRow(), src->Height(), j0, j1, j0, j1);
        if (i0 >= i1 || j0 >= j1) return TRUE;
    }
    j.src = src;
    j.masks = MakeRopMasks(j.rop3, pattern, j.surf->bitsPerPixel == 1 ? 1u : 0xFFFFFFu);
    const Rect drawn{j.bx + i0, j.by + j0, j.bx + i1, j.by + j1};
    if (j.surf->blank) {
        // A new bitmap needs zeros only where an operation that does not
        // read it leaves it unwritten (a grab beyond the screen's edge).
        if (!t.clip && !RopUsesDest(j.rop3))
            WriteZerosOutside(*j.surf, drawn);
        else
            WriteZeros(*j.surf);
    }

    const PieceLoop run = ChooseLoop(j, i0, j0);
    for (const Rect& pc : ClipPieces(t, drawn)) {
        run(j, pc);
        Damage(*j.surf, pc);
    }
    return TRUE;
}

}  // namespace

BOOL BlitWithPattern(DC& dc, BlitRect d, RowSource* src, BlitRect s, DWORD rop, COLORREF pattern) {
    BOOL onScreen = FALSE;
    ForEachLayer(dc, [&] {
        BOOL ok = BlitLayer(dc, d, src, s, rop, pattern);
        if (dc.layer == 0) onScreen = ok;
    });
    return onScreen;
}

BOOL Blit(DC& dc, BlitRect d, RowSource* src, BlitRect s, DWORD rop) {
    COLORREF pattern = 0;
    if (RopUsesPattern(Rop3(rop))) {
        if (!TargetToOverwrite(dc).surf) return FALSE;
        BrushColor bc = ResolveBrush(dc.st.brush);
        if (!bc.valid || bc.hollow) return TRUE;  // a hollow pattern paints nothing
        pattern = bc.color;
    }
    return BlitWithPattern(dc, d, src, s, rop, pattern);
}

}  // namespace w16::gdi

using namespace w16;
using namespace w16::gdi;

BOOL WINAPI StretchBlt(HDC hdcDest, INT16 xd, INT16 yd, INT16 wd, INT16 hd, HDC hdcSrc, INT16 xs,
                       INT16 ys, INT16 ws, INT16 hs, DWORD dwRop) {
    DC* dst = FindDC(hdcDest);
    if (!dst) return FALSE;
    BlitRect d = DeviceRect(dst->st, xd, yd, wd, hd);
    if (!RopUsesSource(Rop3(dwRop))) return Blit(*dst, d, nullptr, {}, dwRop);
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
    if (RopUsesSource(Rop3(dwRop))) return FALSE;
    return Blit(*dc, DeviceRect(dc->st, x, y, w, h), nullptr, {}, dwRop);
}
