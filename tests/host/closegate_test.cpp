// The saver window's default behaviour and the close gate: what closes the
// saver, what it ignores, and the password protection read at each attempt.
#include "host/saver_session.h"
#include "unprivileged.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using saversession::SaverOptions;
using saversession::SaverSettings;
using saversession::SaverWindow;
using saversession::StartSession;
using saversession::WriteControlIni;

const std::string kProtected = SaverSettings("PWProtected=1\n");
const std::string kUnprotected = SaverSettings("PWProtected=0\n");

// The screen is 640x480; the cursor starts in the middle.
constexpr int kX = 320, kY = 240;

w16::driver::Options CursorAt(int x, int y)
{
    auto options = SaverOptions();
    options.cursor = POINT{static_cast<INT16>(x), static_cast<INT16>(y)};
    return options;
}

// A saver started with the given control.ini and with every call of one
// kind failing from the start, after the first `skip` of them.
std::unique_ptr<w16::driver::Session> StartFailing(w16::driver::Options options,
                                                   const std::string& ini, const char* call,
                                                   int skip = 0)
{
    auto session = std::make_unique<w16::driver::Session>(std::move(options));
    WriteControlIni(*session, ini);
    session->FailNext(call, 1000, skip);
    session->Start();
    return session;
}

// A protected saver whose password prompt cannot come up: every attempt is
// refused, whatever dialogs the module carries.
std::unique_ptr<w16::driver::Session> StartRefusing(w16::driver::Options options)
{
    return StartFailing(std::move(options), kProtected, "DialogBox");
}

// The window appears under the cursor, wherever it is, and the mouse
// message that brings only records the baseline.
TEST(CloseGate, FirstMouseMoveOnlySetsTheBaseline)
{
    auto s = StartSession(CursorAt(600, 20));
    EXPECT_FALSE(s->Finished());
    HWND hwnd = SaverWindow(*s);
    ASSERT_NE(hwnd, 0);
    s->Send(hwnd, WM_MOUSEMOVE, 0, MAKELPARAM(0, 0));  // the lParam is not looked at
    s->MouseMove(602, 21);
    EXPECT_FALSE(s->Finished());
    s->MouseMove(596, 20);
    EXPECT_EQ(s->Join(), 0);
}

TEST(CloseGate, MovesOfMoreThanThreeClose)
{
    struct Case {
        int dx, dy;
        bool closes;
    };
    const Case cases[] = {
        {2, 1, false}, {-3, 0, false}, {0, 3, false}, {-1, -2, false},
        {2, 2, true},  {-4, 0, true},  {0, -4, true}, {-3, 1, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.dx << "," << k.dy);
        auto s = StartSession(CursorAt(100, 100));
        s->MouseMove(100, 100);
        s->MouseMove(100 + k.dx, 100 + k.dy);
        if (k.closes) {
            EXPECT_EQ(s->Join(), 0);
            continue;
        }
        EXPECT_FALSE(s->Finished());
        // Small moves do not move the baseline: back and forth stays open.
        s->MouseMove(100, 100);
        s->MouseMove(100 + k.dx, 100 + k.dy);
        EXPECT_FALSE(s->Finished());
        EXPECT_EQ(s->EndTask(), 0);
    }
}

