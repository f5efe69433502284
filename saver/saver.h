/*
 * saver.h - the crawler saver: its window procedure, settings and
 * lifecycle, the crawler animation and its configuration dialog.
 */
#ifndef SAVER_H
#define SAVER_H

#include "win16.h"

#define SPRITE_CX 162
#define SPRITE_CY 65
#define MAX_CRAWLERS 2
#define ANIMATION_INTERVAL 10 /* milliseconds */

/* The crawler state, one locked global block for the saver's run */
typedef struct tagCRAWLERSTATE {
    HGLOBAL ahSpritePair[2][4];
    HGLOBAL ahTrailStamp[8];
    INT16 anHeading[MAX_CRAWLERS];
    INT16 anFrame[MAX_CRAWLERS];
    POINT aptPos[MAX_CRAWLERS];
    HGLOBAL ahBackground[MAX_CRAWLERS];
    POINT aptLast[MAX_CRAWLERS];
    BOOL afFrameUp[MAX_CRAWLERS];
    INT16 nCrawlers;
    INT16 cxScreen;
    INT16 cyRange;
} CRAWLERSTATE, FAR *LPCRAWLERSTATE;

/* Settings and lifecycle */
extern const char szClearKey[];
void InitSaver(void);
void ExitSaver(void);
void SetCrawlerState(LPCRAWLERSTATE lpState);
LPCRAWLERSTATE GetCrawlerState(void);

/* Crawler animation */
void CreateCrawlers(HINSTANCE hInstance, HWND hwnd, BOOL fConfig);
UINT AnimateCrawlers(void);
void DestroyCrawlers(HINSTANCE hInstance, HWND hwnd, BOOL fConfig);

/* The configuration dialog */
BOOL ConfigureDialogDefault(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam);
BOOL WriteProfileUnsigned(LPCSTR lpszSection, LPCSTR lpszKey, UINT wValue, LPCSTR lpszFile);

/* The saver's random generator */
void SeedCrawlerRandom(WORD wSeed);
UINT DrawCrawlerRandom(void);

#endif /* SAVER_H */
