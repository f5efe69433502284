// The password prompt over a protected saver, on the real zorbel.scr: what
// brings it up, what it takes, what a wrong password does, and that the
// saver never falls open. The module's code is linked in only to store
// passwords in their encoded form.
#include "host/pwdlg_session.h"

namespace {

using pwdlg::CountDialogs;
using pwdlg::Notice;
using pwdlg::Prompt;
using pwdlg::Protected;
using saversession::SaverOptions;
using saversession::SaverWindow;
using saversession::StartSession;
using w16::driver::Session;

// Calls the module's procedure of a dialog (by its export name), as the
// dialog manager does, and gives what it returned.
BOOL CallDialogProc(Session& s, HWND hDlg, const char* procName, UINT msg, WPARAM wParam)
{
    BOOL result = -1;
    s.Call([&] {
        auto hInstance = static_cast<HINSTANCE>(GetWindowWord(hDlg, GWW_HINSTANCE));
        auto proc = reinterpret_cast<DLGPROC>(GetProcAddress(hInstance, procName));
        ASSERT_NE(proc, nullptr);
        result = proc(hDlg, msg, wParam, 0);
    });
    return result;
}

BOOL CallPrompt(Session& s, HWND hDlg, UINT msg, WPARAM wParam)
{
    return CallDialogProc(s, hDlg, "DLGGETPASSWORD", msg, wParam);
}

BOOL CallNotice(Session& s, HWND hDlg, UINT msg, WPARAM wParam)
{
    return CallDialogProc(s, hDlg, "DLGINVALIDPASSWORD", msg, wParam);
}

void TypeInto(Session& s, const std::string& text)
{
    s.Type(text);
    s.Key(VK_RETURN);
}

// Up on a key, centred (each half truncated towards zero), captioned with
// the saver's name, the focus in the field, the field limited to 20 and
// showing no plain text, Close greyed.
TEST(PasswordPrompt, ComesUpCentredWithItsFieldFocusedAndCloseGreyed)
{
    for (int cx : {640, 641, 800}) {
        SCOPED_TRACE(cx);
        auto options = SaverOptions();
        options.screenWidth = cx;
        auto s = StartSession(options, Protected("secret"));
        s->Key(VK_SPACE);
        HWND hDlg = Prompt(*s);
        ASSERT_NE(hDlg, 0);
        EXPECT_EQ(s->Text(hDlg), "Zorbel");
        auto info = s->FindWindowByClass("#32770");
        ASSERT_TRUE(info);
        const RECT& rc = info->rect;
        int width = rc.right - rc.left, height = rc.bottom - rc.top;
        EXPECT_EQ(rc.left, cx / 2 + (-width) / 2) << width;
        EXPECT_EQ(rc.top, 480 / 2 + (-height) / 2) << height;
        EXPECT_EQ(s->FocusId(), IDC_PASSWORD);
        EXPECT_EQ(s->FramedButton(hDlg), IDOK);

        s->Type("abcdefghijklmnopqrstuvwxyz");
        HWND hField = s->DlgItem(hDlg, IDC_PASSWORD);
        EXPECT_EQ(s->Text(hField), "abcdefghijklmnopqrst");

        ASSERT_TRUE(s->OpenSystemMenu(hDlg));
        bool sawClose = false;
        for (const auto& item : s->OpenMenu().items) {
            if (item.id == SC_CLOSE) {
                sawClose = true;
                EXPECT_TRUE(item.grayed);
            }
        }
        EXPECT_TRUE(sawClose);
        s->Key(VK_ESCAPE);  // the menu
        EXPECT_NE(Prompt(*s), 0);
        EXPECT_EQ(s->EndTask(), 0);
    }
}

// The 341-pixel case: a left edge of 150, not 149.
TEST(PasswordPrompt, CentringTruncatesEachHalfTowardsZero)
{
    auto s = StartSession(SaverOptions(), Protected("secret"));
    s->Key(VK_SPACE);
    HWND hDlg = Prompt(*s);
    ASSERT_NE(hDlg, 0);
    // Grow it to 341 pixels wide and centre it again.
    s->Call([&] {
        RECT rc;
        GetWindowRect(hDlg, &rc);
        MoveWindow(hDlg, 0, 0, 341, static_cast<INT16>(rc.bottom - rc.top), FALSE);
    });
    CallPrompt(*s, hDlg, WM_INITDIALOG, 0);
    auto info = s->FindWindowByClass("#32770");
    ASSERT_TRUE(info);
    EXPECT_EQ(info->rect.left, 150);
    EXPECT_EQ(s->EndTask(), 0);
}

TEST(PasswordPrompt, TheRightPasswordClosesTheSaverWithZero)
{
    struct Case {
        const char* stored;  // null: no Password key
        const char* typed;
        bool closes;
    };
    const Case cases[] = {
        {"secret", "secret", true}, {"secret", "SeCrEt", true}, {"secret", "secre", false},
        {"secret", "", false},      {"", "", true},             {nullptr, "", true},
        {"", "x", false},           {nullptr, "x", false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.stored ? k.stored : "(none)") + " / " + k.typed);
        auto s = StartSession(SaverOptions(), Protected(k.stored));
        s->Key(VK_SPACE);
        ASSERT_NE(Prompt(*s), 0);
        TypeInto(*s, k.typed);
        if (k.closes) {
            EXPECT_EQ(Notice(*s), 0);
            EXPECT_EQ(s->Join(), 0);
            continue;
        }
        ASSERT_NE(Notice(*s), 0);
        s->Key(VK_RETURN);
        EXPECT_EQ(Prompt(*s), 0);
        EXPECT_FALSE(s->Finished());
        EXPECT_EQ(s->EndTask(), 0);
    }
}

