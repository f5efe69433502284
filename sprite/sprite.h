/*
 * sprite.h - the sprite toolkit: device-independent bitmaps in movable
 * global memory, drawn with their own palette, and masked sprites moved
 * without flicker by a save-under technique.
 */
#ifndef SPRITE_H
#define SPRITE_H

#include "win16.h"

/* Packed DIB blocks: header, colour table and bits in one movable block. */
HGLOBAL LoadDibResource(HINSTANCE hInstance, LPCSTR lpszName);
HGLOBAL LoadDibFile(LPCSTR lpszFile);
HGLOBAL DuplicateDib(HGLOBAL hDib);
DWORD GetDibSize(HGLOBAL hDib);
HGLOBAL FreeDib(HGLOBAL hDib);

/* Palette-aware blitting */
void DrawDib(HDC hdc, HGLOBAL hDib, INT16 x, INT16 y, DWORD dwRop);
void DrawDibStretched(HDC hdc, HGLOBAL hDib, INT16 x, INT16 y, INT16 cxDest, INT16 cyDest,
                      DWORD dwRop);

/* Offscreen surfaces */
HGLOBAL CreateSurface(HDC hdc, INT16 cx, INT16 cy);
void DestroySurface(HGLOBAL hSurface);
HDC GetSurfaceDC(HGLOBAL hSurface);
DWORD GetSurfaceSize(HGLOBAL hSurface);
void CopyDCToSurface(HDC hdc, HGLOBAL hSurface, INT16 x, INT16 y);
void CopySurfaceToDC(HDC hdc, HGLOBAL hSurface, INT16 x, INT16 y);

/* Sprite pairs and the save-under move */
HGLOBAL CreateSpritePair(HGLOBAL hImage, HGLOBAL hMask, INT16 cx, INT16 cy, BOOL fCopy);
void DestroySpritePair(HGLOBAL hPair);
HGLOBAL MoveSprite(HDC hdc, HGLOBAL hPair, INT16 xNew, INT16 yNew, HGLOBAL hBackground,
                   INT16 xOld, INT16 yOld);

#endif /* SPRITE_H */
