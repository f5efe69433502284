/*
 * winmain.cpp - the entry routine: registrations that last the whole run,
 * then saver mode or configure mode as the command line says.
 */
#include "host/host.h"

typedef void(CALLBACK *REGISTERPENAPPPROC)(WORD wFlags, BOOL fRegister);

#define RPA_DEFAULT 1

/* The command lines that choose a mode, in the order they are tried. */
#define MODE_SAVER 0
#define MODE_CONFIGURE_OWNED 1
#define MODE_CONFIGURE_UNOWNED 2

static const struct {
    LPCSTR lpszLiteral;
    INT16 nMode;
} aModeTable[] = {
    {"/s", MODE_SAVER},           {"-s", MODE_SAVER},           {"s", MODE_SAVER},
    {"/c", MODE_CONFIGURE_OWNED}, {"-c", MODE_CONFIGURE_OWNED}, {"c", MODE_CONFIGURE_OWNED},
};

/* The whole command line is compared as it stands: no trimming, no prefix
 * match, so "/s " or "/c 7" fall through to an unowned configuration. */
static INT16 ModeFromCommandLine(LPCSTR lpCmdLine)
{
    UINT i;

    for (i = 0; i < sizeof(aModeTable) / sizeof(aModeTable[0]); i++) {
        if (lstrcmpi(lpCmdLine, aModeTable[i].lpszLiteral) == 0)
            return aModeTable[i].nMode;
    }
    return MODE_CONFIGURE_UNOWNED;
}

static REGISTERPENAPPPROC FindRegisterPenApp(void)
{
    HINSTANCE hPenWin;

    hPenWin = (HINSTANCE)GetSystemMetrics(SM_PENWINDOWS);
    if (hPenWin == 0)
        return NULL;
    return (REGISTERPENAPPPROC)GetProcAddress(hPenWin, "RegisterPenApp");
}

static INT16 RunSaverMode(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine,
                          INT16 nCmdShow)
{
    MSG msg;

    if (!CreateSaverWindow(hInstance, hPrevInstance, nCmdShow, lpCmdLine))
        return 0;
    while (GetMessage(&msg, 0, 0, 0)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    return (INT16)msg.wParam;
}

INT16 PASCAL WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine,
                     INT16 nCmdShow)
{
    REGISTERPENAPPPROC lpfnRegisterPenApp;
    INT16 nMode;
    INT16 nResult;

    hMainInstance = hInstance;

    lpfnRegisterPenApp = FindRegisterPenApp();
    if (lpfnRegisterPenApp != NULL)
        (*lpfnRegisterPenApp)(RPA_DEFAULT, TRUE);

    LoadString(hInstance, IDS_SAVER_SECTION, szSaverSection, CB_SAVER_SECTION);
    wHelpMessage = RegisterWindowMessage(szSaverSection);
    if (wHelpMessage != 0)
        InstallHelpHook();

    nMode = ModeFromCommandLine(lpCmdLine);
    if (nMode == MODE_SAVER)
        nResult = RunSaverMode(hInstance, hPrevInstance, lpCmdLine, nCmdShow);
    else
        nResult = (INT16)RunConfigureDialog(hInstance, nMode == MODE_CONFIGURE_OWNED);

    if (lpfnRegisterPenApp != NULL)
        (*lpfnRegisterPenApp)(RPA_DEFAULT, FALSE);
    RemoveHelpHook();

    return nResult;
}
