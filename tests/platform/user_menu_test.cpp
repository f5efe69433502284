// The system menu and the system commands: GetSystemMenu and EnableMenuItem,
// Alt+F4 and a greyed Close, the menu opened by the mouse and by Alt+Space
// and worked with both, the message filter inside the menu loop, switching
// windows, and moving a window by its caption or with the keys.
#include "user_testmod.h"


namespace usertest {
namespace {

// WS_CAPTION gives the title bar that the drag tests take hold of, and WS_SYSMENU gives the window
// a system menu. Without the latter GetSystemMenu returns 0, as the first test checks with a plain
// popup.
constexpr DWORD kDialogStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE;

// Positions are taken as int for ease of calling and narrowed here to 16 bits, so they must fit in
// an INT16. The window has no sizing frame, which goes with a menu of four items and no Size.
HWND DialogLike(int x, int y, int w = 200, int h = 120, HWND owner = 0) {
    return CreateWindowEx(WS_EX_DLGMODALFRAME, "Test", "Menu test", kDialogStyle, static_cast<INT16>(x),
                          static_cast<INT16>(y), static_cast<INT16>(w), static_cast<INT16>(h), owner, 0, g_hinst,
                          nullptr);
}

// The commands come back in the order they were logged, so back() is the latest one. It must not
// be called on an empty result. Nothing here clears the log, so commands from earlier steps of a
// test stay in the list.
std::vector<WPARAM> SysCommands(HWND hwnd) {
    std::vector<WPARAM> out;
    for (const Msg& m : g_log)
        if (m.msg == WM_SYSCOMMAND && m.hwnd == hwnd) out.push_back(m.wParam);
    return out;
}

TEST_F(UserTest, GetSystemMenuGivesTheWindowsOwnCopyAndTrueThrowsItAway) {
    HWND hwnd = 0, plain = 0;
    Start([&](HINSTANCE) {
        hwnd = DialogLike(20, 20);
        plain = Popup("Test", 0, 0, 50, 50);
    });
    session->Call([&] {
        HMENU m = GetSystemMenu(hwnd, FALSE);
        // Inside the lambda a failed ASSERT leaves only the lambda, not the test.
        ASSERT_NE(m, 0);
        EXPECT_EQ(GetSystemMenu(hwnd, FALSE), m) << "made once";
        // EnableMenuItem returns the state the item had before the call. Each expectation
        // therefore checks what an earlier call left, and the steps cannot be reordered freely.
        EXPECT_EQ(EnableMenuItem(m, SC_CLOSE, MF_BYCOMMAND | MF_GRAYED | MF_DISABLED), MF_ENABLED);
        EXPECT_EQ(EnableMenuItem(m, SC_CLOSE, MF_BYCOMMAND | MF_ENABLED), MF_GRAYED | MF_DISABLED);
        // Move, Close, the separator, Switch To.
        EXPECT_EQ(EnableMenuItem(m, 0, MF_BYPOSITION | MF_GRAYED), MF_ENABLED) << "Move";
        EXPECT_EQ(EnableMenuItem(m, 0, MF_BYPOSITION | MF_ENABLED), MF_GRAYED);
        EXPECT_EQ(EnableMenuItem(m, 3, MF_BYPOSITION | MF_DISABLED), MF_ENABLED) << "Switch To";
        // Positions count from 0 and the separator takes one, so 3 is the last valid position.
        EXPECT_EQ(EnableMenuItem(m, 4, MF_BYPOSITION | MF_GRAYED), -1) << "no fifth item";
        EXPECT_EQ(EnableMenuItem(m, SC_SIZE, MF_BYCOMMAND | MF_GRAYED), -1) << "no Size in a dialog's menu";
        EXPECT_EQ(EnableMenuItem(0, SC_CLOSE, MF_GRAYED), -1);
        EXPECT_EQ(GetSystemMenu(hwnd, TRUE), 0);
        EXPECT_EQ(EnableMenuItem(m, SC_CLOSE, MF_GRAYED), -1) << "the copy is gone";
        HMENU again = GetSystemMenu(hwnd, FALSE);
        // Item 3 was disabled in the first copy. Finding it enabled shows that the new menu does
        // not inherit changes made to the discarded one.
        EXPECT_EQ(EnableMenuItem(again, 3, MF_BYPOSITION), MF_ENABLED) << "a fresh copy of the standard menu";
        EXPECT_EQ(GetSystemMenu(plain, FALSE), 0) << "no WS_SYSMENU, no system menu";
        DestroyWindow(hwnd);
        EXPECT_EQ(EnableMenuItem(again, SC_CLOSE, MF_GRAYED), -1) << "gone with its window";
    });
}

TEST_F(UserTest, AltF4GivesScCloseAndTheDefaultClosesOnlyWhenCloseIsNotGreyed) {
    HWND hwnd = 0;
    Start([&](HINSTANCE) { hwnd = DialogLike(20, 20); });
    // MF_BYCOMMAND is zero, so leaving it out still finds the item by its command.
    session->Call([&] { EnableMenuItem(GetSystemMenu(hwnd, FALSE), SC_CLOSE, MF_GRAYED | MF_DISABLED); });
    session->KeyWith(VK_MENU, VK_F4);
    EXPECT_EQ(SysCommands(hwnd), (std::vector<WPARAM>{SC_CLOSE})) << "the procedure sees it";
    EXPECT_TRUE(Of(WM_CLOSE, hwnd).empty());
    EXPECT_TRUE(IsWindow(hwnd)) << "Close is greyed";
    // Sending the command straight to the window bypasses the keyboard. The greyed state must be
    // honoured where the command is carried out, not just where Alt+F4 is translated.
    session->Send(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_TRUE(IsWindow(hwnd)) << "however the command comes";

    session->Call([&] { GetSystemMenu(hwnd, TRUE); });
    session->KeyWith(VK_MENU, VK_F4);
    EXPECT_EQ(SysCommands(hwnd).back(), SC_CLOSE);
    // The log was not cleared, so a count of one also confirms that neither attempt on the greyed
    // item produced a WM_CLOSE.
    EXPECT_EQ(Of(WM_CLOSE, hwnd).size(), 1u);
    EXPECT_FALSE(IsWindow(hwnd)) << "the standard menu is back, Close with it";
    EXPECT_EQ(session->Join(), 0);
}

TEST_F(UserTest, TheSystemMenuOpensFromItsBoxAndShowsAGreyedItemThatCannotBeChosen) {
    HWND hwnd = 0;
    Start([&](HINSTANCE) { hwnd = DialogLike(40, 30); });
    // Taken before the menu opens, for reading the unpressed box and for the comparison at the
    // end, which needs every pixel under the popup restored.
    std::vector<std::uint32_t> before = session->Screen();
    session->Call([&] { EnableMenuItem(GetSystemMenu(hwnd, FALSE), SC_CLOSE, MF_GRAYED); });
    ASSERT_TRUE(session->OpenSystemMenu(hwnd));
    w16::sys::MenuInfo menu = session->OpenMenu();
    EXPECT_EQ(menu.owner, hwnd);
    ASSERT_EQ(menu.items.size(), 4u);
    EXPECT_EQ(menu.items[0].text, "&Move");
    EXPECT_EQ(menu.items[1].text, "&Close\tAlt+F4");
    EXPECT_TRUE(menu.items[1].grayed);
    EXPECT_TRUE(menu.items[2].separator);
    EXPECT_EQ(menu.items[3].text, "S&witch To...\tCtrl+Esc");
    RECT box = w16::sys::SystemMenuBox(hwnd);
    // The item starts one pixel in from the box's left edge because the popup's black frame takes
    // that first column.
    EXPECT_EQ(menu.items[0].rect.left, box.left + 1) << "dropped from the box's lower left corner";
    // The picture is stored row by row, 320 pixels to a row, so a pixel's index is y * 320 + x.
    // The pressed box shows the inverse colour: 0xFF - 0xC0 = 0x3F in each channel.
    EXPECT_EQ(before[static_cast<std::size_t>((box.top + 1) * 320 + box.left + 1)], 0xC0C0C0u);
    EXPECT_EQ(session->Pixel(box.left + 1, box.top + 1), 0x3F3F3Fu) << "the box shows pressed while open";

    // Drawn as a classic popup: a black frame, white, the greyed item in grey.
    const RECT& close = menu.items[1].rect;
    RECT frame{};
    GetWindowRect(menu.popup, &frame);
    EXPECT_EQ(session->Pixel(frame.left, frame.top + 5), 0x000000u);
    EXPECT_EQ(session->Pixel(close.right - 3, close.top + 2), 0xFFFFFFu);
    int grey = 0, black = 0;
    for (int y = close.top; y < close.bottom; ++y)
        for (int x = close.left; x < close.right; ++x) {
            // Each comparison adds 0 or 1. The loop stays within the item's rectangle, so the
            // black frame is not counted, and any black found would be text drawn as if enabled.
            grey += session->Pixel(x, y) == 0x808080u;
            black += session->Pixel(x, y) == 0x000000u;
        }
    EXPECT_GT(grey, 20) << "the greyed text";
    EXPECT_EQ(black, 0);
    session->SavePng(ScreenshotPath("system-menu-greyed-close.png"));

    // A true result does not mean that a command was sent. The open popup and the command log
    // below show that the greyed item had no effect.
    EXPECT_TRUE(session->ChooseMenuItem("Close"));
    EXPECT_NE(session->OpenMenu().popup, 0) << "a greyed item is not chosen; the menu stays";
    // Opening the menu may itself have logged a command, so the check accepts an empty list or a
    // last entry other than SC_CLOSE.
    EXPECT_TRUE(SysCommands(hwnd).empty() || SysCommands(hwnd).back() != SC_CLOSE);
    session->Key(VK_RETURN);
    EXPECT_NE(session->OpenMenu().popup, 0) << "nor by Enter";
    session->Key(VK_ESCAPE);
    EXPECT_EQ(session->OpenMenu().popup, 0);
    EXPECT_TRUE(IsWindow(hwnd));
    EXPECT_EQ(session->Screen(), before) << "the menu left no trace";
}

TEST_F(UserTest, AltSpaceOpensTheMenuAndTheKeysWorkIt) {
    HWND hwnd = 0;
    Start([&](HINSTANCE) { hwnd = DialogLike(40, 30); });
    session->KeyWith(VK_MENU, VK_SPACE);
    EXPECT_EQ(SysCommands(hwnd), (std::vector<WPARAM>{SC_KEYMENU}));
    ASSERT_NE(session->OpenMenu().popup, 0);
    EXPECT_EQ(session->OpenMenu().selected, 0) << "Move";
    // The items are Move 0, Close 1, separator 2 and Switch To 3. Up from 0 wraps to 3, and the
    // next Up skips 2 and lands on 1, so Enter then chooses Close.
    session->Key(VK_UP);
    EXPECT_EQ(session->OpenMenu().selected, 3) << "wraps to Switch To";
    session->Key(VK_UP);
    EXPECT_EQ(session->OpenMenu().selected, 1) << "over the separator";
    session->Key(VK_RETURN);
    EXPECT_EQ(session->OpenMenu().popup, 0);
    EXPECT_EQ(SysCommands(hwnd).back(), SC_CLOSE);
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_EQ(session->Join(), 0);
}

TEST_F(UserTest, MenuMnemonicsAndAClickOutsideTheMenu) {
    HWND hwnd = 0;
    Start([&](HINSTANCE) { hwnd = DialogLike(40, 30); });
    session->KeyWith(VK_MENU, VK_SPACE);
    // The mnemonic is the letter after the ampersand, here the w in "S&witch To...", and not the
    // first letter. It chooses the item at once, without Enter.
    session->Key('W');
    EXPECT_EQ(session->OpenMenu().popup, 0);
    EXPECT_EQ(SysCommands(hwnd).back(), SC_TASKLIST) << "S&witch To";
    EXPECT_TRUE(IsWindow(hwnd)) << "the task list does nothing";
    ASSERT_TRUE(session->OpenSystemMenu(hwnd));
    size_t commands = SysCommands(hwnd).size();
    // The dialog covers x 40 to 240 and y 30 to 150, so this point is outside it. The count taken
    // before the click shows that cancelling sends no command.
    session->Click(0, 300, 220);
    EXPECT_EQ(session->OpenMenu().popup, 0) << "a press elsewhere cancels";
    EXPECT_EQ(SysCommands(hwnd).size(), commands);
}

TEST_F(UserTest, TheMenuLoopCallsTheFilterHookWithMsgfMenuAndSkipsWhatItTakes) {
    // A HOOKPROC is a plain function pointer, so the lambda may not capture and shares its state
    // with the test through statics. They outlive a single run, hence the reset before use.
    static std::vector<INT16> codes;
    static bool swallowEscape;
    codes.clear();
    swallowEscape = true;
    HOOKPROC hook = [](INT16 code, WPARAM, LPARAM lParam) -> LRESULT {
        codes.push_back(code);
        auto* m = reinterpret_cast<MSG*>(lParam);
        // A nonzero result tells the menu loop that the hook has taken the message. Here that is
        // just the Escape press, and only while swallowEscape is set; the rest goes through to the
        // menu.
        return swallowEscape && m->message == WM_KEYDOWN && m->wParam == VK_ESCAPE;
    };
    HWND hwnd = 0;
    UINT ticks = 0;
    Start([&](HINSTANCE) {
        hwnd = DialogLike(40, 30);
        SetWindowsHook(WH_MSGFILTER, hook);
        SetTimer(hwnd, 1, 100, nullptr);
    });
    g_handler = [&](HWND, UINT msg, WPARAM, LPARAM, LRESULT&) {
        if (msg == WM_TIMER) ++ticks;
        return false;
    };
    session->KeyWith(VK_MENU, VK_SPACE);
    session->Key(VK_ESCAPE);
    ASSERT_FALSE(codes.empty());
    EXPECT_TRUE(std::all_of(codes.begin(), codes.end(), [](INT16 c) { return c == MSGF_MENU; }));
    EXPECT_NE(session->OpenMenu().popup, 0) << "the hook took the Escape";
    session->Advance(1000);
    // A 100 ms timer comes due about ten times in 1000 ms, and asking for nine leaves room for one
    // at the edge. It shows that the menu loop still dispatches messages for other purposes.
    EXPECT_GE(ticks, 9u) << "the window's timer goes on behind the menu";
    swallowEscape = false;
    session->Key(VK_ESCAPE);
    EXPECT_EQ(session->OpenMenu().popup, 0);
    session->Call([&] {
        UnhookWindowsHook(WH_MSGFILTER, hook);
        KillTimer(hwnd, 1);
    });
}

TEST_F(UserTest, QuitInsideTheMenuLoopEndsItAndIsPostedAgain) {
    HWND hwnd = 0;
    Start([&](HINSTANCE) { hwnd = DialogLike(40, 30); });
    session->KeyWith(VK_MENU, VK_SPACE);
    ASSERT_NE(session->OpenMenu().popup, 0);
    session->Call([] { PostQuitMessage(7); });
    EXPECT_EQ(session->OpenMenu().popup, 0);
    // The menu loop takes WM_QUIT out of the queue, so it has to post it again with the same code.
    // Otherwise the task's own loop would not end and the 7 would be lost.
    EXPECT_EQ(session->Join(), 7) << "the task's own loop got the quit";
    EXPECT_TRUE(IsWindow(hwnd));
    // Quitting destroys no window, so the test removes it itself.
    session->Call([&] { DestroyWindow(hwnd); });
}

TEST_F(UserTest, AltEscAndAltTabSwitchAmongTheWindowsThatCanBeActivated) {
    HWND a = 0, b = 0, c = 0, off = 0;
    Start([&](HINSTANCE) {
        // Later windows go on top, so the order from the top is a, b, c, off. The disabled one is
        // put at the bottom on purpose, where a step backwards would meet it first.
        off = DialogLike(0, 0, 80, 60);
        c = DialogLike(20, 20, 80, 60);
        b = DialogLike(40, 40, 80, 60);
        a = DialogLike(60, 60, 80, 60);
        EnableWindow(off, FALSE);
    });
    ASSERT_EQ(session->ActiveWindow(), a);
    session->KeyWith(VK_MENU, VK_ESCAPE);
    EXPECT_EQ(SysCommands(a).back(), SC_NEXTWINDOW);
    // Each command is logged by the window that was active when the keys were pressed, while the
    // check after it looks at the window that is active afterwards.
    EXPECT_EQ(session->ActiveWindow(), b) << "the one below";
    session->KeyDown(VK_SHIFT);
    session->KeyWith(VK_MENU, VK_ESCAPE);
    session->KeyUp(VK_SHIFT);
    EXPECT_EQ(SysCommands(b).back(), SC_PREVWINDOW);
    // Activating b raised it and left a where it was, giving b, a, c, off. Going backwards starts
    // from the bottom, passes the disabled window and finds c.
    EXPECT_EQ(session->ActiveWindow(), c) << "the bottom one that can be activated; the disabled one is passed";
    session->KeyWith(VK_MENU, VK_TAB);
    EXPECT_EQ(SysCommands(c).back(), SC_NEXTWINDOW) << "Alt+Tab goes as Alt+Esc";
    session->KeyDown(VK_CONTROL);
    session->Key(VK_ESCAPE);
    session->KeyUp(VK_CONTROL);
    HWND now = session->ActiveWindow();
    EXPECT_EQ(SysCommands(now).back(), SC_TASKLIST);
    EXPECT_EQ(session->ActiveWindow(), now) << "no task list to switch to";
}

TEST_F(UserTest, DraggingTheCaptionMovesTheWindow) {
    HWND hwnd = 0;
    Start([&](HINSTANCE) { hwnd = DialogLike(40, 30); });
    RECT box = w16::sys::SystemMenuBox(hwnd);
    // Forty pixels to the right of the system menu box and level with its middle, so the press
    // lands on the caption and does not open the menu.
    int x = box.right + 40, y = (box.top + box.bottom) / 2;
    session->ButtonDown(0, x, y);
    // A move started by the mouse carries the hit code in the low bits of SC_MOVE. One chosen from
    // the menu arrives as bare SC_MOVE, so code comparing commands must allow for both.
    EXPECT_EQ(SysCommands(hwnd), (std::vector<WPARAM>{SC_MOVE | HTCAPTION}));
    session->MouseMove(x + 30, y + 20);
    session->MouseMove(x + 50, y + 25);
    session->ButtonUp(0, x + 50, y + 25);
    RECT rc{};
    GetWindowRect(hwnd, &rc);
    // The window follows the distance from the press, not the sum of the steps: 40 + 50 = 90
    // across and 30 + 25 = 55 down.
    EXPECT_EQ(rc.left, 90);
    EXPECT_EQ(rc.top, 55);
    EXPECT_EQ(GetCapture(), 0);
    // The window is drawn where it is now: its white client area.
    EXPECT_EQ(session->Pixel(150, 120), 0xFFFFFFu);
    EXPECT_NE(session->Pixel(45, 35), 0xFFFFFFu) << "the place it left is repainted";
}

// A quick click on the caption: its release is queued before the press is
// handled (a host takes both in one round of the machine's events), so it
// was made a release over the caption. It ends the move all the same, and
// the keys go to the window again.
TEST_F(UserTest, AQuickClickOnTheCaptionEndsTheMoveItStarts) {
    HWND hwnd = 0;
    Start([&](HINSTANCE) { hwnd = DialogLike(40, 30); });
    RECT box = w16::sys::SystemMenuBox(hwnd);
    int x = box.right + 40, y = (box.top + box.bottom) / 2;
    // Both events are injected before the session gets to run, which ButtonDown followed by
    // ButtonUp would not reproduce. The empty Call below then lets the queue be handled.
    w16::sys::InjectButton(0, true, x, y);
    w16::sys::InjectButton(0, false, x, y);
    session->Call([] {});
    EXPECT_EQ(SysCommands(hwnd), (std::vector<WPARAM>{SC_MOVE | HTCAPTION}));
    EXPECT_EQ(GetCapture(), 0);
    RECT before{}, after{};
    GetWindowRect(hwnd, &before);
    // An arrow key moves the window only while a move is in progress, so an unchanged left edge
    // proves that it ended.
    session->Key(VK_RIGHT);
    GetWindowRect(hwnd, &after);
    EXPECT_EQ(after.left, before.left) << "the arrow still moves the window: the move did not end";
}

TEST_F(UserTest, MoveFromTheMenuTakesTheArrowsAndEscapePutsItBack) {
    HWND hwnd = 0;
    Start([&](HINSTANCE) { hwnd = DialogLike(40, 30); });
    // The first pass ends with Enter and keeps the new place, so the second starts from there.
    // That is why the starting rectangle is read again in each pass.
    for (bool cancel : {false, true}) {
        SCOPED_TRACE(cancel);
        RECT start{};
        GetWindowRect(hwnd, &start);
        session->KeyWith(VK_MENU, VK_SPACE);
        session->Key('M');
        EXPECT_EQ(SysCommands(hwnd).back(), SC_MOVE);
        session->Key(VK_RIGHT);
        session->Key(VK_RIGHT);
        session->Key(VK_DOWN);
        RECT moving{};
        GetWindowRect(hwnd, &moving);
        // One arrow press moves the window 8 pixels: two to the right make 16, one down makes 8.
        // The window already moves while the keys are pressed, so Escape has to put back the old
        // place.
        EXPECT_EQ(moving.left, start.left + 16);
        EXPECT_EQ(moving.top, start.top + 8);
        session->Key(cancel ? VK_ESCAPE : VK_RETURN);
        RECT end{};
        GetWindowRect(hwnd, &end);
        EXPECT_EQ(end.left, cancel ? start.left : start.left + 16);
        // One more arrow after Enter or Escape must do nothing, which shows that the keys are no
        // longer taken by the move.
        session->Key(VK_RIGHT);
        RECT after{};
        GetWindowRect(hwnd, &after);
        EXPECT_EQ(after.left, end.left) << "the move is over";
    }
}

}  // namespace
}  // namespace usertest
