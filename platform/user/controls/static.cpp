// static.cpp - the STATIC class: text (left aligned and word-wrapped,
// centred or right aligned) and icons. An icon control takes the size of
// its icon, so one laid out as 0 by 0 shows the whole 32 by 32 icon.
#include "user/controls/controls.h"

#include "gdi/device.h"
#include "user/window.h"

#include <string>

namespace w16::user::controls {

namespace {

struct StaticState : ControlState {
    HICON icon = 0;
    HFONT font = 0;
};

StaticState* Of(HWND hwnd) { return State<StaticState>(hwnd); }

bool IsIcon(HWND hwnd) { return TypeOf(hwnd) == SS_ICON; }

// The control's size becomes the icon's; its top-left corner stays.
void FitToIcon(HWND hwnd, HICON icon) {
    Window* w = Find(hwnd);
    if (!w || !icon) return;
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

void Paint(HWND hwnd) {
    PAINTSTRUCT ps;
    HDC hdc = BeginPaint(hwnd, &ps);
    if (!hdc) return;
    RECT rc;
    GetClientRect(hwnd, &rc);
    Fill(hdc, 0, 0, rc.right, rc.bottom, COLOR_BTNFACE);
    StaticState* s = Of(hwnd);
    Window* w = Find(hwnd);
    if (s && w) {
        if (IsIcon(hwnd)) {
            if (s->icon) DrawIcon(hdc, 0, 0, s->icon);
        } else {
            DrawLabel(hdc, s->font, w->text, rc, TextFormat(hwnd),
                      IsWindowEnabled(hwnd) ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT);
        }
    }
    EndPaint(hwnd, &ps);
}

}  // namespace

LRESULT CALLBACK StaticProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    StaticState* s = Of(hwnd);
    if (!s) return DefWindowProc(hwnd, msg, wParam, lParam);
    switch (msg) {
    case WM_CREATE:
        if (IsIcon(hwnd))
            if (Window* w = Find(hwnd)) SetIcon(hwnd, *s, IconNamed(hwnd, w->text));
        return 0;
    case WM_GETDLGCODE: return DLGC_STATIC;
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: Paint(hwnd); return 0;
    case WM_SETTEXT: {
        LRESULT r = DefWindowProc(hwnd, msg, wParam, lParam);
        if (IsIcon(hwnd)) {
            if (Window* w = Find(hwnd)) SetIcon(hwnd, *s, IconNamed(hwnd, w->text));
        } else {
            Redraw(hwnd);
        }
        return r;
    }
    case WM_ENABLE: Redraw(hwnd); return 0;
    case WM_SETFONT:
        s->font = static_cast<HFONT>(wParam);
        if (LOWORD(lParam)) Redraw(hwnd);
        return 0;
    case WM_GETFONT: return s->font;
    case STM_SETICON: return IsIcon(hwnd) ? SetIcon(hwnd, *s, static_cast<HICON>(wParam)) : 0;
    case STM_GETICON: return s->icon;
    default: return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

}  // namespace w16::user::controls
