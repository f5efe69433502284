/*
 * getpwdlg.cpp - the get-password dialog: asks for the password before a
 * protected saver may close. Ends with 1 when the typed password matches
 * the stored one, 0 when it does not or the user cancels. A wrong password
 * is reported by the invalid-password dialog and ends this one: the user
 * gets no second try in it, the saver asks again on the next input.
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
    x = (INT16)((INT16)GetSystemMetrics(SM_CXSCREEN) / 2 + (INT16)(rc.left - rc.right) / 2);
    y = (INT16)((INT16)GetSystemMetrics(SM_CYSCREEN) / 2 + (INT16)(rc.top - rc.bottom) / 2);
    MoveWindow(hDlg, x, y, (INT16)(rc.right - rc.left), (INT16)(rc.bottom - rc.top), FALSE);
}

static BOOL InitGetPasswordDialog(HWND hDlg)
{
    SendDlgItemMessage(hDlg, IDC_PASSWORD_ICON, STM_SETICON,
                       (WPARAM)LoadIcon(0, IDI_EXCLAMATION), 0);
    SetWindowText(hDlg, szSaverName);
    CentreOnScreen(hDlg);
    PostMessage(GetDlgItem(hDlg, IDC_PASSWORD), EM_LIMITTEXT, CCH_PASSWORD_MAX, 0);
    ShowWindow(hDlg, SW_SHOWNORMAL);
    EnableMenuItem(GetSystemMenu(hDlg, FALSE), SC_CLOSE, MF_BYCOMMAND | MF_GRAYED | MF_DISABLED);
    /* The focus goes to the first tab stop, the password field. */
    return TRUE;
}

/* The invalid-password dialog, owned by the prompt. Without a procedure
 * instance there is no notice, and the try counts as wrong all the same. */
static void ShowInvalidPassword(HWND hDlg, HINSTANCE hInstance)
{
    FARPROC lpfnDialog;

    fInvalidPasswordUp = TRUE;
    lpfnDialog = MakeProcInstance((FARPROC)DLGINVALIDPASSWORD, hInstance);
    if (lpfnDialog != NULL) {
        DialogBox(hInstance, MAKEINTRESOURCE(DLG_INVALID_PASSWORD), hDlg, (DLGPROC)lpfnDialog);
        FreeProcInstance(lpfnDialog);
    }
    fInvalidPasswordUp = FALSE;
}

/* Cancel, and the end of a wrong try. */
static BOOL CancelGetPassword(HWND hDlg)
{
    GetSystemMenu(hDlg, TRUE);
    EndDialog(hDlg, 0);
    return FALSE;
}

/* The typed text is compared with what control.ini holds now, not when
 * the prompt came up. */
static BOOL CheckTypedPassword(HWND hDlg, HINSTANCE hInstance)
{
    char szTyped[CB_PASSWORD];

    GetDlgItemText(hDlg, IDC_PASSWORD, szTyped, CB_PASSWORD);
    if (VerifyTypedPassword(szTyped)) {
        EndDialog(hDlg, 1);
        return TRUE;
    }
    ShowInvalidPassword(hDlg, hInstance);
    return CancelGetPassword(hDlg);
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
    HINSTANCE hInstance;

    (void)lParam;
    hInstance = (HINSTANCE)GetWindowWord(hDlg, GWW_HINSTANCE);

    switch (msg) {
    case WM_ACTIVATE:
    case WM_ACTIVATEAPP:
    case WM_NCACTIVATE:
        /* Keep the activation while the prompt is up on its own. */
        return wParam == 0 && !fInvalidPasswordUp;

    case WM_INITDIALOG:
        return InitGetPasswordDialog(hDlg);

    case WM_COMMAND:
        switch (wParam) {
        case IDOK:
            return CheckTypedPassword(hDlg, hInstance);
        case IDCANCEL:
            return CancelGetPassword(hDlg);
        }
        return FALSE;

    case WM_SYSCOMMAND:
        return RefuseSystemCommand(wParam);
    }
    return FALSE;
}
