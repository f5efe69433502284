// brushes.cpp - brushes, pens and logical palettes.
#include "gdi/objects.h"

#include <utility>

using namespace w16;
using namespace w16::gdi;

HBRUSH WINAPI CreateSolidBrush(COLORREF clrref) {
    if (ShouldFail("CreateSolidBrush")) return 0;
    auto b = NewObject<Brush>();
    b->color = clrref;
    return AddObject(std::move(b));
}

// Solid and null pens; every other style draws as solid, every width as one
// pixel.
HPEN WINAPI CreatePen(INT16 fnPenStyle, INT16 nWidth, COLORREF clrref) {
    if (fnPenStyle < PS_SOLID || fnPenStyle > PS_NULL + 1) return 0;
    if (ShouldFail("CreatePen")) return 0;
    auto p = NewObject<Pen>();
    p->style = fnPenStyle == PS_NULL ? PS_NULL : PS_SOLID;
    p->width = nWidth < 1 ? 1 : nWidth;
    p->color = clrref;
    return AddObject(std::move(p));
}

HPALETTE WINAPI CreatePalette(const LOGPALETTE FAR* lplgpl) {
    if (!lplgpl || lplgpl->palVersion != 0x300 || lplgpl->palNumEntries > 1024) return 0;
    if (ShouldFail("CreatePalette")) return 0;
    auto pal = NewObject<Palette>();
    pal->entries.assign(lplgpl->palPalEntry, lplgpl->palPalEntry + lplgpl->palNumEntries);
    return AddObject(std::move(pal));
}

HPALETTE WINAPI SelectPalette(HDC hdc, HPALETTE hpal, BOOL) {
    DC* dc = FindDC(hdc);
    if (!dc || !FindPalette(hpal)) return 0;
    return std::exchange(dc->st.palette, hpal);
}

// The screen holds 32-bit colour, so realizing maps nothing; the result is
// the number of entries of the selected palette.
UINT WINAPI RealizePalette(HDC hdc) {
    DC* dc = FindDC(hdc);
    if (!dc) return 0;
    Palette* pal = FindPalette(dc->st.palette);
    return pal ? static_cast<UINT>(pal->entries.size()) : 0;
}
