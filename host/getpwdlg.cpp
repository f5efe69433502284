/*
 * getpwdlg.cpp - the get-password dialog: asks for the password before a
 * protected saver may close. Ends with 1 when the typed password matches
 * the stored one, 0 otherwise.
 *
 * Reading the typed text needs the dialog controls, which are still to
 * come; until then the dialog only refuses, so the saver stays.
 */
#include "host/host.h"

BOOL CALLBACK DLGGETPASSWORD(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    (void)lParam;

    switch (msg) {
    case WM_INITDIALOG:
        SetWindowText(hDlg, szSaverName);
        return TRUE;

    case WM_COMMAND:
        if (wParam == IDOK || wParam == IDCANCEL) {
            EndDialog(hDlg, 0);
            return wParam == IDOK;
        }
        return FALSE;

    case WM_SYSCOMMAND:
        /* The prompt cannot be closed or switched away from. */
        switch (wParam) {
        case SC_NEXTWINDOW:
        case SC_PREVWINDOW:
        case SC_CLOSE:
        case SC_TASKLIST:
        case SC_HOTKEY:
            return TRUE;
        }
        return FALSE;
    }
    return FALSE;
}
