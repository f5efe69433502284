/*
 * dibres.cpp - loading a packed DIB from a resource of type "DIB", which
 * holds the complete image of a .BMP file.
 */
#include "sprite/sprite.h"
#include "sprite/dibint.h"
#include "sprite/spriteint.h"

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

/* Makes the block from the resource's bytes: the header first, then the
 * colour table and the bits copied once, straight into place. */
static HGLOBAL DibFromResource(const BYTE FAR *lpRes, DWORD cbRes)
{
    HGLOBAL hDib;
    LPBITMAPINFOHEADER lpbi;
    DWORD dwOffBits;

    lpbi = (LPBITMAPINFOHEADER)AllocLockedBlock(CB_DIB_HEADER, &hDib);
    if (!lpbi)
        return 0;
    hmemcpy(lpbi, lpRes + OFS_SOURCE_HEADER, CB_DIB_HEADER);
    lpbi = GrowHeaderBlock(hDib, lpbi, TRUE);
    if (!lpbi)
        return 0;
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
    if (lpRes && cbRes >= OFS_SOURCE_TABLE && ReadSourceWord(lpRes) == DIB_SIGNATURE)
        hDib = DibFromResource(lpRes, cbRes);
    FreeResource(hRes);
    return hDib;
}