// What counts is control.ini when OK is pressed, not when the prompt came up.
TEST(PasswordPrompt, ComparesWithWhatControlIniHoldsAtOk)
{
    auto s = StartSession(SaverOptions(), Protected("first"));
    s->Key(VK_SPACE);
    ASSERT_NE(Prompt(*s), 0);
    saversession::WriteControlIni(*s, Protected("second"));
    TypeInto(*s, "second");
    EXPECT_EQ(s->Join(), 0);
}

// The notice: its texts, the stop icon's place, the focus on OK; Enter,
// Escape, its Close and the OK button all end it, and the prompt with it.
// After it the saver runs on and the next key asks again.
TEST(PasswordPrompt, AWrongPasswordShowsTheNoticeAndTheSaverGoesOn)
{
    struct Case {
        const char* name;
        void (*close)(Session&, HWND);
        bool mouse;  // the pointer went far from the baseline to do it
    };
    const Case cases[] = {
        {"Enter", [](Session& s, HWND) { s.Key(VK_RETURN); }, false},
        {"Escape", [](Session& s, HWND) { s.Key(VK_ESCAPE); }, false},
        {"Alt+F4", [](Session& s, HWND) { s.KeyWith(VK_MENU, VK_F4); }, false},
        {"OK", [](Session& s, HWND h) { s.PressButton(h, IDOK); }, true},
        {"Close",
         [](Session& s, HWND h) {
             ASSERT_TRUE(s.OpenSystemMenu(h));
             ASSERT_TRUE(s.ChooseMenuItem("Close"));
         },
         true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        auto s = StartSession(SaverOptions(), Protected("secret"));
        HWND hwndSaver = SaverWindow(*s);
        s->Key('Q');
        TypeInto(*s, "wrong");
        HWND hNotice = Notice(*s);
        ASSERT_NE(hNotice, 0);
        EXPECT_EQ(s->Text(hNotice), "Zorbel");
        EXPECT_EQ(s->FocusId(), IDOK);
        EXPECT_EQ(s->Text(s->DlgItem(hNotice, -1)),
                  "Incorrect password;\n\nCheck your screen saver password and try again.");
        EXPECT_NE(Prompt(*s), 0) << "under the notice";
        k.close(*s, hNotice);
        EXPECT_EQ(Notice(*s), 0);
        if (k.mouse) {
            // The saver, under the pointer again, sees how far it went.
            ASSERT_NE(Prompt(*s), 0) << "the move asks at once";
            s->Key(VK_ESCAPE);
        }
        EXPECT_EQ(Prompt(*s), 0);
        EXPECT_FALSE(s->Finished());
        EXPECT_EQ(s->Focus(), hwndSaver);

        s->Advance(200);
        s->Key(VK_SPACE);
        ASSERT_NE(Prompt(*s), 0) << "asks again";
        TypeInto(*s, "secret");
        EXPECT_EQ(s->Join(), 0);
    }
}

// Without a procedure instance for the notice there is no notice, and the
// try still counts as wrong.
TEST(PasswordPrompt, WithoutTheNoticeAWrongPasswordStillKeepsTheSaver)
{
    auto s = StartSession(SaverOptions(), Protected("secret"));
    s->Key(VK_SPACE);
    ASSERT_NE(Prompt(*s), 0);
    s->FailNext("MakeProcInstance");
    TypeInto(*s, "wrong");
    EXPECT_EQ(Notice(*s), 0);
    EXPECT_EQ(Prompt(*s), 0);
    EXPECT_FALSE(s->Finished());
    EXPECT_EQ(s->EndTask(), 0);
}

// Closing, the task list and hot keys are refused; switching windows too,
// unless the notice is up. Deactivation is kept, unless the notice is up.
TEST(PasswordPrompt, RefusesClosingAndSwitchingAndKeepsItsActivation)
{
    auto s = StartSession(SaverOptions(), Protected("secret"));
    s->Key(VK_SPACE);
    HWND hDlg = Prompt(*s);
    ASSERT_NE(hDlg, 0);
    for (WPARAM cmd : {SC_CLOSE, SC_TASKLIST, SC_HOTKEY, SC_NEXTWINDOW, SC_PREVWINDOW})
        EXPECT_NE(CallPrompt(*s, hDlg, WM_SYSCOMMAND, cmd), FALSE) << std::hex << cmd;
    for (WPARAM cmd : {SC_MOVE, SC_MINIMIZE, SC_SCREENSAVE})
        EXPECT_EQ(CallPrompt(*s, hDlg, WM_SYSCOMMAND, cmd), FALSE) << std::hex << cmd;
    for (UINT msg : {WM_ACTIVATE, WM_ACTIVATEAPP, WM_NCACTIVATE}) {
        EXPECT_NE(CallPrompt(*s, hDlg, msg, 0), FALSE) << msg;
        EXPECT_EQ(CallPrompt(*s, hDlg, msg, 1), FALSE) << msg;
    }
    // Alt+F4 and the Close of a system command change nothing.
    s->KeyWith(VK_MENU, VK_F4);
    s->Post(hDlg, WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_EQ(Prompt(*s), hDlg);

    s->Type("wrong");
    s->Key(VK_RETURN);
    HWND hNotice = Notice(*s);
    ASSERT_NE(hNotice, 0);
    for (WPARAM cmd : {SC_NEXTWINDOW, SC_PREVWINDOW})
        EXPECT_EQ(CallPrompt(*s, hDlg, WM_SYSCOMMAND, cmd), FALSE) << std::hex << cmd;
    for (UINT msg : {WM_ACTIVATE, WM_ACTIVATEAPP, WM_NCACTIVATE})
        EXPECT_EQ(CallPrompt(*s, hDlg, msg, 0), FALSE) << msg;
    for (WPARAM cmd : {SC_CLOSE, SC_TASKLIST, SC_HOTKEY})
        EXPECT_NE(CallPrompt(*s, hDlg, WM_SYSCOMMAND, cmd), FALSE) << std::hex << cmd;

    // The notice: switching, the task list and hot keys refused, Close not;
    // it keeps its activation until its first command.
    for (WPARAM cmd : {SC_NEXTWINDOW, SC_PREVWINDOW, SC_TASKLIST, SC_HOTKEY})
        EXPECT_NE(CallNotice(*s, hNotice, WM_SYSCOMMAND, cmd), FALSE) << std::hex << cmd;
    EXPECT_EQ(CallNotice(*s, hNotice, WM_SYSCOMMAND, SC_CLOSE), FALSE);
    EXPECT_NE(CallNotice(*s, hNotice, WM_NCACTIVATE, 0), FALSE);
    EXPECT_EQ(CallNotice(*s, hNotice, WM_ACTIVATE, 0), FALSE);
    s->Key(VK_RETURN);
    EXPECT_EQ(Notice(*s), 0);
    EXPECT_EQ(s->EndTask(), 0);
}

// While the prompt is up: the saver gives up its activation, every close
// attempt is swallowed without default processing, and no second prompt
// ever comes.
TEST(PasswordPrompt, OnlyOnePromptAndInputThatWouldCloseIsSwallowed)
{
    auto s = StartSession(SaverOptions(), Protected("secret"));
    HWND hwnd = SaverWindow(*s);
    EXPECT_EQ(s->Send(hwnd, WM_NCACTIVATE, 0, 0), 0) << "idle: keeps its activation";
    s->Key(VK_SPACE);
    ASSERT_NE(Prompt(*s), 0);
    EXPECT_NE(s->Send(hwnd, WM_NCACTIVATE, 0, 0), 0) << "busy: default processing";
    for (UINT msg : {WM_KEYDOWN, WM_SYSKEYDOWN, WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN})
        EXPECT_EQ(s->Send(hwnd, msg, VK_F4, 1L << 29), 0) << msg;
    s->MouseMove(10, 10);
    s->Send(hwnd, WM_MOUSEMOVE, 0, 0);
    s->Send(hwnd, WM_ACTIVATEAPP, 0, 0);
    s->Click(0, 600, 400);
    EXPECT_EQ(CountDialogs(DLG_GET_PASSWORD), 1);
    EXPECT_EQ(s->EndTask(), 0);
}

// A refused attempt that a move started: the next mouse message only takes
// a new baseline (here the one the platform sends as the prompt goes and
// the saver is under the cursor again). One that a key started keeps the
// old baseline, and the first move more than 3 from it asks again.
TEST(PasswordPrompt, AfterARefusedMoveTheNextMouseMessageTakesANewBaseline)
{
    auto s = StartSession(SaverOptions(), Protected("secret"));
    s->MouseMove(320, 240);  // the baseline
    s->MouseMove(330, 240);
    ASSERT_NE(Prompt(*s), 0);
    s->Key(VK_ESCAPE);
    ASSERT_EQ(Prompt(*s), 0);
    s->MouseMove(332, 241);  // 13 from the old baseline, 3 from the new
    EXPECT_EQ(Prompt(*s), 0);
    s->MouseMove(334, 240);
    ASSERT_NE(Prompt(*s), 0);
    s->Key(VK_ESCAPE);
    ASSERT_EQ(Prompt(*s), 0);

    s->Key(VK_SPACE);  // the baseline is at 334, 240 now
    ASSERT_NE(Prompt(*s), 0);
    s->Key(VK_ESCAPE);
    ASSERT_EQ(Prompt(*s), 0);
    s->MouseMove(336, 241);
    EXPECT_EQ(Prompt(*s), 0) << "within 3 of the baseline the key left alone";
    s->MouseMove(338, 240);
    EXPECT_NE(Prompt(*s), 0);
    EXPECT_EQ(s->EndTask(), 0);
}

// F1 in the prompt and in the notice opens no help.
TEST(PasswordPrompt, F1DoesNothing)
{
    auto s = StartSession(SaverOptions(), Protected("secret"));
    s->Key(VK_SPACE);
    ASSERT_NE(Prompt(*s), 0);
    s->Key(VK_F1);
    EXPECT_EQ(s->HelpViewer().hwnd, 0);
    EXPECT_NE(Prompt(*s), 0);
    TypeInto(*s, "x");
    ASSERT_NE(Notice(*s), 0);
    s->Key(VK_F1);
    EXPECT_EQ(s->HelpViewer().hwnd, 0);
    EXPECT_NE(Notice(*s), 0);
    s->Key(VK_RETURN);
    EXPECT_EQ(s->EndTask(), 0);
}

// A picture for the screen before the saver starts, for Clear=0.
std::vector<std::uint32_t> Desktop()
{
    std::vector<std::uint32_t> picture(640 * 480);
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            picture[static_cast<std::size_t>(y) * 640 + x] =
                static_cast<std::uint32_t>((x * 5) & 0xFF) << 16 | ((y * 3) & 0xFF) << 8 | 0x40;
    return picture;
}

enum class Prompting { kNone, kCancel, kWrong };

// The screen after 6 seconds of a saver whose crawlers crossed the prompt's
// place, with the prompt up for 4 of them (cancelled, or a wrong password
// and its notice), or never up.
std::vector<std::uint32_t> ScreenAfter(Prompting prompting, bool clear)
{
    auto options = SaverOptions();
    options.startTicks = 500;  // a crawler crosses the prompt's place
    if (!clear)
        options.desktop = Desktop();
    auto s = StartSession(options, pwdlg::Ini(clear ? "PWProtected=1\n" : "PWProtected=1\nClear=0\n",
                                              "secret"));
    s->Advance(1000);
    if (prompting == Prompting::kNone) {
        s->Advance(4000);
    } else {
        s->Key(VK_SHIFT);  // a key that types nothing into the prompt
        EXPECT_NE(Prompt(*s), 0);
        s->Advance(2000);
        if (prompting == Prompting::kCancel) {
            s->Advance(2000);
            s->Key(VK_ESCAPE);
        } else {
            TypeInto(*s, "wrong");
            EXPECT_NE(Notice(*s), 0);
            s->Advance(2000);
            s->Key(VK_RETURN);
        }
        EXPECT_EQ(Prompt(*s), 0);
    }
    s->Advance(1000);
    std::vector<std::uint32_t> screen = s->Screen();
    EXPECT_EQ(s->EndTask(), 0);
    return screen;
}

// Nothing of the prompt or the notice stays: the screen holds what the
// saver drew, pixel for pixel, as in a run without them.
TEST(PasswordPrompt, LeavesNothingOnTheScreen)
{
    for (bool clear : {true, false}) {
        SCOPED_TRACE(clear ? "Clear=1" : "Clear=0");
        std::vector<std::uint32_t> without = ScreenAfter(Prompting::kNone, clear);
        // The crawler went where the prompt is: the saver drew there.
        std::vector<std::uint32_t> before = clear ? std::vector<std::uint32_t>(640 * 480) : Desktop();
        int drawn = 0;
        for (int y = 150; y < 330; ++y)
            for (int x = 190; x < 450; ++x) {
                std::size_t i = static_cast<std::size_t>(y) * 640 + x;
                drawn += without[i] != before[i];
            }
        EXPECT_GT(drawn, 1000) << "pixels the saver drew where the prompt is";
        for (Prompting p : {Prompting::kCancel, Prompting::kWrong}) {
            std::vector<std::uint32_t> with = ScreenAfter(p, clear);
            ASSERT_EQ(with.size(), without.size());
            int differ = 0, first = -1;
            for (std::size_t i = 0; i < with.size(); ++i)
                if (with[i] != without[i] && differ++ == 0)
                    first = static_cast<int>(i);
            EXPECT_EQ(differ, 0) << "first at " << first % 640 << "," << first / 640;
        }
    }
}

// The system ends the task with the prompt up and the cursor far from its
// baseline: the saver's deactivation as it is destroyed asks for nothing.
TEST(PasswordPrompt, SystemEndsTheTaskWhileThePromptIsUp)
{
    auto s = StartSession(SaverOptions(), Protected("secret"));
    s->Key(VK_SPACE);
    ASSERT_NE(Prompt(*s), 0);
    s->Click(0, 10, 10);  // on the saver, disabled under the prompt
    EXPECT_EQ(CountDialogs(DLG_GET_PASSWORD), 1);
    EXPECT_EQ(s->EndTask(), 0);
}

}  // namespace
