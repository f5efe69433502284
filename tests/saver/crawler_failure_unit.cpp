// crawler_failure_unit.cpp - what the crawlers do when the platform or the
// toolkit lets them down: every failure leaves something out, nothing
// crashes and nothing is left behind.
#include "crawler_test.h"

#include <cstring>

using namespace crawler_test;

namespace {

// The module's definition with some resources left out.
struct TrimmedModule {
    std::vector<W16RESOURCE> resources;
    W16MODULEDEF def;

    explicit TrimmedModule(std::set<int> missing) : def(Win16ModuleDefinition)
    {
        for (WORD i = 0; i < Win16ModuleDefinition.nResources; ++i) {
            const W16RESOURCE& r = Win16ModuleDefinition.lpResources[i];
            bool numericName = (std::uintptr_t(r.lpszName) >> 16) == 0;
            bool namedType = (std::uintptr_t(r.lpszType) >> 16) != 0;
            if (numericName && namedType && std::string(r.lpszType) == "DIB" &&
                missing.count(int(std::uintptr_t(r.lpszName))))
                continue;
            resources.push_back(r);
        }
        def.lpResources = resources.data();
        def.nResources = WORD(resources.size());
    }
};

class CrawlerFailure : public CrawlerTest {
protected:
    // Runs a number of ticks; the crawlers must go on moving.
    void RunTicks(LPCRAWLERSTATE s, int ticks)
    {
        for (int tick = 0; tick < ticks; ++tick) AnimateCrawlers();
        for (int i = 0; i < s->nCrawlers; ++i) {
            EXPECT_GE(s->aptPos[i].x, -162);
            EXPECT_LE(s->aptPos[i].x, s->cxScreen);
        }
    }

    int LiveGlobals() const
    {
        int n = 0;
        for (const w16::LiveResource& r : w16::ListLive()) n += r.kind == "global";
        return n;
    }
};

}  // namespace

TEST_F(CrawlerFailure, NoStateBlockMeansNoCrawlers)
{
    Start(640, 480);
    SetCrawlerState(nullptr);
    w16::FailNext("GlobalAlloc");
    EXPECT_EQ(Create(), nullptr);
    EXPECT_STREQ(szSaverName, "Zorbel");
    EXPECT_EQ(LiveSet(), baseline_) << "no bitmap loaded without a state";
    EXPECT_EQ(AnimateCrawlers(), 0u);
    DestroyAndCheckNothingLeft();
}

TEST_F(CrawlerFailure, FailedGetDCChangesNothing)
{
    Start(640, 480);
    LPCRAWLERSTATE s = Create();
    ASSERT_NE(s, nullptr);
    AnimateCrawlers();
    CRAWLERSTATE before = *s;
    w16::gdi::PixelVector screen = w16::gdi::Screen().px;
    w16::FailNext("GetDC");
    EXPECT_EQ(AnimateCrawlers(), 0u);
    EXPECT_EQ(std::memcmp(&before, s, sizeof before), 0);
    EXPECT_EQ(w16::gdi::Screen().px, screen);
    // and the next tick goes on as if nothing had happened
    EXPECT_NE(AnimateCrawlers(), 0u);
    DestroyAndCheckNothingLeft();
}

// A missing mask leaves that layer out, a missing image too, a missing
// stamp draws no trail for its frame; the rest runs.
TEST_F(CrawlerFailure, MissingBitmapsAreLeftOut)
{
    TrimmedModule trimmed({102, 111, 301, 308});
    Start(640, 480, 0x1234, &trimmed.def);
    LPCRAWLERSTATE s = Create();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->ahTrailStamp[0], 0);
    EXPECT_EQ(s->ahTrailStamp[7], 0);
    EXPECT_NE(s->ahTrailStamp[1], 0);
    for (int h = 0; h < 2; ++h)
        for (int f = 0; f < 4; ++f) EXPECT_NE(s->ahSpritePair[h][f], 0) << "pairs take what there is";
    RunTicks(s, 600);
    DestroyAndCheckNothingLeft();
}

// A pair that cannot be made holds none of its bitmaps; its frame is then
// not drawn and the crawler starts a new background at the next move.
TEST_F(CrawlerFailure, PairThatCouldNotBeMade)
{
    Start(640, 480);
    int before = LiveGlobals();
    // The allocations run: state block, then for each pair its mask, its
    // image and the pair itself. The first pair's record fails.
    w16::FailNext("GlobalAlloc", 1, 3);
    LPCRAWLERSTATE s = Create();
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->ahSpritePair[0][0], 0);
    EXPECT_NE(s->ahSpritePair[0][1], 0);
    // no bitmap was left over by the failed pair
    EXPECT_EQ(LiveGlobals() - before, 1 + 7 * 3 + 8);

    // With every frame-0 pair gone the crawlers lose their backgrounds
    // twice a cycle; none of them may be left behind.
    DestroySpritePair(s->ahSpritePair[1][0]);
    s->ahSpritePair[1][0] = 0;
    int globals = LiveGlobals();
    bool sawLoss = false;
    for (int tick = 0; tick < 400; ++tick) {
        AnimateCrawlers();
        int withBackground = 0;
        for (int i = 0; i < s->nCrawlers; ++i) {
            withBackground += s->ahBackground[i] != 0;
            if (s->anFrame[i] == 0) {
                EXPECT_EQ(s->ahBackground[i], 0);
                sawLoss = true;
            }
        }
        ASSERT_EQ(LiveGlobals(), globals + withBackground) << "tick " << tick;
    }
    EXPECT_TRUE(sawLoss);
    DestroyAndCheckNothingLeft();
}

// A background that cannot be made at the first move: nothing is drawn,
// there is no trail that tick, and the next move makes one.
TEST_F(CrawlerFailure, BackgroundThatCouldNotBeMade)
{
    Start(640, 480);
    LPCRAWLERSTATE s = Create();
    ASSERT_NE(s, nullptr);
    // The first move makes its work surface's DC, then the background's.
    w16::FailNext("CreateCompatibleDC", 1, 1);
    AnimateCrawlers();
    EXPECT_EQ(s->ahBackground[0], 0);
    AnimateCrawlers();
    EXPECT_NE(s->ahBackground[0], 0);
    RunTicks(s, 50);
    DestroyAndCheckNothingLeft();
}

// Without the grey brush the crawler skips the trail for that tick rather
// than stamp with whatever brush the surface holds.
TEST_F(CrawlerFailure, NoBrushNoTrail)
{
    Start(640, 480, SeedForCount(1));
    LPCRAWLERSTATE s = Create();
    ASSERT_NE(s, nullptr);
    for (int tick = 0; tick < 60; ++tick) AnimateCrawlers();  // well on screen
    HDC hdcBack = GetSurfaceDC(s->ahBackground[0]);
    ASSERT_NE(hdcBack, 0);
    w16::FailNext("CreateSolidBrush");
    AnimateCrawlers();
    // the background is then the clean picture of the screen under the sprite
    int x0 = s->aptPos[0].x, y0 = s->aptPos[0].y;
    const Art& art = ArtOf(s->anHeading[0], s->anFrame[0]);
    int differing = 0;
    for (int y = 0; y < kCy; ++y)
        for (int x = 0; x < kCx; ++x)
            if (art.mask(x, y) == 15)
                differing += w16::gdi::ToPixel(GetPixel(hdcBack, INT16(x), INT16(y))) !=
                             ScreenPixel(x0 + x, y0 + y);
    EXPECT_EQ(differing, 0);
    DestroyAndCheckNothingLeft();
}
