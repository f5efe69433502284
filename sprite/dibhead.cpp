/*
 * dibhead.cpp - completing and checking the header of a packed DIB block.
 */
#include "sprite/dibint.h"

/* Colour-table entries implied by a bit count when the header stores
 * none. Up to 8 bits per pixel each pixel value indexes the table; deeper
 * formats carry their colours in the pixels and have no table. */
static DWORD DefaultColorCount(WORD wBitCount)
{
    if (wBitCount > 8)
        return 0;
    return (DWORD)1 << wBitCount;
}

/* Bytes of one row of pixels as stored, rounded up to 32 bits; computed
 * wide so that no header can make it overflow. */
static int64_t DibRowBytes(LONG biWidth, WORD biBitCount)
{
    /* Truncating division, as the row formula has always been written:
     * (width * bits + 31) / 32 units of 32 bits. */
    return (((int64_t)biWidth * biBitCount + 31) / 32) * 4;
}

/* Completes biClrUsed and biSizeImage of a freshly read header and
 * returns the size of the whole block, or 0 when no block can hold it. */
static DWORD CompleteDibHeader(LPBITMAPINFOHEADER lpbi)
{
    int64_t llRow;
    int64_t llImage;
    int64_t llBlock;

    if (lpbi->biClrUsed == 0)
        lpbi->biClrUsed = DefaultColorCount(lpbi->biBitCount);

    if (lpbi->biSizeImage == 0) {
        /* A top-down or mirrored header would give a negative size here;
         * such a header, or one too big for any block, is refused. */
        llRow = DibRowBytes(lpbi->biWidth, lpbi->biBitCount);
        llImage = 0;
        if (llRow != 0 && lpbi->biHeight != 0) {
            if (llRow < 0 || lpbi->biHeight < 0 || lpbi->biHeight > CB_DIB_MAX / llRow)
                return 0;
            llImage = llRow * lpbi->biHeight;
        }
        lpbi->biSizeImage = (DWORD)llImage;
    }

    llBlock = ((int64_t)lpbi->biClrUsed + 10) * 4 + lpbi->biSizeImage;
    if (llBlock > CB_DIB_MAX)
        return 0;
    return (DWORD)llBlock;
}

LPBITMAPINFOHEADER GrowHeaderBlock(HGLOBAL hDib, LPBITMAPINFOHEADER lpbi, BOOL fRead)
{
    DWORD cbFull = 0;

    if (fRead)
        cbFull = CompleteDibHeader(lpbi);
    GlobalUnlock(hDib);
    if (cbFull == 0 || !GlobalReAlloc(hDib, cbFull, GMEM_MOVEABLE | GMEM_ZEROINIT)) {
        GlobalFree(hDib);
        return NULL;
    }
    lpbi = (LPBITMAPINFOHEADER)GlobalLock(hDib);
    if (!lpbi)
        GlobalFree(hDib);
    return lpbi;
}

BOOL DibFitsBlock(const BITMAPINFOHEADER FAR *lpbi, DWORD cbBlock)
{
    int64_t llRows;
    int64_t llHeight;

    /* The drawing calls find the colour table right behind the header as
     * biSize measures it, and take a count of 0 as a full table; the block
     * keeps its table at offset 40 with biClrUsed entries. */
    if (lpbi->biSize != CB_DIB_HEADER)
        return FALSE;
    if (lpbi->biClrUsed == 0 && lpbi->biBitCount <= 8)
        return FALSE;
    if ((int64_t)CB_DIB_HEADER + (int64_t)lpbi->biClrUsed * 4 + lpbi->biSizeImage > cbBlock)
        return FALSE;

    /* Compressed bits are bounded by biSizeImage alone; uncompressed rows
     * are read as the header describes them, so they must all be there. */
    if (lpbi->biCompression == BI_RLE8 || lpbi->biCompression == BI_RLE4)
        return TRUE;
    llHeight = lpbi->biHeight < 0 ? -(int64_t)lpbi->biHeight : lpbi->biHeight;
    llRows = DibRowBytes(lpbi->biWidth, lpbi->biBitCount);
    if (llRows < 0)
        return FALSE;
    /* Divided rather than multiplied, so that no header can overflow it. */
    return llRows == 0 || llHeight <= (int64_t)lpbi->biSizeImage / llRows;
}

LPBYTE DibBits(LPBITMAPINFOHEADER lpbi)
{
    return (LPBYTE)lpbi + CB_DIB_HEADER + lpbi->biClrUsed * 4;
}

WORD ReadSourceWord(const BYTE FAR *lpb)
{
    return (WORD)(lpb[0] | (lpb[1] << 8));
}

DWORD ReadSourceDword(const BYTE FAR *lpb)
{
    return (DWORD)lpb[0] | ((DWORD)lpb[1] << 8) | ((DWORD)lpb[2] << 16) | ((DWORD)lpb[3] << 24);
}
