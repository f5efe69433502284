/*
 * crawler.cpp - building and freeing the crawlers: the state block, the
 * eight sprite pairs and the eight trail stamps.
 */
#include "host/host.h"
#include "sprite/sprite.h"
#include "saver/saver.h"

#define ID_FIRST_IMAGE 101 /* image 101 + 8 * heading + 2 * frame, mask next */
#define ID_FIRST_TRAIL 301 /* trail 301 + 4 * heading + frame */
#define START_X (-163)     /* one step from here is past the left limit */

/* A screen shorter than this cannot keep two crawlers a sprite height
 * apart, so it gets one. */
#define CY_TWO_CRAWLERS (2 * SPRITE_CY + 1)

static void LoadSpritePairs(HINSTANCE hInstance, LPCRAWLERSTATE lpState)
{
    INT16 nHeading;
    INT16 nFrame;
    UINT wId;
    HGLOBAL hMask;
    HGLOBAL hImage;
    HGLOBAL hPair;

    for (nHeading = 0; nHeading < 2; nHeading++) {
        for (nFrame = 0; nFrame < 4; nFrame++) {
            wId = (UINT)(ID_FIRST_IMAGE + 8 * nHeading + 2 * nFrame);
            hMask = LoadDibResource(hInstance, MAKEINTRESOURCE(wId + 1));
            hImage = LoadDibResource(hInstance, MAKEINTRESOURCE(wId));
            hPair = CreateSpritePair(hImage, hMask, SPRITE_CX, SPRITE_CY, FALSE);
            if (!hPair) {
                /* A pair that was not made did not take the bitmaps. */
                FreeDib(hMask);
                FreeDib(hImage);
            }
            lpState->ahSpritePair[nHeading][nFrame] = hPair;
        }
    }
}

static void LoadTrailStamps(HINSTANCE hInstance, LPCRAWLERSTATE lpState)
{
    INT16 i;

    for (i = 0; i < 8; i++)
        lpState->ahTrailStamp[i] = LoadDibResource(hInstance, MAKEINTRESOURCE(ID_FIRST_TRAIL + i));
}

/* Every crawler starts just beyond the left limit, so the first tick
 * places it. */
static void InitCrawlerPositions(LPCRAWLERSTATE lpState)
{
    INT16 i;

    lpState->cxScreen = (INT16)GetSystemMetrics(SM_CXSCREEN);
    lpState->cyRange = (INT16)(GetSystemMetrics(SM_CYSCREEN) - SPRITE_CY);
    lpState->nCrawlers = (INT16)(DrawCrawlerRandom() % 2 + 1);
    if (lpState->cyRange + SPRITE_CY < CY_TWO_CRAWLERS)
        lpState->nCrawlers = 1;
    for (i = 0; i < lpState->nCrawlers; i++) {
        lpState->anFrame[i] = 0;
        lpState->aptPos[i].x = START_X;
        lpState->ahBackground[i] = 0;
        lpState->anHeading[i] = 0;
        lpState->afFrameUp[i] = TRUE;
    }
}

void CreateCrawlers(HINSTANCE hInstance, HWND hwnd, BOOL fConfig)
{
    HGLOBAL hState;
    LPCRAWLERSTATE lpState;

    (void)hwnd;
    lstrcpy(szSaverName, "Zorbel");
    if (fConfig)
        return;

    SeedCrawlerRandom(LOWORD(GetTickCount()));
    hState = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(CRAWLERSTATE));
    if (!hState)
        return;
    lpState = (LPCRAWLERSTATE)GlobalLock(hState);
    if (!lpState) {
        GlobalFree(hState);
        return;
    }
    InitCrawlerPositions(lpState);
    LoadSpritePairs(hInstance, lpState);
    LoadTrailStamps(hInstance, lpState);
    SetCrawlerState(lpState);
}

void DestroyCrawlers(HINSTANCE hInstance, HWND hwnd, BOOL fConfig)
{
    LPCRAWLERSTATE lpState;
    HGLOBAL hState;
    INT16 nHeading;
    INT16 nFrame;
    INT16 i;

    (void)hInstance;
    (void)hwnd;
    if (fConfig)
        return;
    lpState = GetCrawlerState();
    if (!lpState)
        return;

    for (nHeading = 0; nHeading < 2; nHeading++)
        for (nFrame = 0; nFrame < 4; nFrame++)
            if (lpState->ahSpritePair[nHeading][nFrame])
                DestroySpritePair(lpState->ahSpritePair[nHeading][nFrame]);
    for (i = 0; i < 8; i++)
        if (lpState->ahTrailStamp[i])
            FreeDib(lpState->ahTrailStamp[i]);
    for (i = 0; i < lpState->nCrawlers; i++)
        if (lpState->ahBackground[i])
            DestroySurface(lpState->ahBackground[i]);

    hState = GlobalHandle(lpState);
    GlobalUnlock(hState);
    GlobalFree(hState);
}
