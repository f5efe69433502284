// The spin-arrow control, worked as a user works it: a test dialog with a
// value in a static text and two "cpArrow" controls, pressed, held, moved
// off and back and released through the driver on the virtual clock, its
// pixels read off the screen.
#include "host/host.h"
#include "platform/user_testmod.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

extern "C" const W16MODULEDEF Win16ModuleDefinition;  // the test dialog's resources

namespace {

using usertest::UserTest;

// The dialog template and its three controls: kValue is the static text that shows the value,
// kSpin and kSpinWide are the two arrow controls. The numbers have to match the dialog in the
// linked resources.
constexpr int kDlgSpin = 300, kValue = 301, kSpin = 302, kSpinWide = 303;
// Pixel values as 0xRRGGBB. Inverting is an XOR with 0xFFFFFF, so the face 0xC0C0C0 turns into
// 0x3F3F3F and black into 0xFFFFFF; these four values stay distinct, which lets Picture tell a
// pressed half from a normal one.
constexpr std::uint32_t kFace = 0xC0C0C0, kBlack = 0x000000;

// One WM_VSCROLL as the dialog received it: the scroll code from wParam, the control's id and
// window from the low and high words of lParam, and the time of arrival, by which the repeat
// delays are checked.
struct Note {
    UINT code;
    WORD id;
    HWND control;
    DWORD time;
};

// The dialog procedure is a plain callback with no context pointer, so it shares its data with the
// tests through these globals. SetUp resets them before each test; a test that looks at several
// presses in turn clears g_notes itself.
std::vector<Note> g_notes;
INT16 g_value;
SpinRange g_range;
// What DialogBox returned. It is written only when the dialog has ended, so a test reads it after
// Join.
INT16 g_result;

void ShowValue(HWND hDlg) {
    // Eight characters are enough for any INT16: "-32768" takes six and the terminator one.
    char sz[8];
    wsprintf(sz, "%d", g_value);
    SetDlgItemText(hDlg, kValue, sz);
}

// What a configuration dialog with the control does: the controls get an
// odd width, and every notification moves the value within its bounds.
BOOL CALLBACK SpinDlgProc(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_INITDIALOG:
        // This widens an even control once, at creation. A size that Place gives later is not
        // corrected, which is why a test can paint a control 30 pixels wide.
        EnsureOddSpinWidth(GetDlgItem(hDlg, kSpin));
        EnsureOddSpinWidth(GetDlgItem(hDlg, kSpinWide));
        ShowValue(hDlg);
        return TRUE;
    case WM_VSCROLL:
        // Every code is recorded before it is applied, SB_ENDSCROLL and the codes that run into a
        // bound included, so g_notes can hold more entries than the value made steps.
        g_notes.push_back({wParam, LOWORD(lParam), static_cast<HWND>(HIWORD(lParam)), GetCurrentTime()});
        // With the range of SetUp, SB_LINEUP turns 5 into 6 and SB_PAGEUP turns 5 into 15.
        // SB_ENDSCROLL has no step and leaves a value within the bounds as it is. The call also
        // writes g_range.bStatus.
        g_value = AdjustSpinValue(wParam, g_value, &g_range);
        ShowValue(hDlg);
        return TRUE;
    case WM_COMMAND:
        // Escape reaches the dialog as IDCANCEL, which is how TearDown closes it. The id becomes
        // the result of DialogBox.
        if (wParam == IDOK || wParam == IDCANCEL) EndDialog(hDlg, static_cast<INT16>(wParam));
        return TRUE;
    }
    return FALSE;
}

// The test dialog's resources with the test task's WinMain.
const W16MODULEDEF* SpinModule() {
    // The entry point is replaced in a copy, so the linked module definition keeps its own for
    // other users. The copy is static because SpinOptions hands out its address, which has to
    // outlive this call.
    static const W16MODULEDEF def = [] {
        W16MODULEDEF d = Win16ModuleDefinition;
        d.lpfnEntry = reinterpret_cast<FARPROC>(usertest::TestWinMain);
        return d;
    }();
    return &def;
}

// Each test calls StartDialog, works the controls through the session's mouse and keys, and reads
// the outcome from three places: the codes in g_notes, the text of the value and the pixels on the
// screen. Time passes for the repeat only through Advance.
class SpinTest : public UserTest {
protected:
    void SetUp() override {
        UserTest::SetUp();
        g_notes.clear();
        g_value = 5;
        // In order: the line steps up and down, the page steps up and down, the upper and the
        // lower bound, the values of SB_THUMBPOSITION and SB_THUMBTRACK, and the status. The four
        // jumps thus give 99, 0, 50 and 25, four different values, so a mixed-up code shows in the
        // text.
        g_range = SpinRange{1, -1, 10, -10, 99, 0, 50, 25, 0xFF};
        g_result = 0;
    }

