/*
 * testsaver.cpp - a small saver that the launcher's tests run in place of
 * the real one. "/s" covers the screen with a topmost window, marks a
 * magenta square in its corner, draws coloured blocks on a timer and ends on
 * a key or a button. "/leak" returns with a global block still allocated;
 * "/idle" waits for messages that never come. Any other command line
 * returns 0 at once.
 *
 * For the tests it also reports what it was started with: when
 * TESTSAVER_REPORT names a file, "prev=<hPrevInstance>", "cursor=<x>,<y>"
 * and "cmd=<command line>" are written there; when TESTSAVER_WAIT names a FIFO,
 * WinMain first reads it to its end, so a test can hold a copy running.
 * "/s /log <file>" appends a line to the file for every system command and
 * activation message the saver's window gets: "WM_SYSCOMMAND F060",
 * "WM_ACTIVATEAPP 0", "WM_NCACTIVATE 1", "WM_ACTIVATE 0" (wParam in hex).
 */
#include "win16.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#define ID_TIMER 1
#define TIMER_MS 50
#define BLOCK_CX 40
#define BLOCK_CY 30
#define MARK_SIZE 64

W16EXPORT LRESULT CALLBACK TESTSAVERPROC(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

static HINSTANCE hTestInstance;
static char szLogPath[260];
static WORD wTick;
static DWORD dwStartTicks;

static const COLORREF rgrgbBlocks[8] = {
    0x000000FFL, 0x0000FF00L, 0x00FF0000L, 0x0000FFFFL,
    0x00FFFF00L, 0x00808080L, 0x00FFFFFFL, 0x00008080L,
};

static void ReportStart(HINSTANCE hPrevInstance, LPCSTR lpszCmdLine)
{
    const char *pszReport = getenv("TESTSAVER_REPORT");
    const char *pszWait = getenv("TESTSAVER_WAIT");
    FILE *pf;
    POINT pt;

    if (pszReport && *pszReport) {
        GetCursorPos(&pt);
        pf = fopen(pszReport, "wb");
        if (pf) {
            fprintf(pf, "prev=%u\ncursor=%d,%d\ncmd=%s\n", (unsigned)hPrevInstance, pt.x, pt.y,
                    lpszCmdLine);
            fclose(pf);
        }
    }
    if (pszWait && *pszWait) {
        pf = fopen(pszWait, "rb");
        if (pf) {
            while (fgetc(pf) != EOF)
                ;
            fclose(pf);
        }
    }
}

static BOOL IsSaverCommand(LPCSTR lpsz)
{
    return (lpsz[0] == '/' || lpsz[0] == '-') && (lpsz[1] == 's' || lpsz[1] == 'S') &&
           (lpsz[2] == '\0' || lpsz[2] == ' ');
}

/* "/s /log <file>": the file's name is the rest of the command line. */
static void TakeLogPath(LPCSTR lpszCmdLine)
{
    static const char szSwitch[] = "/log ";
    const char *psz = strstr(lpszCmdLine, szSwitch);

    szLogPath[0] = '\0';
    if (psz && strlen(psz + sizeof szSwitch - 1) < sizeof szLogPath)
        strcpy(szLogPath, psz + sizeof szSwitch - 1);
}

/* One line a message, flushed at once: the test reads the file while the
 * saver runs. */
static void LogMessage(LPCSTR lpszName, WPARAM wParam)
{
    FILE *pf;

    if (!szLogPath[0])
        return;
    pf = fopen(szLogPath, "ab");
    if (pf) {
        fprintf(pf, "%s %X\n", lpszName, (unsigned)wParam);
        fclose(pf);
    }
}

static void DrawBlock(HWND hwnd)
{
    HDC hdc;
    HBRUSH hbr;
    RECT rc;
    INT16 cx = GetSystemMetrics(SM_CXSCREEN);
    INT16 cy = GetSystemMetrics(SM_CYSCREEN);
    DWORD dwSeed = (GetTickCount() - dwStartTicks) / 10 + dwStartTicks;
    INT16 xRange = cx > BLOCK_CX ? cx - BLOCK_CX : 1;
    INT16 yRange = cy > MARK_SIZE + BLOCK_CY ? cy - MARK_SIZE - BLOCK_CY : 1;

    rc.left = (INT16)((dwSeed * 23u) % (DWORD)xRange);
    rc.top = (INT16)(MARK_SIZE + (dwSeed * 37u) % (DWORD)yRange);
    rc.right = rc.left + BLOCK_CX;
    rc.bottom = rc.top + BLOCK_CY;

    hdc = GetDC(hwnd);
    if (!hdc)
        return;
    hbr = CreateSolidBrush(rgrgbBlocks[wTick % 8]);
    if (hbr) {
        FillRect(hdc, &rc, hbr);
        DeleteObject(hbr);
    }
    ReleaseDC(hwnd, hdc);
    wTick++;
}

static void PaintMark(HWND hwnd)
{
    PAINTSTRUCT ps;
    HBRUSH hbr;
    RECT rc;
    HDC hdc = BeginPaint(hwnd, &ps);

    SetRect(&rc, 0, 0, MARK_SIZE, MARK_SIZE);
    hbr = CreateSolidBrush(0x00FF00FFL);
    if (hbr) {
        FillRect(hdc, &rc, hbr);
        DeleteObject(hbr);
    }
    EndPaint(hwnd, &ps);
}

W16EXPORT LRESULT CALLBACK TESTSAVERPROC(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_SYSCOMMAND:
        LogMessage("WM_SYSCOMMAND", wParam);
        break;
    case WM_ACTIVATEAPP:
        LogMessage("WM_ACTIVATEAPP", wParam);
        break;
    case WM_NCACTIVATE:
        LogMessage("WM_NCACTIVATE", wParam);
        break;
    case WM_ACTIVATE:
        LogMessage("WM_ACTIVATE", wParam);
        break;
    case WM_TIMER:
        DrawBlock(hwnd);
        return 0;
    case WM_PAINT:
        PaintMark(hwnd);
        return 0;
    case WM_KEYDOWN:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
        PostMessage(hwnd, WM_CLOSE, 0, 0);
        return 0;
    case WM_DESTROY:
        KillTimer(hwnd, ID_TIMER);
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

static INT16 RunSaver(void)
{
    WNDCLASS wc;
    HWND hwnd;
    MSG msg;

    memset(&wc, 0, sizeof wc);
    wc.lpfnWndProc = TESTSAVERPROC;
    wc.hInstance = hTestInstance;
    wc.hIcon = LoadIcon(hTestInstance, MAKEINTRESOURCE(100));
    wc.hbrBackground = (HBRUSH)GetStockObject(BLACK_BRUSH);
    wc.lpszClassName = "TestSaverClass";
    if (!RegisterClass(&wc))
        return 10;

    hwnd = CreateWindowEx(WS_EX_TOPMOST, "TestSaverClass", "Test Saver", WS_POPUP | WS_VISIBLE, 0,
                          0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), 0, 0,
                          hTestInstance, NULL);
    if (!hwnd) {
        UnregisterClass("TestSaverClass", hTestInstance);
        return 11;
    }
    dwStartTicks = GetTickCount();
    SetTimer(hwnd, ID_TIMER, TIMER_MS, NULL);
    while (GetMessage(&msg, 0, 0, 0)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    UnregisterClass("TestSaverClass", hTestInstance);
    return (INT16)msg.wParam;
}

static INT16 WaitForever(void)
{
    MSG msg;

    while (GetMessage(&msg, 0, 0, 0))
        DispatchMessage(&msg);
    return (INT16)msg.wParam;
}

W16EXPORT INT16 PASCAL WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine,
                               INT16 nCmdShow)
{
    (void)nCmdShow;
    hTestInstance = hInstance;
    ReportStart(hPrevInstance, lpCmdLine);

    if (IsSaverCommand(lpCmdLine)) {
        TakeLogPath(lpCmdLine);
        return RunSaver();
    }
    if (lstrcmpi(lpCmdLine, "/leak") == 0) {
        /* Left allocated on purpose: the launcher must report it. */
        GlobalAlloc(GMEM_MOVEABLE, 100);
        return 0;
    }
    if (lstrcmpi(lpCmdLine, "/idle") == 0)
        return WaitForever();
    return 0;
}
