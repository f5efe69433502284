/*
 * host.h - the screen-saver host: entry and mode selection, the saver
 * window's default behaviour and close gate, password encoding and the
 * password dialogs, the spin-arrow control. Every saver built on the host
 * shares these globals and callbacks.
 */
#ifndef HOST_H
#define HOST_H

#include "win16.h"

/* Buffer sizes of the host texts, terminator included */
#define CB_SAVER_SECTION 40
#define CB_PROTECTED_KEY 22
#define CB_INI_FILE 13
#define CB_PASSWORD_SECTION 22
#define CB_PASSWORD_KEY 16
#define CB_MESSAGE_TEXT 255
#define CB_CHANGE_CAPTION 30
#define CB_HELP_FILE 13
#define CB_SAVER_NAME 40
#define CB_PASSWORD 21 /* 20 characters and the terminator */
#define CCH_PASSWORD_MAX 20

/* String table ids */
#define IDS_PROTECTED_KEY 1000
#define IDS_INI_FILE 1001
#define IDS_PASSWORD_SECTION 1002
#define IDS_PASSWORD_KEY 1003
#define IDS_MISMATCH_TEXT 1004
#define IDS_CHANGE_CAPTION 1005
#define IDS_WRONG_OLD_TEXT 1006
#define IDS_SAVER_SECTION 1007
#define IDS_NO_HELP_TEXT 1008
#define IDS_HELP_FILE 1009
#define IDS_NOT_SAVED_TEXT 1010
#define IDS_SAVE_FAILED_TEXT 1011 /* the configuration dialog's failed write */

/* Resource ids */
#define ID_APP_ICON 100
#define DLG_CHANGE_PASSWORD 2000
#define DLG_GET_PASSWORD 2001
#define DLG_INVALID_PASSWORD 2002
#define DLG_SCREEN_SAVER_CONFIGURE 2003

/* Controls of the password dialogs */
#define IDC_OLD_LABEL 100
#define IDC_NEW_LABEL 101
#define IDC_RETYPE_LABEL 102
#define IDC_PASSWORD_LABEL 103
#define IDC_OLD_PASSWORD 104
#define IDC_NEW_PASSWORD 105
#define IDC_RETYPE_PASSWORD 106
#define IDC_PASSWORD 107
#define IDC_PASSWORD_ICON 108
#define IDC_HELP_BUTTON 109

/* The help topic of the change-password dialog in szHelpFile */
#define HELP_CONTEXT_PASSWORD 9000

/* Controls of the configuration dialog */
#define IDC_PASSWORD_PROTECTED 100
#define IDC_SET_PASSWORD 101
#define IDC_CLEAR_SCREEN 103
#define IDC_ABOUT 104

/* Host globals, one set for the whole module */
extern HINSTANCE hMainInstance;
extern HWND hMainWindow;
extern BOOL fConfigMode;
extern UINT wHelpMessage;
extern UINT fPasswordProtected;
extern UINT fClearScreen;
extern char szSaverName[CB_SAVER_NAME];
extern char szSaverSection[CB_SAVER_SECTION];
extern char szProtectedKey[CB_PROTECTED_KEY];
extern char szIniFile[CB_INI_FILE];
extern char szPasswordSection[CB_PASSWORD_SECTION];
extern char szPasswordKey[CB_PASSWORD_KEY];
extern char szMismatchText[CB_MESSAGE_TEXT];
extern char szChangeCaption[CB_CHANGE_CAPTION];
extern char szWrongOldText[CB_MESSAGE_TEXT];
extern char szNoHelpText[CB_MESSAGE_TEXT];
extern char szHelpFile[CB_HELP_FILE];
extern char szNotSavedText[CB_MESSAGE_TEXT];

