/*
 * dib.cpp - duplicating, measuring and freeing packed DIB blocks.
 */
#include "sprite/sprite.h"
#include "sprite/spriteint.h"

// Treats a DIB as one movable global block, locked only while it is copied or its header read; 0
// stands for a null handle or a failure.
HGLOBAL DuplicateDib(HGLOBAL hDib)
{
    LPVOID lpSrc;
    LPVOID lpDest;
    DWORD cbDib;
    HGLOBAL hCopy;

    if (!hDib)
        return 0;
    lpSrc = GlobalLock(hDib);
    if (!lpSrc)
        return 0;
    // The size comes from the block, so the copy needs no valid header.
    cbDib = GlobalSize(hDib);
    lpDest = AllocLockedBlock(cbDib, &hCopy);
    if (!lpDest) {
        GlobalUnlock(hDib);
        return 0;
    }
    hmemcpy(lpDest, lpSrc, (LONG)cbDib);
    GlobalUnlock(hCopy);
    GlobalUnlock(hDib);
    return hCopy;
}

DWORD GetDibSize(HGLOBAL hDib)
{
    LPBITMAPINFOHEADER lpbi;
    DWORD dwSize;

    if (!hDib)
        return 0;
    lpbi = (LPBITMAPINFOHEADER)GlobalLock(hDib);
    if (!lpbi)
        return 0;
    if (GlobalSize(hDib) < sizeof(BITMAPINFOHEADER)) {
        GlobalUnlock(hDib);
        return 0;
    }
    // Width goes in the low word, height in the high: 162 by 65 gives 0x004100A2.
    dwSize = (DWORD)MAKELONG(LOWORD(lpbi->biWidth), LOWORD(lpbi->biHeight));
    GlobalUnlock(hDib);
    return dwSize;
}

HGLOBAL FreeDib(HGLOBAL hDib)
{
    if (!hDib)
        return 0;
    // GlobalFree returns 0 on success and the handle itself on failure.
    return GlobalFree(hDib);
}