TEST(CloseGate, KeysAndButtonsCloseAnUnprotectedSaver)
{
    struct Case {
        const char* name;
        void (*input)(w16::driver::Session&);
    };
    const Case cases[] = {
        {"key", [](w16::driver::Session& s) { s.Key('A'); }},
        {"system key", [](w16::driver::Session& s) { s.KeyWith(VK_MENU, VK_F4); }},
        {"left button", [](w16::driver::Session& s) { s.ButtonDown(0, kX, kY); }},
        {"right button", [](w16::driver::Session& s) { s.ButtonDown(1, kX, kY); }},
        {"middle button", [](w16::driver::Session& s) { s.ButtonDown(2, kX, kY); }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        auto s = StartSession(SaverOptions(), kUnprotected);
        k.input(*s);
        EXPECT_EQ(s->Join(), 0);
    }
}

TEST(CloseGate, ReleasesAndCharactersDoNotClose)
{
    auto s = StartSession(SaverOptions());
    HWND hwnd = SaverWindow(*s);
    for (UINT msg : {WM_KEYUP, WM_SYSKEYUP, WM_CHAR, WM_LBUTTONUP, WM_RBUTTONUP,
                     WM_LBUTTONDBLCLK})
        s->Send(hwnd, msg, 'A', 0);
    EXPECT_FALSE(s->Finished());
    EXPECT_EQ(s->EndTask(), 0);
}

// Counts (and takes out) the messages of one kind queued for hwnd.
int TakeQueued(HWND hwnd, UINT message)
{
    MSG msg;
    int n = 0;
    while (PeekMessage(&msg, hwnd, message, message, PM_REMOVE))
        n++;
    return n;
}

// Alt+F4 shows whether a key got default processing: DefWindowProc answers
// it by posting SC_CLOSE.
constexpr LPARAM kAltDown = 1L << 29;

TEST(CloseGate, OnceClosingFurtherAttemptsAreSwallowed)
{
    auto s = StartSession(SaverOptions());
    HWND hwnd = SaverWindow(*s);
    ASSERT_NE(hwnd, 0);
    EXPECT_EQ(s->Send(hwnd, WM_NCACTIVATE, 0, 0), 0);  // idle: keeps the activation
    EXPECT_NE(s->Send(hwnd, WM_NCACTIVATE, 1, 0), 0);

    LRESULT second = -1, ncWhileClosing = 0;
    int closes = -1, firstDefaults = -1, laterDefaults = -1;
    s->Call([&] {
        SendMessage(hwnd, WM_SYSKEYDOWN, VK_F4, kAltDown);
        closes = TakeQueued(hwnd, WM_CLOSE);
        firstDefaults = TakeQueued(hwnd, WM_SYSCOMMAND);
        second = SendMessage(hwnd, WM_SYSKEYDOWN, VK_F4, kAltDown);
        SendMessage(hwnd, WM_KEYDOWN, VK_SPACE, 0);
        SendMessage(hwnd, WM_LBUTTONDOWN, 0, MAKELPARAM(10, 10));
        SendMessage(hwnd, WM_MOUSEMOVE, 0, 0);
        SetCursorPos(kX + 100, kY + 100);
        SendMessage(hwnd, WM_MOUSEMOVE, 0, 0);
        ncWhileClosing = SendMessage(hwnd, WM_NCACTIVATE, 0, 0);
        closes += TakeQueued(hwnd, WM_CLOSE);
        laterDefaults = TakeQueued(hwnd, WM_SYSCOMMAND);
        PostMessage(hwnd, WM_CLOSE, 0, 0);
    });
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(firstDefaults, 1) << "the key that closes still gets default processing";
    EXPECT_EQ(second, 0);
    EXPECT_EQ(laterDefaults, 0) << "later keys get none";
    EXPECT_NE(ncWhileClosing, 0);  // default handling once the gate is not idle
    EXPECT_EQ(s->Join(), 0);
}

TEST(CloseGate, RefusesSystemCommandsThatWouldReplaceOrCloseIt)
{
    auto s = StartSession(SaverOptions());
    HWND hwnd = SaverWindow(*s);
    EXPECT_EQ(s->Send(hwnd, WM_SYSCOMMAND, SC_SCREENSAVE, 0), 0);
    EXPECT_EQ(s->Send(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0), 0);
    s->Send(hwnd, WM_SYSCOMMAND, SC_TASKLIST, 0);
    EXPECT_FALSE(s->Finished());
    EXPECT_EQ(SaverWindow(*s), hwnd);
    // The whole value is compared: SC_CLOSE with low bits set is another
    // command and gets default processing, which closes the window.
    s->Send(hwnd, WM_SYSCOMMAND, SC_CLOSE | 1, 0);
    EXPECT_EQ(s->Join(), 0);
}

TEST(CloseGate, HidesTheCursor)
{
    auto s = StartSession(SaverOptions());
    HWND hwnd = SaverWindow(*s);
    s->Send(hwnd, WM_SETCURSOR, hwnd, 1);
    EXPECT_FALSE(s->CursorVisible());
    EXPECT_EQ(s->EndTask(), 0);
}

// A deactivation with no baseline (here after a refused move) records one.
TEST(CloseGate, DeactivationWithoutABaselineRecordsOne)
{
    for (UINT msg : {WM_ACTIVATE, WM_ACTIVATEAPP}) {
        SCOPED_TRACE(msg);
        auto s = StartRefusing(CursorAt(100, 100));
        HWND hwnd = SaverWindow(*s);
        s->MouseMove(100, 100);
        s->MouseMove(150, 100);  // refused: the baseline is dropped
        WriteControlIni(*s, kUnprotected);
        s->Send(hwnd, msg, 0, 0);
        EXPECT_FALSE(s->Finished());
        s->MouseMove(154, 100);
        EXPECT_EQ(s->Join(), 0);
    }
}

TEST(CloseGate, DeactivationAtTheBaselineKeepsTheSaver)
{
    auto s = StartSession(SaverOptions());
    HWND hwnd = SaverWindow(*s);
    s->MouseMove(kX + 1, kY);
    s->MouseMove(kX + 2, kY);
    s->Send(hwnd, WM_ACTIVATEAPP, 0, 0);
    s->Send(hwnd, WM_ACTIVATE, WA_INACTIVE, 0);
    s->Send(hwnd, WM_ACTIVATE, WA_ACTIVE, 0);
    EXPECT_FALSE(s->Finished());
    EXPECT_EQ(s->EndTask(), 0);
}

// The deactivation itself measures the cursor, before the mouse message
// that the move queues arrives.
TEST(CloseGate, DeactivationAwayFromTheBaselineCloses)
{
    for (UINT msg : {WM_ACTIVATE, WM_ACTIVATEAPP}) {
        SCOPED_TRACE(msg);
        auto s = StartSession(SaverOptions());
        HWND hwnd = SaverWindow(*s);
        s->MouseMove(kX + 1, kY);
        int closes = -1;
        s->Call([&] {
            SetCursorPos(kX + 3, kY + 2);
            SendMessage(hwnd, msg, 0, 0);
            closes = TakeQueued(hwnd, WM_CLOSE);
            PostMessage(hwnd, WM_CLOSE, 0, 0);
        });
        EXPECT_EQ(closes, 1);
        EXPECT_EQ(s->Join(), 0);
    }
}

// A protected saver whose prompt cannot be made or created stays up; the
// gate goes back to idle each time. The hook's procedure instance is made
// first, so the prompt's is the second.
TEST(CloseGate, ProtectedSaverFailsClosed)
{
    struct Case {
        const char* value;
        const char* call;
        int skip;
    };
    const Case cases[] = {
        {"1", "DialogBox", 0}, {"2", "DialogBox", 0}, {"65535", "DialogBox", 0},
        {"1", "MakeProcInstance", 1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.value << " " << k.call);
        auto s = StartFailing(SaverOptions(),
                              SaverSettings(std::string("PWProtected=") + k.value + "\n"), k.call,
                              k.skip);
        HWND hwnd = SaverWindow(*s);
        ASSERT_NE(hwnd, 0);
        s->Key(VK_ESCAPE);
        s->ButtonDown(0, kX, kY);
        s->MouseMove(10, 10);
        s->MouseMove(200, 200);
        s->Send(hwnd, WM_ACTIVATEAPP, 0, 0);
        EXPECT_FALSE(s->Finished());
        EXPECT_EQ(s->Focus(), hwnd);
        EXPECT_EQ(s->Send(hwnd, WM_NCACTIVATE, 0, 0), 0);  // back to idle
        EXPECT_EQ(s->EndTask(), 0);
    }
}

// control.ini is there but cannot be read: a folder, a link to a device, a
// FIFO, a file over the size the platform loads (its first lines saying
// "not protected"). Only a missing file may mean "not protected", so each
// keeps the saver up, at start and when it turns up mid-run, and the saver
// says once on stderr why. A readable file again lets it close.
enum class Unreadable { Folder, Device, Fifo, TooBig };

void MakeUnreadable(const std::filesystem::path& ini, Unreadable kind)
{
    std::filesystem::remove_all(ini);
    switch (kind) {
    case Unreadable::Folder: std::filesystem::create_directory(ini); break;
    case Unreadable::Device: std::filesystem::create_symlink("/dev/zero", ini); break;
    case Unreadable::Fifo: ASSERT_EQ(mkfifo(ini.c_str(), 0600), 0); break;
    case Unreadable::TooBig:
        std::ofstream(ini) << kUnprotected << std::string(17 << 20, ';') << "\n";
        break;
    }
}

int CountOf(const std::string& text, const std::string& what)
{
    int n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

// Two close attempts on a saver whose control.ini cannot be read: it stays,
// with the focus, and what it said on stderr is returned.
std::string TryToClose(w16::driver::Session& s)
{
    testing::internal::CaptureStderr();
    s.Key(VK_SPACE);
    s.ButtonDown(0, kX, kY);
    EXPECT_FALSE(s.Finished());
    EXPECT_EQ(s.Focus(), SaverWindow(s));
    return testing::internal::GetCapturedStderr();
}

TEST(CloseGate, ControlIniThatCannotBeReadKeepsTheSaver)
{
    const Unreadable kinds[] = {Unreadable::Folder, Unreadable::Device, Unreadable::Fifo,
                                Unreadable::TooBig};
    for (Unreadable kind : kinds) {
        for (bool midRun : {false, true}) {
            SCOPED_TRACE(testing::Message() << "kind " << static_cast<int>(kind) << " mid-run " << midRun);
            w16::driver::Session s(SaverOptions());
            std::filesystem::path ini = std::filesystem::path(s.WindowsDir()) / "control.ini";
            std::filesystem::create_directories(s.WindowsDir());
            if (midRun)
                WriteControlIni(s, kUnprotected);
            else
                MakeUnreadable(ini, kind);
            s.Start();
            ASSERT_NE(SaverWindow(s), 0);
            if (midRun)
                MakeUnreadable(ini, kind);
            std::string err = TryToClose(s);
            EXPECT_EQ(CountOf(err, "\n"), 1) << err;
            EXPECT_EQ(CountOf(err, "control.ini cannot be read"), 1) << err;
            std::filesystem::remove_all(ini);
            WriteControlIni(s, kUnprotected);
            s.Key(VK_SPACE);
            EXPECT_EQ(s.Join(), 0);
        }
    }
}

// A file without read permission, for a user to whom that applies.
TEST(CloseGate, ControlIniWithoutReadPermissionKeepsTheSaver)
{
    unprivileged::Run([] {
        w16::driver::Session s(SaverOptions());
        WriteControlIni(s, kUnprotected);
        std::string ini = s.WindowsDir() + "/control.ini";
        ASSERT_EQ(chmod(ini.c_str(), 0), 0);
        ASSERT_NE(access(ini.c_str(), R_OK), 0) << "the file is still readable";
        s.Start();
        ASSERT_NE(SaverWindow(s), 0);
        std::string err = TryToClose(s);
        EXPECT_EQ(CountOf(err, "control.ini cannot be read"), 1) << err;
        EXPECT_NE(err.find("no permission"), std::string::npos) << err;
        ASSERT_EQ(chmod(ini.c_str(), 0600), 0);
        s.Key(VK_SPACE);
        EXPECT_EQ(s.Join(), 0);
    });
}

// A missing control.ini is the one that means "not protected".
TEST(CloseGate, MissingControlIniClosesAtOnce)
{
    auto s = StartSession(SaverOptions());
    testing::internal::CaptureStderr();
    s->Key(VK_SPACE);
    EXPECT_EQ(s->Join(), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST(CloseGate, ReadsTheProtectionAtEveryAttempt)
{
    auto s = StartRefusing(SaverOptions());
    s->Key(VK_SPACE);
    EXPECT_FALSE(s->Finished());
    WriteControlIni(*s, kUnprotected);
    s->Key(VK_SPACE);
    EXPECT_EQ(s->Join(), 0);
}

// A refused move takes a new baseline at the next mouse message; a refused
// key or button keeps the old one.
TEST(CloseGate, RefusedMoveTakesANewBaseline)
{
    auto s = StartRefusing(CursorAt(100, 100));
    s->MouseMove(100, 100);
    s->MouseMove(110, 100);  // refused
    WriteControlIni(*s, kUnprotected);
    s->MouseMove(120, 100);  // only the new baseline
    EXPECT_FALSE(s->Finished());
    s->MouseMove(124, 100);
    EXPECT_EQ(s->Join(), 0);
}

TEST(CloseGate, RefusedKeyOrButtonKeepsTheBaseline)
{
    for (bool button : {false, true}) {
        SCOPED_TRACE(button ? "button" : "key");
        auto s = StartRefusing(CursorAt(100, 100));
        s->MouseMove(100, 100);
        if (button)
            s->ButtonDown(0, 100, 100);  // the nudge leaves the cursor at (101, 99)
        else
            s->Key(VK_SPACE);
        EXPECT_FALSE(s->Finished());
        WriteControlIni(*s, kUnprotected);
        s->MouseMove(104, 100);
        EXPECT_EQ(s->Join(), 0);
    }
}

// A button press moves the cursor one up and one right, or one up and one
// left where it cannot move right and down.
TEST(CloseGate, ButtonPressNudgesTheCursor)
{
    struct Case {
        int x, y;
        POINT after;
    };
    const Case cases[] = {
        {100, 100, {101, 99}},
        {639, 479, {638, 478}},  // the bottom-right corner
        {639, 100, {639, 99}},    // the move took in y only
        {0, 0, {1, 0}},          // the way back up is clipped at the top
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.x << "," << k.y);
        auto s = StartRefusing(SaverOptions());
        s->ButtonDown(0, k.x, k.y);
        EXPECT_FALSE(s->Finished());
        POINT pt = s->Cursor();
        EXPECT_EQ(pt.x, k.after.x);
        EXPECT_EQ(pt.y, k.after.y);
        EXPECT_EQ(s->EndTask(), 0);
    }
}

}  // namespace
