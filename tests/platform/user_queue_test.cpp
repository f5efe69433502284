// The message queue: the order messages come in, WM_QUIT, registered
// messages, and the hook chain that modal loops call.
#include "user_testmod.h"

namespace usertest {
namespace {

// SetClock moves the clock without running the task, so the tick, the paint, the mouse move and
// the posted message are all still waiting when Call gets the task to run. The sent message goes
// straight to the window procedure and overtakes them all, although it was issued last.
TEST_F(UserTest, SentFirstThenPostedInputPaintAndTimerLast) {
    HWND hwnd = 0;
    Start([&](HINSTANCE) {
        hwnd = Popup("Test", 0, 0, 100, 100);
        SetTimer(hwnd, 7, 55, nullptr);
    });
    // Everything falls due while the task waits: a timer tick, a paint, a
    // mouse move and a posted message; then the task runs once.
    w16::SetClock(session->Now() + 55);
    InvalidateRect(hwnd, nullptr, FALSE);
    w16::sys::InjectMouseMove(20, 20);
    PostMessage(hwnd, WM_USER + 1, 0, 0);
    // Drops what creation and the first paint recorded, so the comparison below starts with
    // messages that were still pending here.
    g_log.clear();
    session->Call([&] { SendMessage(hwnd, WM_USER + 2, 0, 0); });
    EXPECT_EQ(Only({WM_USER + 1, WM_USER + 2, WM_MOUSEMOVE, WM_PAINT, WM_TIMER}, hwnd),
              (std::vector<UINT>{WM_USER + 2, WM_USER + 1, WM_MOUSEMOVE, WM_PAINT, WM_TIMER}));
    ASSERT_EQ(Of(WM_TIMER).size(), 1u);
    // wParam of WM_TIMER carries the timer id given to SetTimer.
    EXPECT_EQ(Of(WM_TIMER)[0].wParam, 7);
    session->Call([&] {
        KillTimer(hwnd, 7);
        DestroyWindow(hwnd);
    });
    // Destroying the only window brings g_windows to 0 in RecordingProc, which posts WM_QUIT with
    // 0; Join hands that code back.
    EXPECT_EQ(session->Join(), 0);
}

TEST_F(UserTest, QuitEndsTheLoopWithItsCodeAndPeekLeavesMessagesQueued) {
    HWND hwnd = 0;
    // Each flag starts as the opposite of what is expected, so a call that never ran would fail
    // its check.
    BOOL peeked = FALSE, peekedAgain = FALSE, empty = TRUE;
    MSG first{}, second{};
    Start([&](HINSTANCE) { hwnd = Popup("Test", 0, 0, 10, 10, 0); });
    session->Call([&] {
        PostMessage(hwnd, WM_USER, 1, 2);
        // Both filter bounds at 0 mean no filter. PM_NOREMOVE leaves the message queued, so the
        // filtered peek on the next line finds the same one and takes it out, and the third peek
        // finds nothing.
        peeked = PeekMessage(&first, 0, 0, 0, PM_NOREMOVE);
        peekedAgain = PeekMessage(&second, hwnd, WM_USER, WM_USER, PM_REMOVE);
        empty = PeekMessage(&second, 0, WM_USER, WM_USER, PM_REMOVE);
        DestroyWindow(hwnd);  // the last window: the test task posts WM_QUIT with 0
        PostQuitMessage(9);   // the later code wins
    });
    EXPECT_TRUE(peeked);
    EXPECT_EQ(first.message, WM_USER);
    EXPECT_TRUE(peekedAgain);
    EXPECT_EQ(second.lParam, 2);
    EXPECT_FALSE(empty);
    EXPECT_EQ(session->Join(), 9);
}

TEST_F(UserTest, RegisteredMessagesAreSharedByTextWithoutRegardToCase) {
    UINT a = 0, b = 0, c = 0, failed = 1, empty = 1;
    Start([&](HINSTANCE) {
        Popup("Test", 0, 0, 10, 10, 0);
        a = RegisterWindowMessage("Screen Saver.Zorbel");
        b = RegisterWindowMessage("SCREEN SAVER.ZORBEL");
        c = RegisterWindowMessage("Other");
        // Must come right before the call it is meant to hit: "Third" gets the injected failure,
        // while the empty text after it is refused on its own account.
        w16::FailNext("RegisterWindowMessage");
        failed = RegisterWindowMessage("Third");
        empty = RegisterWindowMessage("");
    });
    // Registered messages live in 0xC000 to 0xFFFF, above WM_USER and the private ranges.
    EXPECT_GE(a, 0xC000);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    EXPECT_GE(c, 0xC000);
    EXPECT_EQ(failed, 0);
    EXPECT_EQ(empty, 0);
}

// Hook procedures of the chain test: each records its call and the first
// passes the call on to the hook installed before it.
HHOOK g_before = 0;
std::vector<std::string> g_hookCalls;
const MSG* g_hookMsg = nullptr;

// The nonzero answer tells CallMsgFilter that the message was handled, which is why the dialog
// call below yields TRUE.
LRESULT CALLBACK OlderHook(INT16 code, WPARAM, LPARAM lParam) {
    g_hookCalls.push_back("older " + std::to_string(code));
    g_hookMsg = reinterpret_cast<const MSG*>(lParam);
    return 5;
}

// Only the dialog code travels on to OlderHook. For any other code the chain ends here with 0, so
// CallMsgFilter reports the message as not handled.
LRESULT CALLBACK NewerHook(INT16 code, WPARAM wParam, LPARAM lParam) {
    g_hookCalls.push_back("newer " + std::to_string(code));
    if (code == MSGF_DIALOGBOX) return DefHookProc(code, wParam, lParam, &g_before);
    return 0;
}

TEST_F(UserTest, MessageFilterHooksChainThroughDefHookProc) {
    g_hookCalls.clear();
    HHOOK first = 1, second = 0;
    BOOL dialog = FALSE, menu = TRUE, afterUnhook = TRUE, unhookTwice = TRUE;
    std::vector<w16::LiveResource> live;
    MSG msg{};
    msg.message = WM_KEYDOWN;
    msg.wParam = VK_F1;
    Start([&](HINSTANCE) {
        Popup("Test", 0, 0, 10, 10, 0);
        first = SetWindowsHook(WH_MSGFILTER, OlderHook);
        second = SetWindowsHook(WH_MSGFILTER, NewerHook);
        // DefHookProc finds the next hook through this variable, so it must hold what installing
        // NewerHook returned before the first CallMsgFilter runs.
        g_before = second;
        dialog = CallMsgFilter(&msg, MSGF_DIALOGBOX);
        menu = CallMsgFilter(&msg, MSGF_MENU);
        // Taken while both hooks are installed, hence the count of two below.
        live = w16::ListLive();
        UnhookWindowsHook(WH_MSGFILTER, NewerHook);
        UnhookWindowsHook(WH_MSGFILTER, OlderHook);
        unhookTwice = UnhookWindowsHook(WH_MSGFILTER, OlderHook);
        afterUnhook = CallMsgFilter(&msg, MSGF_DIALOGBOX);
    });
    EXPECT_EQ(first, 0u) << "no hook was installed before the first";
    EXPECT_NE(second, 0u);
    EXPECT_TRUE(dialog);
    EXPECT_FALSE(menu);
    // MSGF_DIALOGBOX is 0 and reaches both hooks; MSGF_MENU is 2 and stops at the newer one. The
    // call after unhooking adds nothing.
    EXPECT_EQ(g_hookCalls, (std::vector<std::string>{"newer 0", "older 0", "newer 2"}));
    EXPECT_EQ(g_hookMsg, &msg);
    EXPECT_EQ(std::count_if(live.begin(), live.end(), [](const w16::LiveResource& r) { return r.kind == "hook"; }),
              2);
    EXPECT_FALSE(unhookTwice);
    EXPECT_FALSE(afterUnhook);
}

}  // namespace
}  // namespace usertest
