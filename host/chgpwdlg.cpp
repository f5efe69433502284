/*
 * chgpwdlg.cpp - the change-password dialog: sets a first password or
 * replaces the current one. Ends with 1 when a new password was stored, 0
 * when cancelled.
 *
 * Reading the fields needs the dialog controls, which are still to come;
 * until then the dialog stores nothing and every end is a cancel.
 */
#include "host/host.h"

BOOL CALLBACK DLGCHANGEPASSWORD(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    (void)lParam;

    switch (msg) {
    case WM_INITDIALOG:
        return FALSE;

    case WM_COMMAND:
        if (wParam == IDOK || wParam == IDCANCEL)
            EndDialog(hDlg, 0);
        return FALSE;
    }
    return FALSE;
}
