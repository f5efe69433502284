/*
 * mirabout.cpp - the About library: AboutMirelka shows the modal About box
 * of a saver, with the saver's icon, its name, the version of this build
 * and a line on what it does. The saver frees the library as soon as the
 * call returns, so the dialog's procedure instance is freed and the box
 * destroyed before it does; the icon belongs to the library's resources.
 */
#include "win16.h"
#include "mirabout.h"
#include "aboutres.h"

#ifndef ZORBEL_VERSION
#define ZORBEL_VERSION "unknown"
#endif

#define CB_ABOUT_TEXT 80

W16EXPORT BOOL CALLBACK ABOUTDIALOGPROC(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam);
W16EXPORT BOOL CALLBACK AboutMirelka(HWND hwndOwner, LPCSTR lpszName);

/* What the dialog shows, for the one box that is up */
static HINSTANCE hAboutInstance;
static HWND hwndAboutOwner;
static LPCSTR lpszAboutName;

/* Over the middle of the owner when there is one, else of the screen;
 * kept on the screen. */
static void CentreOverOwner(HWND hDlg)
{
    RECT rcDlg;
    RECT rcOver;
    INT16 cx;
    INT16 cy;
    INT16 x;
    INT16 y;

    GetWindowRect(hDlg, &rcDlg);
    if (hwndAboutOwner != 0)
        GetWindowRect(hwndAboutOwner, &rcOver);
    else
        SetRect(&rcOver, 0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    cx = (INT16)(rcDlg.right - rcDlg.left);
    cy = (INT16)(rcDlg.bottom - rcDlg.top);
    x = (INT16)(rcOver.left + (rcOver.right - rcOver.left - cx) / 2);
    y = (INT16)(rcOver.top + (rcOver.bottom - rcOver.top - cy) / 2);
    if (x + cx > GetSystemMetrics(SM_CXSCREEN))
        x = (INT16)(GetSystemMetrics(SM_CXSCREEN) - cx);
    if (y + cy > GetSystemMetrics(SM_CYSCREEN))
        y = (INT16)(GetSystemMetrics(SM_CYSCREEN) - cy);
    if (x < 0)
        x = 0;
    if (y < 0)
        y = 0;
    MoveWindow(hDlg, x, y, cx, cy, FALSE);
}

/* Puts a text made from one of the library's format strings and one
 * argument into the caption (idControl 0) or a control. */
static void SetFormattedText(HWND hDlg, INT16 idControl, UINT idFormat, LPCSTR lpszArg)
{
    char szFormat[CB_ABOUT_TEXT];
    char szText[2 * CB_ABOUT_TEXT];

    LoadString(hAboutInstance, idFormat, szFormat, sizeof(szFormat));
    wsprintf(szText, szFormat, lpszArg);
    if (idControl == 0)
        SetWindowText(hDlg, szText);
    else
        SetDlgItemText(hDlg, idControl, szText);
}

BOOL CALLBACK ABOUTDIALOGPROC(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    (void)lParam;

    switch (msg) {
    case WM_INITDIALOG:
        SetFormattedText(hDlg, 0, IDS_ABOUT_CAPTION, lpszAboutName);
        SetDlgItemText(hDlg, IDC_ABOUT_NAME, lpszAboutName);
        SetFormattedText(hDlg, IDC_ABOUT_VERSION, IDS_VERSION_FORMAT, ZORBEL_VERSION);
        CentreOverOwner(hDlg);
        return TRUE; /* the focus goes to OK */

    case WM_COMMAND:
        if (wParam == IDOK || wParam == IDCANCEL) {
            EndDialog(hDlg, TRUE);
            return TRUE;
        }
        return FALSE;
    }
    return FALSE;
}

BOOL CALLBACK AboutMirelka(HWND hwndOwner, LPCSTR lpszName)
{
    FARPROC lpfnDialog;
    INT16 nResult;

    hAboutInstance = GetModuleHandle("MIRABOUT");
    if (hAboutInstance == 0)
        return FALSE;
    lpfnDialog = MakeProcInstance((FARPROC)ABOUTDIALOGPROC, hAboutInstance);
    if (lpfnDialog == NULL)
        return FALSE;
    hwndAboutOwner = hwndOwner;
    lpszAboutName = lpszName != NULL ? lpszName : "";
    nResult = DialogBox(hAboutInstance, MAKEINTRESOURCE(DLG_ABOUT), hwndOwner, (DLGPROC)lpfnDialog);
    FreeProcInstance(lpfnDialog);
    hwndAboutOwner = 0;
    lpszAboutName = NULL;
    return nResult != -1;
}
