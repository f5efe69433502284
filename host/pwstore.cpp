/*
 * pwstore.cpp - the stored password: the encoded text under Password in
 * section ScreenSaver of control.ini, shared by every saver of the host.
 * An empty value, or none, means no password is set.
 */
#include "host/host.h"

/* lpszPassword is a CB_PASSWORD buffer; a longer stored value is cut to
 * its first 20 characters. */
void ReadStoredPassword(LPSTR lpszPassword)
{
    GetPrivateProfileString(szPasswordSection, szPasswordKey, "", lpszPassword, CB_PASSWORD,
                            szIniFile);
}

/* lpszEncoded is already encoded. An empty text writes an empty value: the
 * key is kept, so that the section shows that no password is set. */
void WriteStoredPassword(LPCSTR lpszEncoded)
{
    WritePrivateProfileString(szPasswordSection, szPasswordKey, lpszEncoded, szIniFile);
}

BOOL PasswordsMatch(LPCSTR lpszEncoded, LPCSTR lpszStored)
{
    return lstrcmpi(lpszStored, lpszEncoded) == 0;
}
