/*
 * saverwin.cpp - the full-screen, topmost saver window of saver mode.
 */
#include "host/host.h"

static const char szSaverClass[] = "WindowsScreenSaverClass";

static BOOL RegisterSaverClass(HINSTANCE hInstance)
{
    WNDCLASS wc;

    wc.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS | CS_SAVEBITS;
    wc.lpfnWndProc = SCREENSAVERPROC;
    wc.cbClsExtra = 0;
    wc.cbWndExtra = 0;
    wc.hInstance = hInstance;
    wc.hIcon = LoadIcon(hInstance, MAKEINTRESOURCE(ID_APP_ICON));
    wc.hCursor = 0; /* the saver hides the cursor over its window */
    wc.hbrBackground = (HBRUSH)GetStockObject(BLACK_BRUSH);
    wc.lpszMenuName = NULL;
    wc.lpszClassName = szSaverClass;
    return RegisterClass(&wc) != 0;
}

/* Only one copy runs as a saver. The window is visible from its creation
 * and the show command is not used; SCREENSAVERPROC sets hMainWindow
 * itself while the window is being created. */
BOOL CreateSaverWindow(HINSTANCE hInstance, HINSTANCE hPrevInstance, INT16 nCmdShow,
                       LPSTR lpCmdLine)
{
    (void)nCmdShow;
    (void)lpCmdLine;

    if (hPrevInstance != 0)
        return FALSE;
    if (!RegisterSaverClass(hInstance))
        return FALSE;

    hMainWindow = CreateWindowEx(WS_EX_TOPMOST, szSaverClass, "", WS_POPUP | WS_VISIBLE, 0, 0,
                                 GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), 0,
                                 0, hInstance, NULL);
    return hMainWindow != 0;
}
