// The saver on a private X server with two displays of different sizes:
// a full-screen window on each, the crawlers seen on each over time, and
// input on either display ending it. Two layouts: Xvfb's Xinerama over two
// screens (which this server places both at the origin, the smaller inside
// the larger, as cloned outputs are), and one screen that the server
// splits into two monitors side by side (RandR monitors, which the server
// also reports through Xinerama, as a desktop with two outputs does).
#include "e2e/private_x.h"
#include "e2e/x_client.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

using launcher_test::FindProgram;
using launcher_test::PrivateX;
using launcher_test::ReadFile;
using launcher_test::Result;
using launcher_test::Sandbox;
using launcher_test::WaitFor;
using launcher_test::XwdPixel;

namespace {

struct Rect {
    int x, y, width, height;
    bool operator==(const Rect& o) const {
        return x == o.x && y == o.y && width == o.width && height == o.height;
    }
};

std::ostream& operator<<(std::ostream& os, const Rect& r) {
    return os << r.width << "x" << r.height << "+" << r.x << "+" << r.y;
}

struct Layout {
    const char* name;
    std::vector<std::string> server;  // Xvfb's screens
    std::vector<Rect> monitors;       // split the one screen into these; none: Xinerama's screens
    std::vector<Rect> displays;       // what the saver must cover
};

void PrintTo(const Layout& layout, std::ostream* os) { *os << layout.name; }

// The test's own client of the server: it holds the monitors it set up
// (the server drops them with the client that made them) and the windows
// it paints, and moves the pointer.
class Client : public launcher_test::XConnection {
public:
    using XConnection::XConnection;

    void SplitIntoMonitors(const std::vector<Rect>& monitors) {
        Window root = DefaultRootWindow(dpy_);
        XRRScreenResources* res = XRRGetScreenResources(dpy_, root);
        ASSERT_TRUE(res && res->noutput > 0);
        for (std::size_t i = 0; i < monitors.size(); ++i) {
            // The first keeps the screen's one output; the others have none.
            XRRMonitorInfo* m = XRRAllocateMonitor(dpy_, i == 0 ? 1 : 0);
            m->name = XInternAtom(dpy_, ("TEST-" + std::to_string(i)).c_str(), False);
            m->primary = i == 0;
            m->x = monitors[i].x;
            m->y = monitors[i].y;
            m->width = monitors[i].width;
            m->height = monitors[i].height;
            m->mwidth = monitors[i].width / 4;
            m->mheight = monitors[i].height / 4;
            if (i == 0)
                m->outputs[0] = res->outputs[0];
            XRRSetMonitor(dpy_, root, m);
            XRRFreeMonitors(m);
        }
        XRRFreeScreenResources(res);
        XSync(dpy_, False);
    }

    // A window of ours in one colour over `r`, as a desktop shows it.
    void Paint(const Rect& r, unsigned long colour) {
        XSetWindowAttributes a{};
        a.background_pixel = colour;
        a.override_redirect = True;
        Window w = XCreateWindow(dpy_, DefaultRootWindow(dpy_), r.x, r.y, static_cast<unsigned>(r.width),
                                 static_cast<unsigned>(r.height), 0, CopyFromParent, InputOutput, CopyFromParent,
                                 CWBackPixel | CWOverrideRedirect, &a);
        XMapWindow(dpy_, w);
        XSync(dpy_, False);
    }

