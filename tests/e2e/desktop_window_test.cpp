// The real module on a real X display (a private Xvfb, no window manager:
// the test's own client does what one would). Configure mode shows each
// dialog as an X window of its own where its template puts it, owned
// dialogs transient for their owners, the focus following the task's
// activation; the protected saver takes the password inside its one
// full-screen window and holds keyboard and pointer while it runs.
#include "e2e/private_x.h"
#include "e2e/x_client.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>

using launcher_test::FindProgram;
using launcher_test::PrivateX;
using launcher_test::ReadFile;
using launcher_test::Result;
using launcher_test::Sandbox;
using launcher_test::StillRunning;
using launcher_test::UseDisplay;
using launcher_test::WaitFor;
using launcher_test::WriteFile;
using launcher_test::XClient;
using launcher_test::XwdPixel;

namespace {

constexpr std::uint32_t kNavy = 0x000080;  // the active caption
constexpr std::uint32_t kGrey = 0xC0C0C0;  // a dialog's face
constexpr std::uint32_t kDesk = 0x336699;  // the desktop the tests paint

// The settings as a protected saver with the password "secret" has them;
// the password in the form the change-password dialog stores it.
const char kProtected[] = "[Screen Saver.Zorbel]\nPWProtected=1\n\n[ScreenSaver]\nPassword=SECREQ\n";

struct Box {
    int left = 0, top = 0, right = 0, bottom = 0;  // right and bottom exclusive; all 0 when empty
    bool operator==(const Box&) const = default;
    bool Empty() const { return right <= left; }
};

class DesktopWindows : public launcher_test::OnPrivateX {
protected:
    void SetUp() override { StartX({"Xvfb", "xwd", "xdotool", "timeout"}); }

    // The real module under a time limit, so a run that does not end fails
    // instead of hanging.
    pid_t Start(const std::vector<std::string>& args) {
        std::vector<std::string> all = box.Args(args, false);
        all.insert(all.begin(), {FindProgram("timeout"), "60"});
        return box.Start(all, "zorbel");
    }

    void Xdotool(const std::vector<std::string>& args) {
        std::vector<std::string> all{FindProgram("xdotool")};
        all.insert(all.end(), args.begin(), args.end());
        Result r = box.Run(all, "xdotool");
        EXPECT_EQ(r.status, 0) << r.err;
    }

    std::string Screenshot() {
        box.Run({FindProgram("xwd"), "-root", "-silent", "-out", box.Path("screen.xwd")}, "xwd");
        return ReadFile(box.Path("screen.xwd"));
    }

    std::uint32_t Pixel(const std::string& shot, int x, int y) {
        std::uint32_t p = 0xFFFFFFFF;
        EXPECT_TRUE(XwdPixel(shot, x, y, p)) << x << "," << y << " in a screenshot of " << shot.size() << " bytes";
        return p;
    }

    // Where the screen shows active captions: the bounds of the rows that
    // hold a long run of their colour (longer than any crawler is wide).
    Box NavyBox(const std::string& shot) {
        Box b{640, 480, 0, 0};
        std::uint32_t p = 0;
        for (int y = 0; y < 480; ++y)
            for (int x = 0, run = 0; x < 640; ++x) {
                run = XwdPixel(shot, x, y, p) && p == kNavy ? run + 1 : 0;
                if (run == 200) {
                    b.left = std::min(b.left, x + 1 - run);
                    b.top = std::min(b.top, y);
                    b.bottom = std::max(b.bottom, y + 1);
                }
                if (run >= 200)
                    b.right = std::max(b.right, x + 1);
            }
        return b.Empty() ? Box{} : b;
    }

