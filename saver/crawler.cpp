/*
 * crawler.cpp - the crawler animation.
 */
#include "host/host.h"
#include "saver/saver.h"

void CreateCrawlers(HINSTANCE hInstance, HWND hwnd, BOOL fConfig)
{
    (void)hInstance;
    (void)hwnd;
    (void)fConfig;
    lstrcpy(szSaverName, "Zorbel");
}

UINT AnimateCrawlers(void)
{
    return 0;
}

void DestroyCrawlers(HINSTANCE hInstance, HWND hwnd, BOOL fConfig)
{
    (void)hInstance;
    (void)hwnd;
    (void)fConfig;
}
