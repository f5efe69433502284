/*
 * dibint.h - what the packed DIB files share inside the sprite toolkit:
 * the block layout and the header completion used by both loaders.
 */
#ifndef DIBINT_H
#define DIBINT_H

#include "win16.h"

/* The block: a 40-byte header, the colour table, then the pixel bits. */
#define CB_DIB_HEADER 40
#define CB_FILE_HEADER 14
#define OFS_SOURCE_HEADER CB_FILE_HEADER
#define OFS_SOURCE_TABLE (CB_FILE_HEADER + CB_DIB_HEADER)
#define DIB_SIGNATURE 0x4D42 /* "BM" */

/* No bitmap block grows beyond this: a header that asks for more is
 * refused rather than trusted with the memory. 32 MB holds a 4096 by
 * 2048 image of 32 bits per pixel. */
#define CB_DIB_MAX 0x2000000L

/* Both loaders first read the 40 header bytes into a locked 40-byte
 * block. This completes biClrUsed and biSizeImage there, unlocks the
 * block and grows it once to its full size, and locks it again for the
 * colour table and the bits to be put straight into place. fRead FALSE
 * means the header could not be read. Returns the block's address, or
 * null, with the block freed, when the header was not read, asks for
 * something no block can hold (a negative size, an overflow, more than
 * CB_DIB_MAX), or the block cannot grow. */
LPBITMAPINFOHEADER GrowHeaderBlock(HGLOBAL hDib, LPBITMAPINFOHEADER lpbi, BOOL fRead);

/* TRUE when a block of cbBlock bytes holds everything its header says it
 * does: the colour table, the bits, and every row the header describes. */
BOOL DibFitsBlock(const BITMAPINFOHEADER FAR *lpbi, DWORD cbBlock);

/* The address of the pixel bits in a locked block. */
LPBYTE DibBits(LPBITMAPINFOHEADER lpbi);

/* Low byte-order helpers for reading the file header from raw bytes. */
WORD ReadSourceWord(const BYTE FAR *lpb);
DWORD ReadSourceDword(const BYTE FAR *lpb);

#endif /* DIBINT_H */
