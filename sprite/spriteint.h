/*
 * spriteint.h - what the sprite toolkit's files share: making its movable
 * blocks, and the sprite pair record used by the pair operations and the
 * save-under move.
 */
#ifndef SPRITEINT_H
#define SPRITEINT_H

#include "win16.h"

/* Allocates a movable, zero-initialised block of cb bytes and locks it.
 * Returns its address with the handle in *lph; null, with nothing left
 * behind, when the block cannot be made or locked. */
LPVOID AllocLockedBlock(DWORD cb, HGLOBAL FAR *lph);

typedef struct tagSPRITEPAIR {
    HGLOBAL hMask;  /* white where the background shows, black on the sprite */
    HGLOBAL hImage; /* the sprite's colours on black */
    INT16 cx;
    INT16 cy;
} SPRITEPAIR, FAR *LPSPRITEPAIR;

#endif /* SPRITEINT_H */
