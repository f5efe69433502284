// menu_loop.cpp - the modal loop of an open system menu. It shares the
// task's queue, so timers and paint go on behind it; before it looks at a
// message it calls the message-filter hook with MSGF_MENU, and a nonzero
// answer skips the message. The loop owns the keyboard and the mouse
// while it runs: the arrows, Enter, Escape and mnemonics, a click on an
// item, a click elsewhere to cancel.
#include "user/queue.h"
#include "user/caption.h"
#include "user/menus/popup.h"
#include "user/paint.h"

namespace w16::user {

namespace {

enum class Outcome { Open, Chosen, Cancelled };

struct Loop {
    Popup popup;
    Outcome outcome = Outcome::Open;
    UINT chosen = 0;
};

void Choose(Loop& l, int index) {
    if (index < 0) return;
    const MenuItem& item = l.popup.menu.items[static_cast<std::size_t>(index)];
    SelectItem(l.popup, index);
    // A greyed or disabled item is highlighted but never chosen.
    if (item.separator || (item.state & (MF_GRAYED | MF_DISABLED))) return;
    l.chosen = item.id;
    l.outcome = Outcome::Chosen;
}

void OnKey(Loop& l, WPARAM vk) {
    Popup& p = l.popup;
    switch (vk) {
    case VK_UP: SelectItem(p, StepItem(p, p.selected, -1)); break;
    case VK_DOWN: SelectItem(p, StepItem(p, p.selected, +1)); break;
    case VK_HOME: SelectItem(p, StepItem(p, -1, +1)); break;
    case VK_END: SelectItem(p, StepItem(p, -1, -1)); break;
    case VK_RETURN: Choose(l, p.selected); break;
    case VK_ESCAPE:
    case VK_MENU:
    case VK_F10: l.outcome = Outcome::Cancelled; break;
    default:
        // A letter or digit picks the item it is the mnemonic of.
        if ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9')) Choose(l, MnemonicItem(p, static_cast<char>(vk)));
        break;
    }
}

void OnMouse(Loop& l, const MSG& m) {
    Popup& p = l.popup;
    int at = ItemAt(p, m.pt);
    Window* pw = Find(p.hwnd);
    bool inside = pw && WindowRectScreen(pw).Contains(m.pt.x, m.pt.y);
    switch (m.message) {
    case WM_MOUSEMOVE:
        if (at >= 0) SelectItem(p, at);
        break;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        // A press outside the menu closes it; the press itself is used up.
        if (!inside) l.outcome = Outcome::Cancelled;
        else if (at >= 0) SelectItem(p, at);
        break;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
        if (at >= 0) Choose(l, at);
        break;
    default: break;
    }
}

bool IsMouse(UINT msg) { return msg >= WM_MOUSEMOVE && msg <= WM_MBUTTONDBLCLK; }
bool IsNonClientMouse(UINT msg) { return msg >= WM_NCMOUSEMOVE && msg <= WM_NCMOUSEMOVE + 9; }

bool StillOpen(const Loop& l, HWND top) {
    return l.outcome == Outcome::Open && Find(l.popup.hwnd) && Find(top) && ActiveWindow() == top;
}

void Run(Loop& l, HWND top) {
    while (StillOpen(l, top)) {
        MSG m;
        if (!GetMessage(&m, 0, 0, 0)) {
            PostQuitMessage(static_cast<INT16>(m.wParam));
            l.outcome = Outcome::Cancelled;
            break;
        }
        if (CallMsgFilter(&m, MSGF_MENU)) continue;
        switch (m.message) {
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN: OnKey(l, m.wParam); break;
        // Keys are not translated: the loop reads letters from the key
        // itself, and no stray character reaches the window afterwards.
        case WM_CHAR:
        case WM_SYSCHAR:
        case WM_KEYUP:
        case WM_SYSKEYUP: break;
        default:
            if (IsNonClientMouse(m.message)) m.message += WM_MOUSEMOVE - WM_NCMOUSEMOVE;
            if (IsMouse(m.message)) OnMouse(l, m);
            else DispatchMessage(&m);
            break;
        }
    }
}

// The caption's box, drawn pressed or not.
void RedrawBox(HWND hwnd) {
    Window* w = Find(hwnd);
    Rect box = w ? SysMenuBoxRect(w) : Rect{};
    if (box.Empty() || !IsVisibleTree(w)) return;
    Region clip = VisibleRegion(w, false);
    clip.Intersect(box);
    DrawNonClient(w, clip);
}

}  // namespace

bool SystemMenuIsOpen(HWND hwnd) {
    Popup* p = OpenPopup();
    return p && p->owner == hwnd && Find(p->hwnd);
}

void TrackSystemMenu(HWND hwnd, bool /*byMouse*/) {
    Window* w = Find(hwnd);
    if (!w || !IsTopLevel(w) || !(w->style & WS_SYSMENU) || OpenPopup()) return;
    if (ActiveWindow() != hwnd && !ActivateWindow(hwnd, WA_ACTIVE, false)) return;
    Send(hwnd, WM_INITMENU, 0, 0);
    if (!(w = Find(hwnd))) return;
    Loop l;
    l.popup.owner = hwnd;
    l.popup.menu = CurrentSystemMenu(hwnd);
    Rect box = SysMenuBoxRect(w);
    Rect win = WindowRectScreen(w);
    POINT at = box.Empty() ? POINT{static_cast<INT16>(win.left), static_cast<INT16>(win.top)}
                           : POINT{static_cast<INT16>(box.left), static_cast<INT16>(box.bottom)};
    if (!ShowPopup(l.popup, at)) return;
    RedrawBox(hwnd);
    SelectItem(l.popup, StepItem(l.popup, -1, +1));
    HWND prevCapture = SetCapture(l.popup.hwnd);
    Run(l, hwnd);
    if (GetCapture() == l.popup.hwnd) ReleaseCapture();
    if (prevCapture && Find(prevCapture)) SetCapture(prevCapture);
    HidePopup(l.popup);
    RedrawBox(hwnd);
    if (l.outcome == Outcome::Chosen && Find(hwnd)) PostMessage(hwnd, WM_SYSCOMMAND, l.chosen, 0);
}

}  // namespace w16::user
