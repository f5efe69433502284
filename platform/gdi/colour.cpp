// colour.cpp - colour values: COLORREF and pixel forms, the system colours.
#include "gdi/objects.h"

namespace w16::gdi {

std::uint32_t ToPixel(COLORREF c) {
    return (static_cast<std::uint32_t>(GetRValue(c)) << 16) |
           (static_cast<std::uint32_t>(GetGValue(c)) << 8) | GetBValue(c);
}

COLORREF ToColorRef(std::uint32_t p) {
    return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
}

std::uint32_t MonoOf(COLORREF c) {
    // Brightness by the usual weights; half way and up is white.
    unsigned y = GetRValue(c) * 30u + GetGValue(c) * 59u + GetBValue(c) * 11u;
    return y >= 128u * 100u ? 1u : 0u;
}

std::uint32_t SurfacePixel(const Surface& s, COLORREF c) {
    return s.bitsPerPixel == 1 ? MonoOf(c) : ToPixel(c);
}

}  // namespace w16::gdi

// The classic default colour scheme.
DWORD WINAPI GetSysColor(INT16 nDspElement) {
    static const COLORREF kColors[] = {
        RGB(192, 192, 192),  // COLOR_SCROLLBAR
        RGB(192, 192, 192),  // COLOR_BACKGROUND
        RGB(0, 0, 128),      // COLOR_ACTIVECAPTION
        RGB(255, 255, 255),  // COLOR_INACTIVECAPTION
        RGB(255, 255, 255),  // COLOR_MENU
        RGB(255, 255, 255),  // COLOR_WINDOW
        RGB(0, 0, 0),        // COLOR_WINDOWFRAME
        RGB(0, 0, 0),        // COLOR_MENUTEXT
        RGB(0, 0, 0),        // COLOR_WINDOWTEXT
        RGB(255, 255, 255),  // COLOR_CAPTIONTEXT
        RGB(192, 192, 192),  // COLOR_ACTIVEBORDER
        RGB(192, 192, 192),  // COLOR_INACTIVEBORDER
        RGB(255, 255, 255),  // COLOR_APPWORKSPACE
        RGB(0, 0, 128),      // COLOR_HIGHLIGHT
        RGB(255, 255, 255),  // COLOR_HIGHLIGHTTEXT
        RGB(192, 192, 192),  // COLOR_BTNFACE
        RGB(128, 128, 128),  // COLOR_BTNSHADOW
        RGB(128, 128, 128),  // COLOR_GRAYTEXT
        RGB(0, 0, 0),        // COLOR_BTNTEXT
        RGB(0, 0, 0),        // COLOR_INACTIVECAPTIONTEXT
        RGB(255, 255, 255),  // COLOR_BTNHIGHLIGHT
    };
    if (nDspElement < 0 || nDspElement >= static_cast<INT16>(sizeof kColors / sizeof kColors[0]))
        return 0;
    return kColors[nDspElement];
}
