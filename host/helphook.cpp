/*
 * helphook.cpp - the message-filter hook that turns F1 in any dialog box
 * of the module into the registered help message, posted to the dialog.
 */
#include "host/host.h"

static FARPROC lpfnHelpHook;
static HHOOK hhookPrevious;

/* Installed once by WinMain, for the whole run, so that it is in place
 * before any dialog box of the module can appear. */
void InstallHelpHook(void)
{
    lpfnHelpHook = MakeProcInstance((FARPROC)HELPMESSAGEFILTERHOOKFUNCTION, hMainInstance);
    if (lpfnHelpHook != NULL)
        hhookPrevious = SetWindowsHook(WH_MSGFILTER, (HOOKPROC)lpfnHelpHook);
}

void RemoveHelpHook(void)
{
    if (lpfnHelpHook == NULL)
        return;
    UnhookWindowsHook(WH_MSGFILTER, (HOOKPROC)lpfnHelpHook);
    FreeProcInstance(lpfnHelpHook);
    lpfnHelpHook = NULL;
    hhookPrevious = 0;
}

/* The top-level window that holds hwnd: for a control, its dialog box. */
static HWND TopLevelOf(HWND hwnd)
{
    HWND hwndParent;

    while (GetWindowLong(hwnd, GWL_STYLE) & WS_CHILD) {
        hwndParent = (HWND)GetWindowWord(hwnd, GWW_HWNDPARENT);
        if (hwndParent == 0)
            break;
        hwnd = hwndParent;
    }
    return hwnd;
}

LRESULT CALLBACK HELPMESSAGEFILTERHOOKFUNCTION(INT16 nCode, WPARAM wParam, LPARAM lParam)
{
    LPMSG lpMsg;

    /* Message boxes, menus, scrolling, moving and sizing: not ours, and not
     * passed on either. */
    if (nCode > 0)
        return 0;

    if (nCode == MSGF_DIALOGBOX) {
        lpMsg = (LPMSG)lParam;
        /* A key-down without a window has no dialog to be posted to; it is
         * passed on like any other message. */
        if (lpMsg != NULL && lpMsg->message == WM_KEYDOWN && lpMsg->wParam == VK_F1 &&
            lpMsg->hwnd != 0) {
            PostMessage(TopLevelOf(lpMsg->hwnd), wHelpMessage, 0, 0);
            return 1;
        }
    }
    return DefHookProc(nCode, wParam, lParam, &hhookPrevious);
}