    void Pointer(int x, int y) {
        XWarpPointer(dpy_, None, DefaultRootWindow(dpy_), 0, 0, 0, 0, x, y);
        XSync(dpy_, False);
    }
};

// The share of the pixels of `r` that are `colour`.
double Share(const std::string& xwd, const Rect& r, std::uint32_t colour) {
    int n = 0, all = 0;
    std::uint32_t p = 0;
    for (int y = r.y; y < r.y + r.height; y += 4)
        for (int x = r.x; x < r.x + r.width; x += 4, ++all)
            n += XwdPixel(xwd, x, y, p) && p == colour;
    return all ? static_cast<double>(n) / all : 0;
}

// Pixels of the crawler itself (its shell and body), not of its trail.
int CrawlerPixels(const std::string& xwd, const Rect& r) {
    int n = 0;
    std::uint32_t p = 0;
    for (int y = r.y; y < r.y + r.height; y += 2)
        for (int x = r.x; x < r.x + r.width; x += 2)
            n += XwdPixel(xwd, x, y, p) && (p == 0xBF0000u || p == 0xBFBF00u);
    return n;
}

// Where the saver's windows are (the test's own painted ones have no name).
std::vector<Rect> SaverWindows(launcher_test::XClient& wm) {
    std::vector<Rect> shown;
    for (const launcher_test::XClient::TopLevel& t : wm.TopLevels())
        if (t.name == "ZORBEL")
            shown.push_back(Rect{t.x, t.y, t.width, t.height});
    return shown;
}

class EveryDisplay : public ::testing::TestWithParam<Layout> {
protected:
    void SetUp() override {
        for (const char* p : {"Xvfb", "xdotool", "xwd", "timeout"})
            ASSERT_FALSE(FindProgram(p).empty()) << p << " is not installed (scripts/deps.sh installs it)";
        x_.emplace(box, GetParam().server);
        ASSERT_FALSE(x_->Display().empty()) << ReadFile(box.Path("xvfb.log"));
        launcher_test::UseDisplay(box, *x_);
        client_.emplace(x_->Display());
        ASSERT_TRUE(client_->Connected());
        wm_.emplace(x_->Display());
        ASSERT_TRUE(wm_->Connected());
        if (!GetParam().monitors.empty())
            client_->SplitIntoMonitors(GetParam().monitors);
    }

    // The real saver, with the pointer on display `at` before it starts
    // (moving it after would end the saver); returns once a window covers
    // each display.
    pid_t StartSaver(std::size_t at) {
        const Rect& d = GetParam().displays[at];
        client_->Pointer(d.x + d.width / 2, d.y + d.height / 2);
        std::vector<std::string> args = box.Args({"--window", "/s"}, false);
        args.insert(args.begin(), {FindProgram("timeout"), "120"});
        pid_t saver = box.Start(args, "saver");
        std::vector<Rect> want = GetParam().displays;
        std::vector<Rect> shown;
        bool covered = WaitFor(
            [&] {
                shown = SaverWindows(*wm_);
                return shown.size() == want.size() && std::is_permutation(shown.begin(), shown.end(), want.begin());
            },
            60000);
        EXPECT_TRUE(covered) << "windows shown: " << ::testing::PrintToString(shown)
                             << (launcher_test::StillRunning(saver) ? "" : ", the saver has ended") << "\n"
                             << ReadFile(box.Path("saver.err"));
        // The first display's window takes the focus, then the keyboard and
        // the pointer, before the saver reads any input.
        EXPECT_TRUE(WaitFor([&] {
            for (const launcher_test::XClient::TopLevel& t : wm_->TopLevels())
                if (t.id == wm_->Focused())
                    return Rect{t.x, t.y, t.width, t.height} == want.front();
            return false;
        }));
        return saver;
    }

    std::string Screenshot() {
        box.Run({FindProgram("xwd"), "-root", "-silent", "-out", box.Path("screen.xwd")}, "xwd");
        return ReadFile(box.Path("screen.xwd"));
    }

