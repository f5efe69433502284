/*
 * configdlg.cpp - the configuration dialog of configure mode: the two
 * settings as check boxes, stored on OK; Set Password runs the
 * change-password dialog; About calls the About library. It shares its
 * start and stop with the saver window.
 */
#include "host/host.h"
#include "saver/saver.h"
#include "about/mirabout.h"

#define CB_UNSIGNED_TEXT 12

/* The Set Password button is usable exactly while protection is on. */
static void EnableSetPassword(HWND hDlg)
{
    EnableWindow(GetDlgItem(hDlg, IDC_SET_PASSWORD), fPasswordProtected != 0);
}

static void InitConfigureDialog(HWND hDlg)
{
    hMainWindow = hDlg;
    fConfigMode = TRUE;
    InitSaver();
    /* The values go to the boxes as read, not reduced to 0 or 1. */
    SendDlgItemMessage(hDlg, IDC_PASSWORD_PROTECTED, BM_SETCHECK, (WPARAM)fPasswordProtected, 0L);
    SendDlgItemMessage(hDlg, IDC_CLEAR_SCREEN, BM_SETCHECK, (WPARAM)fClearScreen, 0L);
    EnableSetPassword(hDlg);
}

/* Runs the change-password dialog, which stores a new password itself;
 * FALSE when its procedure instance cannot be made. */
static BOOL RunChangePassword(HWND hDlg)
{
    FARPROC lpfnDialog;

    lpfnDialog = MakeProcInstance((FARPROC)DLGCHANGEPASSWORD, hMainInstance);
    if (lpfnDialog == NULL)
        return FALSE;
    DialogBox(hMainInstance, MAKEINTRESOURCE(DLG_CHANGE_PASSWORD), hDlg, (DLGPROC)lpfnDialog);
    FreeProcInstance(lpfnDialog);
    SendMessage(hDlg, WM_NEXTDLGCTL, (WPARAM)GetDlgItem(hDlg, IDOK), 1L);
    return TRUE;
}

/* Writes both settings, PWProtected first, both even when the first write
 * fails; TRUE when both were stored. */
static BOOL SaveSettings(HWND hDlg)
{
    BOOL fSaved;

    fPasswordProtected = IsDlgButtonChecked(hDlg, IDC_PASSWORD_PROTECTED);
    fClearScreen = IsDlgButtonChecked(hDlg, IDC_CLEAR_SCREEN);
    fSaved = WriteProfileUnsigned(szSaverSection, szProtectedKey, fPasswordProtected, szIniFile);
    if (!WriteProfileUnsigned(szSaverSection, szClearKey, fClearScreen, szIniFile))
        fSaved = FALSE;
    return fSaved;
}

/* Settings that were not stored are reported, and the dialog stays, so
 * that the user can try again or cancel. */
static void ReportSaveFailure(HWND hDlg)
{
    char szText[CB_MESSAGE_TEXT];

    LoadString(hMainInstance, IDS_SAVE_FAILED_TEXT, szText, sizeof(szText));
    MessageBox(hDlg, szText, szSaverName, MB_ICONHAND);
}

BOOL CALLBACK SCREENSAVERCONFIGUREDIALOG(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_INITDIALOG:
        InitConfigureDialog(hDlg);
        break;

    case WM_COMMAND:
        switch (wParam) {
        case IDC_CLEAR_SCREEN:
            fClearScreen ^= 1;
            CheckDlgButton(hDlg, IDC_CLEAR_SCREEN, fClearScreen);
            return TRUE;

        case IDC_PASSWORD_PROTECTED:
            /* The box has checked itself already; setting it again to the
             * flipped value keeps box and setting in step. */
            fPasswordProtected ^= 1;
            CheckDlgButton(hDlg, IDC_PASSWORD_PROTECTED, fPasswordProtected);
            EnableSetPassword(hDlg);
            return TRUE;

        case IDC_SET_PASSWORD:
            return RunChangePassword(hDlg);

        case IDOK:
            if (!SaveSettings(hDlg)) {
                ReportSaveFailure(hDlg);
                return TRUE;
            }
            break;
        }
        break;

    case WM_DESTROY:
        ExitSaver();
        break;
    }
    return ConfigureDialogDefault(hDlg, msg, wParam, lParam);
}

/* Loads the About library for this one press and frees it at once. A
 * library that cannot be loaded disables the button; one without the
 * entry point changes nothing. */
static void ShowAboutBox(HWND hDlg)
{
    HINSTANCE hLibrary;
    LPFNABOUTMIRELKA lpfnAbout;

    hLibrary = LoadLibrary(SZ_ABOUT_LIBRARY);
    if (hLibrary <= HINSTANCE_ERROR) {
        EnableWindow(GetDlgItem(hDlg, IDC_ABOUT), FALSE);
        return;
    }
    lpfnAbout = (LPFNABOUTMIRELKA)GetProcAddress(hLibrary, SZ_ABOUT_ENTRY);
    if (lpfnAbout != NULL)
        lpfnAbout(hDlg, szSaverName);
    FreeLibrary(hLibrary);
}

BOOL ConfigureDialogDefault(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    (void)lParam;

    if (msg != WM_COMMAND)
        return FALSE;
    switch (wParam) {
    case IDC_ABOUT:
        ShowAboutBox(hDlg);
        return FALSE;

    case IDOK:
    case IDCANCEL:
        EndDialog(hDlg, 0);
        return TRUE;
    }
    return FALSE;
}

/* TRUE when the value was stored. */
BOOL WriteProfileUnsigned(LPCSTR lpszSection, LPCSTR lpszKey, UINT wValue, LPCSTR lpszFile)
{
    char szValue[CB_UNSIGNED_TEXT];

    wsprintf(szValue, "%u", wValue);
    return WritePrivateProfileString(lpszSection, lpszKey, szValue, lpszFile);
}
