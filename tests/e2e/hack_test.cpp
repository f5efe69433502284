// Zorbel as a program of the X11 screen-saver daemon, on a private Xvfb:
// the real saver drawn into a window it is given (-window-id, or
// $XSCREENSAVER_WINDOW) or the root window (-root), at that window's size
// while the window changes size, deaf to input, and ended by SIGTERM or
// SIGINT with status 0 and nothing left behind.
#include "e2e/private_x.h"
#include "e2e/x_client.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xrandr.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <grp.h>
#include <optional>
#include <pwd.h>
#include <sched.h>

using namespace launcher_test;

namespace {

// The red of a crawler's shell.
constexpr std::uint32_t kShell = 0xBF0000;
// What the daemon's side paints its windows with, so that the saver's own
// clearing of the screen shows.
constexpr std::uint32_t kUnpainted = 0x336699;

// What a window shows, as 0x00RRGGBB.
struct Picture {
    int width = 0, height = 0;
    std::vector<std::uint32_t> px;

    int Count(std::uint32_t colour) const {
        int n = 0;
        for (std::uint32_t p : px)
            n += p == colour;
        return n;
    }
    // The mean column of the crawlers' shells; nullopt when none shows.
    std::optional<double> ShellColumn() const {
        double sum = 0;
        int n = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if (px[static_cast<std::size_t>(y) * width + x] == kShell) {
                    sum += x;
                    ++n;
                }
        return n ? std::optional<double>(sum / n) : std::nullopt;
    }
};

// The daemon's part, as a client of the private server: it makes the
// window the saver draws into, changes its size and reads what it shows.
class DaemonSide : public launcher_test::XConnection {
public:
    using XConnection::XConnection;
    Window Root() const { return DefaultRootWindow(dpy_); }

    Window MakeWindow(int width, int height) { return MapPlainWindow(dpy_, width, height, kUnpainted); }

    // A new size, and the window painted over, so that what the saver then
    // shows is what it drew at the new size.
    void Resize(Window w, int width, int height) {
        XResizeWindow(dpy_, w, static_cast<unsigned>(width), static_cast<unsigned>(height));
        XClearWindow(dpy_, w);
        XSync(dpy_, False);
    }

    void Destroy(Window w) {
        XDestroyWindow(dpy_, w);
        XSync(dpy_, False);
    }

    // The root window at a new size: the screen's output is switched off
    // first, as a fixed mode would not fit a smaller screen.
    void ResizeRoot(int width, int height) {
        XRRScreenResources* res = XRRGetScreenResources(dpy_, Root());
        for (int i = 0; res && i < res->ncrtc; ++i)
            XRRSetCrtcConfig(dpy_, res, res->crtcs[i], CurrentTime, 0, 0, None, RR_Rotate_0, nullptr, 0);
        if (res)
            XRRFreeScreenResources(res);
        XRRSetScreenSize(dpy_, Root(), width, height, width / 4, height / 4);
        XSetWindowBackground(dpy_, Root(), kUnpainted);
        XClearWindow(dpy_, Root());
        XSync(dpy_, False);
    }

    Picture Read(Window w) {
        Picture pic;
        XWindowAttributes a;
        if (!XGetWindowAttributes(dpy_, w, &a))
            return pic;
        XImage* im = XGetImage(dpy_, w, 0, 0, static_cast<unsigned>(a.width), static_cast<unsigned>(a.height),
                               AllPlanes, ZPixmap);
        if (!im)
            return pic;
        pic.width = a.width;
        pic.height = a.height;
        pic.px.resize(static_cast<std::size_t>(a.width) * a.height);
        for (int y = 0; y < a.height; ++y)
            for (int x = 0; x < a.width; ++x)
                pic.px[static_cast<std::size_t>(y) * a.width + x] = XGetPixel(im, x, y) & 0xFFFFFF;
        XDestroyImage(im);
        return pic;
    }
};

// The saver has drawn the whole window at its size: nothing of the paint
// from before is left (the saver clears its screen first).
bool DrawnAtSize(const Picture& pic, int width, int height) {
    return pic.width == width && pic.height == height && pic.Count(kUnpainted) == 0;
}

// A window's id as the daemon writes it.
std::string IdOf(Window w) {
    char id[32];
    std::snprintf(id, sizeof id, "0x%lx", w);
    return id;
}

// Whether the process has memory shared with the X server mapped (the
// segment shows in its maps, marked deleted from the start).
bool SharesMemory(pid_t pid) { return ReadFile("/proc/" + std::to_string(pid) + "/maps").find("/SYSV") != std::string::npos; }

class Hack : public ::testing::Test {
protected:
    // `more`: the server's options beyond its screen.
    void Start(const std::string& screen, const std::vector<std::string>& more = {}) {
        ASSERT_FALSE(FindProgram("Xvfb").empty()) << "Xvfb is not installed (scripts/deps.sh installs it)";
        std::vector<std::string> serverArgs{"-screen", "0", screen};
        serverArgs.insert(serverArgs.end(), more.begin(), more.end());
        x_.emplace(box, serverArgs);
        ASSERT_FALSE(x_->Display().empty()) << ReadFile(box.Path("xvfb.log"));
        UseDisplay(box, *x_);
        daemon_.emplace(x_->Display());
        ASSERT_TRUE(daemon_->Connected());
    }

