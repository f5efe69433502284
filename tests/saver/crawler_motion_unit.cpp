// crawler_motion_unit.cpp - the crawlers' generator, set-up and motion on a
// real screen, checked tick by tick against an independent model: the order
// of the random draws, placement and separation, the respawn limits, the
// frame cycle and the trail stamp that goes with each frame.
#include "crawler_test.h"

using namespace crawler_test;

namespace {

const int kFrameCycle[8] = {1, 2, 3, 3, 2, 1, 0, 0};

class CrawlerMotion : public CrawlerTest {
protected:
    // Outside the silhouette the screen shows the clean picture C that the
    // background keeps; after a tick the background holds (NOT C) OR grey
    // where the trail stamp of the frame just drawn is white, and C
    // elsewhere. Counts the pixels where that does not hold; -1 when the
    // sprite is not wholly on the screen.
    int TrailMismatches(LPCRAWLERSTATE s, int i)
    {
        int x0 = s->aptPos[i].x, y0 = s->aptPos[i].y;
        if (x0 < 0 || y0 < 0 || x0 + kCx > cx_ || y0 + kCy > cy_) return -1;
        HDC hdcBack = GetSurfaceDC(s->ahBackground[i]);
        if (!hdcBack) return kCx * kCy;
        const Art& art = ArtOf(s->anHeading[i], s->anFrame[i]);
        int bad = 0;
        for (int y = 0; y < kCy; ++y)
            for (int x = 0; x < kCx; ++x) {
                if (art.mask(x, y) != 15) continue;
                std::uint32_t back = w16::gdi::ToPixel(GetPixel(hdcBack, INT16(x), INT16(y)));
                std::uint32_t clean = ScreenPixel(x0 + x, y0 + y);
                std::uint32_t stamped = (~clean | 0xC0C0C0) & 0xFFFFFF;
                bad += back != (art.trail(x, y) == 15 ? stamped : clean);
            }
        return bad;
    }
};

}  // namespace

TEST(CrawlerRandom, DrawsFollowTheDocumentedSequence)
{
    SeedCrawlerRandom(0);
    for (unsigned expected : {38u, 7719u, 21238u, 2437u, 8855u, 11797u, 8365u, 32285u})
        EXPECT_EQ(DrawCrawlerRandom(), expected);

    Generator model(0xFFFF);
    SeedCrawlerRandom(0xFFFF);
    for (int i = 0; i < 5000; ++i) {
        unsigned v = DrawCrawlerRandom();
        ASSERT_EQ(v, model.Next()) << "draw " << i;
        ASSERT_LT(v, 32768u);
    }
}

// The seed is the low 16 bits of the tick count; building the crawlers
// makes one draw, the crawler count, and starts every crawler just beyond
// the left limit.
TEST_F(CrawlerMotion, CreateSetsUpTheStateWithOneDraw)
{
    for (int n : {1, 2}) {
        SCOPED_TRACE("crawlers " + std::to_string(n));
        std::uint16_t seed = SeedForCount(n, 0xABCD);
        Start(640, 480, 0x30000u + seed);
        lstrcpy(szSaverName, "");
        LPCRAWLERSTATE s = Create();
        ASSERT_NE(s, nullptr);
        EXPECT_STREQ(szSaverName, "Zorbel");
        EXPECT_EQ(s->nCrawlers, n);
        EXPECT_EQ(s->cxScreen, 640);
        EXPECT_EQ(s->cyRange, 415);
        for (int i = 0; i < 2; ++i) {
            bool used = i < n;
            EXPECT_EQ(s->aptPos[i].x, used ? -163 : 0);
            EXPECT_EQ(s->aptPos[i].y, 0);
            EXPECT_EQ(s->anHeading[i], 0);
            EXPECT_EQ(s->anFrame[i], 0);
            EXPECT_EQ(s->afFrameUp[i], used ? 1 : 0);
            EXPECT_EQ(s->ahBackground[i], 0);
            EXPECT_EQ(s->aptLast[i].x, 0);
            EXPECT_EQ(s->aptLast[i].y, 0);
        }
        for (int h = 0; h < 2; ++h)
            for (int f = 0; f < 4; ++f) EXPECT_NE(s->ahSpritePair[h][f], 0);
        for (int t = 0; t < 8; ++t) {
            ASSERT_NE(s->ahTrailStamp[t], 0);
            EXPECT_EQ(GetDibSize(s->ahTrailStamp[t]), DWORD(MAKELONG(162, 65)));
        }
        EXPECT_EQ(GlobalFlags(GlobalHandle(s)) & 0xFF, 1u) << "locked once";

        Generator model(seed);
        model.Next();
        EXPECT_EQ(DrawCrawlerRandom(), model.Next()) << "exactly one draw so far";
        DestroyAndCheckNothingLeft();
        TearDown();
    }
}

TEST_F(CrawlerMotion, ConfigureModeOnlyNamesTheSaver)
{
    Start(640, 480);
    SetCrawlerState(nullptr);
    lstrcpy(szSaverName, "");
    SeedCrawlerRandom(77);
    CreateCrawlers(hInst, hMainWindow, TRUE);
    EXPECT_STREQ(szSaverName, "Zorbel");
    EXPECT_EQ(GetCrawlerState(), nullptr);
    EXPECT_EQ(DrawCrawlerRandom(), Generator(77).Next()) << "no draw made";
    DestroyCrawlers(hInst, hMainWindow, TRUE);
    EXPECT_EQ(LiveSet(), baseline_);
    EXPECT_EQ(AnimateCrawlers(), 0u);
}

