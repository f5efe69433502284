/*
 * saverwnd.cpp - the saver window's default behaviour: keys, mouse buttons
 * and mouse movement become attempts to close the saver, the window cannot
 * be closed or replaced by other means, the cursor is hidden over it, and
 * its destruction ends the message loop.
 */
#include "host/host.h"

/* How far (horizontal plus vertical) the cursor may wander from its first
 * position before the saver takes it as the user coming back. */
#define MOUSE_MOVE_SLACK 3

static BOOL fMouseBaselineSet;
static POINT ptMouseBaseline;
static BOOL fCloseGateBusy;

/* Asks the close gate once at a time. While the password prompt is up the
 * gate is busy and every further attempt is swallowed; once the gate has
 * let the saver close it stays busy until the window is gone. */
static LRESULT CloseAttempt(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (fCloseGateBusy)
        return 0;
    fCloseGateBusy = TRUE;

    if (CheckSaverPassword(hMainWindow)) {
        PostMessage(hwnd, WM_CLOSE, 0, 0);
    } else {
        fCloseGateBusy = FALSE;
        SetFocus(hwnd);
        /* A refused move takes a new baseline, so the prompt does not come
         * straight back; after a key or a button the old one stays. */
        if (msg == WM_MOUSEMOVE)
            fMouseBaselineSet = FALSE;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

static INT16 Distance16(INT16 a, INT16 b)
{
    INT16 d;

    d = (INT16)(a - b);
    return d < 0 ? (INT16)-d : d;
}

/* The first mouse message only records where the cursor is: the system
 * sends one when the window appears, wherever the cursor happens to be. */
static LRESULT MouseMoveTest(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    POINT pt;
    INT16 nDistance;

    if (!fMouseBaselineSet) {
        GetCursorPos(&ptMouseBaseline);
        fMouseBaselineSet = TRUE;
        return DefWindowProc(hwnd, msg, wParam, lParam);
    }

    GetCursorPos(&pt);
    nDistance = (INT16)(Distance16(pt.x, ptMouseBaseline.x) + Distance16(pt.y, ptMouseBaseline.y));
    if (nDistance > MOUSE_MOVE_SLACK)
        return CloseAttempt(hwnd, msg, wParam, lParam);
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

/* Moves the cursor by a pixel on a button press, one up and one to the
 * right, or one to the left when it sits where it cannot move right or
 * down (the bottom-right corner). */
static void NudgeCursor(void)
{
    POINT pt;
    POINT ptMoved;

    GetCursorPos(&pt);
    pt.x++;
    pt.y++;
    SetCursorPos(pt.x, pt.y);
    GetCursorPos(&ptMoved);
    if (ptMoved.x != pt.x && ptMoved.y != pt.y)
        pt.x -= 2;
    pt.y -= 2;
    SetCursorPos(pt.x, pt.y);
}

LRESULT DefaultSaverProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_CLOSE:
        /* The window is on its way out (the gate let it go, or the system
         * ends the task): its deactivation while it is destroyed must not
         * bring up a prompt, which would keep it from ever going. */
        fCloseGateBusy = TRUE;
        break;

    case WM_DESTROY:
        PostQuitMessage(0);
        break;

    case WM_ACTIVATE:
    case WM_ACTIVATEAPP:
        if (wParam == 0)
            return MouseMoveTest(hwnd, msg, wParam, lParam);
        break;

    case WM_SETCURSOR:
        SetCursor(0);
        break;

    case WM_NCACTIVATE:
        /* Keep the activation, unless the password prompt needs it. */
        if (wParam == 0 && !fCloseGateBusy)
            return 0;
        break;

    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        return CloseAttempt(hwnd, msg, wParam, lParam);

    case WM_SYSCOMMAND:
        /* No other saver and no Close while this one runs. */
        if (wParam == SC_SCREENSAVE || wParam == SC_CLOSE)
            return 0;
        break;

    case WM_MOUSEMOVE:
        return MouseMoveTest(hwnd, msg, wParam, lParam);

    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
        NudgeCursor();
        return CloseAttempt(hwnd, msg, wParam, lParam);
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}
