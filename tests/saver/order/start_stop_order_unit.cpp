// The saver's start and stop as the crawlers see them. This program has the
// module's code without the crawler animation; the stand-ins below take its
// place and record, at each call, what the saver had set up by then.
#include "host/host.h"
#include "host/saver_session.h"
#include "saver/saver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

extern "C" const W16MODULEDEF Win16ModuleDefinition;

namespace {

struct Seen {
    int nCreates = 0;
    int nDestroys = 0;
    int nTicks = 0;
    int nTicksWithoutState = 0;
    bool fTimerAtCreate = false;
    bool fStateNullAtCreate = false;
    bool fStringsAtCreate = false;
    UINT wProtectedAtCreate = 0;
    UINT wClearAtCreate = 0;
    long nProcInstancesAtCreate = 0;
    bool fTimerAtDestroy = true;
};

Seen seen;
CRAWLERSTATE crawlerState;  // stands in for the locked global block

long CountLive(const char* kind)
{
    auto live = w16::ListLive();
    return std::count_if(live.begin(), live.end(),
                         [&](const w16::LiveResource& r) { return r.kind == kind; });
}

}  // namespace

void CreateCrawlers(HINSTANCE hInstance, HWND hwnd, BOOL fConfig)
{
    (void)hInstance;
    (void)hwnd;
    seen.nCreates++;
    seen.fTimerAtCreate = CountLive("timer") > 0;
    seen.fStateNullAtCreate = GetCrawlerState() == NULL;
    // The last two texts loaded: everything before them is in place too.
    seen.fStringsAtCreate = std::strcmp(szHelpFile, "control.hlp") == 0 &&
                            std::strncmp(szNoHelpText, "Not enough memory", 17) == 0;
    seen.wProtectedAtCreate = fPasswordProtected;
    seen.wClearAtCreate = fClearScreen;
    seen.nProcInstancesAtCreate = CountLive("procinstance");
    lstrcpy(szSaverName, "Zorbel");
    if (!fConfig)
        SetCrawlerState(&crawlerState);
}

UINT AnimateCrawlers(void)
{
    seen.nTicks++;
    if (GetCrawlerState() == NULL)
        seen.nTicksWithoutState++;
    return 0;
}

void DestroyCrawlers(HINSTANCE hInstance, HWND hwnd, BOOL fConfig)
{
    (void)hInstance;
    (void)hwnd;
    (void)fConfig;
    seen.nDestroys++;
    seen.fTimerAtDestroy = CountLive("timer") > 0;
}

void SeedCrawlerRandom(WORD wSeed)
{
    (void)wSeed;
}

UINT DrawCrawlerRandom(void)
{
    return 0;
}

namespace {

w16::driver::Options InProcess(const char* commandLine)
{
    w16::driver::Options options;
    options.moduleDef = &Win16ModuleDefinition;
    options.modulePath = "zorbel.scr";
    options.commandLine = commandLine;
    return options;
}

// The module's data lives once per process here, not once per run as when
// the module is loaded from its file: one saver session per program.
TEST(StartStopOrder, SaverStartsTheTimerBeforeTheCrawlersAndStopsItBeforeThem)
{
    static CRAWLERSTATE staleState;
    SetCrawlerState(&staleState);  // the start clears what an earlier run left
    w16::driver::Session s(InProcess("/s"));
    saversession::WriteControlIni(s, saversession::SaverSettings("PWProtected=0\nClear=3\n"));
    s.Start();
    ASSERT_FALSE(s.Finished());
    EXPECT_EQ(seen.nCreates, 1);
    EXPECT_TRUE(seen.fTimerAtCreate);
    EXPECT_TRUE(seen.fStateNullAtCreate);
    EXPECT_TRUE(seen.fStringsAtCreate);
    EXPECT_EQ(seen.wProtectedAtCreate, 0);
    EXPECT_EQ(seen.wClearAtCreate, 3);
    EXPECT_EQ(seen.nProcInstancesAtCreate, 1) << "only the help hook's; the timer has none";

    s.Advance(550);
    EXPECT_EQ(seen.nTicks, 10);  // one per 55 ms system tick
    EXPECT_EQ(seen.nTicksWithoutState, 0);

    s.Key(VK_SPACE);
    EXPECT_EQ(s.Join(), 0);
    EXPECT_EQ(seen.nDestroys, 1);
    EXPECT_FALSE(seen.fTimerAtDestroy);
    EXPECT_EQ(seen.nTicks, 10);
    EXPECT_EQ(GetCrawlerState(), &crawlerState) << "the stop leaves the pointer as it was";
}

}  // namespace
