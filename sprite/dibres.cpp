/*
 * dibres.cpp - loading a packed DIB from a resource of type "DIB", which
 * holds the complete image of a .BMP file.
 */
#include "sprite/sprite.h"
#include "sprite/dibint.h"

/* Copies what the resource really holds of [dwOffset, dwOffset + cbWant)
 * to lpDest; anything beyond its end stays as it is (zero in a new
 * block). */
static void CopyFromResource(LPBYTE lpDest, const BYTE FAR *lpRes, DWORD cbRes, DWORD dwOffset,
                             DWORD cbWant)
{
    DWORD cbThere;

    if (dwOffset >= cbRes)
        return;
    cbThere = cbRes - dwOffset;
    if (cbWant > cbThere)
        cbWant = cbThere;
    hmemcpy(lpDest, lpRes + dwOffset, (LONG)cbWant);
}

/* Makes the 40-byte block with the resource's header completed in it and
 * returns its handle with the full size in *lpcbFull; 0 when the header
 * cannot be made into a block. */
static HGLOBAL ReadResourceHeader(const BYTE FAR *lpRes, LPDWORD lpcbFull)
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
    hmemcpy(lpbi, lpRes + OFS_SOURCE_HEADER, CB_DIB_HEADER);
    *lpcbFull = CompleteDibHeader(lpbi);
    GlobalUnlock(hDib);
    if (*lpcbFull == 0) {
        GlobalFree(hDib);
        return 0;
    }
    return hDib;
}

/* Grows the header block to its full size and copies the colour table
 * and the bits straight into place. */
static HGLOBAL FillFromResource(HGLOBAL hDib, DWORD cbFull, const BYTE FAR *lpRes, DWORD cbRes)
{
    LPBITMAPINFOHEADER lpbi;
    DWORD dwOffBits;

    if (!GlobalReAlloc(hDib, cbFull, GMEM_MOVEABLE | GMEM_ZEROINIT)) {
        GlobalFree(hDib);
        return 0;
    }
    lpbi = (LPBITMAPINFOHEADER)GlobalLock(hDib);
    if (!lpbi) {
        GlobalFree(hDib);
        return 0;
    }
    /* Only the low 16 bits of the bits' offset count in a resource. */
    dwOffBits = LOWORD(ReadSourceDword(lpRes + 10));
    CopyFromResource((LPBYTE)lpbi + CB_DIB_HEADER, lpRes, cbRes, OFS_SOURCE_TABLE,
                     lpbi->biClrUsed * 4);
    CopyFromResource(DibBits(lpbi), lpRes, cbRes, dwOffBits, lpbi->biSizeImage);
    GlobalUnlock(hDib);
    return hDib;
}

HGLOBAL LoadDibResource(HINSTANCE hInstance, LPCSTR lpszName)
{
    HRSRC hRsrc;
    HGLOBAL hRes;
    const BYTE FAR *lpRes;
    DWORD cbRes;
    DWORD cbFull = 0;
    HGLOBAL hDib = 0;

    hRsrc = FindResource(hInstance, lpszName, "DIB");
    if (!hRsrc)
        return 0;
    hRes = LoadResource(hInstance, hRsrc);
    if (!hRes)
        return 0;
    lpRes = (const BYTE FAR *)LockResource(hRes);
    cbRes = SizeofResource(hInstance, hRsrc);
    /* A resource too short for both headers is refused before anything
     * is read from it. */
    if (lpRes && cbRes >= OFS_SOURCE_TABLE && ReadSourceWord(lpRes) == DIB_SIGNATURE) {
        hDib = ReadResourceHeader(lpRes, &cbFull);
        if (hDib)
            hDib = FillFromResource(hDib, cbFull, lpRes, cbRes);
    }
    FreeResource(hRes);
    return hDib;
}