    // A resolution of 1 lets the timer come exactly at its nominal delay; a coarser one rounds the
    // delays up to its multiples.
    static w16::driver::Options SpinOptions(unsigned resolution = 1) {
        w16::driver::Options o = Options();
        o.moduleDef = SpinModule();
        o.timerResolution = resolution;
        return o;
    }

    // Runs the test dialog; extra runs in WinMain before it (a class of
    // the test's own), and the task quits when the dialog ends.
    void StartDialog(unsigned resolution = 1, std::function<void(HINSTANCE)> extra = nullptr) {
        // The lambda is the body of the task's WinMain. It holds its own copy of extra, so it does
        // not depend on the parameter of this function staying alive.
        Start(
            [extra](HINSTANCE hinst) {
                hMainInstance = hinst;
                // The class has to exist before DialogBox runs: a template that names an
                // unregistered control class gives no dialog. The same goes for a class that extra
                // registers.
                if (RegisterSpinArrowClass(hinst) == 0) ADD_FAILURE() << "RegisterSpinArrowClass";
                if (extra) extra(hinst);
                // The call returns only when SpinDlgProc ends the dialog, so the quit message is
                // posted after the test has done its work.
                g_result = DialogBox(hinst, MAKEINTRESOURCE(kDlgSpin), 0, SpinDlgProc);
                PostQuitMessage(0);
            },
            SpinOptions(resolution));
        auto d = session->FindDialog(static_cast<WORD>(kDlgSpin));
        ASSERT_TRUE(d.has_value());
        dlg = d->hwnd;
    }

    void TearDown() override {
        // A test may have ended the task itself or dropped the session, so both are checked before
        // Escape is sent. Join has to give 0, which makes a clean end of the task part of every
        // test that leaves the dialog open.
        if (session && !session->Finished()) {
            session->Key(VK_ESCAPE);
            EXPECT_EQ(session->Join(), 0);
        }
        hMainInstance = 0;
        UserTest::TearDown();
    }

    HWND Control(int id) { return session->DlgItem(dlg, id); }

    RECT ScreenRect(HWND hwnd) {
        RECT rc{};
        // GetWindowRect has to run within the session, hence the Call; the result comes back
        // through the captured rectangle.
        session->Call([&] { GetWindowRect(hwnd, &rc); });
        return rc;
    }

    // Puts a control at (x, y) of the dialog's client area with the given
    // size and lets it repaint; returns its screen rectangle.
    RECT Place(int id, int x, int y, int w, int h) {
        HWND ctl = Control(id);
        session->Call([&] {
            // TRUE asks for the repaint, without which Picture could read the pixels of the old
            // size. The position counts from the dialog's client area, but the rectangle returned
            // is in screen coordinates, ready for the mouse calls and for Picture.
            MoveWindow(ctl, static_cast<INT16>(x), static_cast<INT16>(y), static_cast<INT16>(w),
                       static_cast<INT16>(h), TRUE);
        });
        return ScreenRect(ctl);
    }

    // The control's pixels, one character each: '.' the button face, '#'
    // black, 'o' and '+' the two inverted, '?' anything else.
    std::vector<std::string> Picture(const RECT& rc) {
        std::vector<std::string> rows;
        // Right and bottom are exclusive, as in any RECT, so a control of 15 by 15 gives 15
        // strings of 15 characters, the top row first.
        for (int y = rc.top; y < rc.bottom; ++y) {
            std::string row;
            for (int x = rc.left; x < rc.right; ++x) {
                std::uint32_t p = session->Pixel(x, y);
                // '+' stands for white wherever it comes from: an inverted black pixel, or a white
                // background where the face was not painted.
                row += p == kFace ? '.' : p == kBlack ? '#' : p == (kFace ^ 0xFFFFFF) ? 'o' : p == 0xFFFFFF ? '+' : '?';
            }
            rows.push_back(row);
        }
        return rows;
    }

    std::vector<UINT> Codes() {
        std::vector<UINT> out;
        for (const Note& n : g_notes) out.push_back(n.code);
        return out;
    }
    // When each notification came, in ms after t0.
    std::vector<long> Times(std::uint64_t t0) {
        // Both times come from the session's virtual clock, so the difference is exact and a test
        // can compare it for equality.
        std::vector<long> out;
        for (const Note& n : g_notes) out.push_back(static_cast<long>(n.time - t0));
        return out;
    }

