// text.cpp - drawing and measuring text: TextOut, ExtTextOut,
// GetTextExtent, the text alignment and GrayString. Glyphs go through the
// blit engine as one-bit sources, so they clip as bitmaps do.
#include "gdi/blit.h"
#include "gdi/text.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

namespace w16::gdi {

namespace {

// A one-bit mask (a glyph, an underline): `width` x `height` bytes, 1
// where ink goes, rows `stride` bytes apart (0: every row is the first).
struct MaskView {
    const std::uint8_t* bits = nullptr;
    int width = 0, height = 0;
    std::ptrdiff_t stride = 0;
};

Rect Cut(Rect r, const Rect* limit) {
    if (!limit) return r;
    return {std::max(r.left, limit->left), std::max(r.top, limit->top), std::min(r.right, limit->right),
            std::min(r.bottom, limit->bottom)};
}

// Draws `ink` through a mask whose top-left pixel lies at device (x, y),
// cut to `limit` when given: a blit of the mask as a one-bit source with
// the ink as the pattern, so it clips, combines and reaches a covered
// window's hidden parts as bitmaps do.
void BlitMask(DC& dc, int x, int y, const MaskView& m, COLORREF ink, const Rect* limit) {
    if (m.width <= 0 || m.height <= 0 || !m.bits) return;
    const Rect r = Cut({x, y, x + m.width, y + m.height}, limit);
    if (r.Empty()) return;
    OneBitSource src(m.bits, m.stride, 0, 0, m.width, m.height, 0x000000, 0xFFFFFF);
    const int w = r.right - r.left, h = r.bottom - r.top;
    BlitWithPattern(dc, {r.left, r.top, w, h}, &src, {r.left - x, r.top - y, w, h}, kRopInkThroughMask, ink);
}

// The ink of one line of text: first the places it reaches are gathered,
// then the mask is cleared to that box and filled, and drawn in one blit.
// The buffer is kept from line to line.
class LineMask {
public:
    void Reach(int x, int y, int w, int h) {
        if (w <= 0 || h <= 0) return;
        box_ = box_.Empty() ? Rect{x, y, x + w, y + h}
                            : Rect{std::min(box_.left, x), std::min(box_.top, y), std::max(box_.right, x + w),
                                   std::max(box_.bottom, y + h)};
    }
    bool Begin() {
        if (box_.Empty()) return false;
        width_ = box_.right - box_.left;
        Buffer().assign(static_cast<std::size_t>(width_) * (box_.bottom - box_.top), 0);
        return true;
    }
    void Put(const std::uint8_t* bits, int x, int y, int w, int h) {
        std::uint8_t* to = At(x, y);
        for (int r = 0; r < h; ++r, bits += w, to += width_) Or(to, bits, w);
    }
    void Bar(int x, int y, int w, int h) {
        std::uint8_t* to = At(x, y);
        for (int r = 0; r < h; ++r, to += width_) std::fill(to, to + w, std::uint8_t{1});
    }
    void Draw(DC& dc, COLORREF ink, const Rect* limit) {
        BlitMask(dc, box_.left, box_.top, MaskView{Buffer().data(), width_, box_.bottom - box_.top, width_}, ink,
                 limit);
    }

private:
    static std::vector<std::uint8_t>& Buffer() {
        static std::vector<std::uint8_t> buf;
        return buf;
    }
    static void Or(std::uint8_t* __restrict to, const std::uint8_t* __restrict from, int n) {
        for (int c = 0; c < n; ++c) to[c] |= from[c];
    }
    std::uint8_t* At(int x, int y) {
        return Buffer().data() + static_cast<std::size_t>(y - box_.top) * width_ + (x - box_.left);
    }
    Rect box_;
    int width_ = 0;
};

const LOGFONT& LogFontOf(DC& dc) {
    Font* f = FindFont(dc.st.font);
    if (!f) f = FindFont(Stock(SYSTEM_FONT));
    return f->lf;
}

// Device widths and heights as logical ones, and back.
int ToLogicalX(const DCState& st, int w) {
    if (st.mapMode != MM_ANISOTROPIC) return w;
    return static_cast<int>(1LL * w * st.winExt.x / st.vpExt.x);
}
int ToLogicalY(const DCState& st, int h) {
    if (st.mapMode != MM_ANISOTROPIC) return h;
    return static_cast<int>(1LL * h * st.winExt.y / st.vpExt.y);
}
int ToDeviceX(const DCState& st, int w) {
    if (st.mapMode != MM_ANISOTROPIC) return w;
    return static_cast<int>(1LL * w * st.vpExt.x / st.winExt.x);
}

// The shared body of TextOut and ExtTextOut: aligns the run on the
// reference point and draws it.
BOOL TextAt(DC& dc, int x, int y, UINT options, const RECT* lprc, const char* s, int n, const INT16* lpDx) {
    if (n < 0 || (n > 0 && !s)) return FALSE;
    DCState& st = dc.st;
    const RealizedFont& f = FontOf(dc);
    const FaceMetrics& m = f.Metrics();
    std::vector<int> dx;
    if (lpDx) {
        dx.resize(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i) dx[static_cast<std::size_t>(i)] = ToDeviceX(st, lpDx[i]);
    }
    int width = 0;
    for (int i = 0; i < n; ++i) width += lpDx ? dx[static_cast<std::size_t>(i)] : f.Advance(static_cast<unsigned char>(s[i]));

    const bool updateCp = (st.textAlign & TA_UPDATECP) != 0;
    IPoint p = ToDevice(st, updateCp ? st.pos.x : x, updateCp ? st.pos.y : y);
    switch (st.textAlign & TA_CENTER) {
    case TA_RIGHT: p.x -= width; break;
    case TA_CENTER: p.x -= width / 2; break;
    default: break;
    }
    switch (st.textAlign & TA_BASELINE) {
    case TA_BASELINE: p.y -= m.ascent; break;
    case TA_BOTTOM: p.y -= m.ascent + m.descent; break;
    default: break;
    }
    Rect rc{};
    if (lprc) rc = DeviceBox(st, *lprc);
    TextLine line;
    line.s = s;
    line.n = n;
    line.dx = lpDx ? dx.data() : nullptr;
    line.opaqueCell = st.bkMode == OPAQUE;
    line.fill = lprc && (options & ETO_OPAQUE) ? &rc : nullptr;
    line.limit = lprc && (options & ETO_CLIPPED) ? &rc : nullptr;
    DrawLine(dc, p.x, p.y, line);
    if (updateCp) {
        const int adv = ToLogicalX(st, width);
        if ((st.textAlign & TA_CENTER) == TA_LEFT) st.pos.x = static_cast<INT16>(st.pos.x + adv);
        else if ((st.textAlign & TA_CENTER) == TA_RIGHT) st.pos.x = static_cast<INT16>(st.pos.x - adv);
    }
    return TRUE;
}

}  // namespace

Rect DeviceBox(const DCState& st, const RECT& rc) {
    BlitRect b = DeviceRect(st, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top);
    Rect r{b.x, b.y, b.x + b.w, b.y + b.h};
    if (r.left > r.right) std::swap(r.left, r.right);
    if (r.top > r.bottom) std::swap(r.top, r.bottom);
    return r;
}

int RunWidth(const RealizedFont& f, const char* s, int n) {
    int w = 0;
    for (int i = 0; i < n; ++i) w += f.Advance(static_cast<unsigned char>(s[i]));
    return w;
}

int DrawLine(DC& dc, int x, int y, const TextLine& line) {
    const RealizedFont& f = FontOf(dc);
    const FaceMetrics& m = f.Metrics();
    const LOGFONT& lf = LogFontOf(dc);
    const int height = m.ascent + m.descent;
    auto advance = [&](int i) {
        return line.dx ? line.dx[i] : f.Advance(static_cast<unsigned char>(line.s[i]));
    };
    int width = 0;
    for (int i = 0; i < line.n; ++i) width += advance(i);

    auto fill = [&](const Rect& r) {
        Rect c = Cut(r, line.limit);
        if (!c.Empty()) FillDevice(dc, c, dc.st.bk);
    };
    if (line.fill) fill(*line.fill);
    if (line.opaqueCell) fill({x, y, x + width, y + height});

    // The line's ink goes into one mask, blitted once: glyphs, mnemonic
    // lines (each spans its letter but not the gap after it), then the
    // font's underline and strike-out.
    const int base = y + m.ascent;
    const int underlineY = base + m.underlinePos;  // a gap row under the letters, then the line
    LineMask mask;
    int pen = x;
    for (int i = 0; i < line.n; ++i) {
        const Glyph& g = f.GlyphOf(static_cast<unsigned char>(line.s[i]));
        mask.Reach(pen + g.left, base - g.top, g.width, g.height);
        pen += advance(i);
    }
    const int thick = m.underlineThickness;
    if (width > 0 && (lf.lfUnderline || line.marks)) mask.Reach(x, underlineY, width, thick);
    if (width > 0 && lf.lfStrikeOut) mask.Reach(x, base - m.strikePos, width, thick);
    if (!mask.Begin()) return width;
    pen = x;
    for (int i = 0; i < line.n; ++i) {
        const Glyph& g = f.GlyphOf(static_cast<unsigned char>(line.s[i]));
        mask.Put(g.bits.data(), pen + g.left, base - g.top, g.width, g.height);
        const int adv = advance(i);
        if (line.marks && line.marks[i] && adv > 1) mask.Bar(pen, underlineY, adv - 1, 1);
        pen += adv;
    }
    if (width > 0 && lf.lfUnderline) mask.Bar(x, underlineY, width, thick);
    if (width > 0 && lf.lfStrikeOut) mask.Bar(x, base - m.strikePos, width, thick);
    mask.Draw(dc, dc.st.text, line.limit);
    return width;
}

}  // namespace w16::gdi

