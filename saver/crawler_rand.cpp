/*
 * crawler_rand.cpp - the crawlers' random generator: a 32-bit linear
 * congruential state, of which each draw returns bits 16 to 30.
 */
#include "saver/saver.h"

static DWORD dwRandomState;

/* The seed fills the low half; the high half starts at zero. */
void SeedCrawlerRandom(WORD wSeed)
{
    dwRandomState = wSeed;
}

/* A number from 0 to 32767. */
UINT DrawCrawlerRandom(void)
{
    dwRandomState = dwRandomState * 214013UL + 2531011UL;
    return (UINT)((dwRandomState >> 16) & 0x7FFF);
}