    // Counts the session's live resources of one kind, such as "timer", "procinstance" or "dc".
    // Kinds that other windows use too are compared with a count taken earlier; timers and
    // procedure instances are compared with 0 or 1.
    int Count(const char* kind) {
        auto live = session->Live();
        return static_cast<int>(
            std::count_if(live.begin(), live.end(), [&](const w16::LiveResource& r) { return r.kind == kind; }));
    }

    // Reads the text the dialog shows rather than g_value, so the notification must have gone all
    // the way through the dialog procedure to the static control.
    std::string Value() { return session->Text(Control(kValue)); }

    HWND dlg = 0;
};

// Upper half pressed: the rows of the upper half inverted, '.' becoming 'o'
// and '#' becoming '+'.
std::vector<std::string> Inverted(std::vector<std::string> rows, int from, int to) {
    // The range is half-open: 0 to 7 covers the upper half, 8 to 15 the lower, and 0 to 0 leaves
    // the picture unchanged, which stands for a press on the middle row.
    for (int y = from; y < to; ++y)
        for (char& c : rows[static_cast<std::size_t>(y)]) c = c == '.' ? 'o' : c == '#' ? '+' : c;
    return rows;
}

// The control at its natural size, one pixel for each unit. The upper arrow has its apex at (7, 1)
// and its base from (3, 5) to (11, 5), the lower one is its mirror image, and row 7 between them
// belongs to neither half.
const std::vector<std::string> kArrows15 = {
    "...............",  //
    ".......#.......",  //
    "......###......",  //
    ".....#####.....",  //
    "....#######....",  //
    "...#########...",  //
    "...............",  //
    "###############",  // the middle line, the whole width
    "...............",  //
    "...#########...",  //
    "....#######....",  //
    ".....#####.....",  //
    "......###......",  //
    ".......#.......",  //
    "...............",  //
};

// ------------------------------------------------------------- painting

TEST_F(SpinTest, PaintsTheArrowsAndTheMiddleLineAt15By15) {
    StartDialog();
    RECT rc = Place(kSpin, 4, 4, 15, 15);
    EXPECT_EQ(Picture(rc), kArrows15);
}

TEST_F(SpinTest, StretchesTheArrowsIndependentlyInXAndY) {
    StartDialog();
    // Twice as wide and three times as high: the 15-unit square on 30 by
    // 45 pixels.
    RECT rc = Place(kSpinWide, 4, 4, 30, 45);
    // Each point of the 15-unit drawing is scaled by 2 in x and 3 in y: the apex (7, 1) lands on
    // (14, 3) and the base corner (11, 5) on (22, 15). On an even width the apex column 14 has 14
    // pixels to its left but 15 to its right; an odd width avoids this.
    const std::vector<std::string> want = {
        "..............................",  //
        "..............................",  //
        "..............................",  //
        "..............#...............",  // the apex at (14, 3)
        ".............###..............",  //
        ".............###..............",  //
        "............#####.............",  //
        "...........#######............",  //
        "...........#######............",  //
        "..........#########...........",  //
        ".........###########..........",  //
        ".........###########..........",  //
        "........#############.........",  //
        ".......###############........",  //
        ".......###############........",  //
        "......#################.......",  // the base, (6, 15) to (22, 15)
        "..............................",  //
        "..............................",  //
        "..............................",  //
        "..............................",  //
        "..............................",  //
        "##############################",  // the middle line at 7 * 45 / 15
        "..............................",  //
        "..............................",  //
        "..............................",  //
        "..............................",  //
        "..............................",  //
        "......#################.......",  // the base, (6, 27) to (22, 27)
        ".......###############........",  //
        ".......###############........",  //
        "........#############.........",  //
        ".........###########..........",  //
        ".........###########..........",  //
        "..........#########...........",  //
        "...........#######............",  //
        "...........#######............",  //
        "............#####.............",  //
        ".............###..............",  //
        ".............###..............",  //
        "..............#...............",  // the apex at (14, 39)
        "..............................",  //
        "..............................",  //
        "..............................",  //
        "..............................",  //
        "..............................",  //
    };
    EXPECT_EQ(Picture(rc), want);
}

TEST_F(SpinTest, PaintingLeavesNoGdiObjectAndSurvivesAMissingFaceBrush) {
    StartDialog();
    RECT rc = Place(kSpin, 4, 4, 15, 15);
    // Taken after the first paint, so whatever the dialog and the screen hold for good is in the
    // baseline, and only what a repaint leaves behind can change the counts.
    int brushes = Count("brush"), pens = Count("pen"), dcs = Count("dc");
    HWND spin = Control(kSpin);
    for (int i = 0; i < 5; ++i) session->Call([&] { InvalidateRect(spin, nullptr, TRUE); });
    EXPECT_EQ(Count("brush"), brushes);
    EXPECT_EQ(Count("pen"), pens);
    EXPECT_EQ(Count("dc"), dcs);

    // Without the face brush the class background (COLOR_WINDOW, white)
    // stays, and the arrows are drawn all the same.
    session->FailNext("CreateSolidBrush");
    session->Call([&] { InvalidateRect(spin, nullptr, TRUE); });
    std::vector<std::string> want = kArrows15;
    // White reads as '+' in Picture, so here '+' is the bare class background and not an inverted
    // arrow.
    for (auto& r : want) std::replace(r.begin(), r.end(), '.', '+');
    EXPECT_EQ(Picture(rc), want);
    EXPECT_EQ(Count("brush"), brushes);
}

