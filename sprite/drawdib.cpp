/*
 * drawdib.cpp - drawing a packed DIB onto a device context, with a
 * palette made from its own colour table.
 */
#include "sprite/sprite.h"
#include "sprite/dibint.h"

/* Makes a palette from the colour table of a locked block; 0 when the
 * description or the palette cannot be made. The description lives only
 * until the palette has been created from it. */
static HPALETTE CreateDibPalette(const BITMAPINFOHEADER FAR *lpbi)
{
    WORD nColors = (WORD)lpbi->biClrUsed;
    const RGBQUAD FAR *lprgb = (const RGBQUAD FAR *)((const BYTE FAR *)lpbi + CB_DIB_HEADER);
    HGLOBAL hLogPal;
    LPLOGPALETTE lpLogPal;
    HPALETTE hpal;
    WORD i;

    /* The header, n entries and a spare entry that stays zero; counted in
     * 32 bits so that a full 16-bit count cannot wrap the size. */
    hLogPal = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, ((DWORD)nColors + 2) * 4);
    if (!hLogPal)
        return 0;
    lpLogPal = (LPLOGPALETTE)GlobalLock(hLogPal);
    if (!lpLogPal) {
        GlobalFree(hLogPal);
        return 0;
    }
    lpLogPal->palVersion = 0x300;
    lpLogPal->palNumEntries = nColors;
    for (i = 0; i < nColors; i++) {
        lpLogPal->palPalEntry[i].peRed = lprgb[i].rgbRed;
        lpLogPal->palPalEntry[i].peGreen = lprgb[i].rgbGreen;
        lpLogPal->palPalEntry[i].peBlue = lprgb[i].rgbBlue;
        lpLogPal->palPalEntry[i].peFlags = 0;
    }
    hpal = CreatePalette(lpLogPal);
    GlobalUnlock(hLogPal);
    GlobalFree(hLogPal);
    return hpal;
}

/* Locks a block for drawing; null when it cannot be locked or does not
 * hold what its header describes, so that no drawing reads beyond it. */
static LPBITMAPINFOHEADER LockDibForDrawing(HGLOBAL hDib)
{
    LPBITMAPINFOHEADER lpbi;
    DWORD cbDib;

    if (!hDib)
        return NULL;
    lpbi = (LPBITMAPINFOHEADER)GlobalLock(hDib);
    if (!lpbi)
        return NULL;
    cbDib = GlobalSize(hDib);
    if (cbDib < sizeof(BITMAPINFOHEADER) || !DibFitsBlock(lpbi, cbDib)) {
        GlobalUnlock(hDib);
        return NULL;
    }
    return lpbi;
}

static void StretchDib(HDC hdc, LPBITMAPINFOHEADER lpbi, INT16 x, INT16 y, INT16 cxDest,
                       INT16 cyDest, DWORD dwRop)
{
    INT16 cxSrc = (INT16)LOWORD(lpbi->biWidth);
    INT16 cySrc = (INT16)LOWORD(lpbi->biHeight);

    StretchDIBits(hdc, x, y, cxDest, cyDest, 0, 0, cxSrc, cySrc, DibBits(lpbi),
                  (const BITMAPINFO FAR *)lpbi, DIB_RGB_COLORS, dwRop);
}

void DrawDib(HDC hdc, HGLOBAL hDib, INT16 x, INT16 y, DWORD dwRop)
{
    LPBITMAPINFOHEADER lpbi;
    HPALETTE hpal;
    HPALETTE hpalPrevious = 0;

    lpbi = LockDibForDrawing(hDib);
    if (!lpbi)
        return;

    hpal = CreateDibPalette(lpbi);
    if (hpal) {
        UnrealizeObject(hpal);
        hpalPrevious = SelectPalette(hdc, hpal, FALSE);
        if (hpalPrevious) {
            RealizePalette(hdc);
        } else {
            /* Not selected (a bad DC): nothing to put back, so the palette
             * goes now and the bitmap is drawn with whatever is there. */
            DeleteObject(hpal);
            hpal = 0;
        }
    }

    StretchDib(hdc, lpbi, x, y, (INT16)LOWORD(lpbi->biWidth), (INT16)LOWORD(lpbi->biHeight),
               dwRop);

    if (hpal) {
        UnrealizeObject(hpalPrevious);
        DeleteObject(SelectPalette(hdc, hpalPrevious, FALSE));
        RealizePalette(hdc);
    }
    GlobalUnlock(hDib);
}

void DrawDibStretched(HDC hdc, HGLOBAL hDib, INT16 x, INT16 y, INT16 cxDest, INT16 cyDest,
                      DWORD dwRop)
{
    LPBITMAPINFOHEADER lpbi;

    lpbi = LockDibForDrawing(hDib);
    if (!lpbi)
        return;
    StretchDib(hdc, lpbi, x, y, cxDest, cyDest, dwRop);
    GlobalUnlock(hDib);
}
