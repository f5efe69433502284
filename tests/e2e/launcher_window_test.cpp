// The saver on a real X display (a private Xvfb): it covers the screen, a
// screenshot shows what it drew, and a key press ends it with status 0. The
// window manager's requests reach the task as the system's messages: its
// close request as WM_SYSCOMMAND SC_CLOSE, the focus going to another
// program and coming back as the deactivation and activation messages.
#include "e2e/private_x.h"
#include "e2e/x_client.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <ctime>
#include <optional>
#include <fcntl.h>


using launcher_test::ReadFile;
using launcher_test::Result;
using launcher_test::Sandbox;
using launcher_test::EndWithSignal;
using launcher_test::FindProgram;
using launcher_test::PrivateX;
using launcher_test::StillRunning;
using launcher_test::UseDisplay;
using launcher_test::WaitFor;
using launcher_test::XwdPixel;
using launcher_test::XClient;

namespace {

// Starts the saver under a time limit, so one that does not end on the key
// fails instead of hanging.
pid_t StartBounded(Sandbox& box, std::vector<std::string> args, bool testSaver = true) {
    std::vector<std::string> all = box.Args(args, testSaver);
    all.insert(all.begin(), {FindProgram("timeout"), "60"});
    return box.Start(all, "saver");
}

// The lines the test saver has logged, waited for until they are exactly
// `want` (then true) or the time is up.
bool LogBecomes(const std::string& path, const std::string& want) {
    return WaitFor([&] { return ReadFile(path) == want; });
}

const char kActivated[] = "WM_ACTIVATEAPP 1\nWM_NCACTIVATE 1\nWM_ACTIVATE 1\n";
const char kDeactivated[] = "WM_NCACTIVATE 0\nWM_ACTIVATE 0\nWM_ACTIVATEAPP 0\n";

// Each test's own private X server, the saver's environment set for it, and
// a client of it that acts as the window manager.
using LauncherWindow = launcher_test::OnPrivateX;

TEST_F(LauncherWindow, CloseRequestOfTheWindowManagerReachesTheSaverAsSystemCommand) {
    std::string log = box.Path("messages.log");
    pid_t saver = StartBounded(box, {"--window", "/s", "/log", log});
    ASSERT_GT(saver, 0);
    Window w = 0;
    ASSERT_TRUE(WaitFor([&] { return (w = wm().SaverWindow()) != 0; })) << "no saver window";
    ASSERT_TRUE(LogBecomes(log, kActivated)) << ReadFile(log);

    // Default processing of SC_CLOSE closes the test saver's window, which
    // ends it; the close request comes once, though SDL reports it twice
    // (the window's close, then the quit).
    wm().RequestClose(w);
    Result run = box.Wait(saver, "saver");
    EXPECT_EQ(run.status, 0) << run.err;
    std::string got = ReadFile(log);
    std::string command = "WM_SYSCOMMAND F060\n";
    EXPECT_EQ(got.rfind(std::string(kActivated) + command, 0), 0u) << got;
    EXPECT_EQ(got.find(command), got.rfind(command)) << got;
}

// The real saver refuses the close request: it goes on drawing in its
// window until a key ends it.
TEST_F(LauncherWindow, RealSaverRefusesTheCloseRequestOfTheWindowManager) {
    ASSERT_FALSE(FindProgram("xwd").empty()) << "xwd is not installed";

    pid_t saver = StartBounded(box, {"--window", "/s"}, false);
    ASSERT_GT(saver, 0);
    Window w = 0;
    ASSERT_TRUE(WaitFor([&] { return (w = wm().SaverWindow()) != 0; })) << "no saver window";

    wm().RequestClose(w);
    // Once the request is with the saver's connection, every picture it shows
    // comes from a round of its loop that has read it. Three new pictures in
    // a row, the last a second or more after the request: it was handled,
    // and the saver is still there drawing.
    auto sent = std::chrono::steady_clock::now();
    std::string last;
    int changes = 0;
    auto screenshot = [&] {
        box.Run({FindProgram("xwd"), "-root", "-silent", "-out", box.Path("screen.xwd")}, "xwd");
        return ReadFile(box.Path("screen.xwd"));
    };
    bool ended = false;
    bool drawing = WaitFor([&] {
        if ((ended = !StillRunning(saver)))
            return true;
        std::string shot = screenshot();
        if (!last.empty() && shot != last)
            ++changes;
        last = shot;
        return changes >= 3 && std::chrono::steady_clock::now() - sent >= std::chrono::seconds(1);
    });
    ASSERT_FALSE(ended) << "the saver ended on the close request: " << ReadFile(box.Path("saver.err"));
    EXPECT_TRUE(drawing) << changes << " new pictures after the close request";
    EXPECT_TRUE(wm().Viewable(w));

    Result key = box.Run({FindProgram("xdotool"), "key", "space"}, "key");
    EXPECT_EQ(key.status, 0) << key.err;
    Result run = box.Wait(saver, "saver");
    EXPECT_EQ(run.status, 0) << run.err;
}

TEST_F(LauncherWindow, FocusGoingToAnotherProgramDeactivatesTheSaverAndComingBackActivatesIt) {
    std::string log = box.Path("messages.log");
    pid_t saver = StartBounded(box, {"--window", "/s", "/log", log});
    ASSERT_GT(saver, 0);
    Window w = 0;
    ASSERT_TRUE(WaitFor([&] { return (w = wm().SaverWindow()) != 0; })) << "no saver window";
    ASSERT_TRUE(LogBecomes(log, kActivated)) << ReadFile(log);
    // The task is active before its window is up, and the saver gives its
    // window the focus a moment after mapping it: a focus moved away before
    // that is taken back. So the focus leaves only once the saver has it.
    ASSERT_TRUE(WaitFor([&] { return wm().Focused() == w; })) << "the saver did not take the focus";
    Window other = wm().OwnWindow();

    wm().Focus(other);
    std::string want = std::string(kActivated) + kDeactivated;
    EXPECT_TRUE(LogBecomes(log, want)) << ReadFile(log);
    wm().Focus(w);
    want += kActivated;
    EXPECT_TRUE(LogBecomes(log, want)) << ReadFile(log);

    // Still the saver: its window there, and a key ends it.
    EXPECT_TRUE(wm().Viewable(w));
    Result key = box.Run({FindProgram("xdotool"), "key", "space"}, "key");
    EXPECT_EQ(key.status, 0) << key.err;
    Result run = box.Wait(saver, "saver");
    EXPECT_EQ(run.status, 0) << run.err;
}

// The saver's window covers the screen, shows the saver's first picture and
// every tick after it, and a key ends the saver.
void SaverCoversTheScreenAndEndsOnAKey(Sandbox& box) {
    ASSERT_FALSE(FindProgram("xdotool").empty()) << "xdotool is not installed";
    ASSERT_FALSE(FindProgram("xwd").empty()) << "xwd is not installed";

    // Bounded, so a saver that does not end on the key fails instead of hanging.
    std::vector<std::string> saverArgs = box.Args({"--window", "/s"});
    saverArgs.insert(saverArgs.begin(), {FindProgram("timeout"), "120"});
    pid_t saver = box.Start(saverArgs, "saver");
    ASSERT_GT(saver, 0);
    // Waits until the saver's window is on the screen (a minute at most, so
    // a saver that never shows a window fails instead of hanging).
    Result found = box.Run({FindProgram("timeout"), "60", FindProgram("xdotool"), "search", "--sync",
                            "--onlyvisible", "--name", "Test Saver"},
                           "search");
    ASSERT_EQ(found.status, 0) << found.err;

    // The saver paints its magenta mark in the corner as soon as its window
    // is up, and one more block below it on every timer tick. The window may be up a
    // moment before its first picture, so look a bounded number of times.
    std::uint32_t mark = 0, beside = 0;
    bool ticked = false;
    int firstDrawn = 0;
    for (int attempt = 0; attempt < 1000 && !(mark == 0xFF00FFu && ticked); ++attempt) {
        Result shot = box.Run({FindProgram("xwd"), "-root", "-silent", "-out", box.Path("screen.xwd")},
                              "xwd");
        ASSERT_EQ(shot.status, 0) << shot.err;
        std::string data = ReadFile(box.Path("screen.xwd"));
        ASSERT_TRUE(XwdPixel(data, 10, 10, mark));
        ASSERT_TRUE(XwdPixel(data, 100, 30, beside));
        // Blocks pile up, one more a tick: the drawn area has to grow.
        int drawn = 0;
        std::uint32_t p = 0;
        for (int y = 64; y < 480; y += 2)
            for (int x = 0; x < 640; x += 2)
                drawn += XwdPixel(data, x, y, p) && p != 0;
        if (firstDrawn == 0)
            firstDrawn = drawn;
        ticked = firstDrawn > 0 && drawn > firstDrawn;
    }
    EXPECT_EQ(mark, 0xFF00FFu);
    EXPECT_EQ(beside, 0x000000u);
    EXPECT_TRUE(ticked) << "no timer tick reached the screen";

    Result key = box.Run({FindProgram("xdotool"), "key", "space"}, "key");
    EXPECT_EQ(key.status, 0) << key.err;
    Result run = box.Wait(saver, "saver");
    EXPECT_EQ(run.status, 0) << run.err;
}

TEST_F(LauncherWindow, SaverCoversTheXScreenAndEndsOnAKey) { SaverCoversTheScreenAndEndsOnAKey(box); }

// On X11 a window session's windows are the platform's own, the saver's
// full-screen ones and the settings dialog's on the desktop: neither run
// loads SDL and the sixty libraries it brings.
TEST_F(LauncherWindow, WindowSessionsLoadNoSdl) {
    box.SetEnv("LD_DEBUG", "files");
    // The test saver's window, and the real module's settings dialog, which
    // ends as cancelled when the run's time is up.
    struct Case {
        const char* mode;
        bool testSaver;
        int status;
    };
    for (auto [mode, testSaver, status] : {Case{"/s", true, 0}, Case{"/c", false, 1}}) {
        SCOPED_TRACE(mode);
        Result r = box.Run(box.Args({"--window", "--for", "500", mode}, testSaver));
        ASSERT_EQ(r.status, status) << r.err;
        ASSERT_NE(r.err.find("libX11.so"), std::string::npos) << "the loader's report is missing";
        EXPECT_EQ(r.err.find("libSDL2"), std::string::npos) << "the run loaded SDL";
    }
}

// A server that shares no memory with its clients (another machine, or one
// built without it): the desktop is read and the screen sent through the
// socket instead, and the saver looks the same.
class LauncherWindowWithoutSharedMemory : public launcher_test::OnPrivateX {
protected:
    void SetUp() override { StartX({"Xvfb"}, {"-screen", "0", "640x480x24", "-extension", "MIT-SHM"}); }
};

TEST_F(LauncherWindowWithoutSharedMemory, SaverCoversTheXScreenAndEndsOnAKey) {
    SaverCoversTheScreenAndEndsOnAKey(box);
}

// The settings dialog waits for input alone (no timer runs), and SIGTERM or
// Ctrl-C still ends it as the end of --for does: the dialog is closed and
// the launcher ends with its result.
TEST_F(LauncherWindow, SettingsDialogWithNoTimerEndsOnTheEndSignals) {
    for (int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(strsignal(signal));
        // Started directly, so that the signal reaches it once.
        pid_t settings = box.Start(box.Args({"--window", "/c"}, false), "settings");
        ASSERT_GT(settings, 0);
        ASSERT_TRUE(WaitFor([&] { return wm().Named("Zorbel").id != 0; })) << ReadFile(box.Path("settings.err"));
        // -1 when it did not end, 128 + the signal when that killed it.
        EXPECT_EQ(EndWithSignal(settings, signal), 1) << ReadFile(box.Path("settings.err"));
    }
}

}  // namespace
