// Keyboard and mouse input: the messages and their parameters, the key
// state, capture, double-clicks, and the cursor.
#include "user_testmod.h"

namespace usertest {
namespace {

// LPARAM is signed, so a key-up value with bit 31 set would be negative. The unsigned cast lets it
// be compared with literals such as 0xC01E0001u and masked bit by bit.
DWORD Bits(LPARAM l) { return static_cast<DWORD>(l); }

TEST_F(UserTest, KeysBecomeKeyAndCharMessagesToTheFocus) {
    HWND hwnd = 0;
    Start([&](HINSTANCE) { hwnd = Popup("Test", 0, 0, 100, 100); });
    // Creating the window logs messages of its own. Clearing here means that what is counted below
    // came from the keys.
    g_log.clear();
    session->KeyDown('A');
    session->KeyUp('A');
    session->KeyWith(VK_SHIFT, 'B');
    std::vector<Msg> keys;
    for (const Msg& m : g_log)
        if (m.msg == WM_KEYDOWN || m.msg == WM_KEYUP || m.msg == WM_CHAR) keys.push_back(m);
    // A alone gives down, char, up: three messages. Shift with B gives Shift down, B down, char, B
    // up, Shift up: five more. So index 3 is the Shift press and index 5 is the character from B.
    ASSERT_EQ(keys.size(), 8u);
    EXPECT_EQ(keys[0].msg, WM_KEYDOWN);
    EXPECT_EQ(keys[0].wParam, 'A');
    // The low word holds the repeat count 1 and bits 16 to 23 the scan code 0x1E. Bits 30 and 31
    // are clear because the key was up before and is now going down. The release below has the
    // same low bits with both of those set, which adds 0xC0000000.
    EXPECT_EQ(Bits(keys[0].lParam), 0x001E0001u) << "repeat 1, scan code, first press";
    EXPECT_EQ(keys[1].msg, WM_CHAR);
    EXPECT_EQ(keys[1].wParam, 'a');
    EXPECT_EQ(keys[2].msg, WM_KEYUP);
    EXPECT_EQ(Bits(keys[2].lParam), 0xC01E0001u) << "was down, being released";
    EXPECT_EQ(keys[3].wParam, VK_SHIFT);
    EXPECT_EQ(keys[5].msg, WM_CHAR);
    EXPECT_EQ(keys[5].wParam, 'B');
    EXPECT_EQ(keys[0].hwnd, hwnd);
}

TEST_F(UserTest, AltAndF10MakeSystemKeys) {
    HWND hwnd = 0;
    INT16 altState = 0;
    g_handler = [&](HWND, UINT msg, WPARAM wParam, LPARAM, LRESULT&) {
        // The state has to be read while the message is being handled, since KeyWith lets Alt go
        // before it returns. A held key sets the top bit, which makes the INT16 negative.
        if (msg == WM_SYSKEYDOWN && wParam == 'X') altState = GetKeyState(VK_MENU);
        return false;
    };
    Start([&](HINSTANCE) { hwnd = Popup("Test", 0, 0, 100, 100); });
    g_log.clear();
    session->KeyWith(VK_MENU, 'X');
    session->Key(VK_F10);
    // In order: Alt down, X down, the character from X, X up, Alt up, then F10 down and up. The
    // plain key messages are in the filter so that one arriving by mistake would show up as an
    // extra entry.
    EXPECT_EQ(Only({WM_KEYDOWN, WM_KEYUP, WM_SYSKEYDOWN, WM_SYSKEYUP, WM_SYSCHAR}, hwnd),
              (std::vector<UINT>{WM_SYSKEYDOWN, WM_SYSKEYDOWN, WM_SYSCHAR, WM_SYSKEYUP, WM_SYSKEYUP, WM_SYSKEYDOWN,
                                 WM_SYSKEYUP}));
    // Entry 0 is Alt itself, 1 is X and 2 is F10, so the context bit is checked on the X press.
    auto downs = Of(WM_SYSKEYDOWN, hwnd);
    EXPECT_TRUE(Bits(downs[1].lParam) & (1u << 29)) << "the context bit says Alt is held";
    EXPECT_LT(altState, 0);
    EXPECT_GE(GetKeyState(VK_MENU), 0) << "released";
    session->KeyWith(VK_MENU, VK_F4);  // Alt+F4 closes the window
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_EQ(session->Join(), 0);
}

TEST_F(UserTest, TypingGoesThroughTranslateMessage) {
    std::string typed;
    g_handler = [&](HWND, UINT msg, WPARAM wParam, LPARAM, LRESULT&) {
        if (msg == WM_CHAR) typed += static_cast<char>(wParam);
        return false;
    };
    Start([&](HINSTANCE) { Popup("Test", 0, 0, 100, 100); });
    // The capital H and the exclamation mark need Shift, while the other characters must come out
    // without it. A Shift left down would therefore spoil the text as well as the key state
    // checked after it.
    session->Type("Hi, you!\r");
    EXPECT_EQ(typed, "Hi, you!\r");
    EXPECT_GE(GetKeyState(VK_SHIFT), 0) << "Shift was let go";
}

TEST_F(UserTest, MouseMessagesCarryClientCoordinatesAndButtonFlags) {
    HWND hwnd = 0, child = 0;
    Start([&](HINSTANCE) {
        // The one-pixel border puts the client area's origin at (11, 11) on the screen. A press at
        // (21, 31) is thus (10, 20) in client coordinates. The child starts at (61, 61), so (65,
        // 65) is (4, 4) in it.
        hwnd = CreateWindow("Test", "", WS_POPUP | WS_BORDER | WS_VISIBLE, 10, 10, 100, 100, 0, 0, g_hinst, nullptr);
        child = Child(hwnd, 1, 50, 50, 30, 30);
    });
    g_log.clear();
    session->ButtonDown(0, 21, 31);
    session->MouseMove(25, 35);
    session->ButtonUp(0, 25, 35);
    session->Click(1, 65, 65);  // in the child
    auto down = Of(WM_LBUTTONDOWN, hwnd);
    ASSERT_EQ(down.size(), 1u);
    EXPECT_EQ(down[0].lParam, MAKELPARAM(10, 20));
    EXPECT_EQ(down[0].wParam, MK_LBUTTON);
    auto move = Of(WM_MOUSEMOVE, hwnd);
    ASSERT_FALSE(move.empty());
    EXPECT_EQ(move.back().wParam, MK_LBUTTON);
    // The flags describe the buttons after the event, so the release no longer carries MK_LBUTTON.
    EXPECT_EQ(Of(WM_LBUTTONUP, hwnd)[0].wParam, 0);
    auto right = Of(WM_RBUTTONDOWN, child);
    ASSERT_EQ(right.size(), 1u);
    EXPECT_EQ(right[0].lParam, MAKELPARAM(4, 4));
    // WM_SETCURSOR comes before every mouse message, naming the message.
    std::vector<Msg> childMsgs;
    for (const Msg& m : g_log)
        if (m.hwnd == child) childMsgs.push_back(m);
    ASSERT_GE(childMsgs.size(), 2u);
    auto it = std::find_if(childMsgs.begin(), childMsgs.end(), [](const Msg& m) { return m.msg == WM_RBUTTONDOWN; });
    // If the press came first there would be no message before it, and the it - 1 below would step
    // outside the vector.
    ASSERT_NE(it, childMsgs.begin());
    EXPECT_EQ((it - 1)->msg, WM_SETCURSOR);
    // The high word of WM_SETCURSOR's lParam names the mouse message that caused it.
    EXPECT_EQ(HIWORD((it - 1)->lParam), WM_RBUTTONDOWN);
}

TEST_F(UserTest, CaptureTakesTheMouseAndDisabledWindowsGetNothing) {
    HWND a = 0, b = 0;
    Start([&](HINSTANCE) {
        a = Popup("Test", 0, 0, 100, 100);
        b = Popup("Test", 150, 0, 100, 100);
    });
    session->Call([&] { SetCapture(a); });
    g_log.clear();
    // The point lies over b, which spans x 150 to 250. With the capture set, a gets the move in
    // its own client coordinates, although 160 is beyond its width of 100.
    session->MouseMove(160, 20);
    EXPECT_TRUE(Of(WM_MOUSEMOVE, b).empty());
    ASSERT_EQ(Of(WM_MOUSEMOVE, a).size(), 1u);
    EXPECT_EQ(Of(WM_MOUSEMOVE, a)[0].lParam, MAKELPARAM(160, 20));
    EXPECT_TRUE(Of(WM_SETCURSOR, a).empty()) << "no WM_SETCURSOR while captured";
    session->Call([&] {
        ReleaseCapture();
        EnableWindow(b, FALSE);
    });
    g_log.clear();
    session->Click(0, 170, 30);
    // The click falls on the disabled b. The whole log is checked, so the click must not be passed
    // to another window such as a either.
    EXPECT_TRUE(g_log.empty());
    EXPECT_EQ(GetCapture(), 0);
}

TEST_F(UserTest, DoubleClicksOnlyForClassesThatAskAndOnlyWhenQuick) {
    HWND dbl = 0, plain = 0;
    Start([&](HINSTANCE) {
        dbl = Popup("Test", 0, 0, 100, 100);
        plain = Popup("Plain", 150, 0, 100, 100);
    });
    g_log.clear();
    session->DoubleClick(0, 10, 10);
    session->DoubleClick(0, 160, 10);
    session->Click(0, 10, 10);
    // The pause is longer than the double-click time. Without it the last two clicks, both at (10,
    // 10) in the same window, would pair up and the fourth entry expected below would be a
    // double-click.
    session->Advance(600);
    session->Click(0, 10, 10);
    EXPECT_EQ(Only({WM_LBUTTONDOWN, WM_LBUTTONDBLCLK}, dbl),
              (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONDBLCLK, WM_LBUTTONDOWN, WM_LBUTTONDOWN}));
    EXPECT_EQ(Only({WM_LBUTTONDOWN, WM_LBUTTONDBLCLK}, plain),
              (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONDOWN}));
}

