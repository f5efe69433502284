// popup.cpp - the classic popup menu: white, a one-pixel black frame, the
// items in the menu font with their mnemonics underlined and accelerators
// in a column of their own, the highlighted item in the highlight colours,
// greyed items in grey text, separators as a line across.
#include "user/classes.h"
#include "user/menus/popup.h"

#include <algorithm>
#include <cctype>

namespace w16::user {

namespace {

// Measures, shows, paints and hit-tests a popup menu. ShowPopup creates the font, has Layout
// compute the item rectangles, creates the window and records the popup as the current one, which
// is how PopupProc finds what to paint. The rectangles are in client coordinates and share their
// indexes with the menu's items. SelectItem repaints two items directly, and HidePopup releases
// the window and font. The caller owns the Popup and must keep it alive until then.
constexpr int kBorder = 1;
constexpr int kTextLeft = 16;   // room for a check mark, as classic menus leave
constexpr int kTextRight = 16;
constexpr int kAccelGap = 20;
constexpr int kSeparatorHeight = 9;

Popup*& Current() {
    static Popup* p = nullptr;
    return p;
}

// Without a tab, find gives npos and substr returns the whole text.
std::string Label(const MenuItem& item) { return item.text.substr(0, item.text.find('\t')); }

std::string Accel(const MenuItem& item) {
    auto tab = item.text.find('\t');
    return tab == std::string::npos ? std::string() : item.text.substr(tab + 1);
}

int TextWidth(HDC hdc, const std::string& s, bool prefix) {
    RECT r{0, 0, 0, 0};
    // DT_CALCRECT measures without drawing. Labels leave out the '&' that marks the mnemonic,
    // while accelerators count it as an ordinary character.
    DrawText(hdc, s.c_str(), static_cast<INT16>(s.size()), &r,
             DT_CALCRECT | DT_SINGLELINE | (prefix ? 0 : DT_NOPREFIX));
    return r.right - r.left;
}

LRESULT CALLBACK PopupProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

WndClass* PopupClass() {
    WNDCLASS wc{};
    // Makes ShowInternal save the pixels under the menu, so closing it can put them back without
    // repainting the windows below.
    wc.style = CS_SAVEBITS;
    wc.lpfnWndProc = PopupProc;
    wc.lpszClassName = "#32768";
    return RegisterSystemClass(wc);
}

void PaintItem(const Popup& p, HDC hdc, int index) {
    const MenuItem& item = p.menu.items[static_cast<std::size_t>(index)];
    RECT rc = p.items[static_cast<std::size_t>(index)].ToRECT();
    if (item.separator) {
        // A system colour index plus one serves as a brush handle, so there is nothing to delete.
        HBRUSH white = static_cast<HBRUSH>(COLOR_MENU + 1);
        FillRect(hdc, &rc, white);
        RECT line{rc.left, static_cast<INT16>((rc.top + rc.bottom) / 2), rc.right,
                  static_cast<INT16>((rc.top + rc.bottom) / 2 + 1)};
        FillRect(hdc, &line, static_cast<HBRUSH>(COLOR_MENUTEXT + 1));
        return;
    }
    bool selected = index == p.selected;
    bool greyed = (item.state & MF_GRAYED) != 0;
    FillRect(hdc, &rc, static_cast<HBRUSH>((selected ? COLOR_HIGHLIGHT : COLOR_MENU) + 1));
    SetBkMode(hdc, TRANSPARENT);
    // Grey wins over the highlight, so a greyed item stays grey when selected.
    SetTextColor(hdc, GetSysColor(greyed ? COLOR_GRAYTEXT : selected ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT));
    std::string label = Label(item);
    std::string accel = Accel(item);
    // rc.left already includes the border, so 1 + 16 - 1 starts the label 16 pixels from the
    // window's edge.
    RECT tr{static_cast<INT16>(rc.left + kTextLeft - kBorder), rc.top, rc.right, rc.bottom};
    DrawText(hdc, label.c_str(), static_cast<INT16>(label.size()), &tr, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
    if (!accel.empty()) {
        RECT ar{static_cast<INT16>(p.accelLeft), rc.top, rc.right, rc.bottom};
        DrawText(hdc, accel.c_str(), static_cast<INT16>(accel.size()), &ar,
                 DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX);
    }
}

void Paint(const Popup& p, HDC hdc) {
    RECT rc;
    GetClientRect(p.hwnd, &rc);
    HGDIOBJ oldFont = p.font ? SelectObject(hdc, p.font) : 0;
    FrameRect(hdc, &rc, static_cast<HBRUSH>(COLOR_WINDOWFRAME + 1));
    for (int i = 0; i < static_cast<int>(p.items.size()); ++i) PaintItem(p, hdc, i);
    // The font must leave the DC before HidePopup deletes it.
    if (oldFont) SelectObject(hdc, oldFont);
}

void PaintOne(const Popup& p, int index) {
    if (index < 0 || !p.hwnd) return;
    HDC hdc = GetDC(p.hwnd);
    if (!hdc) return;
    HGDIOBJ oldFont = p.font ? SelectObject(hdc, p.font) : 0;
    PaintItem(p, hdc, index);
    if (oldFont) SelectObject(hdc, oldFont);
    ReleaseDC(p.hwnd, hdc);
}

LRESULT CALLBACK PopupProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_MOUSEACTIVATE: return 3;  // MA_NOACTIVATE: the menu never takes the activation
    // Claims the erasing as done; the items fill their own backgrounds, which avoids a flash.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC hdc = BeginPaint(hwnd, &ps);
        // A paint message for a window that is not the current popup's is still validated by
        // BeginPaint and EndPaint, but draws nothing.
        if (Popup* p = Current(); p && p->hwnd == hwnd && hdc) Paint(*p, hdc);
        EndPaint(hwnd, &ps);
        return 0;
    }
    default: return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

// Item rectangles and the window's size, from the font's metrics.
Rect Layout(Popup& p) {
    HDC hdc = GetDC(0);
    HGDIOBJ oldFont = hdc && p.font ? SelectObject(hdc, p.font) : 0;
    TEXTMETRIC tm{};
    if (hdc) GetTextMetrics(hdc, &tm);
    // Without a DC the metrics stay zero, and the minimum of 12 still gives usable rows.
    int itemHeight = std::max<int>(tm.tmHeight + 4, 12);
    int labelWidth = 0, accelWidth = 0;
    for (const MenuItem& item : p.menu.items) {
        if (item.separator || !hdc) continue;
        labelWidth = std::max(labelWidth, TextWidth(hdc, Label(item), true));
        accelWidth = std::max(accelWidth, TextWidth(hdc, Accel(item), false));
    }
    if (oldFont) SelectObject(hdc, oldFont);
    if (hdc) ReleaseDC(0, hdc);
    // The gap counts only if some item has an accelerator. With labels 60 wide and accelerators
    // 50, the width is 1 + 16 + 60 + 70 + 16 + 1 = 164 and accelLeft is 97.
    int width = kBorder + kTextLeft + labelWidth + (accelWidth ? kAccelGap + accelWidth : 0) + kTextRight + kBorder;
    p.accelLeft = kBorder + kTextLeft + labelWidth + kAccelGap;
    p.items.clear();
    int y = kBorder;
    // Rows stack from just inside the frame. With 20-pixel items, the standard menu has rows
    // starting at 1, 21, 41 (the separator) and 50, and a total height of 71.
    for (const MenuItem& item : p.menu.items) {
        int h = item.separator ? kSeparatorHeight : itemHeight;
        p.items.push_back({kBorder, y, width - kBorder, y + h});
        y += h;
    }
    return {0, 0, width, y + kBorder};
}

}  // namespace

Popup* OpenPopup() { return Current(); }

bool ShowPopup(Popup& p, POINT at) {
    if (!PopupClass()) return false;
    p.font = CreateFont(16, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                        DEFAULT_QUALITY, VARIABLE_PITCH | FF_SWISS, "System");
    Rect size = Layout(p);
    // Shifts the menu back onto the screen. The inner max keeps the upper limit from falling below
    // 0 when the menu is larger than the screen, which std::clamp does not allow.
    int x = std::clamp<int>(at.x, 0, std::max(0, ScreenWidth() - size.Width()));
    int y = std::clamp<int>(at.y, 0, std::max(0, ScreenHeight() - size.Height()));
    p.hwnd = CreateWindowEx(WS_EX_TOPMOST, "#32768", "", WS_POPUP, static_cast<INT16>(x), static_cast<INT16>(y),
                            static_cast<INT16>(size.Width()), static_cast<INT16>(size.Height()), p.owner, 0, 0,
                            nullptr);
    if (!p.hwnd) {
        if (p.font) DeleteObject(p.font);
        p.font = 0;
        return false;
    }
    // Set before the window is shown, because UpdateWindow paints at once and PopupProc needs the
    // current popup by then.
    Current() = &p;
    ShowWindow(p.hwnd, SW_SHOWNA);
    UpdateWindow(p.hwnd);
    return true;
}

void HidePopup(Popup& p) {
    // The window may already have been destroyed while the menu was open; the font still has to be
    // freed.
    if (p.hwnd && IsWindow(p.hwnd)) DestroyWindow(p.hwnd);
    p.hwnd = 0;
    if (p.font) DeleteObject(p.font);
    p.font = 0;
    if (Current() == &p) Current() = nullptr;
}

int ItemAt(const Popup& p, POINT screen) {
    Window* w = Find(p.hwnd);
    if (!w) return -1;
    Rect c = ClientRectScreen(w);
    for (std::size_t i = 0; i < p.items.size(); ++i)
        if (!p.menu.items[i].separator && p.items[i].Offset(c.left, c.top).Contains(screen.x, screen.y))
            return static_cast<int>(i);
    return -1;
}

void SelectItem(Popup& p, int index) {
    if (index == p.selected) return;
    int old = p.selected;
    // Stored before painting, since PaintItem compares against it: the old item then comes out
    // plain and the new one highlighted. An index of -1 just clears the highlight.
    p.selected = index;
    PaintOne(p, old);
    PaintOne(p, index);
}

int StepItem(const Popup& p, int from, int step) {
    int n = static_cast<int>(p.menu.items.size());
    // A negative `from` starts just outside the list, so that the first step lands on the first
    // item, or on the last when stepping back.
    int i = from < 0 ? (step > 0 ? -1 : n) : from;
    for (int k = 0; k < n; ++k) {
        // Adding n keeps the remainder from being negative: with 4 items, one step back from 0
        // gives (-1 + 4) % 4 = 3. Stepping down from 1 in the standard menu passes the separator
        // at 2 and returns 3. At most n tries are made, so a menu of separators gives -1.
        i = ((i + step) % n + n) % n;
        if (!p.menu.items[static_cast<std::size_t>(i)].separator) return i;
    }
    return -1;
}

int MnemonicItem(const Popup& p, char ch) {
    int want = std::toupper(static_cast<unsigned char>(ch));
    for (std::size_t i = 0; i < p.menu.items.size(); ++i) {
        std::string label = Label(p.menu.items[i]);
        auto amp = label.find('&');
        // An '&' at the very end marks nothing. Case is ignored and the first match wins: 'w'
        // finds "S&witch To...".
        if (amp != std::string::npos && amp + 1 < label.size() &&
            std::toupper(static_cast<unsigned char>(label[amp + 1])) == want)
            return static_cast<int>(i);
    }
    return -1;
}

}  // namespace w16::user
