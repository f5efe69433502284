// Classes and windows: registration, creation and destruction, window words
// and the geometry of frames.
#include "user_testmod.h"

namespace usertest {
namespace {

using w16::driver::Session;

// Classes are told apart by name, ignoring case, together with the instance. The same name is
// therefore refused for hinst but accepted for hinst + 1.
TEST_F(UserTest, RegisterClassRefusesADuplicateAndAFault) {
    UINT again = 1, other = 0, faulted = 1;
    BOOL busy = TRUE;
    HWND hwnd = 0;
    Start([&](HINSTANCE hinst) {
        WNDCLASS wc{};
        wc.lpfnWndProc = RecordingProc;
        wc.hInstance = hinst;
        wc.lpszClassName = "test";  // "Test" is registered already, names ignore case
        again = RegisterClass(&wc);
        wc.hInstance = static_cast<HINSTANCE>(hinst + 1);
        other = RegisterClass(&wc);  // another instance may have its own
        w16::FailNext("RegisterClass");
        wc.lpszClassName = "Fresh";
        faulted = RegisterClass(&wc);
        hwnd = Popup("Test", 0, 0, 10, 10);
        // The popup created just above is still alive, which is what makes this call fail.
        busy = UnregisterClass("Test", hinst);
    });
    EXPECT_EQ(again, 0);
    // A class atom, like any atom made from a string, is 0xC000 or higher.
    EXPECT_GE(other, 0xC000);
    EXPECT_EQ(faulted, 0);
    EXPECT_FALSE(busy) << "a class with live windows stays registered";
    session->Call([&] { DestroyWindow(hwnd); });
    EXPECT_EQ(session->Join(), 0);
}

TEST_F(UserTest, CreateSendsCreationMessagesBeforeReturningAndMinusOneFails) {
    HWND made = 0, refused = 1, faulted = 1;
    std::vector<UINT> beforeReturn;
    // Refuses only a window created with a parameter. Popup passes none, so the other windows of
    // the test fall through to DefWindowProc.
    g_handler = [](HWND, UINT msg, WPARAM, LPARAM lParam, LRESULT& r) {
        if (msg == WM_CREATE) {
            auto* cs = reinterpret_cast<CREATESTRUCT*>(lParam);
            if (cs->lpCreateParams) {
                r = -1;
                return true;
            }
        }
        return false;
    };
    Start([&](HINSTANCE) {
        made = Popup("Test", 0, 0, 50, 40, 0);
        // Copied inside WinMain before the message loop starts, so only messages sent during the
        // creation call itself can be in it.
        beforeReturn = Messages(made);
        // Only the address matters: a non-null lpCreateParams is the signal to the handler.
        static int refuse = 1;
        // From here the log covers just the refused and the faulted window. The single WM_CREATE
        // found below belongs to the refused one, so the faulted call never got as far as sending
        // it.
        g_log.clear();
        refused = CreateWindowEx(0, "Test", "", WS_POPUP, 0, 0, 5, 5, 0, 0, g_hinst, &refuse);
        w16::FailNext("CreateWindowEx");
        faulted = Popup("Test", 0, 0, 5, 5, 0);
    });
    ASSERT_NE(made, 0);
    EXPECT_EQ(beforeReturn, (std::vector<UINT>{WM_NCCREATE, WM_CREATE, WM_SIZE, WM_MOVE}));
    EXPECT_EQ(refused, 0);
    EXPECT_EQ(Only({WM_CREATE, WM_DESTROY, WM_NCDESTROY}),
              (std::vector<UINT>{WM_CREATE, WM_DESTROY, WM_NCDESTROY}));
    EXPECT_EQ(faulted, 0);
    // Only the first window is left. The refused one raised g_windows to 2 and its WM_NCDESTROY
    // brought it back to 1, so no WM_QUIT was posted.
    EXPECT_EQ(session->TopLevelWindows().size(), 1u);
    session->Call([&] { DestroyWindow(made); });
    EXPECT_EQ(session->Join(), 0);
}

}  // namespace
}  // namespace usertest

