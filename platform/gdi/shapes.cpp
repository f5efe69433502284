// shapes.cpp - rectangles, lines and polygons drawn with brushes and pens.
//
// Pixel rules: pixel (x, y) is the sample point (x, y). A filled area takes
// the pixels inside it, with its left and top edges and without its right
// and bottom edges, so a rectangle (l, t, r, b) fills l <= x < r,
// t <= y < b. Polygons fill by the alternate rule. A line takes every
// pixel of its Bresenham path except the last.
#include "gdi/blit.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace w16::gdi {

namespace {

// Fills a device rectangle of one layer of a DC with one colour.
void FillLayer(DC& dc, Rect r, COLORREF color) {
    Target t = TargetOf(dc);
    if (!t.surf) return;
    if (r.left > r.right) std::swap(r.left, r.right);
    if (r.top > r.bottom) std::swap(r.top, r.bottom);
    r = {r.left + t.ox, r.top + t.oy, r.right + t.ox, r.bottom + t.oy};
    Surface& s = *t.surf;
    std::uint32_t px = SurfacePixel(s, color);
    for (const Rect& pc : ClipPieces(t, r)) {
        for (int y = pc.top; y < pc.bottom; ++y) {
            std::size_t at = static_cast<std::size_t>(y) * s.width;
            if (s.bitsPerPixel == 1)
                std::fill(s.mono.begin() + static_cast<long>(at + pc.left),
                          s.mono.begin() + static_cast<long>(at + pc.right), static_cast<std::uint8_t>(px));
            else
                FillPixels(s.px.data() + at + pc.left, px, static_cast<std::size_t>(pc.right - pc.left));
        }
        Damage(s, pc);
    }
}

}  // namespace

void FillDevice(DC& dc, Rect r, COLORREF color) {
    ForEachLayer(dc, [&] { FillLayer(dc, r, color); });
}

namespace {

// Sets single device pixels, clipped; collects the damage.
class Plotter {
public:
    Plotter(DC& dc, COLORREF color, Rect bounds) : t_(TargetOf(dc)) {
        if (!t_.surf) return;
        px_ = SurfacePixel(*t_.surf, color);
        pieces_ = ClipPieces(t_, {bounds.left + t_.ox, bounds.top + t_.oy, bounds.right + t_.ox,
                                  bounds.bottom + t_.oy});
    }
    ~Plotter() {
        if (t_.surf && touched_) Damage(*t_.surf, box_);
    }
    // The surface in device coordinates.
    Rect DeviceBox() const {
        if (!t_.surf) return {};
        return {-t_.ox, -t_.oy, t_.surf->width - t_.ox, t_.surf->height - t_.oy};
    }
    void Plot(int x, int y) {
        x += t_.ox;
        y += t_.oy;
        for (const Rect& pc : pieces_) {
            if (x < pc.left || x >= pc.right || y < pc.top || y >= pc.bottom) continue;
            Surface& s = *t_.surf;
            std::size_t at = static_cast<std::size_t>(y) * s.width + x;
            if (s.bitsPerPixel == 1) s.mono[at] = static_cast<std::uint8_t>(px_);
            else s.px[at] = px_;
            box_ = touched_ ? Rect{std::min(box_.left, x), std::min(box_.top, y),
                                    std::max(box_.right, x + 1), std::max(box_.bottom, y + 1)}
                            : Rect{x, y, x + 1, y + 1};
            touched_ = true;
            return;
        }
    }

private:
    Target t_;
    std::uint32_t px_ = 0;
    Pieces pieces_;
    Rect box_;
    bool touched_ = false;
};

Rect Box(IPoint a, IPoint b) {
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x) + 1, std::max(a.y, b.y) + 1};
}

// Cuts a very long line to a little more than the surface, so that drawing
// it takes steps in proportion to what can show. Returns false when nothing
// of it can. `last` tells whether b is still the line's own end point.
bool CutLine(Rect box, IPoint& a, IPoint& b, bool& last) {
    const double x0 = a.x, y0 = a.y, dx = double(b.x) - a.x, dy = double(b.y) - a.y;
    double t0 = 0, t1 = 1;
    const double lo[2] = {box.left - 2.0, box.top - 2.0}, hi[2] = {box.right + 2.0, box.bottom + 2.0};
    const double p0[2] = {x0, y0}, d[2] = {dx, dy};
    for (int k = 0; k < 2; ++k) {
        if (d[k] == 0) {
            if (p0[k] < lo[k] || p0[k] > hi[k]) return false;
            continue;
        }
        double ta = (lo[k] - p0[k]) / d[k], tb = (hi[k] - p0[k]) / d[k];
        if (ta > tb) std::swap(ta, tb);
        t0 = std::max(t0, ta);
        t1 = std::min(t1, tb);
    }
    if (t0 > t1) return false;
    IPoint na{static_cast<int>(std::lround(x0 + t0 * dx)), static_cast<int>(std::lround(y0 + t0 * dy))};
    IPoint nb{static_cast<int>(std::lround(x0 + t1 * dx)), static_cast<int>(std::lround(y0 + t1 * dy))};
    last = t1 < 1;  // the cut end lies off the surface: draw through it
    a = na;
    b = nb;
    return true;
}

