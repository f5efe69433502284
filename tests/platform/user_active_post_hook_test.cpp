// What the saver's entry and close gate take from USER: the active window
// as an owner, posting without running the receiver, and a filter hook
// that passes calls on when nothing was installed before it.
#include "user_testmod.h"

namespace usertest {
namespace {

TEST_F(UserTest, GetActiveWindowIsTheActiveWindowOrNone) {
    HWND before = 1, hidden = 0, afterHidden = 1, shown = 0, afterShown = 0, afterGone = 1;
    Start([&](HINSTANCE) {
        before = GetActiveWindow();
        hidden = Popup("Test", 0, 0, 10, 10, 0);
        afterHidden = GetActiveWindow();  // a hidden window is not activated
        shown = Popup("Test", 20, 20, 10, 10);
        afterShown = GetActiveWindow();
    });
    session->Call([&] {
        DestroyWindow(shown);
        afterGone = GetActiveWindow();  // only the hidden window is left
    });
    EXPECT_EQ(before, 0);
    EXPECT_EQ(afterHidden, 0);
    EXPECT_EQ(afterShown, shown);
    EXPECT_EQ(afterGone, 0);
    session->Call([&] { DestroyWindow(hidden); });
    EXPECT_EQ(session->Join(), 0);
}

TEST_F(UserTest, PostMessageReturnsBeforeTheWindowSeesTheMessage) {
    HWND hwnd = 0;
    BOOL posted = FALSE;
    std::size_t seenAtReturn = 1;
    Start([&](HINSTANCE) { hwnd = Popup("Test", 0, 0, 10, 10); });
    g_log.clear();
    session->Call([&] {
        posted = PostMessage(hwnd, WM_CLOSE, 0, 0);
        seenAtReturn = Of(WM_CLOSE).size();
    });
    EXPECT_TRUE(posted);
    EXPECT_EQ(seenAtReturn, 0u);
    EXPECT_EQ(Of(WM_CLOSE, hwnd).size(), 1u) << "delivered by the task's own loop";
    EXPECT_EQ(session->Join(), 0);  // DefWindowProc destroyed it: the last window
}

HHOOK g_noneBefore = 1;
int g_onlyHookCalls = 0;

LRESULT CALLBACK OnlyHook(INT16 code, WPARAM wParam, LPARAM lParam) {
    g_onlyHookCalls++;
    return DefHookProc(code, wParam, lParam, &g_noneBefore);
}

TEST_F(UserTest, DefHookProcWithNoEarlierHookGivesZero) {
    BOOL dialog = TRUE, negative = TRUE;
    MSG msg{};
    msg.message = WM_KEYDOWN;
    msg.wParam = VK_F2;
    g_onlyHookCalls = 0;
    Start([&](HINSTANCE) {
        Popup("Test", 0, 0, 10, 10, 0);
        g_noneBefore = SetWindowsHook(WH_MSGFILTER, OnlyHook);
        dialog = CallMsgFilter(&msg, MSGF_DIALOGBOX);
        negative = CallMsgFilter(&msg, -1);
        UnhookWindowsHook(WH_MSGFILTER, OnlyHook);
    });
    EXPECT_EQ(g_noneBefore, 0u);
    EXPECT_EQ(g_onlyHookCalls, 2);
    EXPECT_FALSE(dialog);
    EXPECT_FALSE(negative);
}

}  // namespace
}  // namespace usertest
