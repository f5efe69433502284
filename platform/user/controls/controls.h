// controls.h - what the control classes (BUTTON, STATIC, EDIT) share: their
// state on the window, the WM_COMMAND notification, and the pieces of the
// classic look they are drawn from. Internal to USER.
#pragma once

#include "win16.h"
#include "user/window.h"

#include <memory>
#include <string_view>

namespace w16::user::controls {

// Registers BUTTON, STATIC and EDIT as classes of the system (USER's
// start-up calls this after the classes are reset).
void RegisterClasses();
// Forgets the clipboard and the caret (USER's reset).
void Reset();

LRESULT CALLBACK ButtonProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK StaticProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK EditProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// What every control class keeps: the font it draws with (WM_SETFONT).
struct ControlBase : ControlState {
    HFONT font = 0;
};

// The messages every control answers alike: WM_ERASEBKGND (WM_PAINT draws
// every pixel), WM_ENABLE (redrawn, grey when disabled), WM_SETFONT and
// WM_GETFONT. True when handled, with the answer in `result`.
bool CommonMessage(HWND hwnd, ControlBase& s, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result);

// BeginPaint and EndPaint around a control's painting, the client area
// filled with the background colour first.
class ControlPaint {
public:
    ControlPaint(HWND hwnd, INT16 background);
    ~ControlPaint();
    ControlPaint(const ControlPaint&) = delete;
    ControlPaint& operator=(const ControlPaint&) = delete;
    HDC Dc() const { return ps_.hdc; }
    int Width() const { return rc_.right; }
    int Height() const { return rc_.bottom; }
    const RECT& Client() const { return rc_; }

private:
    HWND hwnd_;
    PAINTSTRUCT ps_{};
    RECT rc_{};
};

// The control's state of type T, made on first use (WM_NCCREATE); null when
// the window is gone.
ControlState* StateSlot(HWND hwnd, std::unique_ptr<ControlState> (*make)());
template <class T>
T* State(HWND hwnd) {
    return static_cast<T*>(StateSlot(hwnd, [] { return std::unique_ptr<ControlState>(std::make_unique<T>()); }));
}

// WM_COMMAND to the parent in the Win16 layout: wParam the id, lParam the
// control's window in the low word and the code in the high word. The
// parent may destroy the control while it handles it.
void Notify(HWND hwnd, WORD code);
// Repaints the whole control now.
void Redraw(HWND hwnd);
bool HasStyle(HWND hwnd, DWORD bits);
DWORD TypeOf(HWND hwnd);  // the low four bits of the style: BS_xxx, SS_xxx

// Drawing in the classic look, in the system colours.
HBRUSH SysBrush(INT16 colour);
void Fill(HDC hdc, int left, int top, int right, int bottom, INT16 colour);
// The dotted focus rectangle: every other pixel of the outline.
void DrawFocusDots(HDC hdc, const RECT& rc);
// Text in the control's font (its WM_SETFONT font, else the system font),
// drawn transparently in `colour`; returns what DrawText returns.
INT16 DrawLabel(HDC hdc, HFONT font, std::string_view text, RECT& rc, UINT format, INT16 colour);
// The rectangle DrawText would fill for one line of text placed in rc.
RECT LabelBounds(HDC hdc, HFONT font, std::string_view text, const RECT& rc, UINT format);
HFONT FontOrSystem(HFONT font);

}  // namespace w16::user::controls
