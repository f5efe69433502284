/*
 * chgpwdlg.cpp - the change-password dialog: sets a first password or
 * replaces the current one, and opens the password topic of the system
 * help file. Ends with 1 when a new password was stored, 0 when cancelled.
 *
 * The stored password is read once, when the dialog starts, and picks one
 * of two layouts that stay for the whole dialog: with a password, Old
 * Password must be typed before New and Retype open up; without one, Old
 * Password stays greyed and OK opens up once New holds text.
 */
#include "host/host.h"

static char szStoredPassword[CB_PASSWORD];
static HWND hOldEdit;
static HWND hNewEdit;
static HWND hRetypeEdit;
static HWND hOkButton;
static HWND hOldLabel;
static HWND hNewLabel;
static HWND hRetypeLabel;

/* The result of the last help request; lasts the whole run, so that a
 * later dialog still tells the help program when it is done with it. */
static BOOL fHelpStarted;

static BOOL PasswordExists(void)
{
    return szStoredPassword[0] != '\0';
}

static void EnableNewAndRetype(BOOL fEnable)
{
    EnableWindow(hNewEdit, fEnable);
    EnableWindow(hNewLabel, fEnable);
    EnableWindow(hRetypeEdit, fEnable);
    EnableWindow(hRetypeLabel, fEnable);
}

static BOOL InitChangePasswordDialog(HWND hDlg)
{
    hOldEdit = GetDlgItem(hDlg, IDC_OLD_PASSWORD);
    hNewEdit = GetDlgItem(hDlg, IDC_NEW_PASSWORD);
    hRetypeEdit = GetDlgItem(hDlg, IDC_RETYPE_PASSWORD);
    hOkButton = GetDlgItem(hDlg, IDOK);
    hOldLabel = GetDlgItem(hDlg, IDC_OLD_LABEL);
    hNewLabel = GetDlgItem(hDlg, IDC_NEW_LABEL);
    hRetypeLabel = GetDlgItem(hDlg, IDC_RETYPE_LABEL);

    PostMessage(hOldEdit, EM_LIMITTEXT, CCH_PASSWORD_MAX, 0);
    PostMessage(hNewEdit, EM_LIMITTEXT, CCH_PASSWORD_MAX, 0);
    PostMessage(hRetypeEdit, EM_LIMITTEXT, CCH_PASSWORD_MAX, 0);

    ReadStoredPassword(szStoredPassword);
    if (PasswordExists()) {
        EnableNewAndRetype(FALSE);
        SetFocus(hOldEdit);
    } else {
        EnableWindow(hOldEdit, FALSE);
        EnableWindow(hOldLabel, FALSE);
        SendMessage(hDlg, DM_SETDEFID, IDCANCEL, 0);
        EnableWindow(hOkButton, FALSE);
        SetFocus(hNewEdit);
    }
    return FALSE; /* the focus is set */
}

/* New and Retype open up only once Old holds text. */
static void OldPasswordChanged(HWND hDlg)
{
    char szOld[CB_PASSWORD];

    GetDlgItemText(hDlg, IDC_OLD_PASSWORD, szOld, CB_PASSWORD);
    EnableNewAndRetype(szOld[0] != '\0');
}

/* For a first password, OK is there (and the default) only once New holds
 * text; Enter on an empty New cancels. */
static void NewPasswordChanged(HWND hDlg)
{
    char szNew[CB_PASSWORD];

    GetDlgItemText(hDlg, IDC_NEW_PASSWORD, szNew, CB_PASSWORD);
    if (PasswordExists()) {
        EnableWindow(hOkButton, TRUE);
        return;
    }
    SendMessage(hDlg, DM_SETDEFID, szNew[0] != '\0' ? IDOK : IDCANCEL, 0);
    EnableWindow(hOkButton, szNew[0] != '\0');
}

/* The help program is told that this dialog no longer needs it. */
static void EndChangePassword(HWND hDlg, INT16 nResult)
{
    EndDialog(hDlg, nResult);
    if (fHelpStarted)
        WinHelp(hDlg, szHelpFile, HELP_QUIT, 0);
}

static void RequestHelp(HWND hDlg)
{
    fHelpStarted = WinHelp(hDlg, szHelpFile, HELP_CONTEXT, HELP_CONTEXT_PASSWORD);
    if (!fHelpStarted)
        MessageBox(hDlg, szNoHelpText, szSaverName, MB_OK);
}

/* OK: the old password must be right and New and Retype must agree
 * (without regard to case, as the encoding ignores it). Both new fields
 * empty removes the password. A failed write keeps the dialog open with
 * its fields as they are, so the user knows the old password still holds. */
static BOOL ChangePassword(HWND hDlg)
{
    char szOld[CB_PASSWORD];
    char szNew[CB_PASSWORD];
    char szRetype[CB_PASSWORD];

    GetDlgItemText(hDlg, IDC_OLD_PASSWORD, szOld, CB_PASSWORD);
    EncodePassword(szOld);
    GetDlgItemText(hDlg, IDC_NEW_PASSWORD, szNew, CB_PASSWORD);
    GetDlgItemText(hDlg, IDC_RETYPE_PASSWORD, szRetype, CB_PASSWORD);

    if (PasswordExists() && !PasswordsMatch(szOld, szStoredPassword)) {
        MessageBox(hDlg, szWrongOldText, szChangeCaption, MB_ICONHAND);
        SetDlgItemText(hDlg, IDC_NEW_PASSWORD, "");
        SetDlgItemText(hDlg, IDC_RETYPE_PASSWORD, "");
        SetDlgItemText(hDlg, IDC_OLD_PASSWORD, "");
        SetFocus(hOldEdit);
        return FALSE;
    }
    if (lstrcmpi(szNew, szRetype) != 0) {
        MessageBox(hDlg, szMismatchText, szChangeCaption, MB_ICONHAND);
        SetDlgItemText(hDlg, IDC_NEW_PASSWORD, "");
        SetDlgItemText(hDlg, IDC_RETYPE_PASSWORD, "");
        SetFocus(hNewEdit);
        return FALSE;
    }

    EncodePassword(szNew);
    if (!WriteStoredPassword(szNew)) {
        MessageBox(hDlg, szNotSavedText, szChangeCaption, MB_ICONHAND);
        return FALSE;
    }
    EndChangePassword(hDlg, 1);
    return TRUE;
}

BOOL CALLBACK DLGCHANGEPASSWORD(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    (void)lParam;

    /* F1 anywhere in the dialog, posted by the help hook. */
    if (wHelpMessage != 0 && msg == wHelpMessage) {
        RequestHelp(hDlg);
        return FALSE;
    }

    switch (msg) {
    case WM_INITDIALOG:
        return InitChangePasswordDialog(hDlg);

    case WM_COMMAND:
        /* Every notification of a field runs the same step. */
        switch (wParam) {
        case IDC_OLD_PASSWORD:
            OldPasswordChanged(hDlg);
            return FALSE;
        case IDC_NEW_PASSWORD:
            NewPasswordChanged(hDlg);
            return FALSE;
        case IDOK:
            return ChangePassword(hDlg);
        case IDCANCEL:
            EndChangePassword(hDlg, 0);
            return FALSE;
        case IDC_HELP_BUTTON:
            RequestHelp(hDlg);
            return FALSE;
        }
        return FALSE;
    }
    return FALSE;
}