// Whole runs against the model. The short screens force many redraws of y
// to keep two crawlers apart; 131 rows is the least that can hold two.
TEST_F(CrawlerMotion, RunsFollowTheModelAndKeepTheirInvariants)
{
    struct Case {
        int cx, cy, n, ticks;
    } cases[] = {
        {640, 480, 2, 1500}, {640, 480, 1, 600}, {800, 200, 2, 2500}, {320, 131, 2, 1500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.cx) + "x" + std::to_string(c.cy) + " crawlers " +
                     std::to_string(c.n));
        std::uint16_t seed = SeedForCount(c.n, std::uint16_t(c.cx + c.cy));
        Start(c.cx, c.cy, seed);
        LPCRAWLERSTATE s = Create();
        ASSERT_NE(s, nullptr);
        Model model(seed, c.cx, c.cy);
        ASSERT_EQ(s->nCrawlers, model.n);
        int sinceRespawn[2] = {0, 0};
        int respawns = 0;
        for (int tick = 1; tick <= c.ticks; ++tick) {
            EXPECT_NE(AnimateCrawlers(), 0u);
            model.Tick();
            for (int i = 0; i < c.n; ++i) {
                ExpectMatches(s, model, i, tick);
                if (tick == 1) {
                    ASSERT_TRUE(model.c[i].respawned) << "the first tick places every crawler";
                    EXPECT_TRUE(s->aptPos[i].x == c.cx || s->aptPos[i].x == -162);
                }
                if (model.c[i].respawned) {
                    sinceRespawn[i] = 0;
                    ++respawns;
                }
                EXPECT_EQ(s->anFrame[i], kFrameCycle[sinceRespawn[i]++ % 8]) << "tick " << tick;
                EXPECT_GE(s->aptPos[i].y, 0);
                EXPECT_LE(s->aptPos[i].y, c.cy - 66);
                EXPECT_GE(s->aptPos[i].x, -162);
                EXPECT_LE(s->aptPos[i].x, c.cx);
                EXPECT_EQ(s->aptLast[i].x, s->aptPos[i].x);
                EXPECT_EQ(s->aptLast[i].y, s->aptPos[i].y);
                EXPECT_NE(s->ahBackground[i], 0);
                if (tick <= 150) {
                    int bad = TrailMismatches(s, i);
                    EXPECT_LE(bad, 0) << "tick " << tick << " crawler " << i;
                }
            }
            if (c.n == 2) {
                ASSERT_GE(std::abs(s->aptPos[0].y - s->aptPos[1].y), 65) << "tick " << tick;
                if (tick == 1) {
                    EXPECT_GE(s->aptPos[0].y, 65) << "crawler 1 still had y 0";
                }
            }
            if (HasFailure()) break;
        }
        EXPECT_GT(respawns, c.n * 2) << "the run includes respawns";
        DestroyAndCheckNothingLeft();
        TearDown();
    }
}

// -162 and cxScreen are still on the way; one pixel further is gone.
TEST_F(CrawlerMotion, RespawnsOnlyPastTheLimits)
{
    struct Case {
        int heading, fromX, step;
        bool respawn;
    };
    const int cx = 640;
    const Case cases[] = {
        {0, -159, 3, false}, {0, -159, 4, true}, {1, cx - 3, 3, false}, {1, cx - 3, 4, true},
    };
    Start(cx, 480);
    LPCRAWLERSTATE s = Create();
    ASSERT_NE(s, nullptr);
    s->nCrawlers = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE("heading " + std::to_string(c.heading) + " from " + std::to_string(c.fromX) +
                     " step " + std::to_string(c.step));
        std::uint16_t seed = 1;
        while (Generator(seed).Next() % 3 + 3 != unsigned(c.step)) ++seed;
        SeedCrawlerRandom(seed);
        s->anHeading[0] = INT16(c.heading);
        s->aptPos[0].x = INT16(c.fromX);
        s->aptPos[0].y = 100;
        s->anFrame[0] = 2;
        s->afFrameUp[0] = TRUE;

        Model model(0, cx, 480);
        model.n = 1;
        model.rng = Generator(seed);
        model.c[0] = {c.fromX, 100, c.heading, 2, true, false};
        AnimateCrawlers();
        model.Tick();
        EXPECT_EQ(model.c[0].respawned, c.respawn);
        ExpectMatches(s, model, 0, 1);
        if (c.respawn) {
            EXPECT_EQ(s->anFrame[0], 1);
            EXPECT_EQ(s->aptPos[0].x, s->anHeading[0] ? -162 : cx);
        } else {
            EXPECT_EQ(s->anFrame[0], 3);
            EXPECT_EQ(s->aptPos[0].x, c.fromX + (c.heading ? c.step : -c.step));
            EXPECT_EQ(s->aptPos[0].y, 100);
        }
        EXPECT_EQ(DrawCrawlerRandom(), model.rng.Next()) << "no further draws";
    }
    DestroyAndCheckNothingLeft();
}

// Screens under 131 rows cannot keep two crawlers apart: one crawler
// crosses them. Under 66 rows it has only the top row and runs clipped.
TEST_F(CrawlerMotion, ShortScreensGetOneCrawler)
{
    for (int cy : {130, 66, 65, 40}) {
        SCOPED_TRACE("height " + std::to_string(cy));
        std::uint16_t seed = SeedForCount(2);
        Start(320, cy, seed);
        LPCRAWLERSTATE s = Create();
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->nCrawlers, 1);
        EXPECT_EQ(s->cyRange, cy - 65);
        Model model(seed, 320, cy);
        for (int tick = 1; tick <= 400; ++tick) {
            AnimateCrawlers();
            model.Tick();
            ExpectMatches(s, model, 0, tick);
            EXPECT_GE(s->aptPos[0].y, 0);
            EXPECT_LE(s->aptPos[0].y, std::max(0, cy - 66));
            if (HasFailure()) break;
        }
        DestroyAndCheckNothingLeft();
        TearDown();
    }
}