namespace usertest {
namespace {

// The parent word has two meanings: for a child it is the parent, for a popup the owner. GetParent
// follows the same rule, so all four values must equal the owner's handle.
TEST_F(UserTest, WindowWordsNameInstanceParentOwnerAndId) {
    HWND owner = 0, popup = 0, child = 0;
    WORD inst = 0, childParent = 0, popupOwner = 0, id = 0;
    LONG style = 0, ex = 0, extraOld = 1, extra = 0;
    HWND getParentPopup = 0, getParentChild = 0;
    Start([&](HINSTANCE hinst) {
        owner = Popup("Test", 0, 0, 100, 100);
        popup = Popup("Test", 10, 10, 50, 50, WS_VISIBLE, WS_EX_TOPMOST, owner);
        child = Child(owner, 42, 5, 5, 20, 20);
        inst = GetWindowWord(child, GWW_HINSTANCE);
        childParent = GetWindowWord(child, GWW_HWNDPARENT);
        popupOwner = GetWindowWord(popup, GWW_HWNDPARENT);
        id = GetWindowWord(child, GWW_ID);
        style = GetWindowLong(popup, GWL_STYLE);
        ex = GetWindowLong(popup, GWL_EXSTYLE);
        getParentPopup = GetParent(popup);
        getParentChild = GetParent(child);
        // extraOld starts at 1, so the 0 checked later must come from the refused write.
        extraOld = SetWindowLong(child, 0, 5);  // the class has no extra bytes
        extra = GetWindowLong(child, 0);
        (void)hinst;
    });
    EXPECT_EQ(inst, g_hinst);
    EXPECT_EQ(childParent, owner);
    EXPECT_EQ(popupOwner, owner);
    EXPECT_EQ(getParentPopup, owner);
    EXPECT_EQ(getParentChild, owner);
    EXPECT_EQ(id, 42);
    // The style reads back exactly as it was passed, with no bits added.
    EXPECT_EQ(static_cast<DWORD>(style), WS_POPUP | WS_VISIBLE);
    EXPECT_EQ(static_cast<DWORD>(ex), WS_EX_TOPMOST);
    EXPECT_EQ(extraOld, 0);
    EXPECT_EQ(extra, 0);
    // Takes the popup and the child along. All three windows use RecordingProc, so g_windows drops
    // from 3 to 0 and the task quits.
    session->Call([&] { DestroyWindow(owner); });
    EXPECT_FALSE(IsWindow(popup)) << "owned windows go with their owner";
    EXPECT_EQ(session->Join(), 0);
}

TEST_F(UserTest, ClientAreaFollowsTheFrameStyles) {
    struct Case {
        DWORD style;
        RECT client;  // in screen coordinates, window at (10, 20) sized 100 by 80
    };
    // The window covers x 10 to 110 and y 20 to 100. A border takes 1 pixel a side, a dialog frame
    // 4, a thick frame 3. A caption takes 19 more at the top: 20 + 1 + 19 = 40 with the plain
    // border, 20 + 3 + 19 = 42 with the thick frame.
    const Case cases[] = {
        {WS_POPUP, {10, 20, 110, 100}},
        {WS_POPUP | WS_BORDER, {11, 21, 109, 99}},
        {WS_POPUP | WS_CAPTION, {11, 40, 109, 99}},
        {WS_POPUP | WS_DLGFRAME, {14, 24, 106, 96}},
        {WS_POPUP | WS_THICKFRAME | WS_CAPTION, {13, 42, 107, 97}},
    };
    std::vector<RECT> got;
    std::vector<RECT> clientRects;
    HWND last = 0;
    Start([&](HINSTANCE) {
        for (const Case& c : cases) {
            HWND h = CreateWindow("Test", "", c.style | WS_VISIBLE, 10, 20, 100, 80, 0, 0, g_hinst, nullptr);
            RECT rc;
            GetClientRect(h, &rc);
            clientRects.push_back(rc);
            // br is the exclusive lower right corner, so after ClientToScreen the two points form
            // a RECT that can be compared with the table.
            POINT tl{0, 0}, br{rc.right, rc.bottom};
            ClientToScreen(h, &tl);
            ClientToScreen(h, &br);
            got.push_back({tl.x, tl.y, br.x, br.y});
            POINT back = tl;
            ScreenToClient(h, &back);
            EXPECT_EQ(back.x, 0);
            EXPECT_EQ(back.y, 0);
            RECT wr;
            GetWindowRect(h, &wr);
            // The outer rectangle does not depend on the style: left stays 10 and bottom is 20 +
            // 80.
            EXPECT_EQ(wr.left, 10);
            EXPECT_EQ(wr.bottom, 100);
            // The previous window goes only once its successor exists. Destroying it first would
            // take g_windows to 0 and post WM_QUIT, ending the task too early.
            if (last) DestroyWindow(last);
            last = h;
        }
    });
    for (std::size_t i = 0; i < got.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(got[i].left, cases[i].client.left);
        EXPECT_EQ(got[i].top, cases[i].client.top);
        EXPECT_EQ(got[i].right, cases[i].client.right);
        EXPECT_EQ(got[i].bottom, cases[i].client.bottom);
        EXPECT_EQ(clientRects[i].left, 0);
        // The client rectangle starts at 0, so its right edge is the width, for example 109 - 11 =
        // 98 with a border.
        EXPECT_EQ(clientRects[i].right, cases[i].client.right - cases[i].client.left);
    }
    session->Call([&] { DestroyWindow(last); });
    EXPECT_EQ(session->Join(), 0);
}

TEST_F(UserTest, FindingWindowsByPointClassAndTitle) {
    HWND a = 0, b = 0, child = 0, disabledChild = 0;
    Start([&](HINSTANCE) {
        a = CreateWindow("Test", "Alpha", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, 0, 0, g_hinst, nullptr);
        b = CreateWindow("Plain", "Beta", WS_POPUP | WS_VISIBLE, 50, 50, 100, 100, 0, 0, g_hinst, nullptr);
        // Child positions count from b's client origin, which is (50, 50) because a bare popup has
        // no frame. This child covers 60 to 80 both ways on the screen; the disabled one covers 90
        // to 110 across.
        child = Child(b, 1, 10, 10, 20, 20);
        disabledChild = Child(b, 2, 40, 10, 20, 20);
        EnableWindow(disabledChild, FALSE);
    });
    struct Case {
        POINT pt;
        HWND* want;
    };
    HWND desktop = GetDesktopWindow();
    // (55, 55) lies in both popups and goes to b, created later and therefore on top. (95, 65)
    // lies in the disabled child, which is passed over in favour of its parent. (200, 200) is
    // outside both popups and gives the desktop.
    const Case cases[] = {{{10, 10}, &a}, {{55, 55}, &b}, {{65, 65}, &child}, {{95, 65}, &b}, {{200, 200}, &desktop}};
    for (const Case& c : cases) EXPECT_EQ(WindowFromPoint(c.pt), *c.want) << c.pt.x << "," << c.pt.y;
    // A null argument matches anything, and both class and title ignore case.
    EXPECT_EQ(FindWindow("plain", nullptr), b);
    EXPECT_EQ(FindWindow(nullptr, "ALPHA"), a);
    // Class and title must fit the same window: "Test" is a's class, but "Beta" is b's title.
    EXPECT_EQ(FindWindow("Test", "Beta"), 0);
    char text[8];
    session->Call([&] {
        SetWindowText(a, "Gamma ray");
        // The buffer holds 8 bytes, so the nine characters of "Gamma ray" are cut to 7 plus the
        // terminating zero, and the result counts the characters copied.
        EXPECT_EQ(GetWindowText(a, text, sizeof text), 7);
        DestroyWindow(a);
        DestroyWindow(b);
    });
    EXPECT_STREQ(text, "Gamma r");
    EXPECT_EQ(session->Join(), 0);
}

TEST_F(UserTest, DestroySendsDestroyThenNcDestroyAndForgetsTheWindow) {
    HWND parent = 0, child = 0;
    Start([&](HINSTANCE) {
        parent = Popup("Test", 0, 0, 100, 100);
        child = Child(parent, 1, 0, 0, 10, 10);
    });
    g_log.clear();
    session->Call([&] { DestroyWindow(parent); });
    std::vector<Msg> order;
    for (const Msg& m : g_log)
        if (m.msg == WM_DESTROY || m.msg == WM_NCDESTROY) order.push_back(m);
    // Two messages for each window, although only the parent was destroyed explicitly.
    ASSERT_EQ(order.size(), 4u);
    // The parent hears WM_DESTROY while its children still exist; the
    // children are freed before it.
    EXPECT_EQ(order[0].hwnd, parent);
    EXPECT_EQ(order[0].msg, WM_DESTROY);
    EXPECT_EQ(order[1].hwnd, child);
    EXPECT_EQ(order[1].msg, WM_DESTROY);
    EXPECT_EQ(order[2].hwnd, child);
    EXPECT_EQ(order[2].msg, WM_NCDESTROY);
    // The parent's WM_NCDESTROY is the last of all, so RecordingProc counts down to 0 and posts
    // WM_QUIT only when the whole tree is gone.
    EXPECT_EQ(order[3].hwnd, parent);
    EXPECT_EQ(order[3].msg, WM_NCDESTROY);
    EXPECT_FALSE(IsWindow(parent));
    EXPECT_FALSE(IsWindow(child));
    EXPECT_EQ(session->Join(), 0);
}

// Two windows are needed: closing a leaves b alive, so the task keeps running for the second half.
TEST_F(UserTest, DefWindowProcClosesOnCloseAndSystemClose) {
    HWND a = 0, b = 0;
    Start([&](HINSTANCE) {
        a = Popup("Test", 0, 0, 10, 10);
        b = Popup("Test", 0, 0, 10, 10);
    });
    session->Post(a, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(a));
    // SC_CLOSE takes one step more than WM_CLOSE: DefWindowProc turns it into WM_CLOSE, whose
    // default handling then destroys the window.
    session->Post(b, WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_EQ(Only({WM_SYSCOMMAND, WM_CLOSE, WM_DESTROY}, b),
              (std::vector<UINT>{WM_SYSCOMMAND, WM_CLOSE, WM_DESTROY}));
    EXPECT_EQ(session->Join(), 0);
}

TEST_F(UserTest, SystemMetricsOfTheScreen) {
    Start([&](HINSTANCE) { Popup("Test", 0, 0, 10, 10); });
    // The screen size comes from Options() in the fixture; changing it there changes these two
    // values.
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 320);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 240);
    EXPECT_EQ(GetSystemMetrics(SM_PENWINDOWS), 0);
    EXPECT_EQ(GetSystemMetrics(SM_CYCAPTION), 20);
    EXPECT_EQ(GetSystemMetrics(SM_CXICON), 32);
}

}  // namespace
}  // namespace usertest

