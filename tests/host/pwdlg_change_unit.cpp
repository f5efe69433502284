// The change-password dialog, on the module's own code and resources: its
// two layouts, what OK does with each combination of fields, the failed
// write, and help. The task is the module in configure mode as far as the
// dialog needs it (host strings, settings, the F1 hook), with the dialog
// run as Set Password runs it.
#include "host/pwdlg_session.h"
#include "saver/saver.h"

#include <memory>

extern "C" const W16MODULEDEF Win16ModuleDefinition;

namespace {

using pwdlg::Encoded;
using pwdlg::ReadControlIni;
using saversession::StartSession;
using w16::driver::Session;

constexpr char kWrongOld[] =
    "The value for Old Password is not correct.\n\nCheck your screen-saver password, and then try "
    "again.";
constexpr char kMismatch[] =
    "The values for New Password and Retype New Password do not match.\n\nTry again.";
constexpr char kNotSaved[] =
    "The new password could not be saved.\n\nCheck that control.ini can be written, and then try "
    "again.";
constexpr char kNoHelp[] =
    "Not enough memory to start Help.\n\nQuit one or more applications to increase available "
    "memory, and then try again.";

// What WinMain and the configuration dialog's start set up, then a message
// loop that runs until the test posts the quit.
INT16 WINAPI ConfigureTaskMain(HINSTANCE hInstance, HINSTANCE, LPSTR, INT16)
{
    MSG msg;

    hMainInstance = hInstance;
    LoadString(hInstance, IDS_SAVER_SECTION, szSaverSection, CB_SAVER_SECTION);
    wHelpMessage = RegisterWindowMessage(szSaverSection);
    InstallHelpHook();
    hMainWindow = 0;
    fConfigMode = TRUE;
    InitSaver();
    while (GetMessage(&msg, 0, 0, 0)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    ExitSaver();
    RemoveHelpHook();
    return (INT16)msg.wParam;
}

const W16MODULEDEF kConfigureModule = [] {
    W16MODULEDEF def = Win16ModuleDefinition;
    def.lpfnEntry = reinterpret_cast<FARPROC>(&ConfigureTaskMain);
    return def;
}();

// The task with `typed` stored as the password (none when null).
std::unique_ptr<Session> StartWith(const char* typed)
{
    w16::driver::Options options;
    options.moduleDef = &kConfigureModule;
    options.modulePath = "zorbel.scr";
    return StartSession(options, pwdlg::Ini("PWProtected=1\n", typed));
}

int EndTask(Session& s)
{
    s.Call([] { PostQuitMessage(0); });
    return s.Join();
}

// Runs the dialog and returns once it is up; the result arrives when it
// ends (-2 until then).
struct ChangeRun {
    std::shared_ptr<int> result = std::make_shared<int>(-2);
    HWND hDlg = 0;
};

ChangeRun RunChangePassword(Session& s)
{
    ChangeRun run;
    auto result = run.result;
    s.Call([=] {
        FARPROC lpfn = MakeProcInstance((FARPROC)DLGCHANGEPASSWORD, hMainInstance);
        *result = DialogBox(hMainInstance, MAKEINTRESOURCE(DLG_CHANGE_PASSWORD), 0,
                            reinterpret_cast<DLGPROC>(lpfn));
        FreeProcInstance(lpfn);
    });
    auto d = s.FindDialog(DLG_CHANGE_PASSWORD);
    run.hDlg = d ? d->hwnd : 0;
    return run;
}

struct Layout {
    bool oldOn, newOn, retypeOn, okOn;
    int defaultId;
};

void ExpectLayout(Session& s, HWND hDlg, const Layout& want)
{
    EXPECT_EQ(s.Enabled(s.DlgItem(hDlg, IDC_OLD_PASSWORD)), want.oldOn);
    EXPECT_EQ(s.Enabled(s.DlgItem(hDlg, IDC_OLD_LABEL)), want.oldOn);
    EXPECT_EQ(s.Enabled(s.DlgItem(hDlg, IDC_NEW_PASSWORD)), want.newOn);
    EXPECT_EQ(s.Enabled(s.DlgItem(hDlg, IDC_NEW_LABEL)), want.newOn);
    EXPECT_EQ(s.Enabled(s.DlgItem(hDlg, IDC_RETYPE_PASSWORD)), want.retypeOn);
    EXPECT_EQ(s.Enabled(s.DlgItem(hDlg, IDC_RETYPE_LABEL)), want.retypeOn);
    EXPECT_EQ(s.Enabled(s.DlgItem(hDlg, IDOK)), want.okOn);
    EXPECT_EQ(s.DefaultId(hDlg), want.defaultId);
    EXPECT_EQ(s.FramedButton(hDlg), want.defaultId);
}

std::string Field(Session& s, HWND hDlg, int id) { return s.Text(s.DlgItem(hDlg, id)); }

// No password yet: Old greyed, OK greyed and Cancel the default until New
// holds text; Enter on an empty New cancels.
TEST(ChangePassword, FirstPasswordLayoutFollowsTheNewField)
{
    auto s = StartWith(nullptr);
    ChangeRun run = RunChangePassword(*s);
    ASSERT_NE(run.hDlg, 0);
    EXPECT_EQ(s->Text(run.hDlg), "Change Password");
    EXPECT_EQ(s->FocusId(), IDC_NEW_PASSWORD);
    ExpectLayout(*s, run.hDlg, {false, true, true, false, IDCANCEL});
    s->Type("a");
    ExpectLayout(*s, run.hDlg, {false, true, true, true, IDOK});
    s->Key(VK_BACK);
    ExpectLayout(*s, run.hDlg, {false, true, true, false, IDCANCEL});
    s->Key(VK_RETURN);
    EXPECT_EQ(*run.result, 0);
    EXPECT_EQ(s->FindDialog(DLG_CHANGE_PASSWORD), std::nullopt);
    EXPECT_EQ(EndTask(*s), 0);
}

// A password exists: New and Retype with their labels open up only while
// Old holds text; OK stays enabled and the default.
TEST(ChangePassword, ChangeLayoutFollowsTheOldField)
{
    auto s = StartWith("secret");
    ChangeRun run = RunChangePassword(*s);
    ASSERT_NE(run.hDlg, 0);
    EXPECT_EQ(s->FocusId(), IDC_OLD_PASSWORD);
    ExpectLayout(*s, run.hDlg, {true, false, false, true, IDOK});
    s->Type("s");
    ExpectLayout(*s, run.hDlg, {true, true, true, true, IDOK});
    s->Key(VK_BACK);
    ExpectLayout(*s, run.hDlg, {true, false, false, true, IDOK});
    s->Key(VK_ESCAPE);
    EXPECT_EQ(*run.result, 0);
    EXPECT_EQ(EndTask(*s), 0);
}

// Fills the three fields (Tab between them skips the greyed ones) and
// presses OK.
void Fill(Session& s, HWND hDlg, const char* oldText, const char* newText, const char* retype)
{
    s.Call([&] {
        SetDlgItemText(hDlg, IDC_OLD_PASSWORD, oldText);
        SetDlgItemText(hDlg, IDC_NEW_PASSWORD, newText);
        SetDlgItemText(hDlg, IDC_RETYPE_PASSWORD, retype);
    });
}

TEST(ChangePassword, OkStoresRemovesOrRefuses)
{
    struct Case {
        const char* stored;  // null: none
        const char *oldText, *newText, *retype;
        const char* message;  // null: the dialog ends with 1
        const char* storedAfter;
        const char *oldAfter, *newAfter, *retypeAfter;
        int focusAfter;
    };
    const Case cases[] = {
        // A change, the old password without regard to case, New and Retype too.
        {"secret", "SECRET", "Abc", "aBC", nullptr, "abc", "", "", "", 0},
        // The right old password and both new fields empty remove it.
        {"secret", "secret", "", "", nullptr, "", "", "", "", 0},
        {nullptr, "", "first", "first", nullptr, "first", "", "", "", 0},
        // A wrong old password empties all three, even when New and Retype agree.
        {"secret", "secrets", "new", "new", kWrongOld, "secret", "", "", "", IDC_OLD_PASSWORD},
        // New and Retype differ: both emptied, Old kept.
        {"secret", "secret", "new", "newer", kMismatch, "secret", "secret", "", "", IDC_NEW_PASSWORD},
        {nullptr, "", "new", "old", kMismatch, nullptr, "", "", "", IDC_NEW_PASSWORD},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.stored ? k.stored : "(none)") + " " + k.oldText + "/" + k.newText +
                     "/" + k.retype);
        auto s = StartWith(k.stored);
        ChangeRun run = RunChangePassword(*s);
        ASSERT_NE(run.hDlg, 0);
        Fill(*s, run.hDlg, k.oldText, k.newText, k.retype);
        s->PressButton(run.hDlg, IDOK);
        const std::string stored =
            k.storedAfter ? "Password=" + Encoded(k.storedAfter) + "\n" : std::string();
        if (!k.message) {
            EXPECT_EQ(*run.result, 1);
            EXPECT_NE(ReadControlIni(*s).find("[ScreenSaver]\nPassword=" + Encoded(k.storedAfter) + "\n"),
                      std::string::npos)
                << ReadControlIni(*s);
            EndTask(*s);
            continue;
        }
        auto box = s->FindMessageBox();
        ASSERT_TRUE(box);
        EXPECT_EQ(s->MessageText(box->hwnd), k.message);
        EXPECT_EQ(s->Text(box->hwnd), "Change Password");
        s->Key(VK_RETURN);
        EXPECT_FALSE(s->FindMessageBox());
        EXPECT_EQ(*run.result, -2) << "still open";
        EXPECT_EQ(Field(*s, run.hDlg, IDC_OLD_PASSWORD), k.oldAfter);
        EXPECT_EQ(Field(*s, run.hDlg, IDC_NEW_PASSWORD), k.newAfter);
        EXPECT_EQ(Field(*s, run.hDlg, IDC_RETYPE_PASSWORD), k.retypeAfter);
        EXPECT_EQ(s->FocusId(), k.focusAfter);
        if (k.stored)
            EXPECT_NE(ReadControlIni(*s).find(stored), std::string::npos) << "nothing written";
        else
            EXPECT_EQ(ReadControlIni(*s).find("Password="), std::string::npos) << "nothing written";
        s->Key(VK_ESCAPE);
        EXPECT_EQ(*run.result, 0);
        EndTask(*s);
    }
}

