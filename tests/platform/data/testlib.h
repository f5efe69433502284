/* testlib.h - ids of the test library's resources, with the kind of C that
 * a module header holds around them, which the compiler must skip. */
#ifndef TESTLIB_H
#define TESTLIB_H

#include "win16.h"

#define IDS_FIRST 1000
#define IDS_SECOND (IDS_FIRST + 1)
#define IDS_LAST 1017
#define DLG_TEST 2001
#define DLG_PLAIN 2002
#define DLG_MENU 2003
#define ID_ICON 100
#define EDIT_STYLE ES_PASSWORD | ES_AUTOHSCROLL
#define LOOKS_LIKE_A_FUNCTION(x) ((x) + 1)

typedef struct tagTHING {
    int a; /* BEGIN END */
} THING;
extern char szName[40];
BOOL CALLBACK SomeProc(HWND hwnd, UINT msg,
                       WPARAM wParam, LPARAM lParam);

#ifdef NOT_DEFINED_ANYWHERE
#define IDS_ZERO 1
#else
#define IDS_ZERO 0
#endif

#if defined(TESTLIB_H) && IDS_FIRST >= 1000
#define HAVE_IF 1
#endif

#endif /* TESTLIB_H */
