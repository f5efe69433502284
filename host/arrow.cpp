/*
 * arrow.cpp - the spin-arrow control "cpArrow": an up and a down arrow,
 * one above the other, that report presses to the parent as WM_VSCROLL
 * notifications, with auto-repeat while a mouse button is held. This saver
 * registers no class for it; the procedure is exported for savers whose
 * configuration dialog uses the control.
 *
 * One set of state serves every control: the mouse capture lets only one
 * be pressed at a time. The control keeps nothing in its window.
 */
#include "host/host.h"

#define SPIN_CLASS_NAME "cpArrow"
#define SPIN_LOGICAL_SIZE 15   /* the control is drawn in 15 by 15 units */
#define SPIN_MIDDLE_ROW 7
#define SPIN_FIRST_DELAY 200   /* ms from the press to the first repeat */
#define SPIN_REPEAT_DELAY 50   /* ms between further repeats */

#define SPIN_UPPER 0
#define SPIN_LOWER 1
#define SPIN_NEITHER (-1)

/* The press being tracked: WM_LBUTTONDOWN, WM_RBUTTONDOWN or 0 */
static UINT wSpinButtonMsg;
/* Where the notifications of the pressed control go */
static HWND hSpinParent;
/* The halves of the pressed control in screen coordinates */
static RECT rcSpinUpper;
static RECT rcSpinLower;
/* The half shown inverted: &rcSpinUpper, &rcSpinLower or NULL */
static LPRECT lprcSpinInverted;
/* The repeat timer's procedure instance while the timer runs */
static FARPROC lpfnSpinTimer;

static const POINT aptUpArrow[3] = {{7, 1}, {3, 5}, {11, 5}};
static const POINT aptDownArrow[3] = {{7, 13}, {3, 9}, {11, 9}};

UINT RegisterSpinArrowClass(HINSTANCE hInstance)
{
    WNDCLASS wc;

    /* No CS_DBLCLKS: a quick second click is an ordinary press. */
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = ARROWCONTROLPROC;
    wc.cbClsExtra = 0;
    wc.cbWndExtra = 0;
    wc.hInstance = hInstance;
    wc.hIcon = 0;
    wc.hCursor = LoadCursor(0, IDC_ARROW);
    wc.hbrBackground = (HBRUSH)(COLOR_WINDOW + 1);
    wc.lpszMenuName = NULL;
    wc.lpszClassName = SPIN_CLASS_NAME;
    return RegisterClass(&wc);
}

static void NotifySpinParent(HWND hwnd, UINT wCode)
{
    SendMessage(hSpinParent, WM_VSCROLL, wCode,
                MAKELONG(GetWindowWord(hwnd, GWW_ID), hwnd));
}

static LPRECT SpinHalfRect(INT16 nHalf)
{
    return nHalf == SPIN_UPPER ? &rcSpinUpper : &rcSpinLower;
}

static void PaintSpinArrows(HWND hwnd)
{
    PAINTSTRUCT ps;
    RECT rc;
    HBRUSH hbrFace;
    HBRUSH hbrText;
    HBRUSH hbrOld = 0;
    HPEN hpenText;
    HPEN hpenOld = 0;

    BeginPaint(hwnd, &ps);
    GetClientRect(hwnd, &rc);

    hbrFace = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
    if (hbrFace != 0) {
        FillRect(ps.hdc, &rc, hbrFace);
        DeleteObject(hbrFace);
    }

    hbrText = CreateSolidBrush(GetSysColor(COLOR_BTNTEXT));
    if (hbrText != 0)
        hbrOld = (HBRUSH)SelectObject(ps.hdc, hbrText);

    /* The logical 15 by 15 square stretched over the client area. */
    SetMapMode(ps.hdc, MM_ANISOTROPIC);
    SetViewportOrg(ps.hdc, rc.left, rc.top);
    SetViewportExt(ps.hdc, rc.right - rc.left, rc.bottom - rc.top);
    SetWindowOrg(ps.hdc, 0, 0);
    SetWindowExt(ps.hdc, SPIN_LOGICAL_SIZE, SPIN_LOGICAL_SIZE);

    /* The middle line is drawn with the pen the paint DC starts with. */
    MoveTo(ps.hdc, 0, SPIN_MIDDLE_ROW);
    LineTo(ps.hdc, SPIN_LOGICAL_SIZE, SPIN_MIDDLE_ROW);

    hpenText = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNTEXT));
    if (hpenText != 0)
        hpenOld = (HPEN)SelectObject(ps.hdc, hpenText);
    Polygon(ps.hdc, aptUpArrow, 3);
    Polygon(ps.hdc, aptDownArrow, 3);

    if (hbrText != 0) {
        SelectObject(ps.hdc, hbrOld);
        DeleteObject(hbrText);
    }
    if (hpenText != 0) {
        SelectObject(ps.hdc, hpenOld);
        DeleteObject(hpenText);
    }
    EndPaint(hwnd, &ps);
}

