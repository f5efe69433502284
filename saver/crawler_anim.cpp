/*
 * crawler_anim.cpp - one animation step of the crawlers: step, respawn
 * beyond an edge, next frame, the save-under move, and the trail stamped
 * into the kept background.
 */
#include "host/host.h"
#include "sprite/sprite.h"
#include "saver/saver.h"

#define LEFT_LIMIT (-SPRITE_CX)    /* past this a left-going crawler has gone */
#define DPSAO 0x00EA02E9L          /* destination OR (pattern AND source) */
#define TRAIL_COLOUR RGB(192, 192, 192)

/* The top row for a crawler, drawn until it is a sprite height away from
 * every other crawler. A screen too short for a whole sprite has only the
 * top row. */
static INT16 DrawCrawlerRow(LPCRAWLERSTATE lpState, INT16 i)
{
    INT16 cyRange = lpState->cyRange > 0 ? lpState->cyRange : 1;
    INT16 y;
    INT16 j;
    BOOL fTooClose;

    do {
        y = (INT16)(DrawCrawlerRandom() % (UINT)cyRange);
        fTooClose = FALSE;
        for (j = 0; j < lpState->nCrawlers; j++) {
            INT16 dy = (INT16)(y - lpState->aptPos[j].y);
            if (j != i && dy > -SPRITE_CY && dy < SPRITE_CY)
                fTooClose = TRUE;
        }
    } while (fTooClose);
    return y;
}

/* A crawler that has left the screen comes back at a new row, entering
 * beyond the right edge when it heads left and beyond the left edge when
 * it heads right. */
static void RespawnCrawler(LPCRAWLERSTATE lpState, INT16 i)
{
    lpState->aptPos[i].y = DrawCrawlerRow(lpState, i);
    lpState->anHeading[i] = (INT16)(DrawCrawlerRandom() % 2);
    lpState->aptPos[i].x = lpState->anHeading[i] ? LEFT_LIMIT : lpState->cxScreen;
    lpState->anFrame[i] = 0;
    lpState->afFrameUp[i] = TRUE;
}

static void StepCrawler(LPCRAWLERSTATE lpState, INT16 i)
{
    INT16 nStep = (INT16)(DrawCrawlerRandom() % 3 + 3);
    INT16 x;

    if (lpState->anHeading[i])
        x = (INT16)(lpState->aptPos[i].x + nStep);
    else
        x = (INT16)(lpState->aptPos[i].x - nStep);
    lpState->aptPos[i].x = x;
    if (x < LEFT_LIMIT || x > lpState->cxScreen)
        RespawnCrawler(lpState, i);
}

/* Frames run 0 1 2 3 3 2 1 0 0 1 ...: both ends show twice in a row. */
static void AdvanceFrame(LPCRAWLERSTATE lpState, INT16 i)
{
    if (lpState->afFrameUp[i]) {
        if (++lpState->anFrame[i] > 3) {
            lpState->anFrame[i] = 3;
            lpState->afFrameUp[i] = FALSE;
        }
    } else {
        if (--lpState->anFrame[i] < 0) {
            lpState->anFrame[i] = 0;
            lpState->afFrameUp[i] = TRUE;
        }
    }
}

static void DrawCrawler(HDC hdc, LPCRAWLERSTATE lpState, INT16 i)
{
    HGLOBAL hPair = lpState->ahSpritePair[lpState->anHeading[i]][lpState->anFrame[i]];
    HGLOBAL hOld = lpState->ahBackground[i];
    HGLOBAL hNew;

    hNew = MoveSprite(hdc, hPair, lpState->aptPos[i].x, lpState->aptPos[i].y, hOld,
                      lpState->aptLast[i].x, lpState->aptLast[i].y);
    /* A failed move hands the old background back untouched; nothing
     * refers to it any more, so it goes now. */
    if (!hNew && hOld)
        DestroySurface(hOld);
    lpState->ahBackground[i] = hNew;
    lpState->aptLast[i] = lpState->aptPos[i];
}

/* The stamp goes into the kept background, not the screen: it shows once
 * the crawler has moved on and the background is put back. Stamped twice,
 * a white stamp pixel turns D into (NOT D) OR grey, then into D OR grey,
 * so repeated stamping leaves white and grey speckles. */
static void StampTrail(LPCRAWLERSTATE lpState, INT16 i)
{
    HGLOBAL hStamp = lpState->ahTrailStamp[lpState->anHeading[i] * 4 + lpState->anFrame[i]];
    HDC hdcBack;
    HBRUSH hbrGrey;
    HBRUSH hbrOld;

    if (!lpState->ahBackground[i])
        return;
    hdcBack = GetSurfaceDC(lpState->ahBackground[i]);
    if (!hdcBack)
        return;
    /* Without the grey brush the second pass would use whatever brush the
     * surface holds; better no trail this tick than a wrong one. */
    hbrGrey = CreateSolidBrush(TRAIL_COLOUR);
    if (!hbrGrey)
        return;
    hbrOld = (HBRUSH)SelectObject(hdcBack, hbrGrey);
    DrawDib(hdcBack, hStamp, 0, 0, SRCINVERT);
    DrawDib(hdcBack, hStamp, 0, 0, DPSAO);
    SelectObject(hdcBack, hbrOld);
    DeleteObject(hbrGrey);
}

UINT AnimateCrawlers(void)
{
    LPCRAWLERSTATE lpState = GetCrawlerState();
    HDC hdc;
    INT16 i;

    if (!lpState)
        return 0;
    hdc = GetDC(hMainWindow);
    if (!hdc)
        return 0;
    for (i = 0; i < lpState->nCrawlers; i++) {
        StepCrawler(lpState, i);
        AdvanceFrame(lpState, i);
        DrawCrawler(hdc, lpState, i);
        StampTrail(lpState, i);
    }
    return (UINT)ReleaseDC(hMainWindow, hdc);
}
