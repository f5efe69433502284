// Activation and focus: the classic order of messages when a window comes
// up, refusing to give up activation, activation moving on, and the
// application losing and regaining the focus.
#include "user_testmod.h"

namespace usertest {
namespace {

// Creates windows inside a running session through Start, acts on them through session->Call, then
// checks the recorded messages, the active window and the focus. This list is the filter for Only,
// which keeps unrelated messages out of the order checks. A test can answer a message itself
// through g_handler by setting the result and returning true. Where only the messages after some
// step matter, g_log is cleared first.
const std::vector<UINT> kActivation = {WM_SHOWWINDOW, WM_ACTIVATEAPP, WM_NCACTIVATE, WM_ACTIVATE,
                                       WM_SETFOCUS,  WM_KILLFOCUS,   WM_ERASEBKGND, WM_PAINT};

TEST_F(UserTest, AVisibleWindowIsActivatedFocusedErasedAndThenPainted) {
    HWND hwnd = 0;
    std::vector<UINT> duringCreate;
    Start([&](HINSTANCE) {
        hwnd = Popup("Test", 0, 0, 100, 100);
        // Taken as soon as Popup returns, before the task's queue is worked off. That is why
        // WM_ERASEBKGND is already in the list and WM_PAINT is not.
        duringCreate = Only(kActivation, hwnd);
    });
    EXPECT_EQ(duringCreate,
              (std::vector<UINT>{WM_SHOWWINDOW, WM_ACTIVATEAPP, WM_NCACTIVATE, WM_ACTIVATE, WM_SETFOCUS, WM_ERASEBKGND}));
    EXPECT_EQ(Only(kActivation, hwnd).back(), static_cast<UINT>(WM_PAINT)) << "painted once the queue is empty";
    EXPECT_EQ(session->ActiveWindow(), hwnd);
    EXPECT_EQ(session->Focus(), hwnd);
    EXPECT_EQ(Of(WM_ACTIVATE, hwnd)[0].wParam, WA_ACTIVE);
    EXPECT_EQ(Of(WM_ACTIVATEAPP, hwnd)[0].wParam, TRUE);
    EXPECT_EQ(session->Pixel(50, 50), 0xFFFFFFu) << "erased with the class brush";
}

TEST_F(UserTest, AWindowThatAnswersNcActivateFalseWithZeroKeepsItsActivation) {
    for (bool refuse : {true, false}) {
        SCOPED_TRACE(refuse);
        // The framework calls SetUp and TearDown once per test, so each pass of the loop calls
        // them itself.
        SetUp();
        HWND keeper = 0, newcomer = 0;
        g_handler = [&](HWND h, UINT msg, WPARAM wParam, LPARAM, LRESULT& r) {
            // keeper is set only after its Popup returns, so the messages of its own creation fall
            // through to the normal handling. The refusal first applies when newcomer tries to
            // take over.
            if (h == keeper && msg == WM_NCACTIVATE && !wParam && refuse) {
                r = 0;
                return true;
            }
            return false;
        };
        Start([&](HINSTANCE) {
            keeper = Popup("Test", 0, 0, 100, 100);
            newcomer = Popup("Test", 50, 50, 100, 100);
        });
        HWND want = refuse ? keeper : newcomer;
        EXPECT_EQ(session->ActiveWindow(), want);
        EXPECT_EQ(session->Focus(), want);
        EXPECT_TRUE(IsWindowVisible(newcomer));
        // The first WM_ACTIVATE is from keeper's own creation. A second, with WA_INACTIVE, arrives
        // only if it let go.
        EXPECT_EQ(Of(WM_ACTIVATE, keeper).size(), refuse ? 1u : 2u);
        if (!refuse) {
            EXPECT_EQ(Of(WM_ACTIVATE, keeper).back().wParam, WA_INACTIVE);
            // Each side is told about the other: the low word of lParam here, and wParam in the
            // two focus messages below, name the opposite window.
            EXPECT_EQ(LOWORD(Of(WM_ACTIVATE, keeper).back().lParam), newcomer);
            EXPECT_EQ(Of(WM_KILLFOCUS, keeper).back().wParam, newcomer);
            EXPECT_EQ(Of(WM_SETFOCUS, newcomer).back().wParam, keeper);
        }
        // A refused newcomer is visible but gets no WM_ACTIVATE at all; otherwise it gets at least
        // one.
        EXPECT_TRUE(Of(WM_ACTIVATE, newcomer).empty() == refuse);
        TearDown();
    }
}

TEST_F(UserTest, ActivationMovesOnWhenTheActiveWindowGoes) {
    HWND below = 0, owner = 0, owned = 0;
    Start([&](HINSTANCE) {
        below = Popup("Test", 0, 0, 50, 50);
        owner = Popup("Test", 100, 0, 50, 50);
        // The last argument makes owner the owner of this window. Being created last, it is also
        // the active one.
        owned = Popup("Test", 200, 0, 50, 50, WS_VISIBLE, 0, owner);
    });
    EXPECT_EQ(session->ActiveWindow(), owned);
    session->Call([&] { DestroyWindow(owned); });
    EXPECT_EQ(session->ActiveWindow(), owner) << "the owner first";
    EXPECT_EQ(session->Focus(), owner);
    // Hiding gives up the activation just as destroying does. owned is already gone, which leaves
    // below as the only visible window.
    session->Call([&] { ShowWindow(owner, SW_HIDE); });
    EXPECT_EQ(session->ActiveWindow(), below) << "then the next window down";
    session->Call([&] {
        DestroyWindow(owner);
        DestroyWindow(below);
    });
    EXPECT_EQ(session->ActiveWindow(), 0);
    EXPECT_EQ(session->Focus(), 0);
    EXPECT_EQ(session->Join(), 0);
}

TEST_F(UserTest, SetFocusReturnsThePreviousFocusAndActivatesTheTopLevelWindow) {
    HWND a = 0, b = 0, child = 0, prev1 = 0, prev2 = 0;
    Start([&](HINSTANCE) {
        a = Popup("Test", 0, 0, 100, 100);
        child = Child(a, 1, 10, 10, 20, 20);
        b = Popup("Test", 150, 0, 100, 100);
    });
    session->Call([&] { prev1 = SetFocus(child); });
    // b was created last and so had the focus. Focusing a child makes its top-level window a
    // active, not the child itself.
    EXPECT_EQ(prev1, b);
    EXPECT_EQ(session->ActiveWindow(), a);
    EXPECT_EQ(session->Focus(), child);
    g_log.clear();
    session->Call([&] { prev2 = SetFocus(0); });
    EXPECT_EQ(prev2, child);
    // The log holds everything since the clear, so this also proves that no activation message was
    // sent.
    EXPECT_EQ(Messages(), (std::vector<UINT>{WM_KILLFOCUS}));
    EXPECT_EQ(session->ActiveWindow(), a) << "the window stays active without the focus";
}

TEST_F(UserTest, TheApplicationLosesAndRegainsTheActivation) {
    for (bool refuse : {false, true}) {
        SCOPED_TRACE(refuse);
        SetUp();
        HWND hwnd = 0;
        g_handler = [&](HWND, UINT msg, WPARAM wParam, LPARAM, LRESULT& r) {
            // No window is compared here, unlike the handler above; the test has just one.
            if (msg == WM_NCACTIVATE && !wParam && refuse) {
                r = 0;
                return true;
            }
            return false;
        };
        Start([&](HINSTANCE) { hwnd = Popup("Test", 0, 0, 100, 100); });
        g_log.clear();
        session->Call([] { w16::sys::AppDeactivated(); });
        if (refuse) {
            // The refusal stops the sequence at its first message: no WM_ACTIVATE, WM_ACTIVATEAPP
            // or WM_KILLFOCUS follows.
            EXPECT_EQ(Messages(hwnd), (std::vector<UINT>{WM_NCACTIVATE}));
            EXPECT_EQ(session->ActiveWindow(), hwnd);
        } else {
            // WM_ACTIVATEAPP comes after the window's own messages on the way out, but before them
            // on the way back in.
            EXPECT_EQ(Only(kActivation, hwnd),
                      (std::vector<UINT>{WM_NCACTIVATE, WM_ACTIVATE, WM_ACTIVATEAPP, WM_KILLFOCUS}));
            EXPECT_EQ(Of(WM_ACTIVATE)[0].wParam, WA_INACTIVE);
            EXPECT_EQ(Of(WM_ACTIVATEAPP)[0].wParam, FALSE);
            EXPECT_EQ(session->ActiveWindow(), 0);
            // Without this the messages of the deactivation would stand in front of those compared
            // next.
            g_log.clear();
            session->Call([] { w16::sys::AppActivated(); });
            EXPECT_EQ(Only(kActivation, hwnd),
                      (std::vector<UINT>{WM_ACTIVATEAPP, WM_NCACTIVATE, WM_ACTIVATE, WM_SETFOCUS}));
            EXPECT_EQ(session->ActiveWindow(), hwnd);
            EXPECT_EQ(session->Focus(), hwnd);
        }
        TearDown();
    }
}

TEST_F(UserTest, TheSystemClosesTheActiveWindowOrEveryWindow) {
    HWND a = 0, b = 0;
    Start([&](HINSTANCE) {
        a = Popup("Test", 0, 0, 10, 10);
        b = Popup("Test", 20, 0, 10, 10);
    });
    session->Call([] { w16::sys::RequestClose(); });
    // b is the active window because it was created last. The request reaches it as a system
    // command, and a is left alone.
    EXPECT_EQ(Of(WM_SYSCOMMAND, b).size(), 1u);
    EXPECT_EQ(Of(WM_SYSCOMMAND, b)[0].wParam, SC_CLOSE);
    EXPECT_FALSE(IsWindow(b));
    EXPECT_TRUE(IsWindow(a));
    // Ending the task closes what remains, so a now gets its WM_CLOSE.
    EXPECT_EQ(session->EndTask(), 0);
    EXPECT_EQ(Of(WM_CLOSE, a).size(), 1u);
}

}  // namespace
}  // namespace usertest