    // The screen shows the same caption box over a second of the saver's
    // drawing (three new pictures at least): what was asked of it has been
    // read by then, since each picture comes from a round of its loop.
    bool StaysWithCaption(pid_t pid, const Box& want) {
        auto from = std::chrono::steady_clock::now();
        std::string last;
        int changes = 0;
        bool kept = true;
        WaitFor([&] {
            if (!StillRunning(pid))
                return kept = false, true;
            std::string shot = Screenshot();
            if (!(NavyBox(shot) == want))
                return kept = false, true;
            changes += !last.empty() && shot != last;
            last = shot;
            return changes >= 3 && std::chrono::steady_clock::now() - from >= std::chrono::seconds(1);
        });
        return kept && changes >= 3;
    }

};

TEST_F(DesktopWindows, SettingsAndChangePasswordAreDesktopWindowsAndOkStoresWhatWasTyped) {
    WriteFile(box.Path("windows/control.ini"), "[Screen Saver.Zorbel]\nPWProtected=1\n");
    wm().PaintRoot(kDesk);
    pid_t zorbel = Start({"--window", "/c"});
    ASSERT_GT(zorbel, 0);
    XClient::TopLevel config;
    ASSERT_TRUE(WaitFor([&] { return (config = wm().Named("Zorbel")).id != 0; })) << ReadFile(box.Path("zorbel.err"));

    // The dialog alone, its own size, 118, 93 dialog units from the corner
    // of the screen: nothing else of the task is on the desktop.
    EXPECT_EQ(wm().TopLevels().size(), 1u);
    EXPECT_EQ(config.x, 173);
    EXPECT_EQ(config.y, 128);
    EXPECT_EQ(config.width, 291);
    EXPECT_EQ(config.height, 200);
    EXPECT_TRUE(WaitFor([&] { return wm().Focused() == config.id; })) << "the dialog did not get the focus";
    std::string shot;
    ASSERT_TRUE(WaitFor([&] {
        shot = Screenshot();
        return Pixel(shot, config.x + 40, config.y + 10) == kNavy;
    })) << "no active caption in the dialog's window";
    // The platform's frame (a black line, then the active border) and the
    // dialog's face; the desktop around it as it was (no desktop picture of
    // ours, no black box).
    EXPECT_EQ(Pixel(shot, config.x, config.y + config.height / 2), 0x000000u);
    EXPECT_EQ(Pixel(shot, config.x + 1, config.y + config.height / 2), kNavy);
    EXPECT_EQ(Pixel(shot, config.x + 8, config.y + config.height - 8), kGrey);
    for (auto [x, y] : {std::pair{config.x - 1, config.y - 1}, {config.x + config.width, config.y + config.height},
                        {config.x + config.width, config.y}, {config.x - 1, config.y + config.height}})
        EXPECT_EQ(Pixel(shot, x, y), kDesk) << x << "," << y;

    // Set Password: a second window above the first and transient for it,
    // with the focus.
    Xdotool({"key", "alt+s"});
    XClient::TopLevel change;
    ASSERT_TRUE(WaitFor([&] { return (change = wm().Named("Change Password")).id != 0; }));
    EXPECT_EQ(change.transientFor, config.id);
    std::vector<XClient::TopLevel> stack = wm().TopLevels();
    ASSERT_EQ(stack.size(), 2u);
    EXPECT_EQ(stack.back().id, change.id) << "the owned dialog is not on top";
    EXPECT_TRUE(WaitFor([&] { return wm().Focused() == change.id; }));

    // The focus given to the disabled owner goes on to the dialog over it.
    wm().Focus(config.id);
    EXPECT_TRUE(WaitFor([&] { return wm().Focused() == change.id; })) << "the disabled owner kept the focus";

    // The window manager's close request on it is Cancel: it goes, nothing
    // is stored, and the settings dialog has the focus again.
    wm().RequestClose(change.id);
    EXPECT_TRUE(WaitFor([&] { return wm().Named("Change Password").id == 0; }));
    EXPECT_TRUE(WaitFor([&] { return wm().Focused() == config.id; }));
    EXPECT_EQ(ReadFile(box.Path("windows/control.ini")).find("Password="), std::string::npos);

    // Typed into New Password and Retype New Password, Enter stores it.
    Xdotool({"key", "alt+s"});
    ASSERT_TRUE(WaitFor([&] { return wm().Named("Change Password").id != 0; }));
    ASSERT_TRUE(WaitFor([&] { return wm().Focused() == wm().Named("Change Password").id; }));
    Xdotool({"type", "secret"});
    Xdotool({"key", "Tab"});
    Xdotool({"type", "secret"});
    Xdotool({"key", "Return"});
    EXPECT_TRUE(WaitFor([&] { return wm().Named("Change Password").id == 0; }));
    EXPECT_TRUE(WaitFor([&] { return wm().Focused() == config.id; }));

    // OK in the settings: both settings written, the run ends with 1.
    Xdotool({"key", "Return"});
    Result run = box.Wait(zorbel, "zorbel");
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_EQ(ReadFile(box.Path("windows/control.ini")),
              "[Screen Saver.Zorbel]\nPWProtected=1\nClear=1\n\n[ScreenSaver]\nPassword=SECREQ\n");
}

// Dragged by the platform's caption, the desktop window follows; the system
// menu is an unmanaged window over the dialog, and the dialog keeps the focus.
TEST_F(DesktopWindows, CaptionDragMovesTheWindowAndTheSystemMenuIsUnmanagedOverIt) {
    pid_t zorbel = Start({"--window", "/c"});
    ASSERT_GT(zorbel, 0);
    XClient::TopLevel config;
    ASSERT_TRUE(WaitFor([&] { return (config = wm().Named("Zorbel")).id != 0; })) << ReadFile(box.Path("zorbel.err"));
    ASSERT_TRUE(WaitFor([&] { return wm().Focused() == config.id; }));

    Xdotool({"mousemove", std::to_string(config.x + 130), std::to_string(config.y + 10), "mousedown", "1"});
    for (int step = 0; step < 10; ++step)
        Xdotool({"mousemove_relative", "--", "-10", "5"});
    Xdotool({"mouseup", "1"});
    XClient::TopLevel moved;
    EXPECT_TRUE(WaitFor([&] {
        moved = wm().Named("Zorbel");
        return moved.x == config.x - 100 && moved.y == config.y + 50;
    })) << moved.x << "," << moved.y;
    EXPECT_EQ(moved.width, config.width);

    Xdotool({"mousemove", std::to_string(moved.x + 11), std::to_string(moved.y + 12), "click", "1"});
    XClient::TopLevel menu;
    ASSERT_TRUE(WaitFor([&] {
        auto all = wm().TopLevels();
        return all.size() == 2 && (menu = all.back()).overrideRedirect;
    })) << "no menu window above the dialog";
    // It drops from the system box, below the caption.
    EXPECT_GE(menu.x, moved.x);
    EXPECT_LT(menu.x, moved.x + 16);
    EXPECT_GT(menu.y, moved.y + 16);
    EXPECT_LT(menu.y, moved.y + 32);
    EXPECT_TRUE(WaitFor([&] { return wm().Focused() == moved.id; })) << "the menu took the focus";

    Xdotool({"key", "Escape"});
    EXPECT_TRUE(WaitFor([&] { return wm().TopLevels().size() == 1; }));
    EXPECT_TRUE(WaitFor([&] { return wm().Focused() == moved.id; }));
    // Escape again is Cancel: the run ends and nothing is written.
    Xdotool({"key", "Escape"});
    box.Wait(zorbel, "zorbel");
    EXPECT_EQ(ReadFile(box.Path("windows/control.ini")), "");
}

// The window manager moves the dialog's window: the dialog follows it, so
// a click at the new place lands on what the window shows there.
TEST_F(DesktopWindows, AMoveByTheWindowManagerTakesTheDialogAlong) {
    pid_t zorbel = Start({"--window", "/c"});
    ASSERT_GT(zorbel, 0);
    XClient::TopLevel config;
    ASSERT_TRUE(WaitFor([&] { return (config = wm().Named("Zorbel")).id != 0; })) << ReadFile(box.Path("zorbel.err"));
    ASSERT_TRUE(WaitFor([&] { return wm().Focused() == config.id; }));

    wm().MoveAsManager(config.id, config.x + 150, config.y + 60);
    // The check box "Clear Screen First", 24, 61 from the dialog's corner,
    // then OK.
    Xdotool({"mousemove", std::to_string(config.x + 150 + 24), std::to_string(config.y + 60 + 61), "click", "1"});
    Xdotool({"key", "Return"});
    Result run = box.Wait(zorbel, "zorbel");
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_NE(ReadFile(box.Path("windows/control.ini")).find("Clear=0"), std::string::npos)
        << ReadFile(box.Path("windows/control.ini"));
    EXPECT_EQ(wm().Named("Zorbel").id, 0u);
}

// Alt+Space opens the system menu from the keyboard and it stays open
// (on SDL's windows its window takes the focus when no window manager
// runs, and SDL then reports the keys still down as pressed anew); C in it
// is Close, which cancels the settings.
TEST_F(DesktopWindows, AltSpaceOpensTheSystemMenuAndItsCloseCancels) {
    pid_t zorbel = Start({"--window", "/c"});
    ASSERT_GT(zorbel, 0);
    XClient::TopLevel config;
    ASSERT_TRUE(WaitFor([&] { return (config = wm().Named("Zorbel")).id != 0; })) << ReadFile(box.Path("zorbel.err"));
    ASSERT_TRUE(WaitFor([&] { return wm().Focused() == config.id; }));

    Xdotool({"key", "alt+space"});
    ASSERT_TRUE(WaitFor([&] {
        auto all = wm().TopLevels();
        return all.size() == 2 && all.back().overrideRedirect;
    })) << "no menu window above the dialog";
    // Were the menu closed, C would go to the dialog and the run go on
    // until its time limit.
    Xdotool({"key", "c"});
    Result run = box.Wait(zorbel, "zorbel");
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_EQ(ReadFile(box.Path("windows/control.ini")), "");
}

// A screen whose pixels are not the platform's own (16 bits a pixel): the
// dialog's window is made and converted by SDL, and still is where its
// template puts it, takes the focus and the keys.
class DesktopWindowsOnAnotherVisual : public DesktopWindows {
protected:
    void SetUp() override { StartX({"Xvfb", "xdotool", "timeout"}, {"-screen", "0", "640x480x16"}); }
};

TEST_F(DesktopWindowsOnAnotherVisual, SettingsDialogIsShownAndTakesKeys) {
    pid_t zorbel = Start({"--window", "/c"});
    ASSERT_GT(zorbel, 0);
    XClient::TopLevel config;
    ASSERT_TRUE(WaitFor([&] { return (config = wm().Named("Zorbel")).id != 0; })) << ReadFile(box.Path("zorbel.err"));
    EXPECT_EQ(config.x, 173);
    EXPECT_EQ(config.y, 128);
    EXPECT_EQ(config.width, 291);
    EXPECT_EQ(config.height, 200);
    ASSERT_TRUE(WaitFor([&] { return wm().Focused() == config.id; })) << "the dialog did not get the focus";
    Xdotool({"key", "Escape"});
    Result run = box.Wait(zorbel, "zorbel");
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_EQ(ReadFile(box.Path("windows/control.ini")), "");
}

TEST_F(DesktopWindows, ProtectedSaverHoldsInputAndTakesThePasswordInsideItsWindow) {
    WriteFile(box.Path("windows/control.ini"), kProtected);
    pid_t zorbel = Start({"--window", "/s"});
    ASSERT_GT(zorbel, 0);
    XClient::TopLevel saver;
    ASSERT_TRUE(WaitFor([&] {
        auto all = wm().TopLevels();
        return all.size() == 1 && (saver = all.front()).width == 640 && saver.height == 480;
    })) << ReadFile(box.Path("zorbel.err"));

    // No other client gets the keyboard or the pointer.
    EXPECT_TRUE(WaitFor([&] { return wm().TryGrabKeyboard() == AlreadyGrabbed && wm().TryGrabPointer() == AlreadyGrabbed; }))
        << wm().TryGrabKeyboard() << " " << wm().TryGrabPointer() << ReadFile(box.Path("zorbel.err"));

    // The window manager's close request changes nothing.
    wm().RequestClose(saver.id);
    EXPECT_TRUE(StaysWithCaption(zorbel, Box{})) << "the saver ended or showed something on the close request";

    // A key: the prompt, inside the saver's window.
    Xdotool({"key", "space"});
    Box prompt;
    ASSERT_TRUE(WaitFor([&] { return !(prompt = NavyBox(Screenshot())).Empty(); })) << "no prompt";
    EXPECT_EQ(wm().TopLevels().size(), 1u) << "the prompt is not inside the saver's window";
    EXPECT_EQ(wm().TryGrabKeyboard(), AlreadyGrabbed);

    // The close request with the prompt up changes nothing either.
    wm().RequestClose(saver.id);
    EXPECT_TRUE(StaysWithCaption(zorbel, prompt)) << "the prompt went on the close request";

    // A wrong password: the notice over the prompt; its OK ends both, and
    // the saver goes on.
    Xdotool({"type", "wrong"});
    Xdotool({"key", "Return"});
    EXPECT_TRUE(WaitFor([&] {
        Box now = NavyBox(Screenshot());
        return !now.Empty() && !(now == prompt);
    })) << "no notice";
    Xdotool({"key", "Return"});
    EXPECT_TRUE(WaitFor([&] { return NavyBox(Screenshot()).Empty(); }));
    EXPECT_TRUE(StillRunning(zorbel));

    // The right one ends the saver with 0, and the input is free again.
    Xdotool({"key", "space"});
    ASSERT_TRUE(WaitFor([&] { return NavyBox(Screenshot()) == prompt; }));
    Xdotool({"type", "secret"});
    Xdotool({"key", "Return"});
    Result run = box.Wait(zorbel, "zorbel");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(wm().TryGrabKeyboard(), GrabSuccess);
}

// A client that holds the keyboard before the saver starts keeps it; the
// saver says so and runs anyway, and ends on a key once the keyboard is free.
TEST_F(DesktopWindows, SaverRunsAndSaysSoWhenTheKeyboardIsHeldElsewhere) {
    ASSERT_EQ(wm().TryGrabKeyboard(true), GrabSuccess);
    pid_t zorbel = Start({"--window", "/s"});
    ASSERT_GT(zorbel, 0);
    EXPECT_TRUE(WaitFor([&] { return ReadFile(box.Path("zorbel.err")).find("cannot be held") != std::string::npos; }))
        << ReadFile(box.Path("zorbel.err"));
    EXPECT_TRUE(WaitFor([&] { return wm().TopLevels().size() == 1; }));
    EXPECT_TRUE(StillRunning(zorbel));
    EXPECT_EQ(launcher_test::CountLines(ReadFile(box.Path("zorbel.err"))), 1);

    wm().UngrabKeyboard();
    Xdotool({"key", "space"});
    Result run = box.Wait(zorbel, "zorbel");
    EXPECT_EQ(run.status, 0) << run.err;
}

}  // namespace
