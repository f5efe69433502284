/*
 * closegate.cpp - whether the saver may close: at once when it is not
 * password protected, else only when the password prompt verifies the
 * password. The gate fails closed: no prompt, no closing.
 */
#include "host/host.h"

UINT CheckSaverPassword(HWND hwnd)
{
    HINSTANCE hInstance;
    FARPROC lpfnDialog;
    INT16 nResult;

    hInstance = (HINSTANCE)GetWindowWord(hwnd, GWW_HINSTANCE);

    /* Read afresh: the setting may have changed since the saver started. */
    if (GetPrivateProfileInt(szSaverSection, szProtectedKey, 0, szIniFile) == 0)
        return 1;

    lpfnDialog = MakeProcInstance((FARPROC)DLGGETPASSWORD, hInstance);
    if (lpfnDialog == NULL)
        return 0;
    nResult = DialogBox(hInstance, MAKEINTRESOURCE(DLG_GET_PASSWORD), hwnd, (DLGPROC)lpfnDialog);
    FreeProcInstance(lpfnDialog);

    return nResult == 1 ? 1 : 0;
}
