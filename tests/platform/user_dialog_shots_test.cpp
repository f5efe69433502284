// Screenshots of a dialog and of a message box with each icon, in
// build/screenshots, to look at; and the message box's layout: the icon at
// the left, the text to its right, OK centred below.
#include "dialog_testmod.h"

#include <filesystem>

namespace dlgtest {
namespace {

std::string ShotPath(const std::string& name) {
    std::string dir = std::string(ZORBEL_BIN_DIR) + "/../screenshots";
    std::filesystem::create_directories(dir);
    return dir + "/" + name;
}

RECT RectOf(HWND hwnd) {
    w16::sys::WindowInfo info;
    w16::sys::GetWindowInfo(hwnd, info);
    return info.rect;
}

TEST_F(DialogTest, ScreenshotOfADialog) {
    INT16 result = 0;
    RunDialog(kNine, result);
    HWND dlg = Dialog(kNine);
    ASSERT_TRUE(dlg);
    session->Type("secret");
    session->Key(VK_TAB);
    ASSERT_TRUE(session->SavePng(ShotPath("dialog-nine-controls.png")));
    RECT r = RectOf(dlg);
    // The client area is the button face; the frame's band the active caption colour.
    EXPECT_EQ(session->Pixel(r.left + 8, r.bottom - 8), 0xC0C0C0u);
    EXPECT_EQ(session->Pixel(r.left + 2, (r.top + r.bottom) / 2), 0x000080u);
    session->Key(VK_ESCAPE);
}

TEST_F(DialogTest, ScreenshotsOfMessageBoxesWithEachIcon) {
    struct Case {
        UINT style;
        const char* name;
        const char* text;
    } cases[] = {
        {MB_OK, "messagebox-no-icon.png",
         "Not enough memory to start Help.\n\nQuit one or more applications to increase available memory, and then "
         "try again."},
        {MB_ICONHAND, "messagebox-hand.png",
         "The values for New Password and Retype New Password do not match.\n\nTry again."},
        {MB_ICONEXCLAMATION, "messagebox-exclamation.png", "The value for Old Password is not correct."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        INT16 answer = 0;
        StartTask([&](HINSTANCE) { answer = MessageBox(0, c.text, "Change Password", c.style); });
        auto mb = session->FindMessageBox();
        ASSERT_TRUE(mb);
        ASSERT_TRUE(session->SavePng(ShotPath(c.name)));
        RECT box = RectOf(mb->hwnd), ok = RectOf(session->DlgItem(mb->hwnd, IDOK));
        EXPECT_LE(std::abs((ok.left + ok.right) - (box.left + box.right)), 1) << "OK centred";
        HWND text = 0;
        for (const w16::sys::WindowInfo& ch : session->Children(mb->hwnd))
            if (ch.text == c.text) text = ch.hwnd;
        ASSERT_TRUE(text);
        RECT t = RectOf(text);
        EXPECT_LT(t.bottom, ok.top) << "the text above the button";
        EXPECT_EQ(t.left - box.left > 50, c.style != MB_OK) << "the text right of the icon when there is one";
        session->Key(VK_RETURN);
        EXPECT_EQ(answer, IDOK);
        TearDown();
    }
}

}  // namespace
}  // namespace dlgtest
