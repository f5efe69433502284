/*
 * invpwdlg.cpp - the invalid-password dialog, shown over the get-password
 * dialog when the typed password was wrong. Always ends with 1.
 */
#include "host/host.h"

/* 0 from the start of the dialog until its first command. */
static BOOL fInvalidPasswordClosed;

BOOL CALLBACK DLGINVALIDPASSWORD(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    (void)lParam;

    switch (msg) {
    case WM_NCACTIVATE:
        /* Keeps the activation until it is closed. */
        return wParam == 0 && !fInvalidPasswordClosed;

    case WM_INITDIALOG:
        fInvalidPasswordClosed = FALSE;
        SendDlgItemMessage(hDlg, IDC_PASSWORD_ICON, STM_SETICON, (WPARAM)LoadIcon(0, IDI_HAND), 0);
        ShowWindow(hDlg, SW_SHOWNORMAL);
        SetWindowText(hDlg, szSaverName);
        return TRUE; /* the focus goes to OK */

    case WM_COMMAND:
        /* OK, Enter, Escape and the system menu's Close alike. */
        fInvalidPasswordClosed = TRUE;
        EndDialog(hDlg, 1);
        return TRUE;

    case WM_SYSCOMMAND:
        /* Close is allowed: it arrives as a command and ends the notice. */
        switch (wParam) {
        case SC_NEXTWINDOW:
        case SC_PREVWINDOW:
        case SC_TASKLIST:
        case SC_HOTKEY:
            return TRUE;
        }
        return FALSE;
    }
    return FALSE;
}