// ------------------------------------------------------------- the halves

TEST_F(SpinTest, TheHalvesOfA15PixelControlLeaveTheMiddleRowOut) {
    StartDialog();
    RECT rc = Place(kSpin, 4, 4, 15, 15);
    const int t = rc.top, x = rc.left + 7;
    // Rows 6 and 8 are the edges of the halves: 15 rows split into 0 to 6 above and 8 to 14 below.
    // Row 7 sends nothing and inverts nothing, yet the press is tracked.
    struct Case {
        int row;
        std::vector<UINT> codes;  // at the press
        int invertFrom, invertTo;
    } cases[] = {
        {0, {SB_LINEUP}, 0, 7},   {6, {SB_LINEUP}, 0, 7},    {7, {}, 0, 0},
        {8, {SB_LINEDOWN}, 8, 15}, {14, {SB_LINEDOWN}, 8, 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "row t+" << c.row);
        g_notes.clear();
        // The button stays down for the next three checks, because the release restores the
        // picture and ends the timer.
        session->ButtonDown(0, x, t + c.row);
        EXPECT_EQ(Codes(), c.codes);
        EXPECT_EQ(Picture(rc), Inverted(kArrows15, c.invertFrom, c.invertTo));
        EXPECT_EQ(Count("timer"), 1) << "the repeat starts on every row";
        session->ButtonUp(0, x, t + c.row);
        EXPECT_EQ(Picture(rc), kArrows15) << "shown normally after the release";
        EXPECT_EQ(Count("timer"), 0);
    }
}

TEST_F(SpinTest, APressOnTheMiddleRowSendsOnceTheMouseReachesAHalf) {
    StartDialog();
    RECT rc = Place(kSpin, 4, 4, 15, 15);
    const int x = rc.left + 7, mid = rc.top + 7;
    std::uint64_t t0 = session->Now();
    session->ButtonDown(0, x, mid);
    // The first tick comes at 200 and sends nothing, but the shorter delay of 50 applies from then
    // on. The move alone only inverts the half; the code goes out with the tick at 250.
    session->Advance(200);
    EXPECT_TRUE(g_notes.empty()) << "the tick finds the mouse on neither half";
    session->MouseMove(x, mid - 2);
    EXPECT_EQ(Picture(rc), Inverted(kArrows15, 0, 7));
    session->Advance(50);
    EXPECT_EQ(Codes(), (std::vector<UINT>{SB_LINEUP}));
    EXPECT_EQ(Times(t0), (std::vector<long>{250}));
    session->ButtonUp(0, x, mid - 2);
    EXPECT_EQ(Codes(), (std::vector<UINT>{SB_LINEUP, SB_ENDSCROLL}));
}

// ------------------------------------------------------------ auto-repeat

TEST_F(SpinTest, HoldingRepeatsAfter200AndThenEvery50Milliseconds) {
    StartDialog(1);
    RECT rc = ScreenRect(Control(kSpin));
    const int x = (rc.left + rc.right) / 2, y = rc.top + 2;
    std::uint64_t t0 = session->Now();
    session->ButtonDown(0, x, y);
    // The press itself counts as the first step, from 5 to 6. The ticks at 200, 250, 300, 350 and
    // 400 add five more, which gives 11; the release at 420 comes before the tick due at 450.
    EXPECT_EQ(Value(), "6") << "SB_LINEUP at once";
    session->Advance(420);
    session->ButtonUp(0, x, y);
    EXPECT_EQ(Codes(), (std::vector<UINT>{0, 0, 0, 0, 0, 0, SB_ENDSCROLL}));
    EXPECT_EQ(Times(t0), (std::vector<long>{0, 200, 250, 300, 350, 400, 420}));
    EXPECT_EQ(Value(), "11");
    for (const Note& n : g_notes) {
        EXPECT_EQ(n.id, kSpin);
        EXPECT_EQ(n.control, Control(kSpin));
    }
}