    // The real saver, started directly, so that a signal sent to it
    // reaches it once, as the daemon sends it. `inChild` as for Sandbox::Start.
    pid_t StartSaver(const std::vector<std::string>& args, const std::function<void()>& inChild = {}) {
        return box.Start(box.Args(args, false), "saver", inChild);
    }

    // Sends the signal and waits for the end, for a minute at most: a saver
    // that does not end on it is killed and fails.
    Result EndWith(pid_t saver, int signal) {
        Result r;
        r.status = EndWithSignal(saver, signal);
        r.err = ReadFile(box.Path("saver.err"));
        return r;
    }

    DaemonSide& daemon() { return *daemon_; }

    // The saver has drawn the window at that size, crawlers and all.
    bool ShowsCrawlers(Window w, int width, int height) {
        return WaitFor([&] {
            Picture pic = daemon().Read(w);
            return DrawnAtSize(pic, width, height) && pic.Count(kShell) > 100;
        });
    }

    // The crawlers cross the window: their shells are seen in one place,
    // then well to the side of it.
    bool CrawlersCross(Window w) {
        std::optional<double> first;
        return WaitFor(
            [&] {
                std::optional<double> now = daemon().Read(w).ShellColumn();
                if (!first)
                    first = now;
                return first && now && std::abs(*now - *first) >= 8;
            },
            30000);
    }

    // Nothing of the run is left: no lock file, no file in the Windows
    // folder.
    void ExpectNothingLeft() {
        EXPECT_TRUE(std::filesystem::is_empty(box.Path("run")));
        EXPECT_TRUE(std::filesystem::is_empty(box.Path("windows")));
    }

    // The signal ends the saver with 0, nothing said and nothing left.
    void ExpectCleanEnd(pid_t saver, int signal) {
        Result run = EndWith(saver, signal);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err, "");
        ExpectNothingLeft();
    }

    Sandbox box;
    std::optional<PrivateX> x_;
    std::optional<DaemonSide> daemon_;
};

// In a 320x200 window, as the daemon's preview pane gives it: the crawlers
// show and cross it, a key and the pointer do not end the saver, and the
// signal does, with 0, whichever way the window was given.
TEST_F(Hack, DrawsIntoTheGivenWindowIgnoresInputAndEndsOnTheSignal) {
    Start("640x480x24");
    ASSERT_FALSE(FindProgram("xdotool").empty()) << "xdotool is not installed";
    struct Case {
        bool byEnvironment;
        int signal;
    };
    for (Case c : {Case{false, SIGTERM}, Case{true, SIGINT}}) {
        SCOPED_TRACE(c.byEnvironment ? "$XSCREENSAVER_WINDOW, SIGINT" : "-window-id, SIGTERM");
        Window w = daemon().MakeWindow(320, 200);
        std::string id = IdOf(w);
        box.SetEnv("XSCREENSAVER_WINDOW", c.byEnvironment ? std::optional<std::string>(id) : std::nullopt);
        pid_t saver = StartSaver(c.byEnvironment ? std::vector<std::string>{}
                                                 : std::vector<std::string>{"-window-id", id});
        ASSERT_GT(saver, 0);
        ASSERT_TRUE(ShowsCrawlers(w, 320, 200)) << "no crawler in the window: " << ReadFile(box.Path("saver.err"));
        EXPECT_TRUE(CrawlersCross(w));
        EXPECT_TRUE(SharesMemory(saver)) << "the frames do not go through shared memory";

        Result input = box.Run({FindProgram("xdotool"), "mousemove", "--window", id, "100", "100", "click", "1",
                                "key", "space"},
                               "input");
        EXPECT_EQ(input.status, 0) << input.err;
        // Still there and drawing after the input.
        EXPECT_TRUE(CrawlersCross(w));
        ASSERT_TRUE(StillRunning(saver)) << ReadFile(box.Path("saver.err"));

        ExpectCleanEnd(saver, c.signal);
    }
}

