/*
 * drawdib.cpp - drawing a packed DIB onto a device context, with a
 * palette made from its own colour table.
 */
#include "sprite/sprite.h"
#include "sprite/dibint.h"
#include "sprite/spriteint.h"

/* Fills the palette description from the colour table of a locked
 * block: each RGBQUAD (blue, green, red, reserved) becomes a PALETTEENTRY
 * (red, green, blue, no flags). The spare entry behind them stays zero. */
static void FillLogPalette(LPLOGPALETTE lpLogPal, const BITMAPINFOHEADER FAR *lpbi, WORD nColors)
{
    const RGBQUAD FAR *lprgb = (const RGBQUAD FAR *)((const BYTE FAR *)lpbi + CB_DIB_HEADER);
    WORD i;

    lpLogPal->palVersion = 0x300;
    lpLogPal->palNumEntries = nColors;
    for (i = 0; i < nColors; i++) {
        lpLogPal->palPalEntry[i].peRed = lprgb[i].rgbRed;
        lpLogPal->palPalEntry[i].peGreen = lprgb[i].rgbGreen;
        lpLogPal->palPalEntry[i].peBlue = lprgb[i].rgbBlue;
        lpLogPal->palPalEntry[i].peFlags = 0;
    }
}

/* Makes the bitmap's own palette and selects and realizes it in hdc as
 * the foreground palette. Returns the palette it replaced, or 0 when no
 * palette was made or selected; then the DC is as it was. */
static HPALETTE SelectDibPalette(HDC hdc, const BITMAPINFOHEADER FAR *lpbi)
{
    WORD nColors = (WORD)lpbi->biClrUsed;
    HGLOBAL hLogPal;
    LPLOGPALETTE lpLogPal;
    HPALETTE hpal;
    HPALETTE hpalPrevious = 0;

    /* The header, n entries and a spare entry; counted in 32 bits so that
     * a full 16-bit count cannot wrap the size. */
    lpLogPal = (LPLOGPALETTE)AllocLockedBlock(((DWORD)nColors + 2) * 4, &hLogPal);
    if (!lpLogPal)
        return 0;
    FillLogPalette(lpLogPal, lpbi, nColors);
    hpal = CreatePalette(lpLogPal);
    if (hpal) {
        UnrealizeObject(hpal);
        hpalPrevious = SelectPalette(hdc, hpal, FALSE);
        if (hpalPrevious)
            RealizePalette(hdc);
        else
            /* Not selected (a bad DC): there is nothing to put back, so
             * the palette goes now. */
            DeleteObject(hpal);
    }
    GlobalUnlock(hLogPal);
    GlobalFree(hLogPal);
    return hpalPrevious;
}

/* Puts the DC's previous palette back, realized afresh, and deletes the
 * bitmap's palette that this deselects. */
static void RestorePalette(HDC hdc, HPALETTE hpalPrevious)
{
    UnrealizeObject(hpalPrevious);
    DeleteObject(SelectPalette(hdc, hpalPrevious, FALSE));
    RealizePalette(hdc);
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
    HPALETTE hpalPrevious;

    lpbi = LockDibForDrawing(hDib);
    if (!lpbi)
        return;
    hpalPrevious = SelectDibPalette(hdc, lpbi);
    StretchDib(hdc, lpbi, x, y, (INT16)LOWORD(lpbi->biWidth), (INT16)LOWORD(lpbi->biHeight),
               dwRop);
    if (hpalPrevious)
        RestorePalette(hdc, hpalPrevious);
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
