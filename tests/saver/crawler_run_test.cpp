// crawler_run_test.cpp - the saver run as the system runs it: crawlers cross
// the black screen leaving white and grey speckles, crawl over the former
// screen when it is not cleared, and a seeded start repeats exactly.
#include "host/saver_session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

namespace {

constexpr std::uint32_t kDarkRed = 0xBF0000, kDarkYellow = 0xBFBF00, kGrey = 0xC0C0C0,
                        kWhite = 0xFFFFFF;

w16::driver::Options RunOptions(std::uint32_t startTicks)
{
    auto options = saversession::SaverOptions("/s");
    options.startTicks = startTicks;
    options.timerResolution = 10;
    return options;
}

// The sum of the live global blocks' sizes.
long LiveGlobalBytes(const w16::driver::Session& s)
{
    long bytes = 0;
    for (const w16::LiveResource& r : s.Live())
        if (r.kind == "global" && r.detail.rfind("size ", 0) == 0)
            bytes += std::stol(r.detail.substr(5));
    return bytes;
}

std::map<std::uint32_t, int> Histogram(const std::vector<std::uint32_t>& px)
{
    std::map<std::uint32_t, int> h;
    for (std::uint32_t p : px) ++h[p & 0xFFFFFF];
    return h;
}

TEST(CrawlerRun, CrawlersCrossTheBlackScreenAndLeaveATrail)
{
    auto s = saversession::StartSession(RunOptions(0x5A17));
    int shown = 0;
    long peakBytes = 0;
    for (int step = 0; step < 40; ++step) {
        s->Advance(100);
        peakBytes = std::max(peakBytes, LiveGlobalBytes(*s));
        auto h = Histogram(s->Screen());
        shown += h[kDarkRed] > 100 && h[kDarkYellow] > 10;
        for (auto [colour, count] : h)
            EXPECT_TRUE(colour == 0 || colour == kDarkRed || colour == kDarkYellow ||
                        colour == kGrey || colour == kWhite)
                << std::hex << colour;
    }
    EXPECT_GE(shown, 30) << "a crawler is on the screen most of the time";
    // 24 bitmaps of 5564 bytes and a few small records
    EXPECT_GT(peakBytes, 24 * 5564);
    EXPECT_LT(peakBytes, 150 * 1024);
    auto h = Histogram(s->Screen());
    EXPECT_GT(h[kWhite], 300) << "white trail";
    EXPECT_GT(h[kGrey], 1500) << "grey trail besides the outlines";
    EXPECT_EQ(s->EndTask(), 0);
}

// With Clear=0 the crawlers run over the picture the screen showed; the
// picture stays everywhere they have not been.
TEST(CrawlerRun, WithoutClearingTheyCrawlOverThePicture)
{
    auto options = RunOptions(0x0BEE);
    options.desktop.resize(std::size_t(options.screenWidth) * options.screenHeight);
    for (int y = 0; y < options.screenHeight; ++y)
        for (int x = 0; x < options.screenWidth; ++x)
            options.desktop[std::size_t(y) * options.screenWidth + x] =
                0x203060 + ((x / 40 + y / 40) % 2) * 0x102010;
    auto s = saversession::StartSession(options, saversession::SaverSettings("Clear=0\n"));
    s->Advance(3000);
    auto screen = s->Screen();
    int same = 0, red = 0;
    for (std::size_t i = 0; i < screen.size(); ++i) {
        same += (screen[i] & 0xFFFFFF) == options.desktop[i];
        red += (screen[i] & 0xFFFFFF) == kDarkRed;
    }
    EXPECT_GT(same, int(screen.size() * 6 / 10));
    EXPECT_LT(same, int(screen.size()));
    EXPECT_GT(red, 100);
    EXPECT_EQ(s->EndTask(), 0);
}

TEST(CrawlerRun, ASeededStartRepeatsExactly)
{
    auto run = [](std::uint32_t ticks) {
        auto s = saversession::StartSession(RunOptions(ticks));
        s->Advance(2500);
        auto screen = s->Screen();
        EXPECT_EQ(s->EndTask(), 0);
        return screen;
    };
    auto first = run(0x10042);
    EXPECT_EQ(run(0x10042), first);
    EXPECT_EQ(run(0x20042), first) << "only the low 16 bits seed";
    EXPECT_NE(run(0x10043), first);
}

}  // namespace
