// blit_mask.cpp - the engine's one-bit mask path: glyphs and underlines are
// drawn as ink through a mask, clipped as every blit is.
#include "gdi/blit.h"

#include <algorithm>

namespace w16::gdi {

namespace {

// d[k] = ink where m[k] is set: DSPDxax with the pattern `ink` and the
// source all ones where the mask is set.
template <class Px>
void MaskRow(Px* d, const std::uint8_t* m, int n, Px ink) {
    for (int k = 0; k < n; ++k)
        if (m[k]) d[k] = ink;
}

}  // namespace

namespace {

void MaskLayer(DC& dc, int x, int y, const MaskView& m, COLORREF ink, const Rect* limit) {
    Target t = TargetOf(dc);
    if (!t.surf) return;
    Rect r{x, y, x + m.width, y + m.height};
    if (limit) {
        r = {std::max(r.left, limit->left), std::max(r.top, limit->top), std::min(r.right, limit->right),
             std::min(r.bottom, limit->bottom)};
        if (r.Empty()) return;
    }
    Surface& s = *t.surf;
    const std::uint32_t px = SurfacePixel(s, ink);
    const int bx = x + t.ox, by = y + t.oy;
    for (const Rect& pc : ClipPieces(t, {r.left + t.ox, r.top + t.oy, r.right + t.ox, r.bottom + t.oy})) {
        const int n = pc.right - pc.left;
        for (int yy = pc.top; yy < pc.bottom; ++yy) {
            const std::uint8_t* mrow = m.bits + (yy - by) * m.stride + (pc.left - bx);
            const std::size_t at = static_cast<std::size_t>(yy) * s.width + pc.left;
            if (s.bitsPerPixel == 1)
                MaskRow(s.mono.data() + at, mrow, n, static_cast<std::uint8_t>(px));
            else
                MaskRow(s.px.data() + at, mrow, n, px);
        }
        Damage(s, pc);
    }
}

}  // namespace

// Glyphs land in the hidden parts of a covered window too.
void BlitMask(DC& dc, int x, int y, const MaskView& m, COLORREF ink, const Rect* limit) {
    if (m.width <= 0 || m.height <= 0 || !m.bits) return;
    ForEachLayer(dc, [&] { MaskLayer(dc, x, y, m, ink, limit); });
}

}  // namespace w16::gdi