// Bresenham from a to b, b itself left out.
void Line(Plotter& p, IPoint a, IPoint b) {
    const long long steps = std::max(std::llabs(1LL * b.x - a.x), std::llabs(1LL * b.y - a.y));
    if (steps > (1 << 17)) {
        bool through = false;
        if (!CutLine(p.DeviceBox(), a, b, through)) return;
        if (through) p.Plot(b.x, b.y);
    }
    int dx = std::abs(b.x - a.x), dy = -std::abs(b.y - a.y);
    int sx = a.x < b.x ? 1 : -1, sy = a.y < b.y ? 1 : -1;
    int err = dx + dy;
    int x = a.x, y = a.y;
    while (x != b.x || y != b.y) {
        p.Plot(x, y);
        int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
}

const Pen* DrawingPen(const DC& dc) {
    const Pen* pen = FindPen(dc.st.pen);
    return pen && pen->style != PS_NULL ? pen : nullptr;
}

// ceil(n / d) for d > 0.
long long CeilDiv(long long n, long long d) { return n >= 0 ? (n + d - 1) / d : -((-n) / d); }

void FillPolygon(DC& dc, const std::vector<IPoint>& pts, COLORREF color) {
    int top = pts[0].y, bottom = pts[0].y;
    for (const IPoint& p : pts) top = std::min(top, p.y), bottom = std::max(bottom, p.y);
    Target t = TargetOf(dc);
    if (!t.surf) return;
    // Only rows that can show matter.
    top = std::max(top, -t.oy);
    bottom = std::min(bottom, t.surf->height - t.oy);
    std::vector<long long> xs;
    for (int y = top; y < bottom; ++y) {
        xs.clear();
        for (std::size_t i = 0; i < pts.size(); ++i) {
            IPoint a = pts[i], b = pts[(i + 1) % pts.size()];
            if (a.y == b.y) continue;
            if (a.y > b.y) std::swap(a, b);
            if (y < a.y || y >= b.y) continue;
            long long den = b.y - a.y;
            long long num = static_cast<long long>(a.x) * den + static_cast<long long>(y - a.y) * (b.x - a.x);
            xs.push_back(CeilDiv(num, den));
        }
        std::sort(xs.begin(), xs.end());
        for (std::size_t k = 0; k + 1 < xs.size(); k += 2) {
            long long x0 = std::max<long long>(xs[k], -t.ox - 1);
            long long x1 = std::min<long long>(xs[k + 1], t.surf->width - t.ox + 1);
            if (x0 < x1) FillDevice(dc, {static_cast<int>(x0), y, static_cast<int>(x1), y + 1}, color);
        }
    }
}

}  // namespace

}  // namespace w16::gdi

using namespace w16;
using namespace w16::gdi;

// The shared start of FillRect and FrameRect: the brush resolved and the rectangle in device
// units. `dc` is null when there is nothing to draw; `result` is then the call's answer (0 for
// bad input, 1 for a hollow brush or an empty or inverted rectangle).
struct BrushRect {
    DC* dc = nullptr;
    INT16 result = 0;
    COLORREF color = 0;
    Rect r;
};

static BrushRect NothingToDraw(INT16 result) {
    BrushRect none;
    none.result = result;
    return none;
}

static BrushRect ResolveBrushRect(HDC hdc, const RECT FAR* lprc, HBRUSH hbr) {
    DC* dc = FindDC(hdc);
    if (!dc || !lprc) return NothingToDraw(0);
    BrushColor bc = ResolveBrush(hbr);
    if (!bc.valid) return NothingToDraw(0);
    if (bc.hollow) return NothingToDraw(1);
    IPoint a = ToDevice(dc->st, lprc->left, lprc->top);
    IPoint b = ToDevice(dc->st, lprc->right, lprc->bottom);
    if (a.x >= b.x || a.y >= b.y) return NothingToDraw(1);  // an empty or inverted rectangle fills nothing
    return {dc, 1, bc.color, {a.x, a.y, b.x, b.y}};
}

INT16 WINAPI FillRect(HDC hdc, const RECT FAR* lprc, HBRUSH hbr) {
    BrushRect br = ResolveBrushRect(hdc, lprc, hbr);
    if (br.dc) FillDevice(*br.dc, br.r, br.color);
    return br.result;
}

