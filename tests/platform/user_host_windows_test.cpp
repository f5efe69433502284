// What a host that gives each top-level window a real window of its own
// relies on: a count that moves whenever what it mirrors changes, the
// window manager's close request for one window, and the window manager's
// focus given to one window.
#include "user_testmod.h"

namespace usertest {
namespace {

std::uint64_t Serial() { return w16::sys::TopLevelSerial(); }

TEST_F(UserTest, TheTopLevelCountMovesWithWhatADesktopWindowShows) {
    HWND a = 0, b = 0, child = 0;
    Start([&](HINSTANCE) {
        a = Popup("Test", 0, 0, 100, 100);
        b = Popup("Test", 50, 50, 100, 100);
        child = Child(a, 1, 5, 5, 20, 20);
    });
    struct Case {
        const char* what;
        std::function<void()> change;
        bool moves;
    };
    const Case cases[] = {
        {"moved", [&] { MoveWindow(a, 10, 0, 100, 100, TRUE); }, true},
        {"sized", [&] { MoveWindow(a, 10, 0, 120, 90, TRUE); }, true},
        {"brought to the top", [&] { SetActiveWindow(a); }, true},
        {"disabled", [&] { EnableWindow(b, FALSE); }, true},
        {"enabled", [&] { EnableWindow(b, TRUE); }, true},
        {"hidden", [&] { ShowWindow(b, SW_HIDE); }, true},
        {"shown", [&] { ShowWindow(b, SW_SHOWNA); }, true},
        {"destroyed", [&] { DestroyWindow(b); }, true},
        {"a child moved", [&] { MoveWindow(child, 8, 8, 20, 20, TRUE); }, false},
        {"a child hidden", [&] { ShowWindow(child, SW_HIDE); }, false},
        {"repainted", [&] { InvalidateRect(a, nullptr, TRUE); UpdateWindow(a); }, false},
        {"moved to where it is", [&] { MoveWindow(a, 10, 0, 120, 90, TRUE); }, false},
    };
    for (const Case& c : cases) {
        std::uint64_t before = 0, after = 0;
        session->Call([&] {
            before = Serial();
            c.change();
            after = Serial();
        });
        EXPECT_EQ(after != before, c.moves) << c.what;
    }
}

TEST_F(UserTest, TheCloseRequestForOneWindowGoesToItUnlessItIsDisabled) {
    HWND a = 0, b = 0;
    Start([&](HINSTANCE) {
        a = Popup("Test", 0, 0, 10, 10);
        b = Popup("Test", 20, 0, 10, 10);  // active
    });
    session->Call([&] {
        EnableWindow(a, FALSE);
        w16::sys::RequestClose(a);
    });
    EXPECT_TRUE(Of(WM_SYSCOMMAND, a).empty()) << "a disabled window takes no close request";
    session->Call([&] {
        EnableWindow(a, TRUE);
        w16::sys::RequestClose(a);
    });
    ASSERT_EQ(Of(WM_SYSCOMMAND, a).size(), 1u);
    EXPECT_EQ(Of(WM_SYSCOMMAND, a)[0].wParam, SC_CLOSE);
    EXPECT_FALSE(IsWindow(a));
    EXPECT_TRUE(Of(WM_SYSCOMMAND, b).empty()) << "not the active window's";
    session->Call([] { w16::sys::RequestClose(0); });  // no window: nothing
    EXPECT_TRUE(IsWindow(b));
}

TEST_F(UserTest, TheFocusFromTheWindowManagerActivatesThatWindowOrTheOneItWaitsFor) {
    HWND owner = 0, dialog = 0, other = 0;
    Start([&](HINSTANCE) {
        other = Popup("Test", 200, 0, 50, 50);
        owner = Popup("Test", 0, 0, 100, 100);
        dialog = Popup("Test", 10, 10, 50, 50, WS_VISIBLE, 0, owner);
        EnableWindow(owner, FALSE);
    });
    session->Call([&] { w16::sys::ActivateFromHost(other); });
    EXPECT_EQ(session->ActiveWindow(), other);
    // Given to the disabled owner, the activation goes to the dialog over it.
    session->Call([&] { w16::sys::ActivateFromHost(owner); });
    EXPECT_EQ(session->ActiveWindow(), dialog);
    // Coming back from another program to a given window: that one, not the
    // one that had it before.
    session->Call([] { w16::sys::AppDeactivated(); });
    g_log.clear();
    session->Call([&] { w16::sys::ActivateFromHost(other); });
    EXPECT_EQ(session->ActiveWindow(), other);
    EXPECT_EQ(Of(WM_ACTIVATEAPP, other).size(), 1u);
    EXPECT_TRUE(Of(WM_ACTIVATE, dialog).empty()) << "activated on the way";
    // A disabled owner with nothing of its own up stays as it is.
    session->Call([&] {
        DestroyWindow(dialog);
        w16::sys::ActivateFromHost(owner);
    });
    EXPECT_EQ(session->ActiveWindow(), other);
}

// The window manager moved a host window: its top-level window goes there,
// its size kept, and is told so as a drag would tell it; a child, or a
// window that is gone, is left alone.
TEST_F(UserTest, AMoveFromTheWindowManagerTakesTheTopLevelWindowThereAtItsSize) {
    HWND a = 0, child = 0;
    Start([&](HINSTANCE) {
        a = Popup("Test", 10, 20, 100, 80);
        child = Child(a, 1, 5, 5, 20, 20);
    });
    g_log.clear();
    w16::sys::WindowInfo info;
    bool found = false;
    session->Call([&] {
        w16::sys::MoveFromHost(a, -30, 200);
        found = w16::sys::GetWindowInfo(a, info);
    });
    ASSERT_TRUE(found);
    EXPECT_EQ(info.rect.left, -30);
    EXPECT_EQ(info.rect.top, 200);
    EXPECT_EQ(info.rect.right - info.rect.left, 100);
    EXPECT_EQ(info.rect.bottom - info.rect.top, 80);
    EXPECT_EQ(Of(WM_MOVE, a).size(), 1u);
    EXPECT_TRUE(Of(WM_SIZE, a).empty());
    g_log.clear();
    session->Call([&] {
        w16::sys::MoveFromHost(child, 50, 50);
        w16::sys::MoveFromHost(0, 50, 50);
    });
    EXPECT_TRUE(Of(WM_MOVE).empty()) << "a child or no window moved";
}

}  // namespace
}  // namespace usertest