// From smaller than a crawler to 3840x2160 and back, resized while it
// runs: the saver follows each size in the same process, the crawlers
// cross every window tall enough for them, and SIGTERM still ends it with 0.
TEST_F(Hack, FollowsTheWindowFromTinyToLargeAndBack) {
    Start("3840x2160x24");
    Window w = daemon().MakeWindow(100, 60);
    std::string id = IdOf(w);
    pid_t saver = StartSaver({"-window-id", id});
    ASSERT_GT(saver, 0);
    const std::pair<int, int> sizes[] = {{100, 60}, {320, 200}, {3840, 2160}, {1000, 120}, {120, 700}, {100, 60}, {640, 480}};
    bool first = true;
    for (auto [width, height] : sizes) {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        if (!first)
            daemon().Resize(w, width, height);
        first = false;
        ASSERT_TRUE(WaitFor([&] { return DrawnAtSize(daemon().Read(w), width, height); }, 30000))
            << "not drawn at the window's size: " << ReadFile(box.Path("saver.err"));
        if (height >= 120) {
            EXPECT_TRUE(CrawlersCross(w));
        }
        ASSERT_TRUE(StillRunning(saver)) << ReadFile(box.Path("saver.err"));
    }
    ExpectCleanEnd(saver, SIGTERM);
}

