// Painting: DCs clipped to what shows, erasing, the desktop coming back
// when a window goes, and the bits kept under CS_SAVEBITS windows.
#include "user_testmod.h"

#include "gdi/device.h"

namespace usertest {
namespace {

constexpr std::uint32_t kWhite = 0xFFFFFF;
constexpr std::uint32_t kBlack = 0x000000;
constexpr std::uint32_t kDesktop = 0xC0C0C0;  // COLOR_BACKGROUND

// A desktop picture that differs at every pixel near the windows.
std::vector<std::uint32_t> Picture() {
    std::vector<std::uint32_t> px(320 * 240);
    for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 320; ++x) px[static_cast<std::size_t>(y) * 320 + x] = static_cast<std::uint32_t>(x * 0x010203 + y * 0x030100) & 0xFFFFFF;
    return px;
}

TEST_F(UserTest, GetDCDrawsOnlyWhereNoWindowAboveCovers) {
    HWND below = 0, above = 0;
    HDC failed = 1;
    Start([&](HINSTANCE) {
        below = Popup("Test", 10, 10, 100, 100);
        above = Popup("Saver", 60, 60, 100, 100);
    });
    session->Call([&] {
        HDC hdc = GetDC(below);
        RECT rc{0, 0, 100, 100};
        FillRect(hdc, &rc, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
        ReleaseDC(below, hdc);
        w16::FailNext("GetDC");
        failed = GetDC(below);
    });
    EXPECT_EQ(session->Pixel(20, 20), 0x808080u);
    EXPECT_EQ(session->Pixel(59, 59), 0x808080u);
    EXPECT_EQ(session->Pixel(60, 60), kBlack) << "the window above is not drawn on";
    EXPECT_EQ(session->Pixel(109, 109), kBlack);
    EXPECT_EQ(failed, 0);
}

// A child reaching out of its parent, clipping its own child: its DC draws
// neither outside the parent nor on the grandchild, whose piece to the
// right lies wholly outside the parent.
TEST_F(UserTest, AChildsDCKeepsToItsParentAndOffItsOwnChildren) {
    HWND child = 0;
    Start([&](HINSTANCE) {
        HWND parent = Popup("Test", 0, 0, 100, 100);
        child = CreateWindow("Test", "", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 50, 10, 100, 60, parent,
                             static_cast<HMENU>(1), g_hinst, nullptr);
        Child(child, 2, 10, 10, 45, 20);  // the screen's (60, 20) to (105, 40)
    });
    const std::uint32_t outside = session->Pixel(120, 30), under = session->Pixel(70, 30);
    session->Call([&] {
        HDC hdc = GetDC(child);
        RECT rc{0, 0, 100, 60};
        FillRect(hdc, &rc, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
        ReleaseDC(child, hdc);
    });
    EXPECT_EQ(session->Pixel(55, 15), 0x808080u);
    EXPECT_EQ(session->Pixel(99, 50), 0x808080u);
    EXPECT_EQ(session->Pixel(55, 30), 0x808080u);
    EXPECT_EQ(session->Pixel(70, 30), under) << "the grandchild is not drawn on";
    EXPECT_EQ(session->Pixel(120, 30), outside) << "nothing is drawn outside the parent";
    EXPECT_EQ(session->Pixel(100, 50), session->Pixel(120, 50));
}

TEST_F(UserTest, AHeldDCFollowsTheWindowsAboveIt) {
    HWND below = 0, above = 0;
    HDC hdc = 0;
    Start([&](HINSTANCE) {
        below = Popup("Test", 0, 0, 100, 100);
        hdc = GetDC(below);
        above = Popup("Saver", 50, 50, 100, 100);
    });
    session->Call([&] {
        RECT rc{0, 0, 100, 100};
        FillRect(hdc, &rc, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
    });
    EXPECT_EQ(session->Pixel(10, 10), 0x808080u);
    EXPECT_EQ(session->Pixel(70, 70), kBlack);
    auto live = session->Live();
    EXPECT_TRUE(std::any_of(live.begin(), live.end(), [&](const w16::LiveResource& r) {
        return r.kind == "dc" && r.handle == hdc;
    })) << "a DC not released is listed";
    session->Call([&] { ReleaseDC(below, hdc); });
}

// ReleaseDC keeps the DC for the next GetDC. Until then its handle finds
// nothing: it draws nothing, a second ReleaseDC fails, and it is not listed
// as live. The next GetDC, here of another window, hands the handle out
// again, drawing at that window's place and within what shows of it.
TEST_F(UserTest, AReleasedDCFindsNothingUntilGetDCHandsItOutAgain) {
    HWND left = 0, right = 0;
    Start([&](HINSTANCE) {
        left = Popup("Test", 0, 0, 50, 50);
        right = Popup("Test", 100, 0, 50, 50);
        Popup("Saver", 130, 0, 50, 50);
    });
    const std::uint32_t leftBefore = session->Pixel(10, 10), covered = session->Pixel(140, 10);
    HDC released = 0, again = 0;
    session->Call([&] {
        released = GetDC(left);
        ReleaseDC(left, released);
        RECT rc{0, 0, 50, 50};
        FillRect(released, &rc, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
        EXPECT_EQ(ReleaseDC(left, released), 0);
    });
    EXPECT_EQ(session->Pixel(10, 10), leftBefore) << "a released DC draws nothing";
    auto live = session->Live();
    EXPECT_TRUE(std::none_of(live.begin(), live.end(), [](const w16::LiveResource& r) { return r.kind == "dc"; }));
    session->Call([&] {
        again = GetDC(right);
        RECT rc{0, 0, 50, 50};
        FillRect(again, &rc, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
        ReleaseDC(right, again);
    });
    EXPECT_EQ(again, released);
    EXPECT_EQ(session->Pixel(100, 0), 0x808080u);
    EXPECT_EQ(session->Pixel(129, 49), 0x808080u);
    EXPECT_EQ(session->Pixel(140, 10), covered) << "the window above is not drawn on";
    EXPECT_EQ(session->Pixel(10, 10), leftBefore);
}

// GetDC of the window a DC was just released for takes that DC back, clip
// and all, when nothing has moved. Whatever changed in between, the second
// DC draws where the window shows then, and starts in the default state
// whatever the first left.
TEST_F(UserTest, ASecondGetDCDrawsWhereTheWindowShowsAfterWhatChangedBetween) {
    struct Case {
        const char* what;
        std::function<void(HWND self, HWND above)> change;
        std::vector<POINT> drawn, notDrawn;  // on the screen
        // The window above keeps the bits under it, which the second DC
        // draws into; they show once it goes.
        bool savesBits = false;
    };
    // `self` lies at (0, 0) to (60, 60); `above` covers its right third.
    const Case cases[] = {
        {"nothing", [](HWND, HWND) {}, {{10, 10}, {39, 59}}, {{40, 10}}},
        {"nothing, under saved bits", [](HWND, HWND) {}, {{10, 10}}, {{40, 10}}, true},
        {"moved", [](HWND self, HWND) { MoveWindow(self, 150, 100, 60, 60, TRUE); }, {{160, 110}}, {{10, 10}}},
        {"hidden", [](HWND self, HWND) { ShowWindow(self, SW_HIDE); }, {}, {{10, 10}}},
        {"the window above moved", [](HWND, HWND above) { MoveWindow(above, 200, 150, 60, 60, TRUE); },
         {{50, 10}}, {}},
        {"the window above went", [](HWND, HWND above) { DestroyWindow(above); }, {{50, 10}}, {}},
        {"raised", [](HWND self, HWND) { SetActiveWindow(self); }, {{50, 10}}, {}},
        {"covered anew", [](HWND, HWND) { Popup("Saver", 0, 0, 20, 20); }, {{30, 30}}, {{10, 10}}},
        {"given a caption", [](HWND self, HWND) {
             SetWindowLong(self, GWL_STYLE, GetWindowLong(self, GWL_STYLE) | WS_CAPTION);
         }, {{10, 30}}, {{10, 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        HWND self = 0, above = 0;
        Start([&](HINSTANCE) {
            self = Popup("Test", 0, 0, 60, 60);
            above = Popup(c.savesBits ? "Saver" : "Test", 40, 0, 60, 60);
        });
        // All in one go, as a tick does it: no painting in between.
        session->Call([&] {
            const auto pixel = [](POINT p) { return w16::gdi::Screen().Row(p.y)[p.x]; };
            HDC first = GetDC(self);
            SetViewportOrg(first, 5, 5);
            SetBkColor(first, RGB(1, 2, 3));
            SetMapMode(first, MM_ANISOTROPIC);
            SaveDC(first);
            SelectObject(first, GetStockObject(BLACK_BRUSH));
            ReleaseDC(self, first);
            c.change(self, above);
            std::vector<std::uint32_t> before;
            for (POINT p : c.notDrawn) before.push_back(pixel(p));
            HDC second = GetDC(self);
            if (std::string(c.what) == "nothing") {
                EXPECT_EQ(second, first);
            }
            EXPECT_EQ(GetBkColor(second), RGB(255, 255, 255));
            EXPECT_EQ(GetMapMode(second), MM_TEXT);
            EXPECT_FALSE(RestoreDC(second, -1)) << "no saved level is left";
            RECT rc{0, 0, 60, 60};
            FillRect(second, &rc, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
            EXPECT_EQ(SelectObject(second, GetStockObject(WHITE_BRUSH)), GetStockObject(WHITE_BRUSH));
            ReleaseDC(self, second);
            for (POINT p : c.drawn) EXPECT_EQ(pixel(p), 0x808080u) << p.x << "," << p.y;
            for (std::size_t i = 0; i < c.notDrawn.size(); ++i)
                EXPECT_EQ(pixel(c.notDrawn[i]), before[i]) << c.notDrawn[i].x << "," << c.notDrawn[i].y;
        });
        if (c.savesBits) {
            session->Call([&] { DestroyWindow(above); });
            EXPECT_EQ(session->Pixel(50, 10), 0x808080u) << "drawn into the bits the window above kept";
        }
        TearDown();
    }
}

TEST_F(UserTest, EraseUsesTheClassBrushAndPaintValidates) {
    HWND white = 0, window = 0, silent = 0;
    g_handler = [&](HWND h, UINT msg, WPARAM, LPARAM, LRESULT& r) {
        if (h == silent && msg == WM_PAINT) {
            r = 0;  // never validates: the platform must not repeat WM_PAINT forever
            return true;
        }
        return false;
    };
    Start([&](HINSTANCE) {
        white = Popup("Test", 0, 0, 50, 50);
        window = Popup("Plain", 60, 0, 50, 50);
        silent = Popup("Test", 120, 0, 50, 50);
    });
    EXPECT_EQ(session->Pixel(10, 10), kWhite);
    EXPECT_EQ(session->Pixel(70, 10), (w16::gdi::ToPixel(GetSysColor(COLOR_WINDOW))));
    EXPECT_EQ(Of(WM_PAINT, white).size(), 1u);
    EXPECT_EQ(Of(WM_PAINT, silent).size(), 1u);
    g_log.clear();
    session->Call([&] { InvalidateRect(white, nullptr, TRUE); });
    EXPECT_EQ(Only({WM_PAINT, WM_ERASEBKGND}, white), (std::vector<UINT>{WM_PAINT, WM_ERASEBKGND}))
        << "BeginPaint erases what was invalidated with erasing";
}

TEST_F(UserTest, TheDesktopComesBackWhereAWindowWent) {
    // Widths and places that start and end the picture's rows at every
    // pixel of a step of four, the whole width, and the last corner.
    const RECT where[] = {{20, 20, 100, 100}, {21, 30, 1, 5}, {22, 30, 5, 5}, {23, 30, 7, 9}, {0, 50, 320, 20}, {300, 220, 20, 20}};
    for (bool picture : {false, true})
        for (const RECT& at : where) {
            SCOPED_TRACE(testing::Message() << picture << " " << at.left << "," << at.right);
            SetUp();
            w16::driver::Options o = Options();
            if (picture) o.desktop = Picture();
            HWND hwnd = 0;
            Start([&](HINSTANCE) { hwnd = Popup("Test", at.left, at.top, at.right, at.bottom); }, o);
            EXPECT_NE(session->Screen(), picture ? o.desktop : std::vector<std::uint32_t>(320 * 240, kDesktop));
            session->Call([&] { DestroyWindow(hwnd); });
            EXPECT_EQ(session->Screen(), picture ? o.desktop : std::vector<std::uint32_t>(320 * 240, kDesktop));
            TearDown();
        }
}

TEST_F(UserTest, SaveBitsGiveBackWhatTheWindowCoveredUnlessItChanged) {
    struct Case {
        const char* cls;      // the covering window's class
        bool invalidateBelow; // the window below changes while covered
        std::size_t paintsBelow;
    };
    const Case cases[] = {
        {"Saver", false, 0},  // the saved bits are put back, nothing repaints
        {"Test", false, 1},   // without CS_SAVEBITS the window below repaints
        {"Saver", true, 0},   // it painted into the saved bits while covered: nothing to repaint
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.cls) + (c.invalidateBelow ? " invalidated" : ""));
        SetUp();
        w16::driver::Options o = Options();
        o.desktop = Picture();
        HWND below = 0, cover = 0;
        Start([&](HINSTANCE) { below = Popup("Plain", 10, 10, 100, 100); }, o);
        std::vector<std::uint32_t> before = session->Screen();
        session->Call([&] { cover = Popup(c.cls, 50, 50, 200, 150); });
        EXPECT_NE(session->Screen(), before);
        if (c.invalidateBelow) session->Call([&] { InvalidateRect(below, nullptr, TRUE); });
        g_log.clear();
        session->Call([&] { DestroyWindow(cover); });
        EXPECT_EQ(Of(WM_PAINT, below).size(), c.paintsBelow);
        EXPECT_EQ(session->Screen(), before);
        session->Call([&] { DestroyWindow(below); });
        TearDown();
    }
}

// Under a window over nothing but the desktop, the saved bits are the
// desktop picture itself, unless something was drawn there first: then
// what was drawn comes back.
TEST_F(UserTest, SaveBitsOverTheDesktopGiveBackWhatWasDrawnOnIt) {
    for (bool drawn : {false, true}) {
        SCOPED_TRACE(drawn ? "drawn on" : "untouched");
        SetUp();
        w16::driver::Options o = Options();
        o.desktop = Picture();
        Start([&](HINSTANCE) {}, o);
        if (drawn)
            session->Call([&] {
                HDC hdc = GetDC(0);
                RECT rc{60, 60, 90, 90};
                FillRect(hdc, &rc, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
                ReleaseDC(0, hdc);
            });
        std::vector<std::uint32_t> before = session->Screen();
        EXPECT_EQ(before == o.desktop, !drawn);
        HWND cover = 0;
        session->Call([&] { cover = Popup("Saver", 50, 50, 200, 150); });
        EXPECT_NE(session->Screen(), before);
        session->Call([&] { DestroyWindow(cover); });
        EXPECT_EQ(session->Screen(), before);
        TearDown();
    }
}

}  // namespace
}  // namespace usertest

namespace usertest {
namespace {

TEST_F(UserTest, MovingAWindowRepaintsWhereItWasAndWhereItIs) {
    HWND hwnd = 0;
    Start([&](HINSTANCE) { hwnd = Popup("Test", 0, 0, 50, 50); });
    g_log.clear();
    session->Call([&] { MoveWindow(hwnd, 100, 100, 60, 40, TRUE); });
    EXPECT_EQ(session->Pixel(10, 10), kDesktop);
    EXPECT_EQ(session->Pixel(110, 110), kWhite);
    EXPECT_EQ(session->Pixel(165, 110), kDesktop);
    EXPECT_EQ(Only({WM_MOVE, WM_SIZE, WM_PAINT}, hwnd), (std::vector<UINT>{WM_MOVE, WM_SIZE, WM_PAINT}));
    EXPECT_EQ(Of(WM_MOVE)[0].lParam, MAKELPARAM(100, 100));
    EXPECT_EQ(Of(WM_SIZE)[0].lParam, MAKELPARAM(60, 40));
}

}  // namespace
}  // namespace usertest
