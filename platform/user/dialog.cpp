// dialog.cpp - dialog boxes. The dialog manager is not built yet: no dialog
// can be created, so DialogBox gives -1 as it does for a missing template.
#include "kernel/core.h"

using namespace w16;

INT16 WINAPI DialogBox(HINSTANCE /*hinst*/, LPCSTR /*lpszDlgTemp*/, HWND /*hwndOwner*/, DLGPROC /*dlgprc*/) {
    if (ShouldFail("DialogBox")) return -1;
    return -1;
}

void WINAPI EndDialog(HWND /*hwndDlg*/, INT16 /*nResult*/) {}