// Where the server cannot share memory with the saver, the frames go
// through the socket: a server without the extension, and one that has it
// but cannot reach the saver's segment, as a remote display (here the saver
// has an IPC namespace of its own). The saver draws, follows a new size and
// ends on the signal as before.
TEST_F(Hack, DrawsThroughTheSocketWhereMemoryCannotBeShared) {
    struct Case {
        const char* what;
        std::vector<std::string> server;
        bool ownIpc;
    };
    const Case cases[] = {
        {"a server without MIT-SHM", {"-extension", "MIT-SHM"}, false},
        {"a segment the server cannot attach", {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // An IPC namespace of its own takes root; the other case has run.
        if (c.ownIpc && geteuid() != 0)
            GTEST_SKIP() << "a segment the server cannot attach: needs root for an IPC namespace";
        daemon_.reset();
        x_.reset();
        Start("640x480x24", c.server);
        Window w = daemon().MakeWindow(320, 200);
        std::string id = IdOf(w);
        pid_t saver = StartSaver({"-window-id", id}, [&c] {
            if (c.ownIpc && unshare(CLONE_NEWIPC) != 0) {
                std::fputs("cannot give the saver an IPC namespace of its own (it takes root)\n", stderr);
                _exit(126);
            }
        });
        ASSERT_GT(saver, 0);
        ASSERT_TRUE(ShowsCrawlers(w, 320, 200)) << "no crawler in the window: " << ReadFile(box.Path("saver.err"));
        EXPECT_TRUE(CrawlersCross(w));
        EXPECT_FALSE(SharesMemory(saver)) << "a segment the server does not use is kept";
        daemon().Resize(w, 640, 480);
        ASSERT_TRUE(WaitFor([&] { return DrawnAtSize(daemon().Read(w), 640, 480); }, 30000))
            << "not drawn at the window's new size: " << ReadFile(box.Path("saver.err"));
        EXPECT_TRUE(CrawlersCross(w));
        ExpectCleanEnd(saver, SIGTERM);
    }
}

// The daemon takes its window away while the saver draws into it: the
// saver ends by itself, with 0, though requests it sent before it learned
// of it met a window that is gone.
TEST_F(Hack, WindowTakenAwayEndsTheRunCleanly) {
    Start("640x480x24");
    Window w = daemon().MakeWindow(320, 200);
    std::string id = IdOf(w);
    pid_t saver = StartSaver({"-window-id", id});
    ASSERT_GT(saver, 0);
    ASSERT_TRUE(ShowsCrawlers(w, 320, 200)) << "no crawler in the window: " << ReadFile(box.Path("saver.err"));
    daemon().Destroy(w);
    int status = 0;
    bool ended = WaitFor([&] { return waitpid(saver, &status, WNOHANG) == saver; }, 30000);
    if (!ended) {
        kill(saver, SIGKILL);
        waitpid(saver, nullptr, 0);
    }
    ASSERT_TRUE(ended) << "still running without its window";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    EXPECT_EQ(ReadFile(box.Path("saver.err")), "");
    ExpectNothingLeft();
}

// -root: the whole screen, and again at each new size of the screen.
TEST_F(Hack, RootFollowsTheScreensSize) {
    Start("3840x2160x24");
    daemon().ResizeRoot(100, 60);
    pid_t saver = StartSaver({"-root"});
    ASSERT_GT(saver, 0);
    Window root = daemon().Root();
    ASSERT_TRUE(WaitFor([&] { return DrawnAtSize(daemon().Read(root), 100, 60); }, 30000))
        << ReadFile(box.Path("saver.err"));
    for (auto [width, height] : {std::pair{3840, 2160}, std::pair{800, 600}}) {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        daemon().ResizeRoot(width, height);
        ASSERT_TRUE(WaitFor([&] { return DrawnAtSize(daemon().Read(root), width, height); }, 30000))
            << ReadFile(box.Path("saver.err"));
        EXPECT_TRUE(CrawlersCross(root));
    }
    ExpectCleanEnd(saver, SIGTERM);
}

// A window that is not there, or one given wrongly in the environment, is
// a one-line refusal.
TEST_F(Hack, WindowThatCannotBeUsedIsRefusedInOneLine) {
    Start("640x480x24");
    const std::pair<std::vector<std::string>, std::optional<std::string>> cases[] = {
        {{"-window-id", "0x7fffff0"}, std::nullopt},
        {{}, std::string("window")},
        {{"-root"}, std::string("0x")},
    };
    for (const auto& [args, env] : cases) {
        SCOPED_TRACE(env ? "$XSCREENSAVER_WINDOW=" + *env : args.back());
        box.SetEnv("XSCREENSAVER_WINDOW", env);
        Result run = box.Run(box.Args(args, false), "saver");
        EXPECT_NE(run.status, 0);
        EXPECT_EQ(CountLines(run.err), 1) << run.err;
        ExpectNothingLeft();
    }
}

// The arguments each choice of the daemon's settings page for Zorbel adds
// to the command (its arg-set attributes), split as sh splits them: on
// blanks, single quotes keeping what they hold together.
std::vector<std::vector<std::string>> ChoicesOfTheSettingsPage() {
    std::string xml = ReadFile(ZORBEL_SOURCE_DIR "/dist/zorbel.xml");
    std::vector<std::vector<std::string>> choices;
    const std::string attr = "arg-set=\"";
    for (std::size_t at = xml.find(attr); at != std::string::npos; at = xml.find(attr, at + 1)) {
        std::size_t from = at + attr.size();
        std::string value = xml.substr(from, xml.find('"', from) - from);
        std::vector<std::string> words(1);
        bool quoted = false;
        for (char c : value) {
            if (c == '\'')
                quoted = !quoted;
            else if (c == ' ' && !quoted)
                words.emplace_back();
            else
                words.back() += c;
        }
        choices.push_back(words);
    }
    return choices;
}

// The Clear choice of the daemon's settings page (clear, keep) wins over
// control.ini for that run, the first choice (no argument) leaves it to
// control.ini, and the file stays as it was.
TEST_F(Hack, ClearChoiceOfTheDaemonsSettingsPageReachesTheSaver) {
    Start("640x480x24");
    std::vector<std::vector<std::string>> choices = ChoicesOfTheSettingsPage();
    ASSERT_EQ(choices.size(), 2u);
    struct Case {
        const char* fileSays;
        std::vector<std::string> choice;
        bool cleared;
    };
    // The daemon's settings wrap a long program line inside its quotes, and
    // the daemon reads it back with the next line's indent there.
    std::vector<std::string> wrapped = choices[0];
    std::size_t blank = wrapped.back().find(' ');
    ASSERT_NE(blank, std::string::npos);
    wrapped.back().replace(blank, 1, "\t\t      \t\t\t\t  ");
    const Case cases[] = {{"0", {}, false},
                          {"1", {}, true},
                          {"0", choices[0], true},
                          {"1", choices[1], false},
                          {"0", wrapped, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("Clear=") + c.fileSays + (c.choice.empty() ? "" : " " + c.choice.back()));
        const std::string ini = "[Screen Saver.Zorbel]\r\nClear=" + std::string(c.fileSays) + "\r\n";
        WriteFile(box.Path("windows/control.ini"), ini);
        Window w = daemon().MakeWindow(320, 200);
        std::string id = IdOf(w);
        std::vector<std::string> args = c.choice;
        args.insert(args.end(), {"-window-id", id});
        pid_t saver = StartSaver(args);
        ASSERT_GT(saver, 0);
        Picture pic;
        ASSERT_TRUE(WaitFor([&] {
            pic = daemon().Read(w);
            return pic.Count(kShell) > 100 && (!c.cleared || pic.Count(kUnpainted) == 0);
        })) << ReadFile(box.Path("saver.err"));
        if (!c.cleared) {
            EXPECT_GT(pic.Count(kUnpainted), 320 * 200 / 2);
        }
        Result run = EndWith(saver, SIGTERM);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(ReadFile(box.Path("windows/control.ini")), ini);
    }
}

// The screen-saver daemon will not run display programs for root, so as
// root the daemon's side runs as "nobody"; as anyone else, as that user.
struct DaemonUser {
    uid_t uid = geteuid();
    gid_t gid = getegid();
    bool drop = false;
    DaemonUser() {
        if (geteuid() != 0)
            return;
        if (const passwd* pw = getpwnam("nobody")) {
            uid = pw->pw_uid;
            gid = pw->pw_gid;
            drop = true;
        }
    }
    // For Sandbox::Start: becomes that user in the child.
    std::function<void()> InChild() const {
        if (!drop)
            return {};
        uid_t u = uid;
        gid_t g = gid;
        return [u, g] {
            if (setgroups(0, nullptr) != 0 || setgid(g) != 0 || setuid(u) != 0)
                _exit(126);
        };
    }
};

// The number of pixels of `colour` in an XWD screenshot.
int CountInXwd(const std::string& data, int width, int height, std::uint32_t colour) {
    int n = 0;
    std::uint32_t p = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            n += XwdPixel(data, x, y, p) && p == colour;
    return n;
}

// The real daemon from Debian, its config listing Zorbel: its activate
// command shows the crawlers on the screen, its deactivate command ends
// Zorbel with status 0, and nothing of Zorbel is left (no process, no lock
// file); its settings show the crawlers in their preview pane. Zorbel is listed through a small wrapper that passes the daemon's
// signal on and keeps Zorbel's exit status and messages for the test.
TEST_F(Hack, RealDaemonShowsTheCrawlersAndEndsZorbelCleanly) {
    for (const char* program : {"xscreensaver", "xscreensaver-command", "xscreensaver-settings", "xwd"})
        ASSERT_FALSE(FindProgram(program).empty()) << program << " is not installed (scripts/deps.sh installs it)";
    // Room for the daemon's settings window and its preview pane.
    Start("1280x1024x24");
    DaemonUser user;
    namespace fs = std::filesystem;
    // The daemon's user can reach its folder, and only that, in the sandbox.
    chmod(box.Path("").c_str(), 0711);
    std::string dir = box.Path("daemon");
    for (const char* sub : {"", "/home", "/run", "/windows"}) {
        fs::create_directory(dir + sub);
        ASSERT_EQ(chown((dir + sub).c_str(), user.uid, user.gid), 0);
    }
    chmod((dir + "/run").c_str(), 0700);
    std::string wrapper = dir + "/zorbel-hack";
    WriteFile(wrapper, "#!/bin/sh\n"
                       "dir=" + dir + "\n"
                       "'" ZORBEL_LAUNCHER "' --windows-dir \"$dir/windows\" \"$@\" 2>\"$dir/zorbel.err\" &\n"
                       "child=$!\n"
                       "echo $child >\"$dir/zorbel.pid\"\n"
                       "trap 'kill -TERM $child; wait $child; echo $? >\"$dir/zorbel.status\"; exit 0' TERM\n"
                       "trap 'kill -INT $child; wait $child; echo $? >\"$dir/zorbel.status\"; exit 0' INT\n"
                       "wait $child\n"
                       "echo $? >\"$dir/zorbel.status\"\n");
    chmod(wrapper.c_str(), 0755);
    WriteFile(dir + "/home/.xscreensaver", "timeout: 0:30:00\ncycle: 0:00:00\nlock: False\nfade: False\n"
                                          "unfade: False\nsplash: False\nmode: one\nselected: 0\n"
                                          "programs: " + wrapper + " -root \\n\\\n\n");
    ASSERT_EQ(chown((dir + "/home/.xscreensaver").c_str(), user.uid, user.gid), 0);
    box.SetEnv("HOME", dir + "/home");
    box.SetEnv("XDG_RUNTIME_DIR", dir + "/run");
    box.SetEnv("TMPDIR", dir + "/run");

    pid_t daemonPid = box.Start({FindProgram("xscreensaver"), "-no-splash", "-verbose"}, "daemon", user.InChild());
    ASSERT_GT(daemonPid, 0);
    auto command = [&](const char* what) {
        return box.Run({FindProgram("xscreensaver-command"), what}, "command", user.InChild());
    };
    ASSERT_TRUE(WaitFor([&] { return command("-time").status == 0; })) << ReadFile(box.Path("daemon.err"));

    Result activate = command("-activate");
    ASSERT_EQ(activate.status, 0) << activate.err;
    // The crawlers' shells on the screen, in an xwd screenshot.
    std::string shot = box.Path("screen.xwd");
    auto shells = [&] {
        box.Run({FindProgram("xwd"), "-root", "-silent", "-out", shot}, "xwd");
        return CountInXwd(ReadFile(shot), 1280, 1024, kShell);
    };
    EXPECT_TRUE(WaitFor([&] { return shells() > 100; }, 30000))
        << "no crawler on the screen: " << ReadFile(box.Path("daemon.err")) << ReadFile(dir + "/zorbel.err");
    std::string pid = ReadFile(dir + "/zorbel.pid");
    ASSERT_FALSE(pid.empty());

    Result deactivate = command("-deactivate");
    EXPECT_EQ(deactivate.status, 0) << deactivate.err;
    ASSERT_TRUE(WaitFor([&] { return fs::exists(dir + "/zorbel.status"); }, 30000))
        << "Zorbel did not end: " << ReadFile(box.Path("daemon.err"));
    EXPECT_EQ(ReadFile(dir + "/zorbel.status"), "0\n");
    EXPECT_EQ(ReadFile(dir + "/zorbel.err"), "");
    EXPECT_FALSE(fs::exists("/proc/" + pid.substr(0, pid.find('\n'))));
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(dir + "/run"))
        EXPECT_EQ(e.path().filename().string().find("zorbel"), std::string::npos) << e.path();

    // The daemon's settings show Zorbel, the program it has selected, in
    // their preview pane; closing them ends that Zorbel too, with 0.
    fs::remove(dir + "/zorbel.status");
    ASSERT_TRUE(WaitFor([&] { return shells() == 0; })) << "the crawlers stayed on the screen";
    pid_t settings = box.Start({FindProgram("xscreensaver-settings")}, "settings", user.InChild());
    ASSERT_GT(settings, 0);
    EXPECT_TRUE(WaitFor([&] { return shells() > 100; }, 30000))
        << "no crawler in the settings' preview: " << ReadFile(box.Path("settings.err"));
    kill(settings, SIGTERM);
    box.Wait(settings, "settings");
    EXPECT_TRUE(WaitFor([&] { return fs::exists(dir + "/zorbel.status"); }, 30000)) << "the preview's Zorbel did not end";
    EXPECT_EQ(ReadFile(dir + "/zorbel.status"), "0\n");
    EXPECT_EQ(ReadFile(dir + "/zorbel.err"), "");
    pid = ReadFile(dir + "/zorbel.pid");
    EXPECT_FALSE(fs::exists("/proc/" + pid.substr(0, pid.find('\n'))));

    kill(daemonPid, SIGTERM);
    box.Wait(daemonPid, "daemon");
}

}  // namespace