/* Which half of the pressed control the last message's position lies in:
 * SPIN_UPPER, SPIN_LOWER, or SPIN_NEITHER off the control and on the row
 * between the halves. */
INT16 HitTestSpinHalf(void)
{
    DWORD dwPos;
    POINT pt;

    dwPos = GetMessagePos();
    pt.x = (INT16)LOWORD(dwPos);
    pt.y = (INT16)HIWORD(dwPos);
    if (PtInRect(&rcSpinUpper, pt))
        return SPIN_UPPER;
    if (PtInRect(&rcSpinLower, pt))
        return SPIN_LOWER;
    return SPIN_NEITHER;
}

static void ConvertRectCorners(HWND hwnd, LPRECT lprc, BOOL fToClient)
{
    POINT ptTopLeft;
    POINT ptBottomRight;

    ptTopLeft.x = lprc->left;
    ptTopLeft.y = lprc->top;
    ptBottomRight.x = lprc->right;
    ptBottomRight.y = lprc->bottom;
    if (fToClient) {
        ScreenToClient(hwnd, &ptTopLeft);
        ScreenToClient(hwnd, &ptBottomRight);
    } else {
        ClientToScreen(hwnd, &ptTopLeft);
        ClientToScreen(hwnd, &ptBottomRight);
    }
    SetRect(lprc, ptTopLeft.x, ptTopLeft.y, ptBottomRight.x, ptBottomRight.y);
}

/* Inverts a half on the screen and records it as the inverted one;
 * inverting the inverted half shows it normally again. A pending update of
 * the control is left alone: a repaint then draws the arrows whole. */
void InvertSpinHalf(HWND hwnd, INT16 nHalf)
{
    HDC hdc;

    lprcSpinInverted = SpinHalfRect(nHalf);
    ConvertRectCorners(hwnd, lprcSpinInverted, TRUE);
    hdc = GetDC(hwnd);
    if (hdc != 0)
        InvertRect(hdc, lprcSpinInverted);
    ConvertRectCorners(hwnd, lprcSpinInverted, FALSE);
    if (hdc != 0)
        ReleaseDC(hwnd, hdc);
}

/* Shows the inverted half, if any, normally again. */
static void RestoreSpinHalf(HWND hwnd)
{
    if (lprcSpinInverted == NULL)
        return;
    InvertSpinHalf(hwnd, lprcSpinInverted == &rcSpinUpper ? SPIN_UPPER : SPIN_LOWER);
    lprcSpinInverted = NULL;
}

static void BeginSpinPress(HWND hwnd, UINT msg, WPARAM wParam)
{
    RECT rcWindow;
    INT16 nMid;
    INT16 nHalf;

    if (wSpinButtonMsg != 0)
        return;
    wSpinButtonMsg = msg;
    SetCapture(hwnd);
    hSpinParent = GetParent(hwnd);

    /* The row in the middle belongs to neither half. */
    GetWindowRect(hwnd, &rcWindow);
    nMid = (INT16)(rcWindow.top + rcWindow.bottom) / 2;
    SetRect(&rcSpinUpper, rcWindow.left, rcWindow.top, rcWindow.right, nMid);
    SetRect(&rcSpinLower, rcWindow.left, nMid + 1, rcWindow.right, rcWindow.bottom);

    lprcSpinInverted = NULL;
    nHalf = HitTestSpinHalf();
    if (nHalf != SPIN_NEITHER)
        InvertSpinHalf(hwnd, nHalf);

    if (wParam & MK_SHIFT) {
        /* A jump to a bound or a thumb value, and no repeat. */
        if (nHalf != SPIN_NEITHER)
            NotifySpinParent(hwnd, nHalf + (msg == WM_LBUTTONDOWN ? SB_TOP : SB_THUMBPOSITION));
        NotifySpinParent(hwnd, SB_ENDSCROLL);
        return;
    }

    if (nHalf != SPIN_NEITHER)
        NotifySpinParent(hwnd, nHalf + (msg == WM_LBUTTONDOWN ? SB_LINEUP : SB_PAGEUP));
    /* The repeat starts even on the middle row: moving onto a half lets
     * the timer send. */
    lpfnSpinTimer = MakeProcInstance((FARPROC)SpinRepeatTimerProc, hMainInstance);
    if (lpfnSpinTimer != NULL)
        SetTimer(hwnd, GetWindowWord(hwnd, GWW_ID), SPIN_FIRST_DELAY, (TIMERFN)lpfnSpinTimer);
}