namespace usertest {
namespace {

TEST_F(UserTest, AWindowOwnedByATopmostWindowComesAboveIt) {
    HWND saver = 0, prompt = 0, other = 0;
    Start([&](HINSTANCE) {
        saver = Popup("Saver", 0, 0, 320, 240, WS_VISIBLE, WS_EX_TOPMOST);
        // Created after saver, yet it must land below it, because a plain window cannot rise above
        // a topmost one.
        other = Popup("Test", 0, 0, 50, 50);
        // It has no topmost style of its own; its place above saver comes from being owned by it.
        prompt = Popup("Test", 100, 100, 50, 50, WS_VISIBLE, 0, saver);
    });
    auto top = session->TopLevelWindows();
    ASSERT_EQ(top.size(), 3u);
    // The list runs from the front window to the back one.
    EXPECT_EQ(top[0].hwnd, prompt);
    EXPECT_EQ(top[1].hwnd, saver);
    EXPECT_EQ(top[2].hwnd, other);
    // This point lies inside prompt, which covers 100 to 149 both ways. The next one, (10, 10),
    // lies inside both saver and other, so its colour tells which of the two is in front.
    EXPECT_EQ(session->Pixel(110, 110), 0xFFFFFFu);
    EXPECT_EQ(session->Pixel(10, 10), 0x000000u) << "the plain window stays under the topmost one";
    EXPECT_EQ(session->ActiveWindow(), prompt);
}

}  // namespace
}  // namespace usertest
