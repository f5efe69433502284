/*
 * spriteint.h - the sprite pair record, shared by the pair operations and
 * the save-under move.
 */
#ifndef SPRITEINT_H
#define SPRITEINT_H

#include "win16.h"

typedef struct tagSPRITEPAIR {
    HGLOBAL hMask;  /* white where the background shows, black on the sprite */
    HGLOBAL hImage; /* the sprite's colours on black */
    INT16 cx;
    INT16 cy;
} SPRITEPAIR, FAR *LPSPRITEPAIR;

#endif /* SPRITEINT_H */
