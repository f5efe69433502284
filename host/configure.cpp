/*
 * configure.cpp - configure mode: the saver's own configuration dialog.
 */
#include "host/host.h"

/* TRUE once the dialog's procedure instance was made, whatever the dialog
 * then did; FALSE when it could not be prepared. */
BOOL RunConfigureDialog(HINSTANCE hInstance, BOOL fUseActiveOwner)
{
    FARPROC lpfnDialog;
    HWND hwndOwner;

    lpfnDialog = MakeProcInstance((FARPROC)SCREENSAVERCONFIGUREDIALOG, hInstance);
    if (lpfnDialog == NULL)
        return FALSE;

    hwndOwner = fUseActiveOwner ? GetActiveWindow() : 0;
    if (RegisterSaverDialogClasses(hInstance)) {
        hMainWindow = 0; /* the dialog sets it to itself */
        DialogBox(hInstance, MAKEINTRESOURCE(DLG_SCREEN_SAVER_CONFIGURE), hwndOwner,
                  (DLGPROC)lpfnDialog);
    }

    FreeProcInstance(lpfnDialog);
    return TRUE;
}