namespace usertest {
namespace {

// Must be set before any window uses SubclassProc, which forwards every message through it.
LONG g_oldProc = 0;
std::vector<UINT> g_subclassed;

LRESULT CALLBACK SubclassProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    g_subclassed.push_back(msg);
    // The cast through DWORD keeps a value with its top bit set from being sign-extended when it
    // is widened to pointer size.
    return CallWindowProc(reinterpret_cast<WNDPROC>(static_cast<std::uintptr_t>(static_cast<DWORD>(g_oldProc))), hwnd,
                          msg, wParam, lParam);
}

TEST_F(UserTest, AProcedureTakenFromTheWindowCanBeCalledAndPutBack) {
    g_subclassed.clear();
    HWND hwnd = 0;
    LONG mine = 0, restored = 0;
    Start([&](HINSTANCE) { hwnd = Popup("Test", 0, 0, 10, 10, 0); });
    session->Call([&] {
        // A 32-bit value stands for the procedure: the old one is put back
        // through it, and CallWindowProc takes it.
        WNDPROC sub = SubclassProc;
        LONG token = GetWindowLong(hwnd, GWL_WNDPROC);
        g_oldProc = token;
        SetWindowLong(hwnd, GWL_WNDPROC, 0);  // not a procedure: refused
        // The refused write left the procedure as it was.
        EXPECT_EQ(GetWindowLong(hwnd, GWL_WNDPROC), token);
        // Only values GetWindowLong gave can be set; make one for SubclassProc
        // by putting it into a window of its own class.
        WNDCLASS wc{};
        wc.lpfnWndProc = sub;
        wc.hInstance = g_hinst;
        wc.lpszClassName = "Sub";
        RegisterClass(&wc);
        // Creating the helper already sends messages through SubclassProc, so g_oldProc had to be
        // filled first. They end up in RecordingProc, which counts the helper as well; hwnd is
        // still alive, so destroying the helper does not end the task.
        HWND helper = CreateWindow("Sub", "", WS_POPUP, 0, 0, 1, 1, 0, 0, g_hinst, nullptr);
        mine = GetWindowLong(helper, GWL_WNDPROC);
        DestroyWindow(helper);
        // Discards the helper's own creation and destruction messages.
        g_subclassed.clear();
        // The value stays usable although the window it was read from is gone.
        SetWindowLong(hwnd, GWL_WNDPROC, mine);
        SendMessage(hwnd, WM_USER, 0, 0);
        // SetWindowLong returns the value it replaces, which must be the subclass. WM_USER + 1 on
        // the next line then bypasses SubclassProc.
        restored = SetWindowLong(hwnd, GWL_WNDPROC, token);
        SendMessage(hwnd, WM_USER + 1, 0, 0);
    });
    EXPECT_EQ(g_subclassed, (std::vector<UINT>{WM_USER}));
    EXPECT_EQ(restored, mine);
    EXPECT_EQ(Of(WM_USER, hwnd).size(), 1u) << "the subclass passed it on";
    EXPECT_EQ(Of(WM_USER + 1, hwnd).size(), 1u);
    session->Call([&] { DestroyWindow(hwnd); });
    EXPECT_EQ(session->Join(), 0);
}

TEST_F(UserTest, ShowAndEnableReportWhatWasBefore) {
    HWND hwnd = 0, child = 0;
    BOOL shownBefore = TRUE, shownAfter = FALSE, wasDisabled = TRUE, disabledNow = FALSE;
    Start([&](HINSTANCE) {
        hwnd = Popup("Test", 0, 0, 100, 100, 0);
        child = Child(hwnd, 1, 0, 0, 10, 10);
    });
    // The child has WS_VISIBLE itself; it counts as hidden only because of its parent.
    EXPECT_FALSE(IsWindowVisible(child)) << "a child of a hidden window does not show";
    EXPECT_TRUE(Of(WM_PAINT).empty());
    session->Call([&] {
        // ShowWindow returns whether the window was visible before the call, so the same call
        // gives FALSE and then TRUE.
        shownBefore = ShowWindow(hwnd, SW_SHOWNORMAL);
        shownAfter = ShowWindow(hwnd, SW_SHOWNORMAL);
        // The child needs the focus first, or the check that disabling takes it away would prove
        // nothing.
        SetFocus(child);
        // EnableWindow returns whether the window was disabled before: FALSE the first time, TRUE
        // the second.
        wasDisabled = EnableWindow(child, FALSE);
        disabledNow = EnableWindow(child, FALSE);
    });
    EXPECT_FALSE(shownBefore);
    EXPECT_TRUE(shownAfter);
    EXPECT_TRUE(IsWindowVisible(child));
    EXPECT_FALSE(wasDisabled);
    EXPECT_TRUE(disabledNow);
    EXPECT_FALSE(IsWindowEnabled(child));
    EXPECT_EQ(session->Focus(), 0) << "a disabled window loses the focus";
    // The second EnableWindow changed nothing and sent no WM_ENABLE. Likewise the repeated
    // ShowWindow brought no second paint.
    EXPECT_EQ(Of(WM_ENABLE, child).size(), 1u);
    EXPECT_EQ(Of(WM_PAINT, child).size(), 1u);
}

}  // namespace
}  // namespace usertest
