// Window frames and caption bars: the pixels of each frame style, active
// and inactive, and frames kept out of the windows above them.
#include "user_testmod.h"

namespace usertest {
namespace {

// Opens popup windows in a test session, reads screen pixels back and compares them with the fixed
// system colours below. The first test walks a table of frame styles, checking a short run of
// pixels inwards from the left and top edges and destroying its windows before the next case. The
// second overlaps two windows and activates the lower one, to see that its redrawn caption changes
// colour without spilling over the window above. Window calls run inside the session's Call;
// pixels are read after it returns.
constexpr std::uint32_t kLine = 0x000000;        // COLOR_WINDOWFRAME
constexpr std::uint32_t kBorder = 0xC0C0C0;      // COLOR_ACTIVEBORDER and COLOR_INACTIVEBORDER
constexpr std::uint32_t kActive = 0x000080;      // COLOR_ACTIVECAPTION
constexpr std::uint32_t kInactive = 0xFFFFFF;    // COLOR_INACTIVECAPTION

// A window at (20, 20), 100 by 80; the pixels of its left edge at y = 90,
// from x = 20 inwards, and of its top edge at x = 70, from y = 20 down.
struct FrameCase {
    const char* name;
    DWORD style;
    DWORD exStyle;
    // False makes the test open a second popup afterwards, which takes the activation away from
    // the framed window.
    bool active;
    // Ordered from the outside in and never empty, because the last entry is also compared with
    // the first pixel past the frame.
    std::vector<std::uint32_t> left;
    std::vector<std::uint32_t> top;
};

TEST_F(UserTest, FramesDrawEachStyleInTheSystemColours) {
    // A caption bar is 18 pixels high, so a plain caption's top edge reads 1 line + 18 bar + 1
    // line = 20 pixels.
    const std::vector<std::uint32_t> bar18(18, kActive), idleBar18(18, kInactive);
    // The first list is taken by value, so appending to it leaves the caller's list alone and
    // calls can be nested.
    auto join = [](std::vector<std::uint32_t> a, const std::vector<std::uint32_t>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    const FrameCase cases[] = {
        {"border", WS_BORDER, 0, true, {kLine}, {kLine}},
        {"thick frame", WS_THICKFRAME, 0, true, {kLine, kBorder, kLine}, {kLine, kBorder, kLine}},
        {"dialog frame", WS_DLGFRAME, 0, true, {kLine, kActive, kActive, kLine}, {kLine, kActive, kActive, kLine}},
        {"inactive dialog frame", WS_DLGFRAME, 0, false, {kLine, kInactive, kInactive, kLine},
         {kLine, kInactive, kInactive, kLine}},
        {"caption", WS_CAPTION, 0, true, {kLine}, join(join({kLine}, bar18), {kLine})},
        {"inactive caption", WS_CAPTION, 0, false, {kLine}, join(join({kLine}, idleBar18), {kLine})},
        {"thick frame and caption", WS_THICKFRAME | WS_CAPTION, 0, true, {kLine, kBorder, kLine},
         join(join({kLine, kBorder, kLine}, bar18), {kLine})},
        {"modal frame and caption", WS_CAPTION, WS_EX_DLGMODALFRAME, true, {kLine, kActive, kActive, kLine},
         join(join({kLine, kActive, kActive, kLine}, bar18), {kLine})},
    };
    Start([](HINSTANCE) {});
    for (const FrameCase& c : cases) {
        SCOPED_TRACE(c.name);
        HWND hwnd = 0, other = 0;
        session->Call([&] {
            hwnd = Popup("Test", 20, 20, 100, 80, WS_VISIBLE | c.style, c.exStyle);
            // It covers x from 200 and y from 150, clear of the framed window, which ends at 119
            // and 99, so no sampled pixel is hidden.
            if (!c.active) other = Popup("Test", 200, 150, 50, 50);
        });
        ASSERT_NE(hwnd, 0);
        EXPECT_EQ(session->ActiveWindow(), c.active ? hwnd : other);
        for (std::size_t i = 0; i < c.left.size(); ++i)
            EXPECT_EQ(session->Pixel(20 + static_cast<int>(i), 90), c.left[i]) << "left edge, pixel " << i;
        for (std::size_t i = 0; i < c.top.size(); ++i)
            EXPECT_EQ(session->Pixel(70, 20 + static_cast<int>(i)), c.top[i]) << "top edge, pixel " << i;
        // The client area starts where the frame ends.
        EXPECT_NE(session->Pixel(20 + static_cast<int>(c.left.size()), 90), c.left.back());
        session->Call([&] {
            DestroyWindow(hwnd);
            if (other) DestroyWindow(other);
        });
    }
    EXPECT_EQ(session->EndTask(), 0);
}

TEST_F(UserTest, AFrameRedrawnOnActivationStaysUnderTheWindowsAboveIt) {
    HWND below = 0, above = 0;
    Start([&](HINSTANCE) {
        below = Popup("Test", 20, 20, 100, 80, WS_VISIBLE | WS_CAPTION);
        // Covers x 60 to 159 and y 10 to 109, so at y = 30 the lower caption shows only left of x
        // = 60. Being topmost keeps it in front when the other window is activated.
        above = Popup("Test", 60, 10, 100, 100, WS_VISIBLE | WS_BORDER, WS_EX_TOPMOST);
    });
    // The window created last is the active one, so the lower caption starts in the inactive
    // colour.
    EXPECT_EQ(session->Pixel(40, 30), kInactive);
    session->Call([&] { SetActiveWindow(below); });
    EXPECT_EQ(session->ActiveWindow(), below);
    EXPECT_EQ(session->Pixel(40, 30), kActive) << "the caption shows the new state";
    EXPECT_EQ(session->Pixel(60, 30), kLine) << "the frame of the window above";
    EXPECT_NE(session->Pixel(80, 30), kActive) << "nor drawn inside the window above";
    session->Call([&] {
        DestroyWindow(above);
        DestroyWindow(below);
    });
    EXPECT_EQ(session->EndTask(), 0);
}

}  // namespace
}  // namespace usertest
