/*
 * closegate.cpp - whether the saver may close: at once when it is not
 * password protected, else only when the password prompt verifies the
 * password. The gate fails closed: no prompt, no closing, and no closing
 * either when control.ini is there but cannot be read.
 */
#include "host/host.h"

UINT CheckSaverPassword(HWND hwnd)
{
    HINSTANCE hInstance;
    FARPROC lpfnDialog;
    INT16 nResult;

    hInstance = (HINSTANCE)GetWindowWord(hwnd, GWW_HINSTANCE);

    /* Read afresh: the setting may have changed since the saver started.
     * A 0 means "not protected" only when it came from the file, or when
     * there is no file; a file that cannot be read keeps the saver up. */
    if (GetPrivateProfileInt(szSaverSection, szProtectedKey, 0, szIniFile) == 0)
        return IsIniFileUnreadable() ? 0 : 1;

    lpfnDialog = MakeProcInstance((FARPROC)DLGGETPASSWORD, hInstance);
    if (lpfnDialog == NULL)
        return 0;
    nResult = DialogBox(hInstance, MAKEINTRESOURCE(DLG_GET_PASSWORD), hwnd, (DLGPROC)lpfnDialog);
    FreeProcInstance(lpfnDialog);

    return nResult == 1 ? 1 : 0;
}