UINT CALLBACK SpinRepeatTimerProc(HWND hwnd, UINT msg, UINT idTimer, DWORD dwTime)
{
    INT16 nHalf;

    (void)msg;
    (void)dwTime;
    /* A tick that comes while the parent still handles the release (from a
     * loop of its own) belongs to a press that has ended. */
    if (wSpinButtonMsg == 0 || lpfnSpinTimer == NULL)
        return 0;

    nHalf = HitTestSpinHalf();
    if (nHalf != SPIN_NEITHER)
        NotifySpinParent(hwnd, nHalf + (wSpinButtonMsg == WM_RBUTTONDOWN ? SB_PAGEUP : SB_LINEUP));
    if (lpfnSpinTimer != NULL)
        SetTimer(hwnd, idTimer, SPIN_REPEAT_DELAY, (TIMERFN)lpfnSpinTimer);
    return 0;
}

/* Keeps the inverted half under the mouse while a press is tracked. */
static void TrackSpinMove(HWND hwnd)
{
    INT16 nHalf;

    if (wSpinButtonMsg == 0)
        return;
    nHalf = HitTestSpinHalf();
    if (nHalf != SPIN_NEITHER && lprcSpinInverted == SpinHalfRect(nHalf))
        return;
    RestoreSpinHalf(hwnd);
    if (nHalf != SPIN_NEITHER)
        InvertSpinHalf(hwnd, nHalf);
}

static void StopSpinRepeat(HWND hwnd)
{
    KillTimer(hwnd, GetWindowWord(hwnd, GWW_ID));
    FreeProcInstance(lpfnSpinTimer);
    lpfnSpinTimer = NULL;
}

static void EndSpinPress(HWND hwnd, UINT msg)
{
    /* Only the release of the tracked button counts. */
    if (wSpinButtonMsg == 0 || msg != wSpinButtonMsg + (WM_LBUTTONUP - WM_LBUTTONDOWN))
        return;
    wSpinButtonMsg = 0;
    ReleaseCapture();
    RestoreSpinHalf(hwnd);
    if (lpfnSpinTimer != NULL) {
        NotifySpinParent(hwnd, SB_ENDSCROLL);
        StopSpinRepeat(hwnd);
    }
}

static void JumpSpinValue(HWND hwnd, UINT msg)
{
    INT16 nHalf;

    nHalf = HitTestSpinHalf();
    if (nHalf != SPIN_NEITHER)
        NotifySpinParent(hwnd, nHalf + (msg == WM_LBUTTONDBLCLK ? SB_TOP : SB_THUMBPOSITION));
    NotifySpinParent(hwnd, SB_ENDSCROLL);
}

/* A control destroyed while it is pressed (its dialog closed from the
 * keyboard with the button still held) ends the press without a word to
 * the parent, so that its timer and procedure instance do not outlive it
 * and the next press of any control is tracked. */
static void AbandonSpinPress(HWND hwnd)
{
    RECT rcWindow;

    if (wSpinButtonMsg == 0 || GetParent(hwnd) != hSpinParent)
        return;
    GetWindowRect(hwnd, &rcWindow);
    if (rcWindow.left != rcSpinUpper.left || rcWindow.top != rcSpinUpper.top ||
        rcWindow.right != rcSpinLower.right || rcWindow.bottom != rcSpinLower.bottom)
        return;
    wSpinButtonMsg = 0;
    lprcSpinInverted = NULL;
    if (lpfnSpinTimer != NULL)
        StopSpinRepeat(hwnd);
}

LRESULT CALLBACK ARROWCONTROLPROC(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_PAINT:
        PaintSpinArrows(hwnd);
        return 0;

    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
        BeginSpinPress(hwnd, msg, wParam);
        return 0;

    case WM_MOUSEMOVE:
        TrackSpinMove(hwnd);
        return 0;

    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
        EndSpinPress(hwnd, msg);
        return 0;

    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
        JumpSpinValue(hwnd, msg);
        return 0;

    case WM_DESTROY:
        AbandonSpinPress(hwnd);
        break;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

/* Gives the control an odd width, so that its arrows have a middle
 * column. Returns 1 when the width was odd already, 0 when it was widened. */
INT16 EnsureOddSpinWidth(HWND hwnd)
{
    RECT rc;
    POINT ptTopLeft;
    POINT ptBottomRight;
    HWND hwndParent;

    GetWindowRect(hwnd, &rc);
    if ((rc.right - rc.left) % 2 != 0)
        return 1;
    rc.right++;
    ptTopLeft.x = rc.left;
    ptTopLeft.y = rc.top;
    ptBottomRight.x = rc.right;
    ptBottomRight.y = rc.bottom;
    hwndParent = GetParent(hwnd);
    if (hwndParent != 0) {
        ScreenToClient(hwndParent, &ptTopLeft);
        ScreenToClient(hwndParent, &ptBottomRight);
    }
    MoveWindow(hwnd, ptTopLeft.x, ptTopLeft.y, ptBottomRight.x - ptTopLeft.x,
               ptBottomRight.y - ptTopLeft.y, FALSE);
    return 0;
}
