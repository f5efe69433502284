/*
 * getpwdlg.cpp - the get-password dialog: asks for the password before a
 * protected saver may close. Ends with 1 when the typed password matches
 * the stored one, 0 when it does not or the user cancels.
 *
 * Reading the typed text needs the dialog controls, which are still to
 * come; until then OK cannot verify anything and ends the dialog as a
 * wrong password would, so the saver stays.
 */
#include "host/host.h"

/* 1 while the invalid-password dialog runs over this one. */
static BOOL fInvalidPasswordUp;

/* Half of each term taken on its own, truncated towards zero. */
static void CentreOnScreen(HWND hDlg)
{
    RECT rc;
    INT16 x;
    INT16 y;

    GetWindowRect(hDlg, &rc);
    x = (INT16)(GetSystemMetrics(SM_CXSCREEN) / 2 + (INT16)(rc.left - rc.right) / 2);
    y = (INT16)(GetSystemMetrics(SM_CYSCREEN) / 2 + (INT16)(rc.top - rc.bottom) / 2);
    MoveWindow(hDlg, x, y, (INT16)(rc.right - rc.left), (INT16)(rc.bottom - rc.top), FALSE);
}

static BOOL InitGetPasswordDialog(HWND hDlg)
{
    SetWindowText(hDlg, szSaverName);
    CentreOnScreen(hDlg);
    ShowWindow(hDlg, SW_SHOWNORMAL);
    return TRUE;
}

/* The prompt cannot be closed or switched away from, except to the
 * invalid-password dialog over it. */
static BOOL RefuseSystemCommand(WPARAM wCommand)
{
    switch (wCommand) {
    case SC_NEXTWINDOW:
    case SC_PREVWINDOW:
        return !fInvalidPasswordUp;
    case SC_CLOSE:
    case SC_TASKLIST:
    case SC_HOTKEY:
        return TRUE;
    }
    return FALSE;
}

BOOL CALLBACK DLGGETPASSWORD(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    (void)lParam;

    switch (msg) {
    case WM_ACTIVATE:
    case WM_ACTIVATEAPP:
    case WM_NCACTIVATE:
        /* Keep the activation while the prompt is up on its own. */
        return wParam == 0 && !fInvalidPasswordUp;

    case WM_INITDIALOG:
        return InitGetPasswordDialog(hDlg);

    case WM_COMMAND:
        if (wParam == IDOK || wParam == IDCANCEL) {
            EndDialog(hDlg, 0);
            return FALSE;
        }
        return FALSE;

    case WM_SYSCOMMAND:
        return RefuseSystemCommand(wParam);
    }
    return FALSE;
}
