/*
 * globals.cpp - the host globals, one set for the whole module.
 */
#include "host/host.h"

// Storage for the extern declarations in host.h, shared by the dialogs, hook and password code;
// all of it starts zeroed or empty.
HINSTANCE hMainInstance;
HWND hMainWindow;
BOOL fConfigMode;
// While this is 0 the change-password dialog skips its help test, so a WM_NULL is not taken for
// F1.
UINT wHelpMessage;
UINT fPasswordProtected;
UINT fClearScreen;
char szSaverName[CB_SAVER_NAME];
char szSaverSection[CB_SAVER_SECTION];
char szProtectedKey[CB_PROTECTED_KEY];
char szIniFile[CB_INI_FILE];
char szPasswordSection[CB_PASSWORD_SECTION];
char szPasswordKey[CB_PASSWORD_KEY];
char szMismatchText[CB_MESSAGE_TEXT];
char szChangeCaption[CB_CHANGE_CAPTION];
char szWrongOldText[CB_MESSAGE_TEXT];
char szNoHelpText[CB_MESSAGE_TEXT];
char szHelpFile[CB_HELP_FILE];
// Shown when WriteStoredPassword returns FALSE; the change-password dialog then stays open.
char szNotSavedText[CB_MESSAGE_TEXT];
