/*
 * block.cpp - the movable, zero-initialised global blocks that every
 * toolkit object lives in.
 */
#include "sprite/spriteint.h"

LPVOID AllocLockedBlock(DWORD cb, HGLOBAL FAR *lph)
{
    HGLOBAL h;
    LPVOID lp;

    *lph = 0;
    h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, cb);
    if (!h)
        return NULL;
    lp = GlobalLock(h);
    if (!lp) {
        GlobalFree(h);
        return NULL;
    }
    *lph = h;
    return lp;
}
