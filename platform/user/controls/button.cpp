// button.cpp - the BUTTON class: push buttons (the default one with the
// heavy frame), check boxes and group boxes in the classic look.
//
// A check box keeps whatever state it is given and reports it back
// unchanged: a caller that stores a setting as it was read (2, 3, 4, ...)
// and writes back what the box reports must not lose bits through it. Any
// nonzero state shows the check mark; an automatic box that is clicked goes
// from 0 to 1 and from anything else to 0.
#include "user/controls/controls.h"

#include "user/window.h"

#include <string>

namespace w16::user::controls {

namespace {

// The check box square, in pixels, and the gap between it and the text.
constexpr int kBoxSize = 13;
constexpr int kBoxGap = 4;
// Where a group box's text starts and the room kept clear around it.
constexpr int kGroupTextLeft = 8;
constexpr int kGroupTextPad = 2;

struct ButtonState : ControlBase {
    WORD check = 0;
    bool pressed = false;   // drawn pushed in: BM_SETSTATE, a held mouse press or Space
    bool tracking = false;  // the mouse button went down on the control and is held
    bool spaceDown = false;
    bool focused = false;
};

ButtonState* Of(HWND hwnd) { return State<ButtonState>(hwnd); }

bool IsCheckBox(DWORD type) { return type == BS_CHECKBOX || type == BS_AUTOCHECKBOX; }
bool IsPush(DWORD type) { return type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON; }

std::string TextOf(HWND hwnd) {
    Window* w = Find(hwnd);
    return w ? w->text : std::string();
}

INT16 TextColour(HWND hwnd) { return IsWindowEnabled(hwnd) ? COLOR_BTNTEXT : COLOR_GRAYTEXT; }

// The one-pixel black frame with its corners left out, and for the default
// button a second, full ring inside it; returns how deep the frame is.
int DrawPushFrame(HDC hdc, int w, int h, bool isDefault) {
    INT16 line = COLOR_WINDOWFRAME;
    Fill(hdc, 1, 0, w - 1, 1, line);
    Fill(hdc, 1, h - 1, w - 1, h, line);
    Fill(hdc, 0, 1, 1, h - 1, line);
    Fill(hdc, w - 1, 1, w, h - 1, line);
    if (!isDefault) return 1;
    Fill(hdc, 1, 1, w - 1, 2, line);
    Fill(hdc, 1, h - 2, w - 1, h - 1, line);
    Fill(hdc, 1, 2, 2, h - 2, line);
    Fill(hdc, w - 2, 2, w - 1, h - 2, line);
    return 2;
}

// The bevel inside the frame, from d to (w - d, h - d): white top and left,
// dark grey two pixels deep at the bottom and right; pressed, one dark grey
// line at the top and left.
void DrawBevel(HDC hdc, int d, int w, int h, bool pressed) {
    int l = d, t = d, r = w - d, b = h - d;
    Fill(hdc, l, t, r, b, COLOR_BTNFACE);
    if (pressed) {
        Fill(hdc, l, t, r, t + 1, COLOR_BTNSHADOW);
        Fill(hdc, l, t + 1, l + 1, b, COLOR_BTNSHADOW);
        return;
    }
    Fill(hdc, l, t, r - 1, t + 1, COLOR_BTNHIGHLIGHT);
    Fill(hdc, l, t + 1, l + 1, b - 1, COLOR_BTNHIGHLIGHT);
    Fill(hdc, l, b - 1, r, b, COLOR_BTNSHADOW);
    Fill(hdc, l + 1, b - 2, r, b - 1, COLOR_BTNSHADOW);
    Fill(hdc, r - 1, t, r, b - 2, COLOR_BTNSHADOW);
    Fill(hdc, r - 2, t + 1, r - 1, b - 2, COLOR_BTNSHADOW);
}

void PaintPush(HWND hwnd, HDC hdc, const ButtonState& s, int w, int h) {
    int d = DrawPushFrame(hdc, w, h, TypeOf(hwnd) == BS_DEFPUSHBUTTON);
    DrawBevel(hdc, d, w, h, s.pressed);
    std::string text = TextOf(hwnd);
    int shift = s.pressed ? 1 : 0;
    RECT rc{static_cast<INT16>(d + shift), static_cast<INT16>(d + shift), static_cast<INT16>(w - d + shift),
            static_cast<INT16>(h - d + shift)};
    UINT format = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
    DrawLabel(hdc, s.font, text, rc, format, TextColour(hwnd));
    if (s.focused && !text.empty()) {
        // Just around the caption, inside the bevel.
        RECT label = LabelBounds(hdc, s.font, text, rc, format);
        RECT f{static_cast<INT16>(std::max<int>(label.left - 2, d + 2)), static_cast<INT16>(std::max<int>(label.top - 1, d + 1)),
               static_cast<INT16>(std::min<int>(label.right + 2, w - d - 2)), static_cast<INT16>(std::min<int>(label.bottom + 1, h - d - 2))};
        DrawFocusDots(hdc, f);
    }
}

// The white square with its black border; checked, an X from corner to
// corner. A held press draws the border two pixels thick.
void DrawCheckSquare(HDC hdc, int x, int y, bool checked, bool pressed, bool enabled) {
    int n = kBoxSize;
    Fill(hdc, x, y, x + n, y + n, COLOR_WINDOWFRAME);
    int in = pressed ? 2 : 1;
    Fill(hdc, x + in, y + in, x + n - in, y + n - in, COLOR_WINDOW);
    if (!checked) return;
    COLORREF ink = GetSysColor(enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT);
    for (int k = 0; k < n - 2; ++k) {
        SetPixel(hdc, static_cast<INT16>(x + 1 + k), static_cast<INT16>(y + 1 + k), ink);
        SetPixel(hdc, static_cast<INT16>(x + n - 2 - k), static_cast<INT16>(y + 1 + k), ink);
    }
}

void PaintCheck(HWND hwnd, HDC hdc, const ButtonState& s, int w, int h) {
    int boxTop = (h - kBoxSize) / 2;
    DrawCheckSquare(hdc, 0, boxTop, s.check != 0, s.pressed, IsWindowEnabled(hwnd) != 0);
    std::string text = TextOf(hwnd);
    RECT rc{static_cast<INT16>(kBoxSize + kBoxGap), 0, static_cast<INT16>(w), static_cast<INT16>(h)};
    UINT format = DT_LEFT | DT_VCENTER | DT_SINGLELINE;
    DrawLabel(hdc, s.font, text, rc, format, TextColour(hwnd));
    if (s.focused && !text.empty()) {
        RECT label = LabelBounds(hdc, s.font, text, rc, format);
        RECT f{static_cast<INT16>(label.left - 1), static_cast<INT16>(std::max<int>(label.top - 1, 0)),
               static_cast<INT16>(std::min<int>(label.right + 1, w)), static_cast<INT16>(std::min<int>(label.bottom + 1, h))};
        DrawFocusDots(hdc, f);
    }
}

// The frame's top edge runs through the middle of the text, which breaks
// it near the left on the face colour. The inside is left alone: the
// controls the box encloses show through it.
void PaintGroup(HWND hwnd, HDC hdc, const ButtonState& s, int w, int h) {
    std::string text = TextOf(hwnd);
    RECT rc{static_cast<INT16>(kGroupTextLeft + kGroupTextPad), 0, static_cast<INT16>(w - kGroupTextLeft), static_cast<INT16>(h)};
    UINT format = DT_LEFT | DT_TOP | DT_SINGLELINE;
    RECT label = LabelBounds(hdc, s.font, text, rc, format);
    int mid = text.empty() ? 0 : (label.bottom - label.top) / 2;
    int l = 0, t = mid, r = w, b = h;
    INT16 line = COLOR_WINDOWFRAME;
    Fill(hdc, l, t, r, t + 1, line);
    Fill(hdc, l, b - 1, r, b, line);
    Fill(hdc, l, t, l + 1, b, line);
    Fill(hdc, r - 1, t, r, b, line);
    if (text.empty()) return;
    Fill(hdc, label.left - kGroupTextPad, label.top, label.right + kGroupTextPad, label.bottom, COLOR_BTNFACE);
    DrawLabel(hdc, s.font, text, rc, format, TextColour(hwnd));
}

void Paint(HWND hwnd, const ButtonState& s) {
    DWORD type = TypeOf(hwnd);
    if (type == BS_GROUPBOX) {
        // No background: what the box encloses shows through it.
        PAINTSTRUCT ps;
        if (HDC hdc = BeginPaint(hwnd, &ps)) {
            RECT rc;
            GetClientRect(hwnd, &rc);
            PaintGroup(hwnd, hdc, s, rc.right, rc.bottom);
            EndPaint(hwnd, &ps);
        }
        return;
    }
    ControlPaint p(hwnd, COLOR_BTNFACE);
    if (!p.Dc()) return;
    if (IsPush(type))
        PaintPush(hwnd, p.Dc(), s, p.Width(), p.Height());
    else if (IsCheckBox(type))
        PaintCheck(hwnd, p.Dc(), s, p.Width(), p.Height());
}

void SetPressed(HWND hwnd, ButtonState& s, bool pressed) {
    if (s.pressed == pressed) return;
    s.pressed = pressed;
    Redraw(hwnd);
}

// A completed click: an automatic box changes its state, then the parent
// hears of it. The parent may destroy the button; nothing touches it after.
void Clicked(HWND hwnd) {
    if (TypeOf(hwnd) == BS_AUTOCHECKBOX) {
        if (ButtonState* s = Of(hwnd)) {
            s->check = s->check ? 0 : 1;
            Redraw(hwnd);
        }
    }
    Notify(hwnd, BN_CLICKED);
}

bool Inside(HWND hwnd, LPARAM lParam) {
    RECT rc;
    GetClientRect(hwnd, &rc);
    auto x = static_cast<INT16>(LOWORD(lParam)), y = static_cast<INT16>(HIWORD(lParam));
    return x >= rc.left && x < rc.right && y >= rc.top && y < rc.bottom;
}

LRESULT DialogCode(HWND hwnd) {
    switch (TypeOf(hwnd)) {
    case BS_PUSHBUTTON: return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
    case BS_DEFPUSHBUTTON: return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
    case BS_GROUPBOX: return DLGC_STATIC;
    default: return DLGC_BUTTON;
    }
}

}  // namespace

LRESULT CALLBACK ButtonProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    ButtonState* s = Of(hwnd);
    if (!s) return DefWindowProc(hwnd, msg, wParam, lParam);
    DWORD type = TypeOf(hwnd);
    bool clickable = type != BS_GROUPBOX;
    LRESULT result = 0;
    if (CommonMessage(hwnd, *s, msg, wParam, lParam, result)) return result;
    switch (msg) {
    case WM_GETDLGCODE: return DialogCode(hwnd);
    case WM_PAINT: Paint(hwnd, *s); return 0;
    case WM_SETTEXT:
        result = DefWindowProc(hwnd, msg, wParam, lParam);
        Redraw(hwnd);
        return result;
    case WM_SETFOCUS:
        s->focused = true;
        Redraw(hwnd);
        return 0;
    case WM_KILLFOCUS:
        s->focused = false;
        s->spaceDown = false;
        if (s->tracking) {
            s->tracking = false;
            if (GetCapture() == hwnd) ReleaseCapture();
        }
        s->pressed = false;
        Redraw(hwnd);
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        if (!clickable) return 0;
        if (GetFocus() != hwnd) SetFocus(hwnd);
        if (!(s = Of(hwnd))) return 0;
        SetCapture(hwnd);
        s->tracking = true;
        SetPressed(hwnd, *s, true);
        return 0;
    case WM_MOUSEMOVE:
        if (s->tracking) SetPressed(hwnd, *s, Inside(hwnd, lParam));
        return 0;
    case WM_LBUTTONUP: {
        if (!s->tracking) return 0;
        s->tracking = false;
        ReleaseCapture();
        // Released where it was pressed, or nothing happens.
        bool inside = Inside(hwnd, lParam);
        SetPressed(hwnd, *s, false);
        if (inside) Clicked(hwnd);
        return 0;
    }
    case WM_KEYDOWN:
        if (wParam == VK_SPACE && clickable && !s->tracking && !s->spaceDown) {
            s->spaceDown = true;
            SetPressed(hwnd, *s, true);
        }
        return 0;
    case WM_KEYUP:
        if (wParam == VK_SPACE && s->spaceDown) {
            s->spaceDown = false;
            SetPressed(hwnd, *s, false);
            Clicked(hwnd);
        }
        return 0;
    case BM_GETCHECK: return IsCheckBox(type) ? s->check : 0;
    case BM_SETCHECK:
        if (IsCheckBox(type) && s->check != wParam) {
            s->check = wParam;
            Redraw(hwnd);
        }
        return 0;
    case BM_GETSTATE:
        return (IsCheckBox(type) ? (s->check & 0x0003) : 0) | (s->pressed ? 0x0004 : 0) | (s->focused ? 0x0008 : 0);
    case BM_SETSTATE: SetPressed(hwnd, *s, wParam != 0); return 0;
    case BM_SETSTYLE: {
        // The kind changes (a push button becomes or stops being the
        // default one); the other style bits stay.
        DWORD style = static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE));
        SetWindowLong(hwnd, GWL_STYLE, static_cast<LONG>((style & ~0x0FUL) | (wParam & 0x0F)));
        if (LOWORD(lParam)) Redraw(hwnd);
        return 0;
    }
    default: return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

}  // namespace w16::user::controls
