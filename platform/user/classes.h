// classes.h - USER's window classes, the names they are found by, and
// window procedures as GetWindowLong gives them. Nothing here is visible
// to modules.
#pragma once

#include "win16.h"

#include <string>

namespace w16::user {

struct WndClass {
    std::string name;
    UINT atom = 0;
    UINT style = 0;
    WNDPROC proc = nullptr;
    int clsExtra = 0;
    int wndExtra = 0;
    HINSTANCE hInstance = 0;
    HICON hIcon = 0;
    HCURSOR hCursor = 0;
    HBRUSH hbrBackground = 0;
    bool global = false;  // CS_GLOBALCLASS, or a class of the system
    int windows = 0;      // live windows of the class
};

void ResetClasses();
WndClass* FindClass(LPCSTR name, HINSTANCE hinst);
// Classes of the platform itself (the desktop, the controls): global, no
// instance, never listed.
WndClass* RegisterSystemClass(const WNDCLASS& wc);
void FoldAnsi(std::string& s);  // upper case by the kernel's AnsiUpper (names hold no 0 byte)
std::string ClassKey(LPCSTR name);

// A procedure as GetWindowLong(GWL_WNDPROC) gives it (32 bits), and back.
LONG ProcToken(WNDPROC proc);
WNDPROC ProcFromToken(LONG token);
WNDPROC ResolveProc(WNDPROC proc);

}  // namespace w16::user
