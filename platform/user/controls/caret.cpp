// caret.cpp - CreateCaret and its kin. There is one caret; the window that
// made it owns it. Blinking never needs a timer of the task: the phase is a
// function of the clock since the caret last moved or was shown, and a phase
// change repaints the caret's rectangle.
#include "user/controls/caret.h"

#include "kernel/core.h"
#include "user/system.h"

#include <algorithm>

namespace w16::user::caret {

namespace {

constexpr UINT kDefaultBlink = 530;  // ms, the classic blink time

struct Caret {
    HWND hwnd = 0;
    RECT rc{};           // client coordinates of the owner
    int hideCount = 0;   // shown when 0
    std::uint64_t phaseStart = 0;
    bool drawn = false;  // what the owner's pixels show (or will once it paints)
};

struct State {
    Caret caret;
    UINT blink = kDefaultBlink;
};

State& CaretState() {
    static State s;
    return s;
}

bool OnNow() {
    const Caret& c = CaretState().caret;
    if (!c.hwnd || c.hideCount > 0 || !IsWindowVisible(c.hwnd)) return false;
    std::uint64_t elapsed = Now() - std::min(Now(), c.phaseStart);
    return (elapsed / std::max<UINT>(1, CaretState().blink)) % 2 == 0;
}

void Repaint(const Caret& c) {
    if (c.hwnd && IsWindow(c.hwnd)) InvalidateRect(c.hwnd, &c.rc, FALSE);
}

// After any change: the owner repaints where the caret was and where it is
// when what shows there is no longer right.
void Sync() {
    Caret& c = CaretState().caret;
    bool on = OnNow();
    if (on != c.drawn) {
        c.drawn = on;
        Repaint(c);
    }
}

// The caret as it was is taken off the screen before it changes.
void Lift() {
    Caret& c = CaretState().caret;
    if (c.drawn) Repaint(c);
    c.drawn = false;
}

}  // namespace

void UpdateBlink() {
    if (CaretState().caret.hwnd) Sync();
}

std::uint64_t NextBlink() {
    const Caret& c = CaretState().caret;
    if (!c.hwnd || c.hideCount > 0) return UINT64_MAX;
    std::uint64_t period = std::max<UINT>(1, CaretState().blink);
    std::uint64_t now = Now();
    std::uint64_t start = std::min(now, c.phaseStart);
    return start + ((now - start) / period + 1) * period;
}

void PaintInto(HWND hwnd, HDC hdc) {
    const Caret& c = CaretState().caret;
    if (c.hwnd != hwnd || !c.drawn) return;
    PatBlt(hdc, c.rc.left, c.rc.top, static_cast<INT16>(c.rc.right - c.rc.left),
           static_cast<INT16>(c.rc.bottom - c.rc.top), DSTINVERT);
}

void ForgetWindow(HWND hwnd) {
    if (CaretState().caret.hwnd == hwnd) CaretState().caret = Caret{};
}

void Reset() { CaretState() = State{}; }

}  // namespace w16::user::caret

namespace w16::sys {

CaretInfo Caret() {
    const user::caret::Caret& c = user::caret::CaretState().caret;
    return {c.hwnd, c.rc, c.hwnd != 0 && c.hideCount == 0, c.drawn};
}

std::uint64_t NextCaretBlink() { return user::caret::NextBlink(); }

}  // namespace w16::sys

using namespace w16;
using namespace w16::user::caret;

void WINAPI CreateCaret(HWND hwnd, HBITMAP /*hbmp*/, INT16 nWidth, INT16 nHeight) {
    if (!IsWindow(hwnd)) return;
    DestroyCaret();
    Caret& c = CaretState().caret;
    c.hwnd = hwnd;
    INT16 w = nWidth > 0 ? nWidth : GetSystemMetrics(SM_CXBORDER);
    INT16 h = nHeight > 0 ? nHeight : GetSystemMetrics(SM_CYBORDER);
    c.rc = {0, 0, w, h};
    c.hideCount = 1;  // a new caret is hidden until ShowCaret
    c.phaseStart = Now();
    c.drawn = false;
}

void WINAPI DestroyCaret(void) {
    Lift();
    CaretState().caret = Caret{};
}

void WINAPI ShowCaret(HWND hwnd) {
    Caret& c = CaretState().caret;
    if (!c.hwnd || (hwnd && hwnd != c.hwnd) || c.hideCount == 0) return;
    if (--c.hideCount == 0) c.phaseStart = Now();
    Sync();
}

void WINAPI HideCaret(HWND hwnd) {
    Caret& c = CaretState().caret;
    if (!c.hwnd || (hwnd && hwnd != c.hwnd)) return;
    c.hideCount++;
    Sync();
}

void WINAPI SetCaretPos(INT16 x, INT16 y) {
    Caret& c = CaretState().caret;
    if (!c.hwnd) return;
    if (c.rc.left == x && c.rc.top == y) return;
    Lift();
    INT16 w = static_cast<INT16>(c.rc.right - c.rc.left), h = static_cast<INT16>(c.rc.bottom - c.rc.top);
    c.rc = {x, y, static_cast<INT16>(x + w), static_cast<INT16>(y + h)};
    // A caret that moves shows at once, as the user expects while typing.
    c.phaseStart = Now();
    Sync();
}

void WINAPI GetCaretPos(POINT FAR* lppt) {
    if (!lppt) return;
    const Caret& c = CaretState().caret;
    *lppt = {c.rc.left, c.rc.top};
}

void WINAPI SetCaretBlinkTime(UINT uMSeconds) {
    CaretState().blink = std::max<UINT>(1, uMSeconds);
    CaretState().caret.phaseStart = Now();
    UpdateBlink();
}

UINT WINAPI GetCaretBlinkTime(void) { return CaretState().blink; }
