/*
 * surface.cpp - offscreen surfaces: a memory DC holding a bitmap in the
 * format of a reference DC, kept in a movable record.
 */
#include "sprite/sprite.h"
#include "sprite/spriteint.h"

typedef struct tagOFFSCREENSURFACE {
    HDC hdcMem;
    HBITMAP hbmPrevious;
    INT16 cx;
    INT16 cy;
} OFFSCREENSURFACE, FAR *LPOFFSCREENSURFACE;

/* The record, locked; null for 0 or a handle that cannot be locked. */
static LPOFFSCREENSURFACE LockSurface(HGLOBAL hSurface)
{
    if (!hSurface)
        return NULL;
    return (LPOFFSCREENSURFACE)GlobalLock(hSurface);
}

/* Makes the memory DC with a cx by cy bitmap compatible with hdc selected
 * into it; FALSE, with nothing left behind, when either cannot be made. */
static BOOL CreateSurfaceBitmap(LPOFFSCREENSURFACE lpSurface, HDC hdc, INT16 cx, INT16 cy)
{
    HBITMAP hbm;

    lpSurface->hdcMem = CreateCompatibleDC(hdc);
    if (!lpSurface->hdcMem)
        return FALSE;
    /* On the reference DC: a new memory DC holds a monochrome bitmap. */
    hbm = CreateCompatibleBitmap(hdc, cx, cy);
    if (hbm)
        lpSurface->hbmPrevious = (HBITMAP)SelectObject(lpSurface->hdcMem, hbm);
    if (!hbm || !lpSurface->hbmPrevious) {
        if (hbm)
            DeleteObject(hbm);
        DeleteDC(lpSurface->hdcMem);
        return FALSE;
    }
    lpSurface->cx = cx;
    lpSurface->cy = cy;
    return TRUE;
}

HGLOBAL CreateSurface(HDC hdc, INT16 cx, INT16 cy)
{
    HGLOBAL hSurface;
    LPOFFSCREENSURFACE lpSurface;
    BOOL fMade;

    /* A surface of no area could hold nothing and copy nothing. */
    if (cx <= 0 || cy <= 0)
        return 0;
    lpSurface = (LPOFFSCREENSURFACE)AllocLockedBlock(sizeof(OFFSCREENSURFACE), &hSurface);
    if (!lpSurface)
        return 0;
    fMade = CreateSurfaceBitmap(lpSurface, hdc, cx, cy);
    GlobalUnlock(hSurface);
    if (!fMade) {
        GlobalFree(hSurface);
        return 0;
    }
    return hSurface;
}

void DestroySurface(HGLOBAL hSurface)
{
    LPOFFSCREENSURFACE lpSurface = LockSurface(hSurface);

    if (!lpSurface)
        return;
    /* The surface's own bitmap is what selecting the previous one gives back. */
    DeleteObject(SelectObject(lpSurface->hdcMem, lpSurface->hbmPrevious));
    DeleteDC(lpSurface->hdcMem);
    GlobalUnlock(hSurface);
    GlobalFree(hSurface);
}

HDC GetSurfaceDC(HGLOBAL hSurface)
{
    LPOFFSCREENSURFACE lpSurface = LockSurface(hSurface);
    HDC hdcMem;

    if (!lpSurface)
        return 0;
    hdcMem = lpSurface->hdcMem;
    GlobalUnlock(hSurface);
    return hdcMem;
}

DWORD GetSurfaceSize(HGLOBAL hSurface)
{
    LPOFFSCREENSURFACE lpSurface = LockSurface(hSurface);
    DWORD dwSize;

    if (!lpSurface)
        return 0;
    dwSize = (DWORD)MAKELONG(lpSurface->cx, lpSurface->cy);
    GlobalUnlock(hSurface);
    return dwSize;
}

void CopyDCToSurface(HDC hdc, HGLOBAL hSurface, INT16 x, INT16 y)
{
    LPOFFSCREENSURFACE lpSurface = LockSurface(hSurface);

    if (!lpSurface)
        return;
    BitBlt(lpSurface->hdcMem, 0, 0, lpSurface->cx, lpSurface->cy, hdc, x, y, SRCCOPY);
    GlobalUnlock(hSurface);
}

void CopySurfaceToDC(HDC hdc, HGLOBAL hSurface, INT16 x, INT16 y)
{
    LPOFFSCREENSURFACE lpSurface = LockSurface(hSurface);

    if (!lpSurface)
        return;
    BitBlt(hdc, x, y, lpSurface->cx, lpSurface->cy, lpSurface->hdcMem, 0, 0, SRCCOPY);
    GlobalUnlock(hSurface);
}
