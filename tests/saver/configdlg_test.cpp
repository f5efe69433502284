// The configuration dialog of configure mode, driven as a user would: the
// check boxes and what OK stores, Cancel, Set Password, About with and
// without its library, and a control.ini that cannot be written.
#include "host/saver_session.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>
#include <fstream>
#include <sstream>

namespace {

using saversession::SaverOptions;
using saversession::SaverSettings;
using saversession::StartSession;
using w16::driver::Session;

constexpr WORD kConfigureDialog = 2003;
constexpr WORD kChangePasswordDialog = 2000;
constexpr int kPasswordProtected = 100, kSetPassword = 101, kClearScreen = 103, kAbout = 104;

std::string ReadControlIni(const Session& s)
{
    std::ifstream in(std::filesystem::path(s.WindowsDir()) / "control.ini", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

HWND ConfigureDialog(const Session& s)
{
    auto dlg = s.FindDialog(kConfigureDialog);
    return dlg ? dlg->hwnd : 0;
}

int Count(const std::vector<w16::LiveResource>& live, const std::string& kind)
{
    int n = 0;
    for (const w16::LiveResource& r : live)
        n += r.kind == kind;
    return n;
}

TEST(ConfigureDialog, ShowsTheSettingsAsRead)
{
    struct Case {
        std::string ini;
        int protectedState, clearState;
        bool setPasswordEnabled;
    };
    const Case cases[] = {
        {"", 0, 1, false},  // the defaults
        {SaverSettings("PWProtected=1\nClear=0\n"), 1, 0, true},
        {SaverSettings("PWProtected=2\nClear=2\n"), 2, 2, true},  // not reduced to 0 or 1
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.ini);
        auto s = StartSession(SaverOptions("/c"), k.ini);
        HWND dlg = ConfigureDialog(*s);
        ASSERT_NE(dlg, 0);
        EXPECT_EQ(s->Text(dlg), "Zorbel");
        EXPECT_EQ(s->CheckState(s->DlgItem(dlg, kPasswordProtected)), k.protectedState);
        EXPECT_EQ(s->CheckState(s->DlgItem(dlg, kClearScreen)), k.clearState);
        EXPECT_EQ(s->Enabled(s->DlgItem(dlg, kSetPassword)), k.setPasswordEnabled);
        EXPECT_TRUE(s->Enabled(s->DlgItem(dlg, kAbout)));
        // WM_INITDIALOG returned 0, so the dialog manager set no focus
        // of its own: the focus is where the dialog put it, or nowhere.
        EXPECT_EQ(s->DefaultId(dlg), IDOK);
        s->Key(VK_ESCAPE);
        EXPECT_EQ(s->Join(), 1);
        EXPECT_EQ(ReadControlIni(*s), k.ini) << "cancel writes nothing";
    }
}

// A click flips only the lowest bit: 2 becomes 3 and 3 becomes 2, and OK
// stores what the box then reports.
TEST(ConfigureDialog, ClicksFlipTheLowestBitAndOkStoresWhatTheBoxesReport)
{
    auto s = StartSession(SaverOptions("/c"), SaverSettings("PWProtected=0\nClear=2\n"));
    HWND dlg = ConfigureDialog(*s);
    ASSERT_NE(dlg, 0);
    HWND clear = s->DlgItem(dlg, kClearScreen);
    s->PressButton(dlg, kClearScreen);
    EXPECT_EQ(s->CheckState(clear), 3);
    s->PressButton(dlg, kClearScreen);
    EXPECT_EQ(s->CheckState(clear), 2);
    s->PressButton(dlg, kClearScreen);
    EXPECT_EQ(s->CheckState(clear), 3);

    HWND setPassword = s->DlgItem(dlg, kSetPassword);
    EXPECT_FALSE(s->Enabled(setPassword));
    s->PressButton(dlg, kPasswordProtected);
    EXPECT_EQ(s->CheckState(s->DlgItem(dlg, kPasswordProtected)), 1);
    EXPECT_TRUE(s->Enabled(setPassword)) << "at once, before OK";
    s->PressButton(dlg, kPasswordProtected);
    EXPECT_FALSE(s->Enabled(setPassword));
    s->PressButton(dlg, kPasswordProtected);
    EXPECT_EQ(ReadControlIni(*s), SaverSettings("PWProtected=0\nClear=2\n")) << "nothing written before OK";

    s->PressButton(dlg, IDOK);
    EXPECT_EQ(s->Join(), 1);
    EXPECT_EQ(ReadControlIni(*s), SaverSettings("PWProtected=1\nClear=3\n"));
}

// OK writes both keys even when nothing changed, PWProtected first, and
// keeps every other line of the file as it was.
TEST(ConfigureDialog, OkWritesBothKeysAndKeepsTheRestOfTheFile)
{
    const std::string before =
        "; settings of the desktop\r\n"
        "[Screen Saver.Other]\r\nClear=7\r\n\r\n"
        "[screen saver.zorbel]\r\n"
        "Speed = fast\r\n"
        "[ScreenSaver]\r\nPassword=ABC\r\n";
    auto s = StartSession(SaverOptions("/c"), before);
    HWND dlg = ConfigureDialog(*s);
    ASSERT_NE(dlg, 0);
    s->Key(VK_RETURN);  // OK is the default button
    EXPECT_EQ(s->Join(), 1);
    std::string after = ReadControlIni(*s);
    EXPECT_NE(after.find("; settings of the desktop\r\n[Screen Saver.Other]\r\nClear=7\r\n"), std::string::npos) << after;
    EXPECT_NE(after.find("Speed = fast\r\n"), std::string::npos) << after;
    EXPECT_NE(after.find("[ScreenSaver]\r\nPassword=ABC\r\n"), std::string::npos) << after;
    std::size_t protectedAt = after.find("PWProtected=0");
    std::size_t clearAt = after.find("Clear=1", after.find("[screen saver.zorbel]"));
    ASSERT_NE(protectedAt, std::string::npos) << after;
    ASSERT_NE(clearAt, std::string::npos) << after;
    EXPECT_LT(protectedAt, clearAt) << "PWProtected is written first";
}

// Cancel, Escape and the system menu's Close end the dialog with nothing
// written; so does the system ending the task.
TEST(ConfigureDialog, EveryOtherEndWritesNothing)
{
    const std::string ini = SaverSettings("PWProtected=1\nClear=1\n");
    for (int way = 0; way < 4; way++) {
        SCOPED_TRACE(way);
        auto s = StartSession(SaverOptions("/c"), ini);
        HWND dlg = ConfigureDialog(*s);
        ASSERT_NE(dlg, 0);
        s->PressButton(dlg, kClearScreen);
        s->PressButton(dlg, kPasswordProtected);
        int result = -1;
        if (way == 0) {
            s->PressButton(dlg, IDCANCEL);
            result = s->Join();
        } else if (way == 1) {
            s->Key(VK_ESCAPE);
            result = s->Join();
        } else if (way == 2) {
            ASSERT_TRUE(s->OpenSystemMenu(dlg));
            ASSERT_TRUE(s->ChooseMenuItem("Close"));
            result = s->Join();
        } else {
            result = s->EndTask();
        }
        EXPECT_EQ(result, 1);
        EXPECT_EQ(ReadControlIni(*s), ini);
    }
}

// The keyboard alone: mnemonics flip the boxes, Tab walks the tab stops
// (OK has none), Space presses the focused button, Enter reaches OK.
TEST(ConfigureDialog, WorksFromTheKeyboard)
{
    auto s = StartSession(SaverOptions("/c"), SaverSettings("PWProtected=0\nClear=1\n"));
    HWND dlg = ConfigureDialog(*s);
    ASSERT_NE(dlg, 0);
    s->KeyWith(VK_MENU, 'C');
    EXPECT_EQ(s->CheckState(s->DlgItem(dlg, kClearScreen)), 0);
    EXPECT_EQ(s->FocusId(), kClearScreen);
    s->KeyWith(VK_MENU, 'P');
    EXPECT_EQ(s->CheckState(s->DlgItem(dlg, kPasswordProtected)), 1);
    EXPECT_TRUE(s->Enabled(s->DlgItem(dlg, kSetPassword)));
    s->Key(VK_TAB);
    EXPECT_EQ(s->FocusId(), kSetPassword);
    s->Key(VK_TAB);
    EXPECT_EQ(s->FocusId(), IDCANCEL) << "OK has no tab stop";
    s->Key(VK_TAB);
    EXPECT_EQ(s->FocusId(), kAbout);
    s->Key(VK_TAB);
    EXPECT_EQ(s->FocusId(), kClearScreen);
    s->Key(VK_SPACE);
    EXPECT_EQ(s->CheckState(s->DlgItem(dlg, kClearScreen)), 1);
    s->Key(VK_RETURN);
    EXPECT_EQ(s->Join(), 1);
    EXPECT_EQ(ReadControlIni(*s), SaverSettings("PWProtected=1\nClear=1\n"));
}

// After the change-password dialog, whatever its end, the focus is on OK.
TEST(ConfigureDialog, SetPasswordRunsTheChangePasswordDialogOverIt)
{
    auto s = StartSession(SaverOptions("/c"), SaverSettings("PWProtected=1\n"));
    HWND dlg = ConfigureDialog(*s);
    ASSERT_NE(dlg, 0);
    for (int i = 0; i < 2; i++) {
        SCOPED_TRACE(i);
        s->PressButton(dlg, kSetPassword);
        if (auto change = s->FindDialog(kChangePasswordDialog)) {
            EXPECT_FALSE(s->Enabled(dlg)) << "the configuration dialog owns it";
            if (i == 0)
                s->Key(VK_ESCAPE);
            else
                s->PressButton(change->hwnd, IDCANCEL);
        }
        EXPECT_FALSE(s->FindDialog(kChangePasswordDialog));
        EXPECT_TRUE(s->Enabled(dlg));
        EXPECT_EQ(s->FocusId(), IDOK);
        s->PressButton(dlg, kClearScreen);  // the focus away from OK again
    }
    s->Key(VK_ESCAPE);
    EXPECT_EQ(s->Join(), 1);
}

// A password set with Set Password is stored by the change-password
// dialog: cancelling the settings afterwards keeps it, and the protected
// saver then asks for exactly that one.
TEST(ConfigureDialog, PasswordSetThenCancelledStaysSet)
{
    std::string ini;
    {
        auto s = StartSession(SaverOptions("/c"), SaverSettings("PWProtected=1\n"));
        HWND dlg = ConfigureDialog(*s);
        ASSERT_NE(dlg, 0);
        s->PressButton(dlg, kSetPassword);
        ASSERT_TRUE(s->FindDialog(kChangePasswordDialog));
        s->Type("Crawl");  // the New Password field has the focus
        s->Key(VK_TAB);
        s->Type("crawl");  // letter case does not count
        s->Key(VK_RETURN);
        EXPECT_FALSE(s->FindDialog(kChangePasswordDialog));
        EXPECT_EQ(s->FocusId(), IDOK);
        s->PressButton(dlg, IDCANCEL);
        EXPECT_EQ(s->Join(), 1);
        ini = ReadControlIni(*s);
    }
    EXPECT_NE(ini.find("[ScreenSaver]\nPassword="), std::string::npos) << ini;
    EXPECT_NE(ini.find("PWProtected=1"), std::string::npos) << ini;

    auto s = StartSession(SaverOptions("/s"), ini);
    ASSERT_NE(saversession::SaverWindow(*s), 0);
    constexpr WORD kGetPassword = 2001, kInvalidPassword = 2002;
    s->Key(VK_SPACE);
    ASSERT_TRUE(s->FindDialog(kGetPassword));
    s->Type("crawler");
    s->Key(VK_RETURN);
    ASSERT_TRUE(s->FindDialog(kInvalidPassword)) << "a wrong password is reported";
    s->Key(VK_RETURN);
    EXPECT_FALSE(s->Finished());
    s->Key(VK_SPACE);
    ASSERT_TRUE(s->FindDialog(kGetPassword));
    s->Type("CRAWL");
    s->Key(VK_RETURN);
    EXPECT_EQ(s->Join(), 0);
}

// Without a procedure instance for the change-password dialog the click
// does nothing: no dialog, and the focus stays on the button. WinMain made
// the hook's and the dialog's instances already.
TEST(ConfigureDialog, SetPasswordWithoutAProcedureInstanceDoesNothing)
{
    auto s = StartSession(SaverOptions("/c"), SaverSettings("PWProtected=1\n"));
    HWND dlg = ConfigureDialog(*s);
    ASSERT_NE(dlg, 0);
    s->FailNext("MakeProcInstance");
    s->PressButton(dlg, kSetPassword);
    EXPECT_FALSE(s->FindDialog(kChangePasswordDialog));
    EXPECT_EQ(s->FocusId(), kSetPassword);
    EXPECT_EQ(s->TopLevelWindows().size(), 1u);
    s->Key(VK_ESCAPE);
    EXPECT_EQ(s->Join(), 1);
}

// Each press loads the library, calls it once and frees it: the box is up
// while the library is loaded, and nothing of it is left afterwards.
TEST(ConfigureDialog, AboutLoadsTheLibraryForEachPress)
{
    auto s = StartSession(SaverOptions("/c"));
    HWND dlg = ConfigureDialog(*s);
    ASSERT_NE(dlg, 0);
    const int windowsBefore = Count(s->Live(), "window");
    for (int i = 0; i < 2; i++) {
        SCOPED_TRACE(i);
        s->PressButton(dlg, kAbout);
        auto about = s->FindDialog("About Zorbel");
        ASSERT_TRUE(about);
        EXPECT_EQ(Count(s->Live(), "library"), 1);
        EXPECT_FALSE(s->Enabled(dlg)) << "the About box is owned by the dialog";
        EXPECT_EQ(s->FindDialog(kConfigureDialog)->hwnd, dlg);
        if (i == 0)
            s->Key(VK_RETURN);
        else
            s->PressButton(about->hwnd, IDOK);
        EXPECT_FALSE(s->FindDialog("About Zorbel"));
        EXPECT_EQ(Count(s->Live(), "library"), 0);
        EXPECT_EQ(Count(s->Live(), "window"), windowsBefore);
        EXPECT_TRUE(s->Enabled(dlg));
        EXPECT_TRUE(s->Enabled(s->DlgItem(dlg, kAbout)));
    }
    s->Key(VK_ESCAPE);
    EXPECT_EQ(s->Join(), 1);
}

// A library that cannot be loaded disables the button and changes
// nothing else; the next press of anything still works.
TEST(ConfigureDialog, AboutWithoutTheLibraryDisablesTheButton)
{
    auto s = StartSession(SaverOptions("/c"), SaverSettings("PWProtected=1\nClear=0\n"));
    HWND dlg = ConfigureDialog(*s);
    ASSERT_NE(dlg, 0);
    s->FailNext("LoadLibrary");
    s->PressButton(dlg, kAbout);
    EXPECT_FALSE(s->Enabled(s->DlgItem(dlg, kAbout)));
    EXPECT_EQ(s->TopLevelWindows().size(), 1u);
    EXPECT_EQ(Count(s->Live(), "library"), 0);
    EXPECT_EQ(s->CheckState(s->DlgItem(dlg, kPasswordProtected)), 1);
    EXPECT_EQ(s->CheckState(s->DlgItem(dlg, kClearScreen)), 0);
    EXPECT_TRUE(s->Enabled(s->DlgItem(dlg, kSetPassword)));
    EXPECT_EQ(ReadControlIni(*s), SaverSettings("PWProtected=1\nClear=0\n"));
    s->Key(VK_ESCAPE);
    EXPECT_EQ(s->Join(), 1);
}

// A library by that name without the About entry point is freed again and
// the button stays usable: the module runs from a folder of its own whose
// mirabout.dll is another of the platform's libraries.
TEST(ConfigureDialog, AboutLibraryWithoutTheEntryIsFreedAndTheButtonStays)
{
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("zorbel-about-" + std::to_string(getpid()));
    fs::create_directories(dir);
    fs::copy_file(fs::path(ZORBEL_BIN_DIR) / "zorbel.scr", dir / "zorbel.scr", fs::copy_options::overwrite_existing);
    fs::copy_file(fs::path(ZORBEL_BIN_DIR) / "kernel_testlib.dll", dir / "mirabout.dll",
                  fs::copy_options::overwrite_existing);
    {
        auto options = SaverOptions("/c");
        options.modulePath = (dir / "zorbel.scr").string();
        auto s = StartSession(options);
        HWND dlg = ConfigureDialog(*s);
        ASSERT_NE(dlg, 0);
        for (int i = 0; i < 2; i++) {
            SCOPED_TRACE(i);
            s->PressButton(dlg, kAbout);
            EXPECT_FALSE(s->FindDialog("About Zorbel"));
            EXPECT_EQ(Count(s->Live(), "library"), 0);
            EXPECT_EQ(s->TopLevelWindows().size(), 1u);
            EXPECT_TRUE(s->Enabled(s->DlgItem(dlg, kAbout)));
        }
        s->Key(VK_ESCAPE);
        EXPECT_EQ(s->Join(), 1);
    }
    fs::remove_all(dir);
}

// Settings that cannot be stored are reported, and the dialog stays so
// that the user can try again or cancel. A control.ini that is a folder
// can be neither read nor written by anyone, root included.
TEST(ConfigureDialog, FailedWriteOnOkIsReportedAndTheDialogStays)
{
    Session s(SaverOptions("/c"));
    std::filesystem::create_directories(std::filesystem::path(s.WindowsDir()) / "control.ini");
    s.Start();
    HWND dlg = ConfigureDialog(s);
    ASSERT_NE(dlg, 0);
    s.Key(VK_RETURN);
    auto box = s.FindMessageBox();
    ASSERT_TRUE(box);
    EXPECT_EQ(s.MessageText(box->hwnd),
              "The settings could not be saved.\n\nCheck that control.ini can be written, and then try again.");
    EXPECT_EQ(s.Text(box->hwnd), "Zorbel");
    EXPECT_FALSE(s.Enabled(dlg)) << "the message box is owned by the dialog";
    s.Key(VK_RETURN);
    EXPECT_FALSE(s.FindMessageBox());
    EXPECT_EQ(ConfigureDialog(s), dlg) << "the dialog stays open";
    EXPECT_FALSE(s.Finished());

    // Once the file can be written, the next OK stores and ends.
    std::filesystem::remove(std::filesystem::path(s.WindowsDir()) / "control.ini");
    s.PressButton(dlg, IDOK);
    EXPECT_FALSE(s.FindMessageBox());
    EXPECT_EQ(s.Join(), 1);
    EXPECT_EQ(ReadControlIni(s), SaverSettings("PWProtected=0\nClear=1\n"));
}

}  // namespace
