/*
 * movesprite.cpp - the save-under move: each move composes the new
 * picture of the rectangle covering the sprite's old and new places in a
 * work surface and writes it to the target in one copy, so the target
 * never shows the sprite removed or half drawn.
 */
#include "sprite/sprite.h"
#include "sprite/spriteint.h"

/* Composes the move in hWork: the target's picture of the union with the
 * old sprite covered by its saved background, the background under the
 * new place saved, and the sprite drawn there. */
static void ComposeMove(HGLOBAL hWork, LPSPRITEPAIR lpPair, HGLOBAL hBackground, BOOL fRestore,
                        POINT ptOld, POINT ptNew)
{
    HDC hdcWork = GetSurfaceDC(hWork);

    /* Restoring reads the background before saving overwrites it. */
    if (fRestore)
        CopySurfaceToDC(hdcWork, hBackground, ptOld.x, ptOld.y);
    CopyDCToSurface(hdcWork, hBackground, ptNew.x, ptNew.y);
    if (lpPair->hMask)
        DrawDib(hdcWork, lpPair->hMask, ptNew.x, ptNew.y, SRCAND);
    if (lpPair->hImage)
        DrawDib(hdcWork, lpPair->hImage, ptNew.x, ptNew.y, SRCPAINT);
}

/* The rectangle covering both places. The sizes come from the pair and
 * the background surface; a place of no area does not count. */
static void GetMoveUnion(LPRECT lprcUnion, LPSPRITEPAIR lpPair, INT16 xNew, INT16 yNew,
                         DWORD dwOldSize, INT16 xOld, INT16 yOld)
{
    RECT rcNew;
    RECT rcOld;

    SetRect(&rcNew, xNew, yNew, (INT16)(xNew + lpPair->cx), (INT16)(yNew + lpPair->cy));
    SetRect(&rcOld, xOld, yOld, (INT16)(xOld + (INT16)LOWORD(dwOldSize)),
            (INT16)(yOld + (INT16)HIWORD(dwOldSize)));
    UnionRect(lprcUnion, &rcNew, &rcOld);
}

HGLOBAL MoveSprite(HDC hdc, HGLOBAL hPair, INT16 xNew, INT16 yNew, HGLOBAL hBackground,
                   INT16 xOld, INT16 yOld)
{
    LPSPRITEPAIR lpPair;
    DWORD dwOldSize;
    RECT rcUnion;
    HGLOBAL hWork;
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
    GetMoveUnion(&rcUnion, lpPair, xNew, yNew, dwOldSize, xOld, yOld);

    hWork = CreateSurface(hdc, (INT16)(rcUnion.right - rcUnion.left),
                          (INT16)(rcUnion.bottom - rcUnion.top));
    if (!hWork) {
        GlobalUnlock(hPair);
        return 0;
    }
    /* Grab: the target's current picture of the union, old sprite and all. */
    CopyDCToSurface(hdc, hWork, rcUnion.left, rcUnion.top);
    if (!fRestore) {
        hBackground = CreateSurface(hdc, lpPair->cx, lpPair->cy);
        if (!hBackground) {
            DestroySurface(hWork);
            GlobalUnlock(hPair);
            return 0;
        }
    }
    ptOld.x = (INT16)(xOld - rcUnion.left);
    ptOld.y = (INT16)(yOld - rcUnion.top);
    ptNew.x = (INT16)(xNew - rcUnion.left);
    ptNew.y = (INT16)(yNew - rcUnion.top);
    ComposeMove(hWork, lpPair, hBackground, fRestore, ptOld, ptNew);

    /* Show: the only write to the target. */
    BitBlt(hdc, rcUnion.left, rcUnion.top, (INT16)(rcUnion.right - rcUnion.left),
           (INT16)(rcUnion.bottom - rcUnion.top), GetSurfaceDC(hWork), 0, 0, SRCCOPY);
    DestroySurface(hWork);
    GlobalUnlock(hPair);
    return hBackground;
}
