// measure.cpp - the size of a wrapped text, as the static control that
// shows it will wrap it.
#include "user/dialogs/measure.h"

#include <algorithm>

namespace w16::user::dlg {

SIZE MeasureText(HFONT font, const std::string& text, int width) {
    SIZE out{0, 0};
    // A memory DC: a screen DC would count as drawing over every window.
    HDC hdc = CreateCompatibleDC(0);
    if (!hdc) return out;
    HGDIOBJ old = font ? SelectObject(hdc, font) : 0;
    RECT rc{0, 0, static_cast<INT16>(std::clamp(width, 1, 0x7FFF)), 0};
    // DrawText takes a 16-bit count; longer texts are measured by their start.
    INT16 n = static_cast<INT16>(std::min<std::size_t>(text.size(), 0x7FFF));
    DrawText(hdc, text.c_str(), n, &rc, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS);
    if (old) SelectObject(hdc, old);
    DeleteDC(hdc);
    out.cx = static_cast<INT16>(std::max<int>(0, rc.right - rc.left));
    out.cy = static_cast<INT16>(std::max<int>(0, rc.bottom - rc.top));
    return out;
}

}  // namespace w16::user::dlg
