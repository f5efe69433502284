/*
 * saver.cpp - the saver's side of the full-screen window: its window
 * procedure, the start and stop that the window and the configuration
 * dialog share, the settings, and the animation timer.
 */
#include "host/host.h"
#include "saver/saver.h"

/* The key of the Clear setting is fixed here, not in the string table. */
const char szClearKey[] = "Clear";

static UINT wTimerId;
static LPCRAWLERSTATE lpCrawlerState;

void SetCrawlerState(LPCRAWLERSTATE lpState)
{
    lpCrawlerState = lpState;
}

LPCRAWLERSTATE GetCrawlerState(void)
{
    return lpCrawlerState;
}

/* The host texts, loaded in this order at every start. */
static const struct {
    UINT wId;
    LPSTR lpszBuffer;
    INT16 cbBuffer;
} aHostStrings[] = {
    {IDS_SAVER_SECTION, szSaverSection, CB_SAVER_SECTION},
    {IDS_PROTECTED_KEY, szProtectedKey, CB_PROTECTED_KEY},
    {IDS_INI_FILE, szIniFile, CB_INI_FILE},
    {IDS_PASSWORD_SECTION, szPasswordSection, CB_PASSWORD_SECTION},
    {IDS_PASSWORD_KEY, szPasswordKey, CB_PASSWORD_KEY},
    {IDS_MISMATCH_TEXT, szMismatchText, CB_MESSAGE_TEXT},
    {IDS_CHANGE_CAPTION, szChangeCaption, CB_CHANGE_CAPTION},
    {IDS_WRONG_OLD_TEXT, szWrongOldText, CB_MESSAGE_TEXT},
    {IDS_HELP_FILE, szHelpFile, CB_HELP_FILE},
    {IDS_NO_HELP_TEXT, szNoHelpText, CB_MESSAGE_TEXT},
    {IDS_NOT_SAVED_TEXT, szNotSavedText, CB_MESSAGE_TEXT},
};

static void LoadHostStrings(void)
{
    UINT i;

    for (i = 0; i < sizeof(aHostStrings) / sizeof(aHostStrings[0]); i++)
        LoadString(hMainInstance, aHostStrings[i].wId, aHostStrings[i].lpszBuffer,
                   aHostStrings[i].cbBuffer);
}

/* The settings are kept as read: any nonzero value counts as on. */
static void ReadSaverSettings(void)
{
    fPasswordProtected = GetPrivateProfileInt(szSaverSection, szProtectedKey, 0, szIniFile);
    fClearScreen = GetPrivateProfileInt(szSaverSection, szClearKey, 1, szIniFile);
}

void InitSaver(void)
{
    LoadHostStrings();
    ReadSaverSettings();
    if (!fConfigMode)
        wTimerId = SetTimer(0, 0, ANIMATION_INTERVAL, TIMERPROC);
    lpCrawlerState = NULL;
    CreateCrawlers(hMainInstance, hMainWindow, fConfigMode);
}

/* The timer goes first, so that no tick can run on freed crawlers. */
void ExitSaver(void)
{
    if (!fConfigMode)
        KillTimer(0, wTimerId);
    DestroyCrawlers(hMainInstance, hMainWindow, fConfigMode);
}

UINT CALLBACK TIMERPROC(HWND hwnd, UINT msg, UINT idTimer, DWORD dwTime)
{
    (void)hwnd;
    (void)msg;
    (void)idTimer;
    (void)dwTime;
    return AnimateCrawlers();
}

/* With Clear off the window keeps what the screen showed before; the
 * erase never reaches the default handling, which would paint the class
 * brush. */
static void EraseSaverBackground(HWND hwnd, HDC hdc)
{
    RECT rc;

    if (!fClearScreen)
        return;
    GetClientRect(hwnd, &rc);
    FillRect(hdc, &rc, (HBRUSH)GetStockObject(BLACK_BRUSH));
}

LRESULT CALLBACK SCREENSAVERPROC(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_ERASEBKGND:
        EraseSaverBackground(hwnd, (HDC)wParam);
        return 0;

    case WM_CREATE:
        hMainWindow = hwnd;
        fConfigMode = FALSE;
        InitSaver();
        break;

    case WM_DESTROY:
        ExitSaver();
        break;
    }
    return DefaultSaverProc(hwnd, msg, wParam, lParam);
}
