/*
 * dibfile.cpp - loading a packed DIB from a .BMP file.
 */
#include "sprite/sprite.h"
#include "sprite/dibint.h"
#include "sprite/spriteint.h"

/* Makes the block from the file, positioned just behind its file header:
 * the 40-byte info header first, then the colour table and the bits read
 * once, straight into place. A file that ends early leaves the rest of the
 * block zero. */
static HGLOBAL DibFromFile(HFILE hf, DWORD dwOffBits)
{
    HGLOBAL hDib;
    LPBITMAPINFOHEADER lpbi;
    BOOL fRead;

    lpbi = (LPBITMAPINFOHEADER)AllocLockedBlock(CB_DIB_HEADER, &hDib);
    if (!lpbi)
        return 0;
    fRead = _lread(hf, lpbi, CB_DIB_HEADER) == CB_DIB_HEADER && lpbi->biSize == CB_DIB_HEADER;
    lpbi = GrowHeaderBlock(hDib, lpbi, fRead);
    if (!lpbi)
        return 0;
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
    HGLOBAL hDib = 0;

    if (!lpszFile)
        return 0;
    hf = OpenFile(lpszFile, &of, OF_READ);
    if (hf == HFILE_ERROR)
        return 0;
    if (_lread(hf, abFileHeader, CB_FILE_HEADER) == CB_FILE_HEADER &&
        ReadSourceWord(abFileHeader) == DIB_SIGNATURE)
        hDib = DibFromFile(hf, ReadSourceDword(abFileHeader + 10));
    _lclose(hf);
    return hDib;
}
