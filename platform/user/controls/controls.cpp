// controls.cpp - what the control classes share: registration, their state
// on the window, notifications and the drawing pieces of the classic look.
#include "user/controls/controls.h"

#include "user/controls/caret.h"
#include "user/controls/clipboard.h"
#include "user/classes.h"
#include "user/queue.h"
#include "user/window.h"

#include <algorithm>
#include <string>

namespace w16::user::controls {

// Supplies what a control procedure leans on from message to painted pixel. ButtonProc shows the
// path: it fetches its state, offers the message to CommonMessage, and handles the rest itself.
// Its painting goes through ControlPaint and Fill, then DrawLabel, with LabelBounds telling where
// the focus dots go. Colours travel as system colour indices and are resolved only at the point of
// drawing.
void RegisterClasses() {
    struct Class {
        LPCSTR name;
        WNDPROC proc;
        LPCSTR cursor;
    };
    static const Class kClasses[] = {
        {"BUTTON", ButtonProc, IDC_ARROW},
        {"STATIC", StaticProc, IDC_ARROW},
        {"EDIT", EditProc, IDC_IBEAM},
    };
    for (const Class& c : kClasses) {
        WNDCLASS wc{};
        wc.lpfnWndProc = c.proc;
        wc.hCursor = LoadCursor(0, c.cursor);
        wc.lpszClassName = c.name;
        RegisterSystemClass(wc);
    }
}

void Reset() {
    clipboard::Reset();
    caret::Reset();
}

ControlState* StateSlot(HWND hwnd, std::unique_ptr<ControlState> (*make)()) {
    Window* w = Find(hwnd);
    if (!w) return nullptr;
    // The state is made on first use and stays with the window. Later calls get the same object
    // whatever make they pass, so a window must keep to one state type.
    if (!w->control) w->control = make();
    return w->control.get();
}

void Notify(HWND hwnd, WORD code) {
    Window* w = Find(hwnd);
    if (!w || !IsChild(w)) return;
    // The low word of lParam is the control and the high word the code: window 0x0120 with code 5
    // gives 0x00050120.
    Send(w->parent->hwnd, WM_COMMAND, w->id, MAKELPARAM(hwnd, code));
}

void Redraw(HWND hwnd) {
    InvalidateRect(hwnd, nullptr, FALSE);
    // Paints now rather than when the queue next runs dry, so callers must change their state
    // before calling Redraw.
    UpdateWindow(hwnd);
}

bool CommonMessage(HWND hwnd, ControlBase& s, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    result = 0;
    switch (msg) {
    // Reports the background as erased; painting fills it instead, which avoids a flash between
    // the two.
    case WM_ERASEBKGND: result = 1; return true;
    case WM_ENABLE: Redraw(hwnd); return true;
    case WM_SETFONT:
        s.font = static_cast<HFONT>(wParam);
        if (LOWORD(lParam)) Redraw(hwnd);
        return true;
    case WM_GETFONT: result = s.font; return true;
    default: return false;
    }
}

ControlPaint::ControlPaint(HWND hwnd, INT16 background) : hwnd_(hwnd) {
    if (!BeginPaint(hwnd, &ps_)) return;
    GetClientRect(hwnd, &rc_);
    Fill(ps_.hdc, 0, 0, rc_.right, rc_.bottom, background);
}

ControlPaint::~ControlPaint() {
    // EndPaint is owed only when BeginPaint gave a DC.
    if (ps_.hdc) EndPaint(hwnd_, &ps_);
}

bool HasStyle(HWND hwnd, DWORD bits) { return (static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE)) & bits) != 0; }

// The low four bits are a number, not flags, so compare the result with ==: style 0x50010003 gives
// 3, BS_AUTOCHECKBOX.
DWORD TypeOf(HWND hwnd) { return static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE)) & 0x0F; }

// FillRect accepts a system colour index plus one in place of a brush; the one keeps index 0 from
// looking like a null handle. There is nothing to delete afterwards.
HBRUSH SysBrush(INT16 colour) { return static_cast<HBRUSH>(colour + 1); }

void Fill(HDC hdc, int left, int top, int right, int bottom, INT16 colour) {
    if (right <= left || bottom <= top) return;
    RECT rc{static_cast<INT16>(left), static_cast<INT16>(top), static_cast<INT16>(right), static_cast<INT16>(bottom)};
    FillRect(hdc, &rc, SysBrush(colour));
}

void DrawFocusDots(HDC hdc, const RECT& rc) {
    if (rc.right <= rc.left || rc.bottom <= rc.top) return;
    COLORREF ink = GetSysColor(COLOR_WINDOWFRAME);
    // A checkerboard of the outline: a dot where x + y is even, counted
    // from the rectangle's corner, as the classic dotted frame is drawn.
    auto dot = [&](int x, int y) {
        if (((x - rc.left) + (y - rc.top)) % 2 == 0) SetPixel(hdc, static_cast<INT16>(x), static_cast<INT16>(y), ink);
    };
    for (int x = rc.left; x < rc.right; ++x) {
        dot(x, rc.top);
        dot(x, rc.bottom - 1);
    }
    // The corners belong to the rows above, so the sides start one pixel in.
    for (int y = rc.top + 1; y < rc.bottom - 1; ++y) {
        dot(rc.left, y);
        dot(rc.right - 1, y);
    }
}

HFONT FontOrSystem(HFONT font) { return font ? font : static_cast<HFONT>(GetStockObject(SYSTEM_FONT)); }

INT16 DrawLabel(HDC hdc, HFONT font, std::string_view text, RECT& rc, UINT format, INT16 colour) {
    HGDIOBJ old = SelectObject(hdc, FontOrSystem(font));
    // Transparent mode leaves the face or bevel already drawn visible behind the letters.
    INT16 oldMode = SetBkMode(hdc, TRANSPARENT);
    COLORREF oldColour = SetTextColor(hdc, GetSysColor(colour));
    std::string s(text);
    INT16 h = DrawText(hdc, s.c_str(), static_cast<INT16>(s.size()), &rc, format);
    SetTextColor(hdc, oldColour);
    SetBkMode(hdc, oldMode);
    if (old) SelectObject(hdc, old);
    return h;
}

RECT LabelBounds(HDC hdc, HFONT font, std::string_view text, const RECT& rc, UINT format) {
    RECT calc = rc;
    HGDIOBJ old = SelectObject(hdc, FontOrSystem(font));
    std::string s(text);
    // Measures without the alignment flags. To match what DrawLabel draws, pass the same font,
    // rectangle and format.
    DrawText(hdc, s.c_str(), static_cast<INT16>(s.size()), &calc, (format & ~(DT_CENTER | DT_RIGHT | DT_VCENTER | DT_BOTTOM)) | DT_CALCRECT);
    if (old) SelectObject(hdc, old);
    // DT_CALCRECT gives the size; the alignment places it in rc.
    int w = calc.right - calc.left, h = calc.bottom - calc.top;
    int left = rc.left, top = rc.top;
    // In a rectangle from 0 to 100, a label 40 wide is centred from 30 to 70.
    if (format & DT_CENTER) left = rc.left + (rc.right - rc.left - w) / 2;
    else if (format & DT_RIGHT) left = rc.right - w;
    if ((format & DT_SINGLELINE) && (format & DT_VCENTER)) top = rc.top + (rc.bottom - rc.top - h) / 2;
    return {static_cast<INT16>(left), static_cast<INT16>(top), static_cast<INT16>(left + w), static_cast<INT16>(top + h)};
}

}  // namespace w16::user::controls