TEST_F(SpinTest, AtTheDefaultTimerResolutionTheDelaysRoundUpTo220And55) {
    StartDialog(55);
    RECT rc = ScreenRect(Control(kSpin));
    const int x = (rc.left + rc.right) / 2, y = rc.bottom - 2;
    std::uint64_t t0 = session->Now();
    session->ButtonDown(0, x, y);
    // 200 rounds up to 4 * 55 = 220, and 50 to 55. Five ticks fit into 450, the last at 440, and
    // the next would come at 495. With the press that makes six steps: 4, 3, 2, 1, 0 and 0 again.
    session->Advance(450);
    session->ButtonUp(0, x, y);
    EXPECT_EQ(Codes(), (std::vector<UINT>{1, 1, 1, 1, 1, 1, SB_ENDSCROLL}));
    EXPECT_EQ(Times(t0), (std::vector<long>{0, 220, 275, 330, 385, 440, 450}));
    EXPECT_EQ(Value(), "0") << "six steps down from 5, kept at the lower bound";
}

TEST_F(SpinTest, LeavingTheControlPausesTheNotificationsAndMovingChangesTheDirection) {
    StartDialog();
    RECT rc = Place(kSpin, 4, 4, 15, 15);
    const int x = rc.left + 7;
    std::uint64_t t0 = session->Now();
    session->ButtonDown(0, x, rc.top + 2);
    // The clock from here: the ticks at 250 and 300 find the mouse off the control and send
    // nothing, the one at 350 finds it on the upper half, those at 400 and 450 on the lower. The
    // moves send no code themselves, so no time in the list belongs to one.
    session->Advance(200);  // the first repeat
    session->MouseMove(rc.right + 20, rc.top + 2);
    EXPECT_EQ(Picture(rc), kArrows15) << "the half is restored off the control";
    session->Advance(100);
    EXPECT_EQ(Count("timer"), 1) << "the timer goes on";
    EXPECT_EQ(g_notes.size(), 2u) << "but nothing is sent";
    session->MouseMove(x, rc.top + 3);
    EXPECT_EQ(Picture(rc), Inverted(kArrows15, 0, 7)) << "back on the upper half";
    session->Advance(50);
    session->MouseMove(x, rc.top + 10);
    EXPECT_EQ(Picture(rc), Inverted(kArrows15, 8, 15)) << "over to the lower half";
    session->Advance(100);
    session->ButtonUp(0, x, rc.top + 10);
    EXPECT_EQ(Codes(), (std::vector<UINT>{0, 0, 0, 1, 1, SB_ENDSCROLL}));
    EXPECT_EQ(Times(t0), (std::vector<long>{0, 200, 350, 400, 450, 450}));
    EXPECT_EQ(Picture(rc), kArrows15);
}

// ------------------------------------------------- buttons and modifiers

TEST_F(SpinTest, TheRightButtonPagesAndRepeats) {
    StartDialog();
    RECT rc = ScreenRect(Control(kSpin));
    const int x = (rc.left + rc.right) / 2;
    session->ButtonDown(1, x, rc.top + 2);
    // Long enough for exactly one repeat: 5 + 10 at the press and + 10 at the tick make 25. The
    // second press goes one page down from there, to 15.
    session->Advance(200);
    session->ButtonUp(1, x, rc.top + 2);
    EXPECT_EQ(Codes(), (std::vector<UINT>{SB_PAGEUP, SB_PAGEUP, SB_ENDSCROLL}));
    EXPECT_EQ(Value(), "25");
    g_notes.clear();
    session->ButtonDown(1, x, rc.bottom - 2);
    session->ButtonUp(1, x, rc.bottom - 2);
    EXPECT_EQ(Codes(), (std::vector<UINT>{SB_PAGEDOWN, SB_ENDSCROLL}));
    EXPECT_EQ(Value(), "15");
}

TEST_F(SpinTest, ShiftJumpsWithNoRepeatAndNothingAtTheRelease) {
    StartDialog();
    RECT rc = Place(kSpin, 4, 4, 15, 15);
    // Button 0 is the left one, 1 the right. With Shift each pair of button and half has its own
    // jump to a fixed value, so the cases do not depend on the value the one before them left.
    struct Case {
        int button, row;
        UINT jump;
        const char* value;
    } cases[] = {
        {0, 2, SB_TOP, "99"},
        {0, 12, SB_BOTTOM, "0"},
        {1, 2, SB_THUMBPOSITION, "50"},
        {1, 12, SB_THUMBTRACK, "25"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "button " << c.button << ", row " << c.row);
        g_notes.clear();
        // Shift has to be down before the button, since the codes are checked right after the
        // press.
        session->KeyDown(VK_SHIFT);
        session->ButtonDown(c.button, rc.left + 7, rc.top + c.row);
        EXPECT_EQ(Codes(), (std::vector<UINT>{c.jump, SB_ENDSCROLL}));
        EXPECT_EQ(Value(), c.value);
        EXPECT_EQ(Count("timer"), 0);
        EXPECT_EQ(Count("procinstance"), 0);
        int from = c.row < 7 ? 0 : 8;
        EXPECT_EQ(Picture(rc), Inverted(kArrows15, from, from + 7)) << "tracked and shown pressed";
        // 300 is past the first delay of 200, so a repeat started by mistake would have added a
        // code by now.
        session->Advance(300);
        session->ButtonUp(c.button, rc.left + 7, rc.top + c.row);
        session->KeyUp(VK_SHIFT);
        EXPECT_EQ(g_notes.size(), 2u) << "nothing more at the release";
        EXPECT_EQ(Picture(rc), kArrows15);
    }
}