TEST_F(UserTest, AWindowAppearingOrGoingUnderTheCursorBringsAMouseMove) {
    HWND below = 0, top = 0;
    w16::driver::Options o = Options();
    // The cursor is in place before the window exists, so the move seen after Start comes from the
    // window appearing and not from the mouse.
    o.cursor = {40, 40};
    Start([&](HINSTANCE) { below = Popup("Test", 0, 0, 100, 100); }, o);
    ASSERT_EQ(Of(WM_MOUSEMOVE, below).size(), 1u);
    EXPECT_EQ(Of(WM_MOUSEMOVE, below)[0].lParam, MAKELPARAM(40, 40));
    g_log.clear();
    session->Call([&] { top = Popup("Test", 30, 30, 50, 50); });
    EXPECT_EQ(Of(WM_MOUSEMOVE, top).size(), 1u);
    EXPECT_EQ(Of(WM_MOUSEMOVE, top)[0].lParam, MAKELPARAM(10, 10));
    g_log.clear();
    // Destroying the top window uncovers the one below at the cursor, which gets a move though the
    // mouse stayed still.
    session->Call([&] { DestroyWindow(top); });
    EXPECT_EQ(Of(WM_MOUSEMOVE, below).size(), 1u);
    g_log.clear();
    session->Call([&] { Popup("Test", 200, 200, 10, 10); });
    EXPECT_TRUE(Of(WM_MOUSEMOVE).empty()) << "nothing changed under the cursor";
}

