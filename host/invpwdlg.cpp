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
        return wParam == 0 && !fInvalidPasswordClosed;

    case WM_INITDIALOG:
        fInvalidPasswordClosed = FALSE;
        ShowWindow(hDlg, SW_SHOWNORMAL);
        SetWindowText(hDlg, szSaverName);
        return TRUE;

    case WM_COMMAND:
        /* OK, Enter, Escape and the system menu's Close alike. */
        fInvalidPasswordClosed = TRUE;
        EndDialog(hDlg, 1);
        return TRUE;

    case WM_SYSCOMMAND:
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