TEST_F(SpinTest, TheOtherButtonWhileOneIsHeldChangesNothing) {
    StartDialog();
    RECT rc = Place(kSpin, 4, 4, 15, 15);
    const int x = rc.left + 7, y = rc.top + 2;
    session->ButtonDown(0, x, y);
    // The second button goes down and up while the first is still held. Neither event may send a
    // code, end the tracking or stop the timer, and the left release must still send its
    // SB_ENDSCROLL.
    session->ButtonDown(1, x, y);
    session->ButtonUp(1, x, y);
    EXPECT_EQ(Codes(), (std::vector<UINT>{SB_LINEUP}));
    EXPECT_EQ(Picture(rc), Inverted(kArrows15, 0, 7)) << "the left press still tracked";
    EXPECT_EQ(Count("timer"), 1);
    session->MouseMove(x, y);
    session->ButtonUp(0, x, y);
    EXPECT_EQ(Codes(), (std::vector<UINT>{SB_LINEUP, SB_ENDSCROLL}));
}

TEST_F(SpinTest, TwoQuickClicksAreTwoPresses) {
    StartDialog();
    RECT rc = ScreenRect(Control(kSpin));
    const int x = (rc.left + rc.right) / 2, y = rc.top + 2;
    session->Click(0, x, y);
    // The second click comes soon enough for a double-click, but a class without CS_DBLCLKS gets
    // an ordinary button message for it. Both presses therefore step the value, 5 to 6 to 7.
    session->Advance(100);
    session->Click(0, x, y);
    EXPECT_EQ(Codes(), (std::vector<UINT>{SB_LINEUP, SB_ENDSCROLL, SB_LINEUP, SB_ENDSCROLL}));
    EXPECT_EQ(Value(), "7");
    EXPECT_EQ(Count("timer"), 0);
}

// A class that asks for double-clicks gets the jump of a double-click, and
// the double-click leaves the press tracking alone.
TEST_F(SpinTest, ADoubleClickOfAClassWithDoubleClicksJumps) {
    HWND dbl = 0;
    StartDialog(1, [](HINSTANCE hinst) {
        WNDCLASS wc{};
        // With this style the second press arrives as a double-click message instead of a
        // button-down. The window procedure is the same as the arrow control's, so only the class
        // style differs from the other tests.
        wc.style = CS_DBLCLKS;
        wc.lpfnWndProc = ARROWCONTROLPROC;
        wc.hInstance = hinst;
        wc.hCursor = LoadCursor(0, IDC_ARROW);
        wc.hbrBackground = static_cast<HBRUSH>(COLOR_WINDOW + 1);
        wc.lpszClassName = "cpArrowDbl";
        RegisterClass(&wc);
    });
    session->Call([&] {
        // As a child of the dialog the control notifies SpinDlgProc like the ones in the template,
        // and its id 77 tells its notes apart.
        dbl = CreateWindow("cpArrowDbl", "", WS_CHILD | WS_VISIBLE, 150, 4, 15, 15, dlg,
                           static_cast<HMENU>(77), hMainInstance, nullptr);
    });
    RECT rc = ScreenRect(dbl);
    session->DoubleClick(0, rc.left + 7, rc.bottom - 2);
    // The first press and its release give the first two codes. The double-click gives the jump
    // and its SB_ENDSCROLL at once, and the last release adds nothing.
    EXPECT_EQ(Codes(), (std::vector<UINT>{SB_LINEDOWN, SB_ENDSCROLL, SB_BOTTOM, SB_ENDSCROLL}));
    EXPECT_EQ(g_notes.back().id, 77);
    EXPECT_EQ(Count("timer"), 0);
}

// ------------------------------------------------------------- resources

