/*
 * movesprite.cpp - the save-under move: each move composes the new
 * picture of the rectangle covering the sprite's old and new places in a
 * work surface and writes it to the target in one copy, so the target
 * never shows the sprite removed or half drawn.
 */
#include "sprite/sprite.h"
#include "sprite/spriteint.h"

/* Composes the move in the work surface, which holds the target's picture
 * of the union: the old sprite covered by its saved background, the
 * background under the new place saved, and the sprite drawn there. Both
 * surfaces' DCs are taken once by the caller, so the copies do not lock
 * the records again; the background is dwBackSize in size. */
static void ComposeMove(HDC hdcWork, LPSPRITEPAIR lpPair, HDC hdcBack, DWORD dwBackSize,
                        BOOL fRestore, POINT ptOld, POINT ptNew)
{
    INT16 cxBack = (INT16)LOWORD(dwBackSize);
    INT16 cyBack = (INT16)HIWORD(dwBackSize);

    if (hdcBack) {
        /* Restoring reads the background before saving overwrites it. */
        if (fRestore)
            BitBlt(hdcWork, ptOld.x, ptOld.y, cxBack, cyBack, hdcBack, 0, 0, SRCCOPY);
        BitBlt(hdcBack, 0, 0, cxBack, cyBack, hdcWork, ptNew.x, ptNew.y, SRCCOPY);
    }
    if (lpPair->hMask)
        DrawDib(hdcWork, lpPair->hMask, ptNew.x, ptNew.y, SRCAND);
    if (lpPair->hImage)
        DrawDib(hdcWork, lpPair->hImage, ptNew.x, ptNew.y, SRCPAINT);
}

/* The size of the rectangle covering both places, from the pair's size
 * and the old one's, with the width in the low word; a place of no area
 * does not count. */
static DWORD GetUnionSize(LPSPRITEPAIR lpPair, INT16 xNew, INT16 yNew, DWORD dwOldSize, INT16 xOld,
                          INT16 yOld)
{
    RECT rcNew;
    RECT rcOld;
    RECT rcUnion;

    SetRect(&rcNew, xNew, yNew, (INT16)(xNew + lpPair->cx), (INT16)(yNew + lpPair->cy));
    SetRect(&rcOld, xOld, yOld, (INT16)(xOld + (INT16)LOWORD(dwOldSize)),
            (INT16)(yOld + (INT16)HIWORD(dwOldSize)));
    UnionRect(&rcUnion, &rcNew, &rcOld);
    return (DWORD)MAKELONG(rcUnion.right - rcUnion.left, rcUnion.bottom - rcUnion.top);
}

HGLOBAL MoveSprite(HDC hdc, HGLOBAL hPair, INT16 xNew, INT16 yNew, HGLOBAL hBackground,
                   INT16 xOld, INT16 yOld)
{
    LPSPRITEPAIR lpPair;
    DWORD dwOldSize;
    DWORD dwUnionSize;
    INT16 cxU;
    INT16 cyU;
    POINT ptU;
    HGLOBAL hWork;
    HDC hdcWork;
    BOOL fRestore = hBackground != 0;
    POINT ptOld;
    POINT ptNew;

    if (!hPair)
        return 0;
    lpPair = (LPSPRITEPAIR)GlobalLock(hPair);
    if (!lpPair)
        return 0;

    if (fRestore) {
        /* A background that cannot be read would leave the old sprite on
         * the target: such a move is refused. */
        dwOldSize = GetSurfaceSize(hBackground);
        if (!dwOldSize) {
            GlobalUnlock(hPair);
            return 0;
        }
    } else {
        dwOldSize = (DWORD)MAKELONG(lpPair->cx, lpPair->cy);
        xOld = xNew;
        yOld = yNew;
    }
    dwUnionSize = GetUnionSize(lpPair, xNew, yNew, dwOldSize, xOld, yOld);
    cxU = (INT16)LOWORD(dwUnionSize);
    cyU = (INT16)HIWORD(dwUnionSize);
    /* The union's corner comes from the two positions themselves. */
    ptU.x = xOld < xNew ? xOld : xNew;
    ptU.y = yOld < yNew ? yOld : yNew;

    hWork = CreateSurface(hdc, cxU, cyU);
    if (!hWork) {
        GlobalUnlock(hPair);
        return 0;
    }
    hdcWork = GetSurfaceDC(hWork);
    /* Grab: the target's current picture of the union, old sprite and all. */
    BitBlt(hdcWork, 0, 0, cxU, cyU, hdc, ptU.x, ptU.y, SRCCOPY);
    if (!fRestore) {
        hBackground = CreateSurface(hdc, lpPair->cx, lpPair->cy);
        if (!hBackground) {
            DestroySurface(hWork);
            GlobalUnlock(hPair);
            return 0;
        }
    }
    ptOld.x = (INT16)(xOld - ptU.x);
    ptOld.y = (INT16)(yOld - ptU.y);
    ptNew.x = (INT16)(xNew - ptU.x);
    ptNew.y = (INT16)(yNew - ptU.y);
    ComposeMove(hdcWork, lpPair, GetSurfaceDC(hBackground), dwOldSize, fRestore, ptOld, ptNew);

    /* Show: the only write to the target. */
    BitBlt(hdc, ptU.x, ptU.y, cxU, cyU, hdcWork, 0, 0, SRCCOPY);
    DestroySurface(hWork);
    GlobalUnlock(hPair);
    return hBackground;
}
