/*
 * dibfile.cpp - loading a packed DIB from a .BMP file.
 */
#include "sprite/sprite.h"
#include "sprite/dibint.h"

/* Makes the 40-byte block from the info header at the file's current
 * position; returns its handle with the full size in *lpcbFull, or 0 when
 * the header is short, not a 40-byte header, or asks for too much. */
static HGLOBAL ReadFileHeader(HFILE hf, LPDWORD lpcbFull)
{
    HGLOBAL hDib;
    LPBITMAPINFOHEADER lpbi;

    hDib = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, CB_DIB_HEADER);
    if (!hDib)
        return 0;
    lpbi = (LPBITMAPINFOHEADER)GlobalLock(hDib);
    if (!lpbi) {
        GlobalFree(hDib);
        return 0;
    }
    *lpcbFull = 0;
    if (_lread(hf, lpbi, CB_DIB_HEADER) == CB_DIB_HEADER && lpbi->biSize == CB_DIB_HEADER)
        *lpcbFull = CompleteDibHeader(lpbi);
    GlobalUnlock(hDib);
    if (*lpcbFull == 0) {
        GlobalFree(hDib);
        return 0;
    }
    return hDib;
}

/* Grows the header block to its full size and reads the colour table and
 * the bits straight into place. A file that ends early leaves the rest of
 * the block zero. */
static HGLOBAL FillFromFile(HGLOBAL hDib, DWORD cbFull, HFILE hf, DWORD dwOffBits)
{
    LPBITMAPINFOHEADER lpbi;

    if (!GlobalReAlloc(hDib, cbFull, GMEM_MOVEABLE | GMEM_ZEROINIT)) {
        GlobalFree(hDib);
        return 0;
    }
    lpbi = (LPBITMAPINFOHEADER)GlobalLock(hDib);
    if (!lpbi) {
        GlobalFree(hDib);
        return 0;
    }
    _hread(hf, (LPBYTE)lpbi + CB_DIB_HEADER, (LONG)(lpbi->biClrUsed * 4));
    /* An offset that cannot be reached reads no bits at all, rather than
     * whatever follows the colour table. */
    if (dwOffBits <= 0x7FFFFFFFUL && _llseek(hf, (LONG)dwOffBits, 0) == (LONG)dwOffBits)
        _hread(hf, DibBits(lpbi), (LONG)lpbi->biSizeImage);
    GlobalUnlock(hDib);
    return hDib;
}

HGLOBAL LoadDibFile(LPCSTR lpszFile)
{
    OFSTRUCT of;
    HFILE hf;
    BYTE abFileHeader[CB_FILE_HEADER];
    DWORD cbFull = 0;
    HGLOBAL hDib = 0;

    if (!lpszFile)
        return 0;
    hf = OpenFile(lpszFile, &of, OF_READ);
    if (hf == HFILE_ERROR)
        return 0;
    if (_lread(hf, abFileHeader, CB_FILE_HEADER) == CB_FILE_HEADER &&
        ReadSourceWord(abFileHeader) == DIB_SIGNATURE) {
        hDib = ReadFileHeader(hf, &cbFull);
        if (hDib)
            hDib = FillFromFile(hDib, cbFull, hf, ReadSourceDword(abFileHeader + 10));
    }
    _lclose(hf);
    return hDib;
}