void WINAPI InvertRect(HDC hdc, const RECT FAR* lprc) {
    DC* dc = FindDC(hdc);
    if (!dc || !lprc) return;
    Blit(*dc, DeviceRect(dc->st, lprc->left, lprc->top, lprc->right - lprc->left, lprc->bottom - lprc->top),
         nullptr, {}, DSTINVERT);
}

INT16 WINAPI FrameRect(HDC hdc, const RECT FAR* lprc, HBRUSH hbr) {
    BrushRect br = ResolveBrushRect(hdc, lprc, hbr);
    if (!br.dc) return br.result;
    const Rect& r = br.r;
    FillDevice(*br.dc, {r.left, r.top, r.right, r.top + 1}, br.color);
    FillDevice(*br.dc, {r.left, r.bottom - 1, r.right, r.bottom}, br.color);
    FillDevice(*br.dc, {r.left, r.top + 1, r.left + 1, r.bottom - 1}, br.color);
    FillDevice(*br.dc, {r.right - 1, r.top + 1, r.right, r.bottom - 1}, br.color);
    return 1;
}

// The pen draws the outermost pixels of (l, t, r, b) and the brush the
// inside; without a pen the brush fills one pixel less to the right and
// bottom, as it always has.
BOOL WINAPI Rectangle(HDC hdc, INT16 l, INT16 t, INT16 r, INT16 b) {
    DC* dc = FindDC(hdc);
    if (!dc) return FALSE;
    IPoint a = ToDevice(dc->st, l, t);
    IPoint c = ToDevice(dc->st, r, b);
    if (a.x > c.x) std::swap(a.x, c.x);
    if (a.y > c.y) std::swap(a.y, c.y);
    if (c.x - a.x < 2 || c.y - a.y < 2) return TRUE;
    const Pen* pen = DrawingPen(*dc);
    BrushColor bc = ResolveBrush(dc->st.brush);
    if (bc.valid && !bc.hollow) {
        if (pen) FillDevice(*dc, {a.x + 1, a.y + 1, c.x - 1, c.y - 1}, bc.color);
        else FillDevice(*dc, {a.x, a.y, c.x - 1, c.y - 1}, bc.color);
    }
    if (pen) {
        FillDevice(*dc, {a.x, a.y, c.x, a.y + 1}, pen->color);
        FillDevice(*dc, {a.x, c.y - 1, c.x, c.y}, pen->color);
        FillDevice(*dc, {a.x, a.y + 1, a.x + 1, c.y - 1}, pen->color);
        FillDevice(*dc, {c.x - 1, a.y + 1, c.x, c.y - 1}, pen->color);
    }
    return TRUE;
}

BOOL WINAPI Polygon(HDC hdc, const POINT FAR* lppt, INT16 cPoints) {
    DC* dc = FindDC(hdc);
    if (!dc || !lppt || cPoints < 2) return FALSE;
    std::vector<IPoint> pts;
    pts.reserve(static_cast<std::size_t>(cPoints));
    for (int i = 0; i < cPoints; ++i) pts.push_back(ToDevice(dc->st, lppt[i].x, lppt[i].y));
    BrushColor bc = ResolveBrush(dc->st.brush);
    if (bc.valid && !bc.hollow && cPoints >= 3) FillPolygon(*dc, pts, bc.color);
    if (const Pen* pen = DrawingPen(*dc)) {
        Rect box = Box(pts[0], pts[0]);
        for (const IPoint& p : pts) {
            Rect b = Box(p, p);
            box = {std::min(box.left, b.left), std::min(box.top, b.top), std::max(box.right, b.right),
                   std::max(box.bottom, b.bottom)};
        }
        ForEachLayer(*dc, [&] {
            Plotter plot(*dc, pen->color, box);
            for (std::size_t i = 0; i < pts.size(); ++i) Line(plot, pts[i], pts[(i + 1) % pts.size()]);
        });
    }
    return TRUE;
}

DWORD WINAPI MoveTo(HDC hdc, INT16 x, INT16 y) {
    DC* dc = FindDC(hdc);
    if (!dc) return 0;
    POINT old = std::exchange(dc->st.pos, POINT{x, y});
    return static_cast<DWORD>(MAKELONG(old.x, old.y));
}

BOOL WINAPI LineTo(HDC hdc, INT16 x, INT16 y) {
    DC* dc = FindDC(hdc);
    if (!dc) return FALSE;
    IPoint a = ToDevice(dc->st, dc->st.pos.x, dc->st.pos.y);
    IPoint b = ToDevice(dc->st, x, y);
    dc->st.pos = POINT{x, y};
    if (const Pen* pen = DrawingPen(*dc)) {
        ForEachLayer(*dc, [&] {
            Plotter plot(*dc, pen->color, Box(a, b));
            Line(plot, a, b);
        });
    }
    return TRUE;
}