TEST_F(SpinTest, AReleaseFreesTheTimerAndItsProcedureInstance) {
    StartDialog();
    RECT rc = ScreenRect(Control(kSpin));
    const int x = (rc.left + rc.right) / 2;
    int dcs = Count("dc");
    session->ButtonDown(0, x, rc.top + 2);
    EXPECT_EQ(Count("procinstance"), 1);
    EXPECT_EQ(Count("timer"), 1);
    session->Advance(300);
    // The move crosses from one half to the other, so the old half is restored and the new one
    // inverted while the button is held; the device contexts are counted right after that drawing.
    session->MouseMove(x, rc.bottom - 2);
    EXPECT_EQ(Count("dc"), dcs) << "the inverting DCs are released";
    session->ButtonUp(0, x, rc.bottom - 2);
    EXPECT_EQ(Count("procinstance"), 0);
    EXPECT_EQ(Count("timer"), 0);
    EXPECT_EQ(Count("dc"), dcs);
}

TEST_F(SpinTest, ClosingTheDialogWithTheButtonHeldLeavesNothingBehind) {
    StartDialog();
    RECT rc = ScreenRect(Control(kSpin));
    const int x = (rc.left + rc.right) / 2;
    session->ButtonDown(0, x, rc.top + 2);
    // Escape destroys the control in the middle of a tracked press, so no button release ever
    // reaches it to stop the timer.
    session->Key(VK_ESCAPE);
    EXPECT_EQ(session->Join(), 0);
    EXPECT_EQ(g_result, IDCANCEL);
    // The session's end finds no timer or procedure instance left; the next
    // press of a control in a new dialog is tracked.
    session.reset();
    g_notes.clear();
    StartDialog();
    rc = ScreenRect(Control(kSpin));
    session->ButtonDown(0, x, rc.top + 2);
    session->ButtonUp(0, x, rc.top + 2);
    EXPECT_EQ(Codes(), (std::vector<UINT>{SB_LINEUP, SB_ENDSCROLL}));
}

TEST_F(SpinTest, WithoutATimerAPressStillSendsItsLineAndLeavesNothing) {
    StartDialog();
    RECT rc = ScreenRect(Control(kSpin));
    const int x = (rc.left + rc.right) / 2, y = rc.top + 2;
    // No procedure instance: no repeat, and so no SB_ENDSCROLL either.
    session->FailNext("MakeProcInstance");
    // The failure is armed directly before the press, so it hits the instance that the press asks
    // for. The first line goes out without it, and the 300 that follow show that no repeat came.
    session->ButtonDown(0, x, y);
    session->Advance(300);
    session->ButtonUp(0, x, y);
    EXPECT_EQ(Codes(), (std::vector<UINT>{SB_LINEUP}));
    // No timer: the instance is freed at the release, after SB_ENDSCROLL.
    g_notes.clear();
    session->FailNext("SetTimer");
    session->ButtonDown(0, x, y);
    session->Advance(300);
    session->ButtonUp(0, x, y);
    EXPECT_EQ(Codes(), (std::vector<UINT>{SB_LINEUP, SB_ENDSCROLL}));
    EXPECT_EQ(Count("procinstance"), 0);
}

TEST_F(SpinTest, ScreenshotWithTheUpperHalfPressed) {
    StartDialog();
    RECT rc = ScreenRect(Control(kSpinWide));
    session->ButtonDown(0, (rc.left + rc.right) / 2, rc.top + 3);
    // The picture is for looking at; the test itself only asks that the file could be written. It
    // is saved before the release so that the half is still inverted.
    EXPECT_TRUE(session->SavePng(usertest::ScreenshotPath("spin_dialog_pressed.png")));
    session->ButtonUp(0, (rc.left + rc.right) / 2, rc.top + 3);
}

// ------------------------------------------------------ EnsureOddSpinWidth

TEST_F(SpinTest, EnsureOddSpinWidthWidensAnEvenControlByOnePixel) {
    StartDialog();
    HWND spin = Control(kSpin);
    struct Case {
        int width;
        INT16 result;
        int after;
    } cases[] = {{14, 0, 15}, {15, 1, 15}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        RECT before = Place(kSpin, 10, 6, c.width, 20);
        // Neither expected result is -1, so a call that never ran cannot pass.
        INT16 result = -1;
        session->Call([&] { result = EnsureOddSpinWidth(spin); });
        RECT after = ScreenRect(spin);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(after.right - after.left, c.after);
        EXPECT_EQ(after.left, before.left) << "where it was in its parent";
        EXPECT_EQ(after.top, before.top);
        EXPECT_EQ(after.bottom - after.top, 20);
    }
}

// ---------------------------------------------------------- AdjustSpinValue

