/*
 * mirabout.h - the About library's one entry point. The saver loads the
 * library by file name when About is pressed and frees it straight after
 * the call, so the library frees everything it made before it returns.
 */
#ifndef MIRABOUT_H
#define MIRABOUT_H

#include "win16.h"

#define SZ_ABOUT_LIBRARY "mirabout.dll"
#define SZ_ABOUT_ENTRY "AboutMirelka"

/* Shows the modal About box for the saver called lpszName, owned by
 * hwndOwner; returns when the user closes it. TRUE when it was shown. */
typedef BOOL(CALLBACK *LPFNABOUTMIRELKA)(HWND hwndOwner, LPCSTR lpszName);

#endif /* MIRABOUT_H */