using namespace w16;
using namespace w16::gdi;

BOOL WINAPI TextOut(HDC hdc, INT16 x, INT16 y, LPCSTR lpszString, INT16 cbString) {
    DC* dc = FindDC(hdc);
    if (!dc) return FALSE;
    return TextAt(*dc, x, y, 0, nullptr, lpszString, cbString, nullptr);
}

BOOL WINAPI ExtTextOut(HDC hdc, INT16 x, INT16 y, UINT fuOptions, const RECT FAR* lprc, LPCSTR lpszString,
                       UINT cbString, const INT16 FAR* lpDx) {
    DC* dc = FindDC(hdc);
    if (!dc) return FALSE;
    return TextAt(*dc, x, y, fuOptions, lprc, lpszString, cbString, lpDx);
}

BOOL WINAPI GetTextExtentPoint(HDC hdc, LPCSTR lpszString, INT16 cbString, SIZE FAR* lpSize) {
    DC* dc = FindDC(hdc);
    if (!dc || !lpSize || cbString < 0 || (cbString > 0 && !lpszString)) return FALSE;
    const RealizedFont& f = FontOf(*dc);
    const FaceMetrics& m = f.Metrics();
    lpSize->cx = static_cast<INT16>(ToLogicalX(dc->st, RunWidth(f, lpszString, cbString)));
    lpSize->cy = static_cast<INT16>(ToLogicalY(dc->st, m.ascent + m.descent));
    return TRUE;
}