std::vector<POINT> g_hostMoves;
// HostMoved is a plain function and cannot capture a test's locals, so it collects into a global
// that the test clears before registering it. The casts are needed because braces do not allow
// narrowing from int to INT16.
void HostMoved(int x, int y) { g_hostMoves.push_back({static_cast<INT16>(x), static_cast<INT16>(y)}); }

TEST_F(UserTest, SetCursorPosClipsToTheScreenAndTellsTheHost) {
    struct Case {
        POINT to;
        POINT want;
    };
    // The screen is 320 by 240, so the last reachable pixel is (319, 239). The order matters:
    // neighbouring cases end at different places, as an unchanged position gives no message, and
    // the last one leaves the cursor at (7, 8) for the check after the loop.
    const Case cases[] = {
        {{-5, -5}, {0, 0}}, {{400, 300}, {319, 239}}, {{320, 10}, {319, 10}}, {{12, 240}, {12, 239}}, {{7, 8}, {7, 8}},
    };
    HWND hwnd = 0;
    // The window fills the screen from (0, 0), so every clipped position lies over it and its
    // client coordinates equal the screen's.
    Start([&](HINSTANCE) { hwnd = Popup("Test", 0, 0, 320, 240); });
    g_hostMoves.clear();
    w16::sys::OnCursorMoved(HostMoved);
    for (const Case& c : cases) {
        POINT got{};
        g_log.clear();
        session->Call([&] {
            SetCursorPos(c.to.x, c.to.y);
            GetCursorPos(&got);
        });
        EXPECT_EQ(got.x, c.want.x);
        EXPECT_EQ(got.y, c.want.y);
        EXPECT_EQ(session->Cursor().x, c.want.x);
        ASSERT_EQ(Of(WM_MOUSEMOVE, hwnd).size(), 1u) << c.to.x << "," << c.to.y;
        EXPECT_EQ(Of(WM_MOUSEMOVE, hwnd)[0].lParam, MAKELPARAM(c.want.x, c.want.y));
    }
    ASSERT_EQ(g_hostMoves.size(), std::size(cases));
    // The host is told the clipped position, 319, and not the 400 that was asked for.
    EXPECT_EQ(g_hostMoves[1].x, 319);
    // A move that does not move makes no message.
    g_log.clear();
    session->Call([] { SetCursorPos(7, 8); });
    EXPECT_TRUE(Of(WM_MOUSEMOVE).empty());
}