/* Exported callbacks of the module */
W16EXPORT LRESULT CALLBACK SCREENSAVERPROC(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
W16EXPORT BOOL CALLBACK SCREENSAVERCONFIGUREDIALOG(HWND hDlg, UINT msg, WPARAM wParam,
                                                   LPARAM lParam);
W16EXPORT LRESULT CALLBACK ARROWCONTROLPROC(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
W16EXPORT BOOL CALLBACK DLGCHANGEPASSWORD(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam);
W16EXPORT BOOL CALLBACK DLGGETPASSWORD(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam);
W16EXPORT BOOL CALLBACK DLGINVALIDPASSWORD(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam);
W16EXPORT LRESULT CALLBACK HELPMESSAGEFILTERHOOKFUNCTION(INT16 nCode, WPARAM wParam,
                                                         LPARAM lParam);
W16EXPORT UINT CALLBACK TIMERPROC(HWND hwnd, UINT msg, UINT idTimer, DWORD dwTime);

/* Entry and saver window */
BOOL CreateSaverWindow(HINSTANCE hInstance, HINSTANCE hPrevInstance, INT16 nCmdShow,
                       LPSTR lpCmdLine);
BOOL RunConfigureDialog(HINSTANCE hInstance, BOOL fUseActiveOwner);
/* Supplied by the saver: registers classes its configuration dialog needs. */
BOOL RegisterSaverDialogClasses(HINSTANCE hInstance);
/* The F1 hook, installed by WinMain for the whole run */
void InstallHelpHook(void);
void RemoveHelpHook(void);

/* Default saver behaviour and the close gate */
LRESULT DefaultSaverProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
UINT CheckSaverPassword(HWND hwnd);

/* Password encoding */
void EncodePassword(LPSTR lpszPassword);
void MixPasswordText(LPSTR lpszText);
UINT XorIfAcceptable(LPBYTE lpb, UINT wOperand);

/* The stored password (encoded), under Password in section ScreenSaver */
BOOL ReadStoredPassword(LPSTR lpszPassword); /* a CB_PASSWORD buffer */
BOOL WriteStoredPassword(LPCSTR lpszEncoded); /* FALSE when not written */
BOOL PasswordsMatch(LPCSTR lpszEncoded, LPCSTR lpszStored);
BOOL VerifyTypedPassword(LPSTR lpszTyped); /* encoded in place */

/* control.ini is there but cannot be read (said once on stderr) */
BOOL IsIniFileUnreadable(void);

/* Spin-arrow control */
UINT RegisterSpinArrowClass(HINSTANCE hInstance);
UINT CALLBACK SpinRepeatTimerProc(HWND hwnd, UINT msg, UINT idTimer, DWORD dwTime);
INT16 HitTestSpinHalf(void);
void InvertSpinHalf(HWND hwnd, INT16 nHalf);
INT16 EnsureOddSpinWidth(HWND hwnd);

/* What AdjustSpinValue makes of each scroll code, and the bounds it keeps
 * the value within. The caller owns the record. */
typedef struct tagSpinRange {
    INT16 nLineUpStep;         /* added for SB_LINEUP */
    INT16 nLineDownStep;       /* added for SB_LINEDOWN */
    INT16 nPageUpStep;         /* added for SB_PAGEUP */
    INT16 nPageDownStep;       /* added for SB_PAGEDOWN */
    INT16 nMax;                /* upper bound; the value for SB_TOP */
    INT16 nMin;                /* lower bound; the value for SB_BOTTOM */
    INT16 nThumbPositionValue; /* the value for SB_THUMBPOSITION */
    INT16 nThumbTrackValue;    /* the value for SB_THUMBTRACK */
    BYTE bStatus;              /* written by AdjustSpinValue: SPIN_STATUS_... */
} SpinRange, FAR *LPSPINRANGE;

#define SPIN_STATUS_WITHIN 0 /* the value was within the bounds */
#define SPIN_STATUS_AT_MAX 2 /* clamped to nMax */
#define SPIN_STATUS_AT_MIN 4 /* clamped to nMin */

INT16 AdjustSpinValue(UINT wCode, INT16 nValue, LPSPINRANGE lpRange);

#endif /* HOST_H */
