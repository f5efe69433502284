// static.cpp - the STATIC class: text (left aligned and word-wrapped,
// centred or right aligned) and icons. An icon control takes the size of
// its icon, so one laid out as 0 by 0 shows the whole 32 by 32 icon.
#include "user/controls/controls.h"

#include "gdi/device.h"
#include "user/window.h"

#include <string>

namespace w16::user::controls {

namespace {

// Runs a control that shows either its window text or an icon, chosen by the low four style bits.
// In an icon control the window text is the name of the icon resource, so creation and WM_SETTEXT
// both look the icon up by it and pass it to SetIcon, which stores, resizes and redraws. Messages
// go to CommonMessage first, and what neither it nor the switch takes goes to DefWindowProc.
struct StaticState : ControlBase {
    HICON icon = 0;
};

StaticState* Of(HWND hwnd) { return State<StaticState>(hwnd); }

bool IsIcon(HWND hwnd) { return TypeOf(hwnd) == SS_ICON; }

// The control's size becomes the icon's; its top-left corner stays.
void FitToIcon(HWND hwnd, HICON icon) {
    Window* w = Find(hwnd);
    if (!w || !icon) return;
    // The system icon size stands in when the image cannot be decoded or reports an empty size.
    int cx = GetSystemMetrics(SM_CXICON), cy = GetSystemMetrics(SM_CYICON);
    gdi::IconImage image;
    if (gdi::DecodeIcon(icon, image) && image.width > 0 && image.height > 0) {
        cx = image.width;
        cy = image.height;
    }
    if (w->rect.Width() == cx && w->rect.Height() == cy) return;
    MoveWindow(hwnd, static_cast<INT16>(w->rect.left), static_cast<INT16>(w->rect.top), static_cast<INT16>(cx),
               static_cast<INT16>(cy), TRUE);
}

HICON SetIcon(HWND hwnd, StaticState& s, HICON icon) {
    HICON old = s.icon;
    // Stored before the resize, so that a paint caused by the move already draws the new icon. The
    // old handle goes back to the caller and is not freed here; a zero icon keeps the control's
    // size.
    s.icon = icon;
    FitToIcon(hwnd, icon);
    Redraw(hwnd);
    return old;
}

// The icon named by the text, from the instance that made the control.
HICON IconNamed(HWND hwnd, const std::string& name) {
    if (name.empty()) return 0;
    return LoadIcon(static_cast<HINSTANCE>(GetWindowWord(hwnd, GWW_HINSTANCE)), name.c_str());
}

UINT TextFormat(HWND hwnd) {
    DWORD type = TypeOf(hwnd);
    UINT format = DT_EXPANDTABS;
    // The type is a number, not a set of flags, so it is compared whole; SS_NOPREFIX lies outside
    // those four bits and is tested separately.
    if (type == SS_CENTER)
        format |= DT_CENTER | DT_WORDBREAK;
    else if (type == SS_RIGHT)
        format |= DT_RIGHT | DT_WORDBREAK;
    else if (type == SS_LEFTNOWORDWRAP || type == SS_SIMPLE)
        format |= DT_LEFT | DT_SINGLELINE;
    else
        format |= DT_LEFT | DT_WORDBREAK;
    if (HasStyle(hwnd, SS_NOPREFIX)) format |= DT_NOPREFIX;
    return format;
}

void Paint(HWND hwnd, const StaticState& s) {
    // Constructed before the checks so that BeginPaint and EndPaint run even when nothing is
    // drawn; an icon control without an icon shows just the background.
    ControlPaint p(hwnd, COLOR_BTNFACE);
    Window* w = Find(hwnd);
    if (!p.Dc() || !w) return;
    if (IsIcon(hwnd)) {
        if (s.icon) DrawIcon(p.Dc(), 0, 0, s.icon);
        return;
    }
    RECT rc = p.Client();
    DrawLabel(p.Dc(), s.font, w->text, rc, TextFormat(hwnd), IsWindowEnabled(hwnd) ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT);
}

}  // namespace

LRESULT CALLBACK StaticProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    StaticState* s = Of(hwnd);
    if (!s) return DefWindowProc(hwnd, msg, wParam, lParam);
    LRESULT result = 0;
    if (CommonMessage(hwnd, *s, msg, wParam, lParam, result)) return result;
    switch (msg) {
    case WM_CREATE:
        if (IsIcon(hwnd))
            if (Window* w = Find(hwnd)) SetIcon(hwnd, *s, IconNamed(hwnd, w->text));
        return 0;
    case WM_GETDLGCODE: return DLGC_STATIC;
    case WM_PAINT: Paint(hwnd, *s); return 0;
    case WM_SETTEXT:
        // The default handling comes first because the icon's name is then read back from the
        // window's text.
        result = DefWindowProc(hwnd, msg, wParam, lParam);
        if (IsIcon(hwnd)) {
            if (Window* w = Find(hwnd)) SetIcon(hwnd, *s, IconNamed(hwnd, w->text));
        } else {
            Redraw(hwnd);
        }
        return result;
    case STM_SETICON: return IsIcon(hwnd) ? SetIcon(hwnd, *s, static_cast<HICON>(wParam)) : 0;
    case STM_GETICON: return s->icon;
    default: return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

}  // namespace w16::user::controls