TEST_F(UserTest, TheCursorIsTheClassCursorUnlessSetToNone) {
    HWND hwnd = 0;
    g_handler = [](HWND, UINT msg, WPARAM, LPARAM, LRESULT& r) {
        if (msg == WM_SETCURSOR) {
            // Setting no cursor and returning true with a result of TRUE keeps the default
            // handling from putting the class cursor back.
            SetCursor(0);
            r = TRUE;
            return true;
        }
        return false;
    };
    Start([&](HINSTANCE) { hwnd = Popup("Test", 0, 0, 100, 100); });
    EXPECT_TRUE(session->CursorVisible());
    session->MouseMove(10, 10);
    EXPECT_FALSE(session->CursorVisible());
    g_handler = nullptr;  // DefWindowProc sets the class cursor again
    session->MouseMove(20, 20);
    EXPECT_TRUE(session->CursorVisible());
    INT16 count = 0;
    session->Call([&] { count = ShowCursor(FALSE); });
    // ShowCursor returns the new display count. It goes from 0 to -1, and a negative count hides
    // the cursor even though a class cursor is set.
    EXPECT_EQ(count, -1);
    EXPECT_FALSE(session->CursorVisible());
    EXPECT_EQ(LoadCursor(0, IDC_ARROW), LoadCursor(0, IDC_ARROW));
    EXPECT_NE(LoadCursor(0, IDC_ARROW), 0);
}

TEST_F(UserTest, AClassWithTheIBeamShowsItOverItsWindows) {
    // An edit field's class cursor: the pointer over the field is the
    // I-beam, over other windows the arrow.
    Start([&](HINSTANCE hinst) {
        WNDCLASS wc{};
        wc.lpfnWndProc = RecordingProc;
        wc.hInstance = hinst;
        wc.hCursor = LoadCursor(0, IDC_IBEAM);
        wc.lpszClassName = "Field";
        // The class must be registered before the Popup call that names it.
        RegisterClass(&wc);
        Popup("Test", 0, 0, 100, 100);
        Popup("Field", 120, 0, 60, 20);
    });
    EXPECT_NE(LoadCursor(0, IDC_IBEAM), LoadCursor(0, IDC_ARROW));
    session->MouseMove(130, 10);
    // 32513 and 32512 are the resource numbers behind IDC_IBEAM and IDC_ARROW. The shape must
    // follow the window under the pointer in both directions.
    EXPECT_EQ(session->CursorShape(), 32513);
    session->MouseMove(10, 10);
    EXPECT_EQ(session->CursorShape(), 32512);
}

}  // namespace
}  // namespace usertest