TEST(AdjustSpinValue, TurnsEachCodeIntoAValueWithinTheBounds) {
    // The status tells whether the value had to be clamped, not whether it sits on a bound: SB_TOP
    // gives exactly 9 and counts as within, while SB_LINEUP from 9 makes 10, is brought back to 9
    // and counts as at the maximum. In the overflow cases 32000 + 30000 = 62000 does not fit 16
    // bits, and the result is still the upper bound, 100.
    struct Case {
        UINT code;
        INT16 value;
        SpinRange range;
        INT16 want;
        BYTE status;
    } cases[] = {
        // nMin 0, nMax 9, nLineUpStep 1
        {SB_LINEUP, 9, {1, -1, 3, -3, 9, 0, 4, 6, 0xFF}, 9, SPIN_STATUS_AT_MAX},
        {SB_LINEUP, 4, {1, -1, 3, -3, 9, 0, 4, 6, 0xFF}, 5, SPIN_STATUS_WITHIN},
        {SB_BOTTOM, 4, {1, -1, 3, -3, 9, 0, 4, 6, 0xFF}, 0, SPIN_STATUS_WITHIN},
        {SB_ENDSCROLL, -3, {1, -1, 3, -3, 9, 0, 4, 6, 0xFF}, 0, SPIN_STATUS_AT_MIN},
        {SB_LINEDOWN, 0, {1, -1, 3, -3, 9, 0, 4, 6, 0xFF}, 0, SPIN_STATUS_AT_MIN},
        {SB_PAGEUP, 5, {1, -1, 3, -3, 9, 0, 4, 6, 0xFF}, 8, SPIN_STATUS_WITHIN},
        {SB_PAGEDOWN, 5, {1, -1, 3, -3, 9, 0, 4, 6, 0xFF}, 2, SPIN_STATUS_WITHIN},
        {SB_THUMBPOSITION, 5, {1, -1, 3, -3, 9, 0, 4, 6, 0xFF}, 4, SPIN_STATUS_WITHIN},
        {SB_THUMBTRACK, 5, {1, -1, 3, -3, 9, 0, 4, 6, 0xFF}, 6, SPIN_STATUS_WITHIN},
        {SB_TOP, 5, {1, -1, 3, -3, 9, 0, 4, 6, 0xFF}, 9, SPIN_STATUS_WITHIN},
        {SB_THUMBTRACK, 5, {1, -1, 3, -3, 9, 0, 4, 60, 0xFF}, 9, SPIN_STATUS_AT_MAX},
        // nMin above nMax: the upper bound is tested first.
        {SB_LINEUP, 9, {1, -1, 3, -3, 5, 8, 4, 6, 0xFF}, 5, SPIN_STATUS_AT_MAX},
        {SB_ENDSCROLL, 6, {1, -1, 3, -3, 5, 8, 4, 6, 0xFF}, 5, SPIN_STATUS_AT_MAX},
        {SB_ENDSCROLL, 2, {1, -1, 3, -3, 5, 8, 4, 6, 0xFF}, 8, SPIN_STATUS_AT_MIN},
        // A sum past the 16-bit range is clamped, never wrapped.
        {SB_LINEUP, 32767, {1, -1, 3, -3, 32767, -32768, 0, 0, 0xFF}, 32767, SPIN_STATUS_AT_MAX},
        {SB_PAGEUP, 32000, {1, -1, 30000, -3, 100, 0, 0, 0, 0xFF}, 100, SPIN_STATUS_AT_MAX},
        {SB_LINEDOWN, -32768, {1, -1, 3, -3, 32767, -32768, 0, 0, 0xFF}, -32768, SPIN_STATUS_AT_MIN},
        {SB_PAGEDOWN, -30000, {1, -1, 3, -30000, 32767, -100, 0, 0, 0xFF}, -100, SPIN_STATUS_AT_MIN},
        // A code the control never sends leaves the value, brought within
        // the bounds, with the status of that clamp.
        {9, 4, {1, -1, 3, -3, 9, 0, 4, 6, 0xFF}, 4, SPIN_STATUS_WITHIN},
        {0x8000, 12, {1, -1, 3, -3, 9, 0, 4, 6, 0xFF}, 9, SPIN_STATUS_AT_MAX},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "code " << c.code << ", value " << c.value);
        // The function writes into the range it is given, so each case works on a copy and c.range
        // keeps the values to compare with.
        SpinRange range = c.range;
        EXPECT_EQ(AdjustSpinValue(c.code, c.value, &range), c.want);
        EXPECT_EQ(range.bStatus, c.status);
        SpinRange unchanged = c.range;
        // The status is the one field allowed to differ, so it is made equal first; a change to
        // any step, bound or jump value then shows in the comparison.
        unchanged.bStatus = range.bStatus;
        EXPECT_EQ(std::memcmp(&range, &unchanged, sizeof range), 0) << "only bStatus is written";
    }
}

}  // namespace
