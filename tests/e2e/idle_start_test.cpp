// zorbel --idle on a private X server: the saver comes up once the server
// has seen no input for ScreenSaveTimeOut seconds, a key ends it, and it
// comes up again after the next idle stretch; SIGTERM ends the watch and a
// saver it runs. A saver already running keeps a second one from showing.
#include "e2e/private_x.h"
#include "e2e/x_client.h"

#include <gtest/gtest.h>

#include <csignal>
#include <optional>
#include <sstream>

#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>

using launcher_test::FindProgram;
using launcher_test::PrivateX;
using launcher_test::ReadFile;
using launcher_test::Result;
using launcher_test::Sandbox;
using launcher_test::WaitFor;
using launcher_test::WriteFile;

namespace {

// The idle time the saver's watch reads too, from a client of the server.
class IdleClock {
public:
    explicit IdleClock(const std::string& display) : dpy_(XOpenDisplay(display.c_str())) {
        info_ = XScreenSaverAllocInfo();
    }
    ~IdleClock() {
        if (info_)
            XFree(info_);
        if (dpy_)
            XCloseDisplay(dpy_);
    }
    IdleClock(const IdleClock&) = delete;
    IdleClock& operator=(const IdleClock&) = delete;
    bool Connected() const { return dpy_ && info_; }

    unsigned long IdleMs() {
        XScreenSaverQueryInfo(dpy_, DefaultRootWindow(dpy_), info_);
        return info_->idle;
    }

private:
    Display* dpy_;
    XScreenSaverInfo* info_ = nullptr;
};

// The processes `pid` has started and not yet seen end.
std::string Children(pid_t pid) {
    std::string s = ReadFile("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/children");
    return s.substr(0, s.find_last_not_of(' ') + 1);
}

class IdleStart : public ::testing::Test {
protected:
    static constexpr int kWidth = 320, kHeight = 240;

    void SetUp() override {
        for (const char* p : {"Xvfb", "xdotool", "timeout"})
            ASSERT_FALSE(FindProgram(p).empty()) << p << " is not installed (scripts/deps.sh installs it)";
        x_.emplace(box, std::to_string(kWidth) + "x" + std::to_string(kHeight) + "x24");
        ASSERT_FALSE(x_->Display().empty()) << ReadFile(box.Path("xvfb.log"));
        launcher_test::UseDisplay(box, *x_);
        clock_.emplace(x_->Display());
        ASSERT_TRUE(clock_->Connected());
        wm_.emplace(x_->Display());
        ASSERT_TRUE(wm_->Connected());
        WriteFile(box.Path("windows/win.ini"), "[windows]\nScreenSaveActive=1\nScreenSaveTimeOut=2\n");
    }

    // Saver windows up: the shown top-level windows that cover the screen.
    int CoveringWindows() {
        int n = 0;
        for (const launcher_test::XClient::TopLevel& t : wm_->TopLevels())
            n += t.x <= 0 && t.y <= 0 && t.x + t.width >= kWidth && t.y + t.height >= kHeight;
        return n;
    }

    // Input, as the user gives it: the idle count starts again.
    void Key() {
        Result key = box.Run({FindProgram("xdotool"), "key", "space"}, "key");
        ASSERT_EQ(key.status, 0) << key.err;
    }

    // Bounded, so a watch that does not end on SIGTERM fails instead of
    // hanging; `timeout` passes SIGTERM on to the watch.
    pid_t StartWatch() {
        std::vector<std::string> args = box.Args({"--idle"}, false);
        args.insert(args.begin(), {FindProgram("timeout"), "240"});
        pid_t bound = box.Start(args, "idle");
        std::string watch;
        EXPECT_TRUE(WaitFor([&] { return !(watch = Children(bound)).empty(); }));
        watch_ = watch.empty() ? 0 : std::stoi(watch);
        return bound;
    }

    // The savers the watch runs.
    std::string Savers() { return Children(watch_); }

    // Waits for the saver to come up; the idle count must then have
    // reached the delay (2 s) before it did.
    void ExpectSaverAfterIdleStretch() {
        ASSERT_TRUE(WaitFor([&] { return CoveringWindows() == 1; }, 60000))
            << "no saver came up: " << ReadFile(box.Path("idle.err"));
        EXPECT_GE(clock_->IdleMs(), 2000u);
    }

    Sandbox box;
    std::optional<PrivateX> x_;
    std::optional<IdleClock> clock_;
    std::optional<launcher_test::XClient> wm_;
    pid_t watch_ = 0;
};

TEST_F(IdleStart, SaverComesUpWhenIdleEndsOnAKeyAndComesUpAgain) {
    Key();
    pid_t watch = StartWatch();
    ASSERT_GT(watch, 0);
    std::string first;
    ExpectSaverAfterIdleStretch();
    first = Savers();
    EXPECT_FALSE(first.empty());

    Key();
    EXPECT_TRUE(WaitFor([&] { return CoveringWindows() == 0 && Savers().empty(); }, 30000))
        << "the key did not end the saver";

    // The next stretch without input brings a new saver process.
    ExpectSaverAfterIdleStretch();
    std::string second = Savers();
    EXPECT_FALSE(second.empty());
    EXPECT_NE(second, first);

    // SIGTERM ends the watch with 0 and the saver it runs with it.
    kill(watch, SIGTERM);
    Result run = box.Wait(watch, "idle");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(WaitFor([&] { return CoveringWindows() == 0; })) << "the saver stayed up";
    EXPECT_EQ(run.err, "") << "nothing to say on an ordinary run";
}

TEST_F(IdleStart, SaverAlreadyRunningKeepsASecondOneFromShowing) {
    std::vector<std::string> byHand = box.Args({"--window", "/s"}, false);
    byHand.insert(byHand.begin(), {FindProgram("timeout"), "240"});
    pid_t saver = box.Start(byHand, "saver");
    ASSERT_TRUE(WaitFor([&] { return CoveringWindows() == 1; }, 60000)) << ReadFile(box.Path("saver.err"));

    pid_t watch = StartWatch();
    // Once the idle stretch has passed the watch's saver starts as a second
    // copy and ends at once, saying so; only the first one shows.
    ASSERT_TRUE(WaitFor([&] { return ReadFile(box.Path("idle.err")).find("another copy") != std::string::npos; },
                        60000))
        << ReadFile(box.Path("idle.err"));
    EXPECT_TRUE(WaitFor([&] { return Savers().empty(); }));
    EXPECT_EQ(CoveringWindows(), 1);

    Key();
    Result first = box.Wait(saver, "saver");
    EXPECT_EQ(first.status, 0) << first.err;
    // Now the watch's own saver comes up after the next stretch.
    ExpectSaverAfterIdleStretch();
    kill(watch, SIGTERM);
    EXPECT_EQ(box.Wait(watch, "idle").status, 0);
}

TEST(IdleStartRefusals, WithoutAnXDisplayItSaysWhatToDoInstead) {
    Sandbox box;
    Result r = box.Run(box.Args({"--idle"}));
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("--idle: no X display"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("Wayland"), std::string::npos) << r.err;
}

}  // namespace
