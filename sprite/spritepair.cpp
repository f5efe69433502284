/*
 * spritepair.cpp - sprite pairs: a mask and an image of one size, owned
 * by the pair.
 */
#include "sprite/sprite.h"
#include "sprite/spriteint.h"

HGLOBAL CreateSpritePair(HGLOBAL hImage, HGLOBAL hMask, INT16 cx, INT16 cy, BOOL fCopy)
{
    HGLOBAL hPair;
    LPSPRITEPAIR lpPair;

    /* Without a record the bitmaps passed in stay the caller's. */
    lpPair = (LPSPRITEPAIR)AllocLockedBlock(sizeof(SPRITEPAIR), &hPair);
    if (!lpPair)
        return 0;
    if (fCopy) {
        /* A copy that cannot be made leaves its field empty; the pair is
         * made all the same and draws what it has. */
        lpPair->hMask = DuplicateDib(hMask);
        lpPair->hImage = DuplicateDib(hImage);
    } else {
        lpPair->hMask = hMask;
        lpPair->hImage = hImage;
    }
    lpPair->cx = cx;
    lpPair->cy = cy;
    GlobalUnlock(hPair);
    return hPair;
}

void DestroySpritePair(HGLOBAL hPair)
{
    LPSPRITEPAIR lpPair;

    if (!hPair)
        return;
    lpPair = (LPSPRITEPAIR)GlobalLock(hPair);
    if (!lpPair)
        return;
    FreeDib(lpPair->hMask);
    FreeDib(lpPair->hImage);
    GlobalUnlock(hPair);
    GlobalFree(hPair);
}
