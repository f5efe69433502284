/*
 * pwstore.cpp - the stored password: the encoded text under Password in
 * section ScreenSaver of control.ini, shared by every saver of the host.
 * An empty value, or none, means no password is set.
 */
#include "host/host.h"

/* lpszPassword is a CB_PASSWORD buffer; a longer stored value is cut to
 * its first 20 characters. FALSE when control.ini is there but cannot be
 * read: its password is then unknown, which is not the empty password. */
BOOL ReadStoredPassword(LPSTR lpszPassword)
{
    GetPrivateProfileString(szPasswordSection, szPasswordKey, "", lpszPassword, CB_PASSWORD,
                            szIniFile);
    return lpszPassword[0] != '\0' || !IsIniFileUnreadable();
}

/* What the password prompt does on OK: encodes the typed text in place and
 * compares it with the stored password. FALSE when they differ and when
 * the stored password cannot be read. */
BOOL VerifyTypedPassword(LPSTR lpszTyped)
{
    char szStored[CB_PASSWORD];

    EncodePassword(lpszTyped);
    if (!ReadStoredPassword(szStored))
        return FALSE;
    return PasswordsMatch(lpszTyped, szStored);
}

/* lpszEncoded is already encoded. An empty text writes an empty value: the
 * key is kept, so that the section shows that no password is set. FALSE
 * when control.ini could not be written. */
BOOL WriteStoredPassword(LPCSTR lpszEncoded)
{
    return WritePrivateProfileString(szPasswordSection, szPasswordKey, lpszEncoded, szIniFile);
}

BOOL PasswordsMatch(LPCSTR lpszEncoded, LPCSTR lpszStored)
{
    return lstrcmpi(lpszStored, lpszEncoded) == 0;
}
