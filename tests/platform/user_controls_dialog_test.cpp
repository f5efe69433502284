// The platform's controls inside a dialog built by the dialog manager: the
// change-password layout typed into with the keyboard, as a user does.
#include "dialog_testmod.h"

#include <filesystem>

namespace dlgtest {
namespace {

TEST_F(DialogTest, PasswordFieldsAndButtonsOfTheNineControlLayout) {
    INT16 result = 0;
    RunDialog(kNine, result);
    HWND dlg = Dialog(kNine);
    ASSERT_TRUE(dlg);
    HWND old = session->DlgItem(dlg, 104);
    EXPECT_EQ(session->Focus(), old);
    session->Type("secret");
    session->KeyWith(VK_MENU, 'N');  // the label's mnemonic: the field after it
    EXPECT_EQ(session->FocusId(), 105);
    EXPECT_EQ(session->EditSelection(session->DlgItem(dlg, 105)).end, 0);
    session->Type("Newer1");
    session->Key(VK_TAB);
    session->Type("Newer1");
    std::string dir = std::string(ZORBEL_BIN_DIR) + "/../screens";
    std::filesystem::create_directories(dir);
    session->SavePng(dir + "/controls_dialog_nine.png");
    EXPECT_EQ(session->Text(old), "secret");
    EXPECT_EQ(session->Text(session->DlgItem(dlg, 106)), "Newer1");
    EXPECT_EQ(session->FramedButton(dlg), IDOK);
    w16::sys::WindowInfo info;
    ASSERT_TRUE(w16::sys::GetWindowInfo(old, info));
    EXPECT_EQ(info.text, "");
    session->Key(VK_RETURN);
    EXPECT_TRUE(session->Finished());
    EXPECT_EQ(result, IDOK);
}

}  // namespace
}  // namespace dlgtest
