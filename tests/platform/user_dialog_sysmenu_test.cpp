// A dialog's system menu and system keys under the dialog manager: Alt+F4
// reaches the procedure as SC_CLOSE whether or not Close is greyed and ends
// the dialog as Cancel only when it is not; GetSystemMenu(TRUE) brings Close
// back; Close from the menu; Ctrl+Esc is the task list, not Cancel; the
// filter hook sees the menu's code inside the dialog's loop.
#include "dialog_testmod.h"


namespace dlgtest {
namespace {

std::vector<WPARAM> SysCommands(HWND hDlg) {
    std::vector<WPARAM> out;
    for (const Msg& m : DlgOf(WM_SYSCOMMAND, hDlg)) out.push_back(m.wParam);
    return out;
}

class DialogSysMenuTest : public DialogTest {
protected:
    INT16 result = 99;
    HWND dlg = 0;
    // Runs DLG_KEYS with Close greyed by its WM_INITDIALOG, as the password
    // prompt does.
    void StartGreyed() {
        g_dlgHandler = [](HWND h, UINT msg, WPARAM, LPARAM, BOOL&) {
            if (msg == WM_INITDIALOG) EnableMenuItem(GetSystemMenu(h, FALSE), SC_CLOSE, MF_GRAYED | MF_DISABLED);
            return false;
        };
        RunDialog(kKeys, result);
        dlg = Dialog(kKeys);
        ASSERT_NE(dlg, 0);
    }
};

TEST_F(DialogSysMenuTest, AltF4GivesScCloseAndCancelsOnlyOnceCloseIsBack) {
    StartGreyed();
    session->KeyWith(VK_MENU, VK_F4);
    EXPECT_EQ(SysCommands(dlg), (std::vector<WPARAM>{SC_CLOSE}));
    EXPECT_TRUE(Commands().empty()) << "greyed: no WM_CLOSE, so no IDCANCEL";
    EXPECT_TRUE(IsWindow(dlg));
    session->Call([&] { GetSystemMenu(dlg, TRUE); });
    session->KeyWith(VK_MENU, VK_F4);
    EXPECT_EQ(SysCommands(dlg).back(), SC_CLOSE);
    EXPECT_EQ(Commands(), (std::vector<WPARAM>{IDCANCEL}));
    EXPECT_EQ(result, IDCANCEL);
}

TEST_F(DialogSysMenuTest, CloseFromTheMenuIsCancelAndAGreyedCloseCannotBeChosen) {
    StartGreyed();
    ASSERT_TRUE(session->OpenSystemMenu(dlg));
    EXPECT_TRUE(session->OpenMenu().items[1].grayed);
    session->SavePng(usertest::ScreenshotPath("dialog-system-menu-greyed-close.png"));
    EXPECT_TRUE(session->ChooseMenuItem("Close"));
    session->Key(VK_ESCAPE);
    EXPECT_EQ(session->OpenMenu().popup, 0);
    EXPECT_TRUE(Commands().empty()) << "the Escape closed the menu, not the dialog";
    session->Call([&] { EnableMenuItem(GetSystemMenu(dlg, FALSE), SC_CLOSE, MF_ENABLED); });
    ASSERT_TRUE(session->OpenSystemMenu(dlg));
    EXPECT_TRUE(session->ChooseMenuItem("Close"));
    EXPECT_EQ(Commands(), (std::vector<WPARAM>{IDCANCEL}));
    EXPECT_EQ(result, IDCANCEL);
}

TEST_F(DialogSysMenuTest, CtrlEscIsTheTaskListNotCancel) {
    StartGreyed();
    session->KeyDown(VK_CONTROL);
    session->Key(VK_ESCAPE);
    session->KeyUp(VK_CONTROL);
    EXPECT_EQ(SysCommands(dlg), (std::vector<WPARAM>{SC_TASKLIST}));
    EXPECT_TRUE(Commands().empty());
    session->Key(VK_ESCAPE);
    EXPECT_EQ(Commands(), (std::vector<WPARAM>{IDCANCEL}));
}

TEST_F(DialogSysMenuTest, TheFilterHookSeesTheMenusCodeInsideTheDialog) {
    static std::vector<INT16> codes;
    codes.clear();
    HOOKPROC hook = [](INT16 code, WPARAM, LPARAM) -> LRESULT {
        codes.push_back(code);
        return 0;
    };
    StartTask([&](HINSTANCE hinst) {
        SetWindowsHook(WH_MSGFILTER, hook);
        result = DialogBox(hinst, MAKEINTRESOURCE(kKeys), 0, RecordingDlgProc);
        UnhookWindowsHook(WH_MSGFILTER, hook);
    });
    dlg = Dialog(kKeys);
    session->KeyWith(VK_MENU, VK_SPACE);
    ASSERT_NE(session->OpenMenu().popup, 0);
    codes.clear();
    session->Key(VK_DOWN);
    EXPECT_FALSE(codes.empty());
    EXPECT_TRUE(std::all_of(codes.begin(), codes.end(), [](INT16 c) { return c == MSGF_MENU; }));
    session->Key(VK_ESCAPE);
    codes.clear();
    session->Key(VK_TAB);
    EXPECT_TRUE(std::find(codes.begin(), codes.end(), MSGF_DIALOGBOX) != codes.end()) << "back in the dialog's loop";
    session->Key(VK_ESCAPE);
    EXPECT_EQ(result, IDCANCEL);
}

}  // namespace
}  // namespace dlgtest
