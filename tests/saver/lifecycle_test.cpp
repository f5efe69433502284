// The saver window's own side: the background by the Clear setting, the
// settings' defaults and the animation timer of saver mode.
#include "host/saver_session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

namespace {

using saversession::SaverOptions;
using saversession::SaverSettings;
using saversession::SaverWindow;
using saversession::StartSession;

constexpr std::uint32_t kDesktop = 0x00336699;

w16::driver::Options WithDesktop()
{
    auto options = SaverOptions();
    options.desktop.assign(options.screenWidth * options.screenHeight, kDesktop);
    return options;
}

// Corners and edges; the crawlers have not moved before the first tick.
std::vector<std::uint32_t> Probes(const w16::driver::Session& s)
{
    return {s.Pixel(0, 0), s.Pixel(639, 0), s.Pixel(0, 479), s.Pixel(639, 479),
            s.Pixel(320, 2)};
}

TEST(Lifecycle, ClearsTheScreenUnlessClearIsZero)
{
    struct Case {
        std::string ini;
        std::uint32_t expected;
    };
    const Case cases[] = {
        {"", 0},                                 // no control.ini: Clear defaults to 1
        {SaverSettings("Clear=1\n"), 0},
        {SaverSettings("Clear=2\n"), 0},         // any nonzero value clears
        {SaverSettings("Clear=0\n"), kDesktop},  // the former screen stays
        {SaverSettings("PWProtected=0\n"), 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.ini);
        auto s = StartSession(WithDesktop(), k.ini);
        ASSERT_NE(SaverWindow(*s), 0);
        for (std::uint32_t px : Probes(*s))
            EXPECT_EQ(px, k.expected);
        s->Key(VK_SPACE);  // unprotected by default
        EXPECT_EQ(s->Join(), 0);
        EXPECT_EQ(s->Pixel(320, 2), kDesktop) << "the screen under the saver comes back";
    }
}

// WM_ERASEBKGND never reaches the default handling, which would answer 1
// and paint the class's black brush over the former screen.
TEST(Lifecycle, EraseIsAnsweredByTheSaverAlone)
{
    for (const char* clear : {"0", "1"}) {
        SCOPED_TRACE(clear);
        const bool keeps = clear[0] == '0';
        auto s = StartSession(WithDesktop(), SaverSettings(std::string("Clear=") + clear + "\n"));
        HWND hwnd = SaverWindow(*s);
        s->Call([&] {
            InvalidateRect(hwnd, nullptr, TRUE);
            UpdateWindow(hwnd);
        });
        EXPECT_EQ(s->Pixel(5, 5), keeps ? kDesktop : 0u);
        LRESULT result = -1;
        s->Call([&] {
            HDC hdc = GetDC(hwnd);
            result = SendMessage(hwnd, WM_ERASEBKGND, hdc, 0);
            ReleaseDC(hwnd, hdc);
        });
        EXPECT_EQ(result, 0);
        EXPECT_EQ(s->Pixel(5, 5), keeps ? kDesktop : 0u);
        EXPECT_EQ(s->EndTask(), 0);
    }
}

bool TimerAlive(const w16::driver::Session& s)
{
    auto live = s.Live();
    return std::any_of(live.begin(), live.end(),
                       [](const w16::LiveResource& r) { return r.kind == "timer"; });
}

TEST(Lifecycle, TimerRunsOnlyInSaverMode)
{
    auto s = StartSession(SaverOptions());
    EXPECT_TRUE(TimerAlive(*s));
    s->Advance(1000);
    EXPECT_FALSE(s->Finished());
    s->Key(VK_SPACE);
    EXPECT_EQ(s->Join(), 0);
    EXPECT_FALSE(TimerAlive(*s));
}

TEST(Lifecycle, SaverWithoutATimerStillCloses)
{
    w16::driver::Session s(SaverOptions());
    s.FailNext("SetTimer");
    s.Start();
    ASSERT_NE(SaverWindow(s), 0);
    EXPECT_FALSE(TimerAlive(s));
    s.Advance(500);
    s.Key(VK_SPACE);
    EXPECT_EQ(s.Join(), 0);
}

}  // namespace