// Typed by key: each field takes 20 characters, shown as asterisks.
TEST(ChangePassword, FieldsTakeTwentyCharacters)
{
    auto s = StartWith(nullptr);
    ChangeRun run = RunChangePassword(*s);
    ASSERT_NE(run.hDlg, 0);
    s->Type("abcdefghijklmnopqrstuvwxyz");
    s->Key(VK_TAB);
    s->Type("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    EXPECT_EQ(Field(*s, run.hDlg, IDC_NEW_PASSWORD), "abcdefghijklmnopqrst");
    EXPECT_EQ(Field(*s, run.hDlg, IDC_RETYPE_PASSWORD), "ABCDEFGHIJKLMNOPQRST");
    s->Key(VK_RETURN);
    EXPECT_EQ(*run.result, 1);
    EXPECT_NE(ReadControlIni(*s).find("Password=" + Encoded("abcdefghijklmnopqrst") + "\n"),
              std::string::npos);
    EXPECT_EQ(EndTask(*s), 0);
}

// A write that fails is said, and the dialog stays as it was: the old
// password still holds and the user can try again.
TEST(ChangePassword, AFailedWriteIsReportedAndKeepsTheDialog)
{
    auto s = StartWith("secret");
    ChangeRun run = RunChangePassword(*s);
    ASSERT_NE(run.hDlg, 0);
    Fill(*s, run.hDlg, "secret", "new", "new");
    s->FailNext("WritePrivateProfileString");
    s->Key(VK_RETURN);
    auto box = s->FindMessageBox();
    ASSERT_TRUE(box);
    EXPECT_EQ(s->MessageText(box->hwnd), kNotSaved);
    EXPECT_EQ(s->Text(box->hwnd), "Change Password");
    s->Key(VK_RETURN);
    EXPECT_EQ(*run.result, -2);
    EXPECT_EQ(Field(*s, run.hDlg, IDC_OLD_PASSWORD), "secret");
    EXPECT_EQ(Field(*s, run.hDlg, IDC_NEW_PASSWORD), "new");
    EXPECT_EQ(Field(*s, run.hDlg, IDC_RETYPE_PASSWORD), "new");
    EXPECT_NE(ReadControlIni(*s).find("Password=" + Encoded("secret") + "\n"), std::string::npos);

    s->Key(VK_RETURN);  // the write works now
    EXPECT_EQ(*run.result, 1);
    EXPECT_NE(ReadControlIni(*s).find("Password=" + Encoded("new") + "\n"), std::string::npos);
    EXPECT_EQ(EndTask(*s), 0);
}

// Help and F1 each call WinHelp on control.hlp at 9000; a help program
// that cannot start is said (caption the saver's name); the dialog's end
// sends HELP_QUIT after a request that worked, also in a later run that
// asked for no help.
TEST(ChangePassword, HelpOpensThePasswordTopicAndQuitsItAtTheEnd)
{
    auto s = StartWith(nullptr);
    // No help asked yet: the end of the dialog leaves alone a viewer that
    // someone else opened.
    s->Call([] { WinHelp(0, "control.hlp", HELP_CONTEXT, 9000); });
    ChangeRun run = RunChangePassword(*s);
    ASSERT_NE(run.hDlg, 0);
    s->Key(VK_ESCAPE);
    EXPECT_EQ(*run.result, 0);
    EXPECT_NE(s->HelpViewer().hwnd, 0) << "no HELP_QUIT before any help";
    s->Call([] { WinHelp(0, "control.hlp", HELP_QUIT, 0); });
    ASSERT_EQ(s->HelpViewer().hwnd, 0);

    run = RunChangePassword(*s);
    ASSERT_NE(run.hDlg, 0);
    s->FailNext("WinHelp");
    s->PressButton(run.hDlg, IDC_HELP_BUTTON);
    auto box = s->FindMessageBox();
    ASSERT_TRUE(box);
    EXPECT_EQ(s->MessageText(box->hwnd), kNoHelp);
    EXPECT_EQ(s->Text(box->hwnd), "Zorbel");
    s->Key(VK_RETURN);
    EXPECT_EQ(s->HelpViewer().hwnd, 0);

    HWND hNew = s->DlgItem(run.hDlg, IDC_NEW_PASSWORD);
    s->Call([&] { SetFocus(hNew); });
    s->Key(VK_F1);
    auto viewer = s->HelpViewer();
    ASSERT_NE(viewer.hwnd, 0);
    EXPECT_EQ(viewer.context, 9000u);
    EXPECT_TRUE(viewer.found);
    EXPECT_EQ(*run.result, -2);
    s->Call([&] { SetActiveWindow(run.hDlg); });
    s->Key(VK_ESCAPE);
    EXPECT_EQ(*run.result, 0);
    EXPECT_EQ(s->HelpViewer().hwnd, 0) << "HELP_QUIT";

    // A later run, no help asked: the viewer that someone else opened,
    // with no window needing it, goes at its end all the same.
    s->Call([] { WinHelp(0, "control.hlp", HELP_CONTEXT, 9000); });
    ASSERT_NE(s->HelpViewer().hwnd, 0);
    run = RunChangePassword(*s);
    ASSERT_NE(run.hDlg, 0);
    s->Key(VK_ESCAPE);
    EXPECT_EQ(*run.result, 0);
    EXPECT_EQ(s->HelpViewer().hwnd, 0) << "HELP_QUIT in a later run";
    EXPECT_EQ(EndTask(*s), 0);
}

}  // namespace