DWORD WINAPI GetTextExtent(HDC hdc, LPCSTR lpszString, INT16 cbString) {
    SIZE sz{};
    if (!GetTextExtentPoint(hdc, lpszString, cbString, &sz)) return 0;
    return static_cast<DWORD>(MAKELONG(sz.cx, sz.cy));
}

UINT WINAPI SetTextAlign(HDC hdc, UINT fuAlign) {
    DC* dc = FindDC(hdc);
    if (!dc) return 0;
    return static_cast<UINT>(std::exchange(dc->st.textAlign, static_cast<UINT>(fuAlign & (TA_UPDATECP | TA_CENTER | TA_BASELINE))));
}

UINT WINAPI GetTextAlign(HDC hdc) {
    DC* dc = FindDC(hdc);
    return dc ? dc->st.textAlign : 0;
}

BOOL WINAPI GrayString(HDC hdc, HBRUSH hbr, GRAYSTRINGPROC lpfnOutput, LPARAM lpData, INT16 nCount, INT16 x, INT16 y,
                       INT16 nWidth, INT16 nHeight) {
    DC* dc = FindDC(hdc);
    if (!dc) return FALSE;
    const char* text = reinterpret_cast<const char*>(lpData);
    if (!lpfnOutput) {
        if (!text) return FALSE;
        if (nCount == 0) nCount = static_cast<INT16>(std::min<std::size_t>(std::strlen(text), 0x7FFF));
    }
    if ((nWidth == 0 || nHeight == 0) && text && nCount > 0) {
        DWORD ext = GetTextExtent(hdc, text, nCount);
        if (nWidth == 0) nWidth = static_cast<INT16>(LOWORD(ext));
        if (nHeight == 0) nHeight = static_cast<INT16>(HIWORD(ext));
    }
    if (nWidth <= 0 || nHeight <= 0) return FALSE;
    // The text is drawn black on white into a monochrome bitmap, whose
    // black pixels then take the grey.
    HDC mem = CreateCompatibleDC(0);
    HBITMAP bm = CreateBitmap(nWidth, nHeight, 1, 1, nullptr);
    if (!mem || !bm) {
        if (mem) DeleteDC(mem);
        if (bm) DeleteObject(bm);
        return FALSE;
    }
    HGDIOBJ oldBm = SelectObject(mem, bm);
    HGDIOBJ oldFont = SelectObject(mem, dc->st.font);
    PatBlt(mem, 0, 0, nWidth, nHeight, WHITENESS);
    SetTextColor(mem, RGB(0, 0, 0));
    SetBkMode(mem, TRANSPARENT);
    BOOL ok = lpfnOutput ? lpfnOutput(mem, lpData, nCount) : TextOut(mem, 0, 0, text, nCount);
    if (ok) {
        const Surface& s = FindBitmap(bm)->surf;
        std::vector<std::uint8_t> mask(s.mono.size());
        for (std::size_t i = 0; i < mask.size(); ++i) mask[i] = s.mono[i] ? 0 : 1;
        BrushColor bc = ResolveBrush(hbr);
        const COLORREF grey = bc.valid && !bc.hollow ? bc.color : GetSysColor(COLOR_GRAYTEXT);
        IPoint p = ToDevice(dc->st, x, y);
        BlitMask(*dc, p.x, p.y, MaskView{mask.data(), nWidth, nHeight, nWidth}, grey, nullptr);
    }
    SelectObject(mem, oldFont);
    SelectObject(mem, oldBm);
    DeleteObject(bm);
    DeleteDC(mem);
    return ok ? TRUE : FALSE;
}
