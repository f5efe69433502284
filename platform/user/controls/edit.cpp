// edit.cpp - the EDIT class, single line: typing, selection with the keys
// and the mouse, cut, copy and paste, the caret, and the classic look
// (black text on white, the selection in the highlight colours while the
// field has the focus).
//
// Without ES_AUTOHSCROLL a character that would not fit in the field is
// refused, as the classic field does; with it, the text scrolls to keep the
// caret in view. A password field (ES_PASSWORD) keeps its secret: it draws
// and measures only asterisks, copy and cut put nothing on the clipboard,
// its text lives in a buffer that wipes what it drops, and the window's own
// text (which the accounting may list) stays empty.
#include "user/controls/controls.h"

#include "user/controls/caret.h"
#include "user/controls/clipboard.h"
#include "user/controls/edit_buffer.h"
#include "user/window.h"

#include "gdi/device.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

namespace w16::user::controls {

namespace {

constexpr std::size_t kDefaultLimit = 30000;
constexpr std::size_t kLargestLimit = 0xFFFF;
constexpr int kMargin = 2;  // pixels between the field's edge and its text
constexpr char kPasswordChar = '*';

struct EditState : ControlBase {
    EditBuffer text;
    std::size_t anchor = 0;  // the selection runs from anchor to caret
    std::size_t caret = 0;
    std::size_t limit = kDefaultLimit;
    int scroll = 0;          // pixels of text scrolled off at the left
    std::array<int, 256> advance{};  // of the font, per character
    int lineHeight = 0;
    bool focused = false;
    bool mouseSelecting = false;
    bool modified = false;  // the user changed the text since EM_SETMODIFY or WM_SETTEXT
};

EditState* Of(HWND hwnd) { return State<EditState>(hwnd); }

bool IsPassword(HWND hwnd) { return HasStyle(hwnd, ES_PASSWORD); }

std::size_t SelStart(const EditState& s) { return std::min(s.anchor, s.caret); }
std::size_t SelEnd(const EditState& s) { return std::max(s.anchor, s.caret); }

// The font's advances, read once per font through a DC that draws nothing.
void LoadMetrics(EditState& s) {
    HDC hdc = gdi::CreateDisplayDC({0, 0}, {});
    if (!hdc) return;
    HGDIOBJ old = SelectObject(hdc, FontOrSystem(s.font));
    for (int c = 0; c < 256; ++c) {
        char ch = static_cast<char>(c);
        s.advance[static_cast<std::size_t>(c)] = LOWORD(GetTextExtent(hdc, &ch, 1));
    }
    TEXTMETRIC tm{};
    GetTextMetrics(hdc, &tm);
    s.lineHeight = tm.tmHeight;
    if (old) SelectObject(hdc, old);
    gdi::DeleteDisplayDC(hdc);
}

// What the screen shows for the text: the text itself, or one asterisk per
// character of a password.
std::string Shown(HWND hwnd, const EditState& s) {
    if (IsPassword(hwnd)) return std::string(s.text.Size(), kPasswordChar);
    return std::string(s.text.View());
}

int CharWidth(HWND hwnd, const EditState& s, char c) {
    return s.advance[static_cast<unsigned char>(IsPassword(hwnd) ? kPasswordChar : c)];
}

// The width of characters [from, to) of a text as the field draws it.
int Width(HWND hwnd, const EditState& s, std::string_view text, std::size_t from, std::size_t to) {
    int w = 0;
    for (std::size_t i = from; i < to && i < text.size(); ++i) w += CharWidth(hwnd, s, text[i]);
    return w;
}

struct Layout {
    int textWidth = 0;  // room for text: the client width less the margins
    int top = 0;        // the line's top
};

Layout LayoutOf(HWND hwnd, const EditState& s) {
    RECT rc;
    GetClientRect(hwnd, &rc);
    Layout l;
    l.textWidth = std::max(0, rc.right - 2 * kMargin);
    l.top = std::max(0, (rc.bottom - s.lineHeight) / 2);
    return l;
}

int CaretX(HWND hwnd, const EditState& s) { return kMargin + Width(hwnd, s, s.text.View(), 0, s.caret) - s.scroll; }

void PlaceCaret(HWND hwnd, const EditState& s) {
    if (!s.focused) return;
    SetCaretPos(static_cast<INT16>(CaretX(hwnd, s)), static_cast<INT16>(LayoutOf(hwnd, s).top));
}

// With ES_AUTOHSCROLL the text scrolls so that the caret stays in view;
// without it the text never scrolls.
void ScrollToCaret(HWND hwnd, EditState& s) {
    if (!HasStyle(hwnd, ES_AUTOHSCROLL)) {
        s.scroll = 0;
        return;
    }
    Layout l = LayoutOf(hwnd, s);
    int x = Width(hwnd, s, s.text.View(), 0, s.caret);
    int total = Width(hwnd, s, s.text.View(), 0, s.text.Size());
    if (x < s.scroll) s.scroll = std::max(0, x - l.textWidth / 3);
    if (x > s.scroll + l.textWidth - 1) s.scroll = x - l.textWidth + 1;
    // No empty room at the right while there is text scrolled off the left.
    s.scroll = std::clamp(s.scroll, 0, std::max(0, total - l.textWidth + 1));
}

void Show(HWND hwnd, EditState& s) {
    ScrollToCaret(hwnd, s);
    Redraw(hwnd);
    PlaceCaret(hwnd, s);
}

// After the text changed: EN_UPDATE before it is shown, EN_CHANGE after.
// The parent may destroy the field while it handles either.
void Changed(HWND hwnd) {
    Notify(hwnd, EN_UPDATE);
    EditState* s = Of(hwnd);
    if (!s) return;
    if (!IsPassword(hwnd))
        if (Window* w = Find(hwnd)) w->text.assign(s->text.View());
    Show(hwnd, *s);
    Notify(hwnd, EN_CHANGE);
}

// Replaces the selection with `with`, cut to what the limit allows and,
// without ES_AUTOHSCROLL, to what fits. Text that does not go in at all
// changes nothing; any cut sends EN_MAXTEXT.
void Insert(HWND hwnd, std::string_view with) {
    EditState* s = Of(hwnd);
    if (!s) return;
    std::size_t start = SelStart(*s), end = SelEnd(*s);
    std::size_t kept = s->text.Size() - (end - start);
    std::size_t room = s->limit > kept ? s->limit - kept : 0;
    std::size_t take = std::min(with.size(), room);
    if (!HasStyle(hwnd, ES_AUTOHSCROLL)) {
        std::string_view text = s->text.View();
        int keptWidth = Width(hwnd, *s, text, 0, start) + Width(hwnd, *s, text, end, text.size());
        int avail = LayoutOf(hwnd, *s).textWidth;
        int w = keptWidth;
        std::size_t fit = 0;
        while (fit < take && w + CharWidth(hwnd, *s, with[fit]) <= avail) w += CharWidth(hwnd, *s, with[fit++]);
        take = fit;
    }
    bool cut = take < with.size();
    if (take == 0 && !with.empty()) {
        Notify(hwnd, EN_MAXTEXT);
        return;
    }
    if (take == 0 && start == end) return;
    s->text.Replace(start, end - start, with.substr(0, take));
    s->anchor = s->caret = start + take;
    s->modified = true;
    Changed(hwnd);
    if (cut) Notify(hwnd, EN_MAXTEXT);
}

void DeleteRange(HWND hwnd, std::size_t from, std::size_t to) {
    EditState* s = Of(hwnd);
    if (!s || from >= to) return;
    s->text.Replace(from, to - from, {});
    s->anchor = s->caret = from;
    s->modified = true;
    Changed(hwnd);
}

void DeleteSelection(HWND hwnd) {
    if (EditState* s = Of(hwnd)) DeleteRange(hwnd, SelStart(*s), SelEnd(*s));
}

void Copy(HWND hwnd) {
    EditState* s = Of(hwnd);
    // A password never reaches the clipboard.
    if (!s || IsPassword(hwnd) || SelStart(*s) == SelEnd(*s)) return;
    clipboard::SetText(s->text.View().substr(SelStart(*s), SelEnd(*s) - SelStart(*s)));
}

void Cut(HWND hwnd) {
    if (IsPassword(hwnd)) return;
    Copy(hwnd);
    DeleteSelection(hwnd);
}

void Paste(HWND hwnd) {
    if (!clipboard::HasText()) return;
    std::string t = clipboard::Text();
    // One line: the text up to its first line break.
    t.erase(std::min(t.find_first_of("\r\n"), t.size()));
    Insert(hwnd, t);
    WipeBytes(t.data(), t.size());
}

void MoveCaret(HWND hwnd, EditState& s, std::size_t to, bool extend) {
    s.caret = std::min(to, s.text.Size());
    if (!extend) s.anchor = s.caret;
    Show(hwnd, s);
}

bool ShiftDown() { return GetKeyState(VK_SHIFT) < 0; }
bool CtrlDown() { return GetKeyState(VK_CONTROL) < 0; }

void KeyDown(HWND hwnd, EditState& s, WPARAM vk) {
    bool shift = ShiftDown();
    bool hasSel = s.anchor != s.caret;
    switch (vk) {
    case VK_LEFT:
        if (!shift && hasSel)
            MoveCaret(hwnd, s, SelStart(s), false);
        else
            MoveCaret(hwnd, s, s.caret ? s.caret - 1 : 0, shift);
        break;
    case VK_RIGHT:
        if (!shift && hasSel)
            MoveCaret(hwnd, s, SelEnd(s), false);
        else
            MoveCaret(hwnd, s, s.caret + 1, shift);
        break;
    case VK_HOME: MoveCaret(hwnd, s, 0, shift); break;
    case VK_END: MoveCaret(hwnd, s, s.text.Size(), shift); break;
    case VK_DELETE:
        if (shift)
            Cut(hwnd);
        else if (hasSel)
            DeleteSelection(hwnd);
        else
            DeleteRange(hwnd, s.caret, s.caret + 1);
        break;
    case VK_INSERT:
        if (CtrlDown())
            Copy(hwnd);
        else if (shift)
            Paste(hwnd);
        break;
    default: break;
    }
}

void Char(HWND hwnd, EditState& s, WPARAM wParam) {
    auto ch = static_cast<unsigned char>(wParam & 0xFF);
    switch (ch) {
    case '\b':
        if (s.anchor != s.caret)
            DeleteSelection(hwnd);
        else if (s.caret > 0)
            DeleteRange(hwnd, s.caret - 1, s.caret);
        return;
    case 0x03: Copy(hwnd); return;   // Ctrl+C
    case 0x16: Paste(hwnd); return;  // Ctrl+V
    case 0x18: Cut(hwnd); return;    // Ctrl+X
    default: break;
    }
    if (ch < 0x20 || ch == 0x7F) return;  // other control characters type nothing
    char c[2] = {static_cast<char>(ch), '\0'};
    if (HasStyle(hwnd, ES_UPPERCASE)) AnsiUpper(c);
    if (HasStyle(hwnd, ES_LOWERCASE)) AnsiLower(c);
    Insert(hwnd, std::string_view(c, 1));
}

// The character boundary nearest to x (client coordinates).
std::size_t HitTest(HWND hwnd, const EditState& s, int x) {
    int pos = x - kMargin + s.scroll;
    std::string_view text = s.text.View();
    int at = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        int w = CharWidth(hwnd, s, text[i]);
        if (pos < at + w / 2) return i;
        at += w;
    }
    return text.size();
}

void SetSel(HWND hwnd, EditState& s, LPARAM lParam) {
    WORD start = LOWORD(lParam), end = HIWORD(lParam);
    std::size_t size = s.text.Size();
    std::size_t e = end == 0xFFFF ? size : std::min<std::size_t>(end, size);
    if (start == 0xFFFF) {
        s.anchor = s.caret;  // no selection
    } else {
        s.anchor = std::min<std::size_t>(start, size);
        s.caret = e;
    }
    Show(hwnd, s);
}

void SetText(HWND hwnd, EditState& s, LPCSTR text) {
    s.text.Assign(text ? std::string_view(text) : std::string_view());
    s.anchor = s.caret = 0;
    s.scroll = 0;
    s.modified = false;
    Changed(hwnd);
}

LRESULT GetText(const EditState& s, WPARAM cb, LPARAM lParam) {
    auto* out = reinterpret_cast<char*>(lParam);
    if (!out || cb == 0) return 0;
    std::size_t n = std::min<std::size_t>(s.text.Size(), static_cast<std::size_t>(cb) - 1);
    // An empty field has no buffer yet; memcpy must not see its null.
    if (n) std::memcpy(out, s.text.View().data(), n);
    out[n] = '\0';
    return static_cast<LRESULT>(n);
}

void DrawRun(HDC hdc, const std::string& shown, std::size_t from, std::size_t to, int x, int y) {
    if (to > from) TextOut(hdc, static_cast<INT16>(x), static_cast<INT16>(y), shown.data() + from, static_cast<INT16>(to - from));
}

void Paint(HWND hwnd, EditState* s) {
    ControlPaint p(hwnd, COLOR_WINDOW);
    HDC hdc = p.Dc();
    if (hdc) {
        Layout l = LayoutOf(hwnd, *s);
        std::string shown = Shown(hwnd, *s);
        HGDIOBJ old = SelectObject(hdc, FontOrSystem(s->font));
        INT16 oldMode = SetBkMode(hdc, TRANSPARENT);
        bool enabled = IsWindowEnabled(hwnd) != 0;
        COLORREF oldColour = SetTextColor(hdc, GetSysColor(enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
        int x0 = kMargin - s->scroll;
        std::size_t a = SelStart(*s), b = SelEnd(*s);
        if (!s->focused || a == b) {
            DrawRun(hdc, shown, 0, shown.size(), x0, l.top);
        } else {
            int xa = x0 + Width(hwnd, *s, s->text.View(), 0, a);
            int xb = xa + Width(hwnd, *s, s->text.View(), a, b);
            DrawRun(hdc, shown, 0, a, x0, l.top);
            Fill(hdc, xa, l.top, xb, l.top + s->lineHeight, COLOR_HIGHLIGHT);
            SetTextColor(hdc, GetSysColor(COLOR_HIGHLIGHTTEXT));
            DrawRun(hdc, shown, a, b, xa, l.top);
            SetTextColor(hdc, GetSysColor(enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
            DrawRun(hdc, shown, b, shown.size(), xb, l.top);
        }
        SetTextColor(hdc, oldColour);
        SetBkMode(hdc, oldMode);
        if (old) SelectObject(hdc, old);
    }
}

void FocusIn(HWND hwnd, EditState& s) {
    s.focused = true;
    CreateCaret(hwnd, 0, GetSystemMetrics(SM_CXBORDER), static_cast<INT16>(s.lineHeight));
    PlaceCaret(hwnd, s);
    ShowCaret(hwnd);
    Redraw(hwnd);
    Notify(hwnd, EN_SETFOCUS);
}

void FocusOut(HWND hwnd, EditState& s) {
    s.focused = false;
    if (s.mouseSelecting) {
        s.mouseSelecting = false;
        if (GetCapture() == hwnd) ReleaseCapture();
    }
    DestroyCaret();
    Redraw(hwnd);
    Notify(hwnd, EN_KILLFOCUS);
}

// The text given at creation moves into the field's own buffer; a password
// field keeps none of it in the window's text.
void Create(HWND hwnd, EditState& s) {
    LoadMetrics(s);
    Window* w = Find(hwnd);
    if (!w) return;
    s.text.Assign(w->text);
    if (IsPassword(hwnd)) {
        WipeBytes(w->text.data(), w->text.size());
        w->text.clear();
    }
}

}  // namespace

LRESULT CALLBACK EditProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    EditState* s = Of(hwnd);
    if (!s) return DefWindowProc(hwnd, msg, wParam, lParam);
    switch (msg) {
    case WM_NCCREATE:
        Create(hwnd, *s);
        return TRUE;
    case WM_GETDLGCODE: return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
    case WM_PAINT: Paint(hwnd, s); return 0;
    case WM_SETTEXT: SetText(hwnd, *s, reinterpret_cast<LPCSTR>(lParam)); return TRUE;
    case WM_GETTEXT: return GetText(*s, wParam, lParam);
    case WM_GETTEXTLENGTH: return static_cast<LRESULT>(s->text.Size());
    case WM_SETFONT:
        s->font = static_cast<HFONT>(wParam);
        LoadMetrics(*s);
        if (s->focused) {
            CreateCaret(hwnd, 0, GetSystemMetrics(SM_CXBORDER), static_cast<INT16>(s->lineHeight));
            ShowCaret(hwnd);
        }
        ScrollToCaret(hwnd, *s);
        PlaceCaret(hwnd, *s);
        if (LOWORD(lParam)) Redraw(hwnd);
        return 0;
    case WM_SETFOCUS: FocusIn(hwnd, *s); return 0;
    case WM_KILLFOCUS: FocusOut(hwnd, *s); return 0;
    case WM_KEYDOWN: KeyDown(hwnd, *s, wParam); return 0;
    case WM_CHAR: Char(hwnd, *s, wParam); return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        if (GetFocus() != hwnd) SetFocus(hwnd);
        if (!(s = Of(hwnd))) return 0;
        std::size_t at = HitTest(hwnd, *s, static_cast<INT16>(LOWORD(lParam)));
        s->mouseSelecting = true;
        SetCapture(hwnd);
        MoveCaret(hwnd, *s, at, (wParam & MK_SHIFT) != 0);
        return 0;
    }
    case WM_MOUSEMOVE:
        if (s->mouseSelecting) MoveCaret(hwnd, *s, HitTest(hwnd, *s, static_cast<INT16>(LOWORD(lParam))), true);
        return 0;
    case WM_LBUTTONUP:
        if (s->mouseSelecting) {
            s->mouseSelecting = false;
            ReleaseCapture();
        }
        return 0;
    case EM_GETSEL: return MAKELONG(SelStart(*s), SelEnd(*s));
    case EM_SETSEL: SetSel(hwnd, *s, lParam); return 0;
    case EM_REPLACESEL: Insert(hwnd, lParam ? std::string_view(reinterpret_cast<LPCSTR>(lParam)) : std::string_view()); return 0;
    case EM_GETMODIFY: return s->modified;
    case EM_SETMODIFY: s->modified = wParam != 0; return 0;
    case EM_LIMITTEXT: s->limit = wParam ? wParam : kLargestLimit; return 0;
    case WM_CUT: Cut(hwnd); return 0;
    case WM_COPY: Copy(hwnd); return 0;
    case WM_PASTE: Paste(hwnd); return 0;
    case WM_CLEAR: DeleteSelection(hwnd); return 0;
    case WM_NCDESTROY:
        caret::ForgetWindow(hwnd);
        return DefWindowProc(hwnd, msg, wParam, lParam);
    default: {
        LRESULT result = 0;
        if (CommonMessage(hwnd, *s, msg, wParam, lParam, result)) return result;
        return DefWindowProc(hwnd, msg, wParam, lParam);
    }
    }
}

}  // namespace w16::user::controls
