/*
 * configdlg.cpp - the configuration dialog of configure mode. It shares
 * its start and stop with the saver window.
 *
 * The check boxes, Set Password and About need the dialog controls, which
 * are still to come; until then the dialog starts and ends only.
 */
#include "host/host.h"
#include "saver/saver.h"

BOOL CALLBACK SCREENSAVERCONFIGUREDIALOG(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    (void)lParam;

    switch (msg) {
    case WM_INITDIALOG:
        hMainWindow = hDlg;
        fConfigMode = TRUE;
        InitSaver();
        return FALSE;

    case WM_COMMAND:
        if (wParam == IDOK || wParam == IDCANCEL) {
            EndDialog(hDlg, 0);
            return TRUE;
        }
        return FALSE;

    case WM_DESTROY:
        ExitSaver();
        return FALSE;
    }
    return FALSE;
}
