// viewer.cpp - the help viewer window. Its client area holds a bar with
// the Close button at the top, the topic's lines below it and a classic
// scroll bar at the right. The text is wrapped once per page (and when the
// window changes size) into lines, and scrolled a line at a time.
#include "user/help/viewer.h"

#include "user/classes.h"
#include "user/window.h"

#include <algorithm>

namespace w16::user::help {

namespace {

// Shows one help page in a single window whose whole state is the Viewer returned by TheViewer().
// ShowHelpPage makes or reuses the window and stores the page, and Relayout wraps it into `lines`.
// Painting, the scroll bar's geometry and the input handlers all work from those lines and from
// `top`, the index of the first one shown. Keys, wheel, thumb and arrows end in SetTop, which
// clamps the position and asks for a repaint. When the window is destroyed, Forget deletes the
// fonts and clears the state, so the next page starts with a new window.
constexpr int kBarHeight = 32;     // the button bar, with the line under it
constexpr int kScrollWidth = 17;   // SM_CXVSCROLL
constexpr int kArrowHeight = 17;
constexpr int kThumbHeight = 17;
constexpr int kMargin = 8;
constexpr int kListIndent = 14;    // a list item's text, right of its bullet
constexpr char kBullet[] = "\x95";
constexpr int kWheelLines = 3;     // lines per notch of the wheel
constexpr int kWheelNotch = 120;
constexpr WORD kCloseId = IDCANCEL;
constexpr char kClassName[] = "#HelpViewer";
constexpr UINT kRepeatTimer = 1;
constexpr UINT kRepeatDelay = 400;  // ms before a held scroll bar repeats
constexpr UINT kRepeatRate = 50;

// One row of the display, already wrapped. A default Line, with empty text, is the blank row
// between paragraphs.
struct Line {
    std::string text;
    bool title = false;
    bool bullet = false;  // the first line of a list item
    int indent = 0;
};

// The parts of the scroll bar.
enum class Part { None, LineUp, LineDown, PageUp, PageDown, Thumb };

// hwnd is 0 while there is no viewer. A press sets either `dragging` or `held`, not both, and
// EndPress clears them.
struct Viewer {
    HWND hwnd = 0;
    HFONT titleFont = 0, textFont = 0, buttonFont = 0;
    Page page;
    std::vector<Line> lines;
    int titleHeight = 20, lineHeight = 16;
    // Index into `lines`, kept from 0 to MaxTop() by SetTop and Relayout.
    int top = 0;
    bool dragging = false;
    int dragGrab = 0;  // where in the thumb it was taken
    Part held = Part::None;  // an arrow or the trough held down, repeating
    POINT pointer{};  // where the pointer is while it is held
};

Viewer& TheViewer() {
    static Viewer v;
    return v;
}

// A system colour is passed as a brush by its index plus one, so that index 0 does not look like a
// null brush.
HBRUSH SysBrush(int colour) { return static_cast<HBRUSH>(colour + 1); }

Rect Client() {
    RECT rc{};
    GetClientRect(TheViewer().hwnd, &rc);
    return Rect::From(rc);
}
Rect TextArea() {
    Rect c = Client();
    return {0, kBarHeight, std::max(0, c.right - kScrollWidth), c.bottom};
}
// Starts at the x where TextArea ends, so the two never overlap; in a window narrower than the bar
// the text's width is 0.
Rect ScrollArea() {
    Rect c = Client();
    return {std::max(0, c.right - kScrollWidth), kBarHeight, c.right, c.bottom};
}

int HeightOf(const Line& l) { return l.title ? TheViewer().titleHeight : TheViewer().lineHeight; }
int Available() { return std::max(0, TextArea().Height() - 2 * kMargin); }

// Counts whole lines only; one that would be cut off at the bottom is neither counted nor painted.
// With 100 pixels available, a title of 24 and text lines of 16, five lines fit: 24 + 4 * 16 = 88,
// and one more would make 104.
int VisibleFrom(int top) {
    int sum = 0, n = 0;
    for (std::size_t i = static_cast<std::size_t>(top); i < TheViewer().lines.size(); ++i) {
        if (sum + HeightOf(TheViewer().lines[i]) > Available()) break;
        sum += HeightOf(TheViewer().lines[i]);
        ++n;
    }
    return n;
}

// The first line at which the rest of the text fits.
int MaxTop() {
    // Adds up heights from the last line backwards. With ten lines of 16 and 100 pixels available,
    // six fit (96), so the result is 4. It is 0 when everything fits, and lines.size() when not
    // even the last line does; VisibleFrom then counts none.
    int sum = 0;
    int t = static_cast<int>(TheViewer().lines.size());
    while (t > 0 && sum + HeightOf(TheViewer().lines[static_cast<std::size_t>(t - 1)]) <= Available())
        sum += HeightOf(TheViewer().lines[static_cast<std::size_t>(--t)]);
    return t;
}

// GetTextExtent packs the width into the low word and the height into the high one.
int Extent(HDC hdc, const std::string& s) { return LOWORD(GetTextExtent(hdc, s.c_str(), static_cast<INT16>(s.size()))); }

// Greedy word wrap; a word wider than the line is broken where it must be.
void Wrap(HDC hdc, const std::string& text, int width, bool title, std::vector<Line>& out, int indent = 0) {
    std::string cur;
    auto push = [&](std::string s) { out.push_back({std::move(s), title, false, indent}); };
    // The indent comes off the width, so indented lines end at the same right margin as the
    // others.
    width -= indent;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t sp = text.find(' ', pos);
        std::string word = text.substr(pos, sp == std::string::npos ? std::string::npos : sp - pos);
        pos = sp == std::string::npos ? text.size() : sp + 1;
        // Blanks in a row give empty words, so they shrink to a single blank.
        if (word.empty()) continue;
        std::string candidate = cur.empty() ? word : cur + " " + word;
        if (Extent(hdc, candidate) <= width) {
            cur = std::move(candidate);
            continue;
        }
        if (!cur.empty()) push(std::move(cur));
        cur = std::move(word);
        // Each pass cuts off at least one character, so the loop ends however narrow the width. If
        // three characters fit, "abcdefgh" gives "abc" and "def", and "gh" stays in `cur` for the
        // next word to join.
        while (cur.size() > 1 && Extent(hdc, cur) > width) {
            std::size_t n = cur.size() - 1;
            while (n > 1 && Extent(hdc, cur.substr(0, n)) > width) --n;
            push(cur.substr(0, n));
            cur.erase(0, n);
        }
    }
    if (!cur.empty()) push(std::move(cur));
}

// Puts the previous font back before returning. The minimum of 1 makes every line take up some
// room.
int FontHeight(HDC hdc, HFONT font) {
    HGDIOBJ old = SelectObject(hdc, font);
    TEXTMETRIC tm{};
    GetTextMetrics(hdc, &tm);
    SelectObject(hdc, old);
    return std::max<int>(1, tm.tmHeight + tm.tmExternalLeading);
}

// Rebuilds `lines` from the page for the current window size; needed after either changes. It does
// not repaint, so the callers invalidate the window themselves. Without a device context the list
// stays empty.
void Relayout() {
    Viewer& v = TheViewer();
    v.lines.clear();
    HDC hdc = GetDC(v.hwnd);
    if (!hdc) return;
    // Both heights have to be measured before the clamp at the end, since MaxTop adds them up.
    v.titleHeight = FontHeight(hdc, v.titleFont) + 4;
    v.lineHeight = FontHeight(hdc, v.textFont);
    int width = std::max(1, TextArea().Width() - 2 * kMargin);
    HGDIOBJ old = SelectObject(hdc, v.titleFont);
    Wrap(hdc, v.page.title, width, true, v.lines);
    SelectObject(hdc, v.textFont);
    bool inList = false;
    for (const std::string& p : v.page.paragraphs) {
        // "- " starts a list item: a bullet, the text indented after it,
        // and no blank line between the items of one list.
        bool item = p.rfind("- ", 0) == 0;
        // Paragraphs "A", "- b", "- c", "D" become blank, A, blank, b, c, blank, D: only an item
        // that follows another item goes without the blank line.
        if (!(item && inList)) v.lines.push_back({});
        inList = item;
        std::size_t first = v.lines.size();
        Wrap(hdc, item ? p.substr(2) : p, width, false, v.lines, item ? kListIndent : 0);
        // Only the first wrapped row gets the bullet. An item without any words adds no row, hence
        // the size check.
        if (item && first < v.lines.size()) v.lines[first].bullet = true;
    }
    // The old font goes back in before the device context is released.
    SelectObject(hdc, old);
    ReleaseDC(v.hwnd, hdc);
    // A wider or taller window can lower MaxTop, so the old position may now lie past the end.
    v.top = std::clamp(v.top, 0, MaxTop());
}

// Takes any value, so callers can add or subtract without checking the ends. An unchanged position
// causes no repaint.
void SetTop(int top) {
    top = std::clamp(top, 0, MaxTop());
    if (top == TheViewer().top) return;
    TheViewer().top = top;
    InvalidateRect(TheViewer().hwnd, nullptr, FALSE);
}

// One line less than is visible, so a line of the old page stays in view. At least 1, so paging
// still moves in a very small window.
int PageLines() { return std::max(1, VisibleFrom(TheViewer().top) - 1); }

// ------------------------------------------------------------ painting

void Bevel(HDC hdc, const Rect& r) {
    // Painted from the outside in: frame, face, light edges, dark edges. The dark edges come last
    // and so win the corners they share with the light ones.
    RECT rc = r.ToRECT();
    FrameRect(hdc, &rc, SysBrush(COLOR_WINDOWFRAME));
    RECT face{static_cast<INT16>(r.left + 1), static_cast<INT16>(r.top + 1), static_cast<INT16>(r.right - 1),
              static_cast<INT16>(r.bottom - 1)};
    FillRect(hdc, &face, SysBrush(COLOR_BTNFACE));
    RECT lit{face.left, face.top, face.right, static_cast<INT16>(face.top + 1)};
    FillRect(hdc, &lit, SysBrush(COLOR_BTNHIGHLIGHT));
    lit = {face.left, face.top, static_cast<INT16>(face.left + 1), face.bottom};
    FillRect(hdc, &lit, SysBrush(COLOR_BTNHIGHLIGHT));
    RECT dark{face.left, static_cast<INT16>(face.bottom - 1), face.right, face.bottom};
    FillRect(hdc, &dark, SysBrush(COLOR_BTNSHADOW));
    dark = {static_cast<INT16>(face.right - 1), face.top, face.right, face.bottom};
    FillRect(hdc, &dark, SysBrush(COLOR_BTNSHADOW));
}

// A black triangle of rows 1, 3, 5, 7 pixels wide, pointing up or down.
void Arrow(HDC hdc, const Rect& box, bool up) {
    int cx = (box.left + box.right) / 2;
    // Two pixels up from the middle, which centres the four rows.
    int cy = (box.top + box.bottom) / 2 - 2;
    for (int row = 0; row < 4; ++row) {
        int half = up ? row : 3 - row;
        RECT r{static_cast<INT16>(cx - half), static_cast<INT16>(cy + row), static_cast<INT16>(cx + half + 1),
               static_cast<INT16>(cy + row + 1)};
        FillRect(hdc, &r, SysBrush(COLOR_BTNTEXT));
    }
}

Rect UpArrow() {
    Rect s = ScrollArea();
    return {s.left, s.top, s.right, s.top + kArrowHeight};
}
Rect DownArrow() {
    Rect s = ScrollArea();
    return {s.left, s.bottom - kArrowHeight, s.right, s.bottom};
}
// Empty when there is nothing to scroll.
Rect Thumb() {
    // The trough reaches one pixel into each arrow box so that the borders coincide. With a bar
    // from y 32 to 332, the trough is 48 to 316 and room is 316 - 48 - 17 = 251; at top 5 of 10
    // the thumb sits at 48 + 125 = 173. The maxTop test also keeps the division from being by
    // zero.
    int maxTop = MaxTop();
    Rect s = ScrollArea();
    int troughTop = s.top + kArrowHeight - 1, troughBottom = s.bottom - kArrowHeight + 1;
    int room = troughBottom - troughTop - kThumbHeight;
    if (maxTop <= 0 || room < 0) return {};
    int y = troughTop + room * TheViewer().top / maxTop;
    return {s.left, y, s.right, y + kThumbHeight};
}

void PaintScrollBar(HDC hdc) {
    Rect s = ScrollArea();
    RECT rc = s.ToRECT();
    FillRect(hdc, &rc, SysBrush(COLOR_SCROLLBAR));
    FrameRect(hdc, &rc, SysBrush(COLOR_WINDOWFRAME));
    Bevel(hdc, UpArrow());
    Arrow(hdc, UpArrow(), true);
    Bevel(hdc, DownArrow());
    Arrow(hdc, DownArrow(), false);
    // Painted last, since at either end of its travel the thumb covers one row of an arrow box.
    Rect t = Thumb();
    if (!t.Empty()) Bevel(hdc, t);
}

void PaintText(HDC hdc) {
    Viewer& v = TheViewer();
    Rect a = TextArea();
    RECT rc = a.ToRECT();
    // Fills the whole text area, because WM_ERASEBKGND leaves the old contents standing.
    FillRect(hdc, &rc, SysBrush(COLOR_WINDOW));
    SetBkMode(hdc, TRANSPARENT);
    SetTextColor(hdc, GetSysColor(COLOR_WINDOWTEXT));
    int y = a.top + kMargin;
    int shown = VisibleFrom(v.top);
    for (int i = 0; i < shown; ++i) {
        const Line& l = v.lines[static_cast<std::size_t>(v.top + i)];
        HGDIOBJ old = SelectObject(hdc, l.title ? v.titleFont : v.textFont);
        int x = a.left + kMargin;
        // The bullet stands at the margin and the text at the indent, so wrapped rows of an item
        // line up under its first.
        if (l.bullet) TextOut(hdc, static_cast<INT16>(x + 2), static_cast<INT16>(y), kBullet, 1);
        TextOut(hdc, static_cast<INT16>(x + l.indent), static_cast<INT16>(y), l.text.c_str(),
                static_cast<INT16>(l.text.size()));
        SelectObject(hdc, old);
        y += HeightOf(l);
    }
}

void Paint(HDC hdc) {
    Rect c = Client();
    RECT bar{0, 0, static_cast<INT16>(c.right), static_cast<INT16>(kBarHeight - 1)};
    FillRect(hdc, &bar, SysBrush(COLOR_BTNFACE));
    RECT line{0, static_cast<INT16>(kBarHeight - 1), static_cast<INT16>(c.right), static_cast<INT16>(kBarHeight)};
    FillRect(hdc, &line, SysBrush(COLOR_WINDOWFRAME));
    PaintText(hdc);
    PaintScrollBar(hdc);
}

// --------------------------------------------------------------- input

Part PartAt(int x, int y) {
    if (!ScrollArea().Contains(x, y)) return Part::None;
    Rect t = Thumb();
    // x was checked above, so the box's own left edge is passed and only y decides. The arrows go
    // first because the thumb can overlap them by a pixel.
    if (UpArrow().Contains(UpArrow().left, y)) return Part::LineUp;
    if (DownArrow().Contains(DownArrow().left, y)) return Part::LineDown;
    // Without a thumb the trough does not respond; the arrows still do, but SetTop has nowhere to
    // move.
    if (t.Empty()) return Part::None;
    if (y < t.top) return Part::PageUp;
    if (y >= t.bottom) return Part::PageDown;
    return Part::Thumb;
}

void Step(Part part) {
    switch (part) {
    case Part::LineUp: SetTop(TheViewer().top - 1); break;
    case Part::LineDown: SetTop(TheViewer().top + 1); break;
    case Part::PageUp: SetTop(TheViewer().top - PageLines()); break;
    case Part::PageDown: SetTop(TheViewer().top + PageLines()); break;
    default: break;
    }
}

// A press on an arrow or the trough acts at once and, held, again after a
// pause and then at the repeat rate, while the pointer stays on that part.
void OnScrollBarPress(int x, int y) {
    Part part = PartAt(x, y);
    if (part == Part::None) return;
    // With the capture, moves and the button's release arrive even when the pointer has left the
    // window.
    SetCapture(TheViewer().hwnd);
    if (part == Part::Thumb) {
        TheViewer().dragging = true;
        // Keeping the distance from the thumb's top stops the thumb from jumping to the pointer
        // when the drag starts.
        TheViewer().dragGrab = y - Thumb().top;
        return;
    }
    TheViewer().held = part;
    // Stored here because the first repeat may come before any mouse move.
    TheViewer().pointer = {static_cast<INT16>(x), static_cast<INT16>(y)};
    Step(part);
    SetTimer(TheViewer().hwnd, kRepeatTimer, kRepeatDelay, nullptr);
}

void OnRepeat() {
    // Setting the same timer again replaces the 400 ms first delay with the 50 ms repeat rate.
    SetTimer(TheViewer().hwnd, kRepeatTimer, kRepeatRate, nullptr);
    // Paging moves the thumb towards the pointer; once it is under it, PartAt gives Thumb and the
    // stepping stops. The timer runs on until EndPress, so stepping resumes if the pointer comes
    // back to the held part.
    if (PartAt(TheViewer().pointer.x, TheViewer().pointer.y) == TheViewer().held) Step(TheViewer().held);
}

// Does nothing for a release without a scroll bar press, so a capture is only let go if
// OnScrollBarPress took it.
void EndPress() {
    if (TheViewer().held != Part::None) KillTimer(TheViewer().hwnd, kRepeatTimer);
    if (TheViewer().dragging || TheViewer().held != Part::None) ReleaseCapture();
    TheViewer().dragging = false;
    TheViewer().held = Part::None;
}

void OnThumbDrag(int y) {
    Rect s = ScrollArea();
    int troughTop = s.top + kArrowHeight - 1;
    // The same room as in Thumb(), here used as a divisor, so 0 is turned away too.
    int room = s.Height() - 2 * kArrowHeight + 2 - kThumbHeight;
    if (room <= 0) return;
    int pos = std::clamp(y - TheViewer().dragGrab - troughTop, 0, room);
    // The inverse of Thumb(), rounded to the nearest line. With room 251 and MaxTop 10, pos 125
    // gives (1250 + 125) / 251 = 5, the line that put the thumb there; without the rounding it
    // would give 4.
    SetTop((pos * MaxTop() + room / 2) / room);
}

// True means the key was used; other keys go on to DefWindowProc.
bool OnKey(WPARAM vk) {
    switch (vk) {
    case VK_UP: SetTop(TheViewer().top - 1); return true;
    case VK_DOWN: SetTop(TheViewer().top + 1); return true;
    case VK_PRIOR: SetTop(TheViewer().top - PageLines()); return true;
    case VK_NEXT: SetTop(TheViewer().top + PageLines()); return true;
    case VK_HOME: SetTop(0); return true;
    case VK_END: SetTop(MaxTop()); return true;
    default: return false;
    }
}

// Deletes the fonts before the state that holds their handles is reset. Fonts already 0 are
// skipped, so it also suits a half-made viewer or a second call.
void Forget() {
    Viewer& v = TheViewer();
    for (HFONT* f : {&v.titleFont, &v.textFont, &v.buttonFont})
        if (*f) {
            DeleteObject(*f);
            *f = 0;
        }
    v = Viewer{};
}

LRESULT CALLBACK ViewerProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // hwnd is still 0 while CreateWindow runs, so messages sent then get the default handling;
    // ShowHelpPage does the first layout afterwards.
    if (hwnd != TheViewer().hwnd) return DefWindowProc(hwnd, msg, wParam, lParam);
    switch (msg) {
    // Claims the background as erased; Paint fills the client area itself, which avoids flicker.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        if (HDC hdc = BeginPaint(hwnd, &ps)) Paint(hdc);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_SIZE: Relayout(); InvalidateRect(hwnd, nullptr, FALSE); return 0;
    case WM_KEYDOWN:
        if (OnKey(wParam)) return 0;
        break;
    case WM_SYSKEYDOWN:
        // Alt+C is the Close button's mnemonic; the viewer is no dialog, so
        // it reads the key itself.
        if (wParam == 'C') {
            DestroyWindow(hwnd);
            return 0;
        }
        break;
    case WM_MOUSEWHEEL: {
        int delta = static_cast<INT16>(wParam);
        // The delta is signed: -120, one notch down, moves the text on by 3 lines.
        SetTop(TheViewer().top - delta * kWheelLines / kWheelNotch);
        return 0;
    }
    case WM_LBUTTONDOWN: {
        int x = static_cast<INT16>(LOWORD(lParam)), y = static_cast<INT16>(HIWORD(lParam));
        // Takes the focus back from the Close button, so the scrolling keys reach this window
        // again.
        SetFocus(hwnd);
        OnScrollBarPress(x, y);
        return 0;
    }
    case WM_MOUSEMOVE:
        // While captured, the pointer can be above or left of the client area; the INT16 cast
        // keeps such coordinates negative.
        if (TheViewer().dragging) OnThumbDrag(static_cast<INT16>(HIWORD(lParam)));
        TheViewer().pointer = {static_cast<INT16>(LOWORD(lParam)), static_cast<INT16>(HIWORD(lParam))};
        return 0;
    case WM_TIMER:
        // A timer message already under way when the button was released finds nothing held and is
        // ignored.
        if (wParam == kRepeatTimer && TheViewer().held != Part::None) OnRepeat();
        return 0;
    case WM_LBUTTONUP: EndPress(); return 0;
    case WM_COMMAND:
        if (wParam == kCloseId) DestroyWindow(hwnd);
        return 0;
    // Leaves the switch, not the procedure, so the default handling still follows; it uses the
    // hwnd parameter, as the stored one is now 0.
    case WM_NCDESTROY: Forget(); break;
    default: break;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

HFONT Font(int height, int weight) {
    // A negative height asks for the character height rather than the cell height with its
    // internal leading.
    return CreateFont(static_cast<INT16>(-height), 0, 0, 0, static_cast<INT16>(weight), 0, 0, 0, ANSI_CHARSET,
                      OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, VARIABLE_PITCH | FF_SWISS,
                      "MS Sans Serif");
}

bool Create() {
    WNDCLASS wc{};
    wc.lpfnWndProc = ViewerProc;
    wc.lpszClassName = kClassName;
    wc.hCursor = LoadCursor(0, IDC_ARROW);
    if (!RegisterSystemClass(wc)) return false;
    // On a 640 by 480 screen this gives 480 by 360 at x 152, 8 pixels from the right edge; on 320
    // by 200 it shrinks to 304 by 184 at x 8.
    int w = std::min(480, ScreenWidth() - 16), h = std::min(360, ScreenHeight() - 16);
    int x = std::max(0, ScreenWidth() - w - 8), y = 8;
    Viewer& v = TheViewer();
    v.titleFont = Font(16, FW_BOLD);
    v.textFont = Font(13, FW_NORMAL);
    v.buttonFont = Font(11, FW_BOLD);
    // The procedure knows its window from the first message on.
    v.hwnd = 0;
    HWND hwnd = CreateWindow(kClassName, "Help", WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU, static_cast<INT16>(x),
                             static_cast<INT16>(y), static_cast<INT16>(w), static_cast<INT16>(h), 0, 0, 0, nullptr);
    if (!hwnd) {
        // Deletes the three fonts made above and leaves hwnd at 0, so a later request tries again
        // from the start.
        Forget();
        return false;
    }
    v.hwnd = hwnd;
    HWND button = CreateWindow("BUTTON", "&Close", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, kMargin, 5,
                               72, 22, hwnd, static_cast<HMENU>(kCloseId), 0,
                               nullptr);
    // The button only borrows the font; the Viewer keeps the handle and Forget deletes it.
    if (button) SendMessage(button, WM_SETFONT, v.buttonFont, FALSE);
    return true;
}

}  // namespace

// An existing window is reused, with its place and size, and shows the new page from the top. The
// page and `top` have to be set before Relayout, which wraps the one and clamps the other.
bool ShowHelpPage(const Page& page) {
    if (!TheViewer().hwnd && !Create()) return false;
    Viewer& v = TheViewer();
    v.page = page;
    v.top = 0;
    v.dragging = false;
    std::string caption = "Help - " + page.file;
    SetWindowText(v.hwnd, caption.c_str());
    Relayout();
    InvalidateRect(v.hwnd, nullptr, FALSE);
    ShowWindow(v.hwnd, SW_SHOWNORMAL);
    // hwnd is read again after each call, since showing or activating the window runs message
    // handlers that may close it.
    if (TheViewer().hwnd && GetActiveWindow() != TheViewer().hwnd) SetActiveWindow(TheViewer().hwnd);
    return TheViewer().hwnd != 0;
}

void CloseHelpViewer() {
    // The state is cleared on the way, when WM_NCDESTROY reaches ViewerProc.
    if (TheViewer().hwnd) DestroyWindow(TheViewer().hwnd);
}

void ResetHelpViewer() { Forget(); }

// Also asks IsWindow, so a stored handle whose window has gone counts as no viewer.
HWND HelpViewerWindow() { return IsWindow(TheViewer().hwnd) ? TheViewer().hwnd : 0; }

ViewerState HelpViewerState() {
    ViewerState s;
    if (!HelpViewerWindow()) return s;
    s.hwnd = TheViewer().hwnd;
    s.page = TheViewer().page;
    // Puts back the "- " that Relayout took off, on an item's first row only; blank rows come out
    // as empty strings.
    for (const Line& l : TheViewer().lines) s.lines.push_back(l.bullet ? "- " + l.text : l.text);
    s.topLine = TheViewer().top;
    s.visibleLines = VisibleFrom(TheViewer().top);
    s.maxTopLine = MaxTop();
    return s;
}

}  // namespace w16::user::help
