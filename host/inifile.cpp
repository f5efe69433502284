/*
 * inifile.cpp - whether control.ini is there but cannot be read.
 *
 * The profile calls read a file that cannot be read (no permission, not a
 * regular file, too big to load) as if it were missing: every key takes its
 * default. So a 0 or an empty text read from control.ini is an answer only
 * when the file could be read, or when there is no file at all. OpenFile
 * with OF_EXIST on the same file tells which: its error code says "file not
 * found" only for a file that is not there.
 */
#include "host/host.h"

#define CB_INI_PATH 260
#define CB_UNREADABLE_LINE 400

/* Error codes of OpenFile */
#define ERROR_FILE_NOT_FOUND 2
#define ERROR_PATH_NOT_FOUND 3
#define ERROR_NOT_ENOUGH_MEMORY 8

/* Said once a run: the saver may ask many times. */
static BOOL fToldUnreadable;

static LPCSTR UnreadableReason(UINT nErrCode)
{
    switch (nErrCode) {
    case 0:
        return "the name of its folder is too long";
    case ERROR_NOT_ENOUGH_MEMORY:
        return "it is too big";
    }
    return "no permission, or not a regular file";
}

static void TellUnreadable(LPCSTR lpszFile, UINT nErrCode)
{
    char szLine[CB_UNREADABLE_LINE];

    if (fToldUnreadable)
        return;
    fToldUnreadable = TRUE;
    wsprintf(szLine, "%s: %s cannot be read (%s): the saver stays protected and input does "
                     "not close it\r\n",
             (LPSTR)szSaverName, lpszFile, UnreadableReason(nErrCode));
    OutputDebugString(szLine);
}

BOOL IsIniFileUnreadable(void)
{
    char szPath[CB_INI_PATH];
    OFSTRUCT of;
    UINT cchDir;

    cchDir = GetWindowsDirectory(szPath, sizeof szPath);
    if (cchDir == 0 || cchDir + 1 + (UINT)lstrlen(szIniFile) >= (UINT)sizeof szPath) {
        TellUnreadable(szIniFile, 0);
        return TRUE;
    }
    lstrcat(szPath, "\\");
    lstrcat(szPath, szIniFile);

    if (OpenFile(szPath, &of, OF_EXIST) != HFILE_ERROR)
        return FALSE;
    if (of.nErrCode == ERROR_FILE_NOT_FOUND || of.nErrCode == ERROR_PATH_NOT_FOUND)
        return FALSE;
    /* OpenFile names the file as the system found it. */
    TellUnreadable(of.szPathName[0] ? (LPCSTR)of.szPathName : (LPCSTR)szPath, of.nErrCode);
    return TRUE;
}