    Sandbox box;
    std::optional<PrivateX> x_;
    std::optional<Client> client_;
    std::optional<launcher_test::XClient> wm_;
};


TEST_P(EveryDisplay, CoversEachDisplayCrawlersCrossEachAndAKeyEndsIt) {
    pid_t saver = StartSaver(0);
    ASSERT_GT(saver, 0);

    // The crawlers start at random heights and cross the whole virtual
    // screen; over time each display shows one.
    const std::vector<Rect>& displays = GetParam().displays;
    std::vector<bool> seen(displays.size(), false);
    std::string shot;
    bool all = WaitFor(
        [&] {
            shot = Screenshot();
            for (std::size_t i = 0; i < displays.size(); ++i)
                seen[i] = seen[i] || CrawlerPixels(shot, displays[i]) >= 20;
            return std::all_of(seen.begin(), seen.end(), [](bool b) { return b; });
        },
        90000);
    EXPECT_TRUE(all) << "crawler seen on each display: " << ::testing::PrintToString(seen);

    Result key = box.Run({FindProgram("xdotool"), "key", "space"}, "key");
    EXPECT_EQ(key.status, 0) << key.err;
    Result run = box.Wait(saver, "saver");
    EXPECT_EQ(run.status, 0) << run.err;
}

// A mouse button over the last display reaches the saver through that
// display's window.
TEST_P(EveryDisplay, AClickOnTheLastDisplayEndsIt) {
    pid_t saver = StartSaver(GetParam().displays.size() - 1);
    ASSERT_GT(saver, 0);
    Result click = box.Run({FindProgram("xdotool"), "click", "1"}, "click");
    EXPECT_EQ(click.status, 0) << click.err;
    Result run = box.Wait(saver, "saver");
    EXPECT_EQ(run.status, 0) << run.err;
}

// With Clear=0 the saver starts on what the desktop showed: each display's
// own picture, in its place.
TEST_P(EveryDisplay, WithoutClearingEachDisplayKeepsWhatItShowed) {
    launcher_test::WriteFile(box.Path("windows/control.ini"), "[Screen Saver.Zorbel]\nClear=0\n");
    const std::vector<Rect>& displays = GetParam().displays;
    const std::uint32_t colours[] = {0x3366CC, 0xCC6633};
    for (std::size_t i = 0; i < displays.size(); ++i)
        client_->Paint(displays[i], colours[i]);
    pid_t saver = StartSaver(0);
    ASSERT_GT(saver, 0);
    std::string shot = Screenshot();
    // The crawlers cover a little of it; the second display may lie inside the first.
    EXPECT_GT(Share(shot, displays[0], colours[0]), 0.5);
    EXPECT_GT(Share(shot, displays[1], colours[1]), 0.8);
    Result key = box.Run({FindProgram("xdotool"), "key", "space"}, "key");
    EXPECT_EQ(key.status, 0) << key.err;
    EXPECT_EQ(box.Wait(saver, "saver").status, 0);
}

// A protected saver: a click on the last display brings the prompt (centred
// on the virtual screen), and the password typed ends the saver.
TEST_P(EveryDisplay, ProtectedSaverTakesThePasswordAfterAClickOnTheLastDisplay) {
    // "SECREQ" is "secret" as the change-password dialog stores it.
    launcher_test::WriteFile(box.Path("windows/control.ini"),
                             "[Screen Saver.Zorbel]\nPWProtected=1\n[ScreenSaver]\nPassword=SECREQ\n");
    pid_t saver = StartSaver(GetParam().displays.size() - 1);
    ASSERT_GT(saver, 0);
    EXPECT_EQ(box.Run({FindProgram("xdotool"), "click", "1"}, "click").status, 0);
    // The prompt, centred on the virtual screen: its navy caption and grey
    // face (colours no crawler has), waited for before typing.
    int cx = 0, cy = 0;
    for (const Rect& d : GetParam().displays) {
        cx = std::max(cx, (d.x + d.width) / 2);
        cy = std::max(cy, (d.y + d.height) / 2);
    }
    EXPECT_TRUE(WaitFor([&] {
        std::string shot = Screenshot();
        std::uint32_t caption = 0, face = 0;
        return XwdPixel(shot, cx - 100, cy - 80, caption) && caption == 0x000080u &&
               XwdPixel(shot, cx - 100, cy + 40, face) && face == 0xC0C0C0u;
    })) << "no prompt";
    EXPECT_EQ(box.Run({FindProgram("xdotool"), "type", "secret"}, "type").status, 0);
    EXPECT_EQ(box.Run({FindProgram("xdotool"), "key", "Return"}, "enter").status, 0);
    Result run = box.Wait(saver, "saver");
    EXPECT_EQ(run.status, 0) << run.err;
}

const Layout kLayouts[] = {
    {"XineramaScreens",
     {"+xinerama", "-screen", "0", "640x480x24", "-screen", "1", "320x240x24"},
     {},
     {{0, 0, 640, 480}, {0, 0, 320, 240}}},
    {"MonitorsSideBySide",
     {"-screen", "0", "960x480x24"},
     {{0, 0, 640, 480}, {640, 0, 320, 240}},
     {{0, 0, 640, 480}, {640, 0, 320, 240}}},
};

INSTANTIATE_TEST_SUITE_P(Layouts, EveryDisplay, ::testing::ValuesIn(kLayouts),
                         [](const ::testing::TestParamInfo<Layout>& info) { return std::string(info.param.name); });

}  // namespace
