// The controls: BUTTON (push buttons, the default one, check boxes, group
// boxes), STATIC (text and icons) and EDIT (single line, passwords), seen
// through the driver as a user sees them, with pixel checks where the
// classic look is exact and screenshots in build/screens to look at.
#include "controls_testmod.h"

#include <algorithm>
#include <set>

namespace controltest {
namespace {

// ------------------------------------------------------------- the look

// A window with every kind of control in every state the module uses.
struct Gallery {
    // The handles stay 0 until Make has filled them. Make runs inside the callback given to Start,
    // while the tests hold the Gallery as a local captured by reference, so the handles can still
    // be used once Start has returned.
    HWND win = 0;
    HWND ok = 0, cancel = 0, help = 0, pushed = 0;
    HWND box = 0, boxChecked = 0, boxAuto = 0, boxDisabled = 0;
    HWND group = 0, groupBox = 0, groupButton = 0;
    HWND left = 0, centre = 0, right = 0, greyText = 0, stop = 0, bang = 0;
    HWND edit = 0, password = 0, selected = 0, greyEdit = 0;

    // Call this after SetUpFace, as the test does. DluControl takes its places and sizes in dialog
    // units, unlike Control, whose numbers the pixel tests below use as pixels. States that a
    // style cannot express are set by a message straight after the control is made.
    void Make() {
        win = FaceWindow(10, 10, 440, 300);
        ok = DluControl(win, "BUTTON", "OK", BS_DEFPUSHBUTTON | WS_TABSTOP, 1, 4, 4, 40, 14);
        cancel = DluControl(win, "BUTTON", "Cancel", BS_PUSHBUTTON | WS_TABSTOP, 2, 50, 4, 40, 14);
        help = DluControl(win, "BUTTON", "&Help", BS_PUSHBUTTON | WS_TABSTOP | WS_DISABLED, 3, 96, 4, 40, 14);
        pushed = DluControl(win, "BUTTON", "Pushed", BS_PUSHBUTTON, 4, 142, 4, 40, 14);
        // BM_SETSTATE shows the button held down without any mouse press, so no capture is taken
        // and no click follows. It stays that way until another BM_SETSTATE or real input changes
        // it.
        SendMessage(pushed, BM_SETSTATE, TRUE, 0);
        box = DluControl(win, "BUTTON", "&Clear Screen First", BS_CHECKBOX | WS_TABSTOP, 10, 4, 24, 90, 12);
        boxChecked = DluControl(win, "BUTTON", "Checked", BS_CHECKBOX, 11, 100, 24, 60, 12);
        SendMessage(boxChecked, BM_SETCHECK, 1, 0);
        boxAuto = DluControl(win, "BUTTON", "Two", BS_AUTOCHECKBOX, 12, 160, 24, 40, 12);
        // 2 is more than a two-state box reaches by itself, but BM_SETCHECK may set it from
        // outside. The picture then shows how a box with such a state is drawn.
        SendMessage(boxAuto, BM_SETCHECK, 2, 0);
        boxDisabled = DluControl(win, "BUTTON", "Greyed", BS_AUTOCHECKBOX | WS_DISABLED, 13, 200, 24, 50, 12);
        SendMessage(boxDisabled, BM_SETCHECK, 1, 0);
        // The frame spans 4 to 183 across and 40 to 70 down. The box (8 to 109, 53 to 63) and the
        // button (114 to 180, 49 to 65) lie within it, yet all of them are children of the window,
        // not of the frame.
        group = DluControl(win, "BUTTON", "Password Options", BS_GROUPBOX, 20, 4, 40, 179, 30);
        groupBox = DluControl(win, "BUTTON", "&Password Protected", BS_AUTOCHECKBOX | WS_TABSTOP, 21, 8, 53, 101, 10);
        groupButton = DluControl(win, "BUTTON", "&Set Password...", BS_PUSHBUTTON | WS_TABSTOP, 22, 114, 49, 66, 16);
        left = DluControl(win, "STATIC",
                          "The screen saver you are using is password protected.  You must type in the screen "
                          "saver password to turn off the screen saver.",
                          SS_LEFT, 30, 40, 76, 140, 40);
        centre = DluControl(win, "STATIC", "Centred", SS_CENTER, 31, 186, 76, 50, 10);
        right = DluControl(win, "STATIC", "Right", SS_RIGHT, 32, 186, 88, 50, 10);
        greyText = DluControl(win, "STATIC", "&Old Password:", SS_LEFT | WS_DISABLED, 33, 186, 100, 60, 10);
        // Laid out with no size on purpose: setting the icon must make it grow. The other icon
        // control below is given 32 by 32 from the start, so the two can be compared in the
        // picture.
        stop = DluControl(win, "STATIC", "", SS_ICON, 34, 4, 76, 0, 0);
        SendMessage(stop, STM_SETICON, LoadIcon(0, IDI_HAND), 0);
        bang = DluControl(win, "STATIC", "", SS_ICON, 35, 4, 100, 32, 32);
        SendMessage(bang, STM_SETICON, LoadIcon(0, IDI_EXCLAMATION), 0);
        edit = DluControl(win, "EDIT", "Hello", ES_LEFT | WS_BORDER | WS_TABSTOP, 40, 4, 122, 80, 14);
        password = DluControl(win, "EDIT", "", ES_LEFT | ES_PASSWORD | WS_BORDER | WS_TABSTOP, 41, 90, 122, 80, 14);
        // The text arrives by SetWindowText after creation, so the picture covers a password field
        // whose text the program replaced, not one created with it.
        SetWindowText(password, "secret");
        selected = DluControl(win, "EDIT", "Selected text", ES_LEFT | ES_AUTOHSCROLL | WS_BORDER, 42, 176, 122, 80, 14);
        greyEdit = DluControl(win, "EDIT", "Disabled", ES_LEFT | WS_BORDER | WS_DISABLED, 43, 4, 140, 80, 14);
    }
};

TEST_F(ControlsTest, EveryControlInTheClassicLook) {
    Gallery g;
    Start([&](HINSTANCE h) {
        SetUpFace(h);
        g.Make();
        SetFocus(g.selected);
        // In the 16-bit message the range is packed in lParam, start in the low word and end in
        // the high one. 0 and 8 select the word "Selected" and leave " text" plain. The focus is
        // set first because an edit without ES_NOHIDESEL hides its selection while it lacks the
        // focus.
        SendMessage(g.selected, EM_SETSEL, 0, MAKELONG(0, 8));
    }, Big());
    Shot("controls_gallery");
    // Later focus changes go through session->Call, as the first one went through the Start
    // callback. Taking the focus from the edit also removes its caret and highlight from the
    // following pictures.
    session->Call([&] { SetFocus(g.cancel); });
    Shot("controls_gallery_focus_button");
    session->Call([&] { SetFocus(g.box); });
    Shot("controls_gallery_focus_check");

    // The icon control laid out as 0 by 0 took its icon's size.
    RECT stop = RectOf(g.stop);
    EXPECT_EQ(stop.right - stop.left, 32);
    EXPECT_EQ(stop.bottom - stop.top, 32);
    // Comparing handles works because LoadIcon returns the same handle each time for a predefined
    // icon. The test would need another check if the icon were loaded afresh or copied.
    EXPECT_EQ(session->Send(g.stop, STM_GETICON, 0, 0), static_cast<LRESULT>(LoadIcon(0, IDI_HAND)));
    EXPECT_EQ(session->Send(g.stop, WM_GETDLGCODE, 0, 0), DLGC_STATIC);
}

// The default button's frame is two pixels of black, the outer ring with
// its corners left out; an ordinary button has the outer ring only, and a
// bevel (white at the top and left, dark grey two deep at the bottom and
// right) inside it.
TEST_F(ControlsTest, DefaultButtonFrameAndBevelPixels) {
    HWND def = 0, plain = 0, win = 0;
    Start([&](HINSTANCE h) {
        SetUpFace(h);
        win = FaceWindow(10, 10, 200, 60);
        // The captions are empty so that no letter falls on a sampled pixel. At 40 by 20 the last
        // column is 39 and the last row is 19, which is where the numbers below come from.
        def = Control(win, "BUTTON", "", BS_DEFPUSHBUTTON, 1, 10, 10, 40, 20);
        plain = Control(win, "BUTTON", "", BS_PUSHBUTTON, 2, 60, 10, 40, 20);
    });
    for (HWND b : {def, plain}) {
        bool isDef = b == def;
        // d is the thickness of the black frame, and so also the offset of the first bevel pixel.
        // For the default button d is 2: the shadow lies in rows 17 and 16 and the face starts at
        // row 15. For the ordinary one d is 1: shadow in rows 18 and 17, face at row 16.
        int d = isDef ? 2 : 1;
        EXPECT_EQ(At(b, 0, 0), kFace) << "corner left out";
        EXPECT_EQ(At(b, 39, 19), kFace);
        EXPECT_EQ(At(b, 1, 0), kBlack);
        EXPECT_EQ(At(b, 0, 1), kBlack);
        EXPECT_EQ(At(b, 38, 19), kBlack);
        EXPECT_EQ(At(b, 39, 18), kBlack);
        // The inner ring keeps its corners, unlike the outer one. On the ordinary button the same
        // pixel is already the corner of the white highlight.
        EXPECT_EQ(At(b, 1, 1), isDef ? kBlack : kWhite) << "the second ring";
        EXPECT_EQ(At(b, 20, 1), isDef ? kBlack : kWhite);
        // Three pixels below the start of the bevel, to test the left edge itself and not the
        // corner it shares with the top edge.
        EXPECT_EQ(At(b, d, d + 3), kWhite) << "highlight on the left";
        EXPECT_EQ(At(b, 20, d), kWhite) << "highlight on top";
        EXPECT_EQ(At(b, 20, 19 - d), kShadow) << "shadow, two deep";
        EXPECT_EQ(At(b, 20, 18 - d), kShadow);
        EXPECT_EQ(At(b, 20, 17 - d), kFace);
        EXPECT_EQ(At(b, 39 - d, 10), kShadow);
        EXPECT_EQ(At(b, 38 - d, 10), kShadow);
        EXPECT_EQ(At(b, 20, 10), kFace);
    }
    // BM_SETSTYLE makes the other one the default.
    session->Send(def, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
    // TRUE in lParam asks for a redraw. Without it the pixels read next could still show the old
    // frames.
    session->Send(plain, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
    // From here on the names no longer fit the roles: def is the ordinary button and plain is the
    // default one.
    EXPECT_EQ(At(def, 1, 1), kWhite);
    EXPECT_EQ(At(plain, 1, 1), kBlack);
    EXPECT_EQ(session->Send(plain, WM_GETDLGCODE, 0, 0), DLGC_BUTTON | DLGC_DEFPUSHBUTTON);
    EXPECT_EQ(session->Send(def, WM_GETDLGCODE, 0, 0), DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON);
    // Pushed in: one dark grey line at the top and left, no white.
    session->Send(def, BM_SETSTATE, TRUE, 0);
    // An ordinary button's frame is one pixel thick, so row 1 and column 1 are the first inside
    // it. Row 17 is shadow on a raised button (19 - 1 - 1), so finding the face colour there shows
    // that the bottom shadow has gone too.
    EXPECT_EQ(At(def, 20, 1), kShadow);
    EXPECT_EQ(At(def, 1, 10), kShadow);
    EXPECT_EQ(At(def, 20, 17), kFace);
    // The reply also carries the check state and the focus, so the pushed bit is masked out before
    // it is compared.
    EXPECT_EQ(session->Send(def, BM_GETSTATE, 0, 0) & 0x0004, 0x0004);
}

// The check box square: 13 pixels, a black border, white inside, and for
// any nonzero state an X from corner to corner.
TEST_F(ControlsTest, CheckMarkPixels) {
    HWND box = 0, win = 0;
    Start([&](HINSTANCE h) {
        SetUpFace(h);
        win = FaceWindow(10, 10, 200, 60);
        // The control is as high as the square, 13 pixels, so centring it vertically moves nothing
        // and pixel (x, y) of the control is pixel (x, y) of the square.
        box = Control(win, "BUTTON", "", BS_CHECKBOX, 5, 10, 10, 100, 13);
    });
    // Reads the pixels row by row. expected builds its list in the same order, and the two must
    // stay in step because the vectors are compared element by element.
    auto square = [&] {
        std::vector<std::uint32_t> px;
        for (int y = 0; y < 13; ++y)
            for (int x = 0; x < 13; ++x) px.push_back(At(box, x, y));
        return px;
    };
    auto expected = [](bool checked) {
        std::vector<std::uint32_t> px;
        for (int y = 0; y < 13; ++y)
            for (int x = 0; x < 13; ++x) {
                bool border = x == 0 || y == 0 || x == 12 || y == 12;
                // The diagonals run from corner to corner: row 3 has marks at x = 3 and x = 9, and
                // both meet in the single pixel (6, 6) because 13 is odd.
                bool mark = checked && (x == y || x == 12 - y);
                px.push_back(border || mark ? kBlack : kWhite);
            }
        return px;
    };
    EXPECT_EQ(square(), expected(false));
    // 4 is in the list because its low two bits are zero: drawing that looked at those bits alone
    // would leave the square empty. 65535 is the largest 16-bit value and would be -1 if taken as
    // signed.
    for (WPARAM state : {1, 2, 4, 65535}) {
        session->Send(box, BM_SETCHECK, state, 0);
        EXPECT_EQ(square(), expected(true)) << "state " << state;
    }
    // Going back to 0 must erase the X, not just stop drawing it.
    session->Send(box, BM_SETCHECK, 0, 0);
    EXPECT_EQ(square(), expected(false));
}

// The dotted focus rectangle: what changes when a control gets the focus is
// exactly every other pixel of a rectangle's outline, around the caption.
TEST_F(ControlsTest, FocusRectangleIsADottedOutlineAroundTheCaption) {
    HWND win = 0, button = 0, box = 0;
    Start([&](HINSTANCE h) {
        SetUpFace(h);
        win = FaceWindow(10, 10, 240, 80);
        button = DluControl(win, "BUTTON", "Cancel", BS_PUSHBUTTON, 2, 4, 4, 40, 14);
        box = DluControl(win, "BUTTON", "&Clear Screen First", BS_CHECKBOX, 3, 4, 24, 90, 12);
    });
    for (HWND c : {button, box}) {
        // The focus is parked on the window so that the first picture has no dots. On the second
        // pass this also takes it from the button tested before.
        session->Call([&] { SetFocus(win); });
        std::vector<std::uint32_t> before = Pixels(c);
        session->Call([&] { SetFocus(c); });
        std::vector<std::uint32_t> after = Pixels(c);
        RECT r = RectOf(c);
        int w = r.right - r.left;
        std::vector<std::pair<int, int>> changed;
        for (std::size_t i = 0; i < before.size(); ++i)
            if (before[i] != after[i]) {
                // Pixels gives the rows one after another, so the index splits by the control's
                // width: with w = 60, index 125 is x = 5, y = 2.
                changed.emplace_back(static_cast<int>(i) % w, static_cast<int>(i) / w);
                EXPECT_EQ(after[i], kBlack);
            }
        ASSERT_FALSE(changed.empty());
        // The limits start outside any possible value, so the first changed pixel replaces all
        // four. The loop leaves the smallest rectangle that holds the changes.
        int l = w, t = 1 << 20, rt = -1, b = -1;
        for (auto [x, y] : changed) {
            l = std::min(l, x), t = std::min(t, y), rt = std::max(rt, x), b = std::max(b, y);
        }
        std::set<std::pair<int, int>> got(changed.begin(), changed.end());
        std::set<std::pair<int, int>> want;
        // Dots are counted from the top left corner: (l, t) is one, (l + 1, t) is not, (l + 2, t)
        // is one again. The parity carries on round the corners because it uses the sum of both
        // distances.
        for (int x = l; x <= rt; ++x)
            for (int y = t; y <= b; ++y)
                if ((x == l || x == rt || y == t || y == b) && ((x - l) + (y - t)) % 2 == 0) want.insert({x, y});
        // Dots that fell on the caption's own black pixels do not show as
        // changes; every change is a dot of the outline.
        for (auto p : got) EXPECT_TRUE(want.count(p)) << p.first << "," << p.second;
        // Missing dots are allowed up to a point: with 40 dots wanted, at least 31 must have shown
        // as changes. This keeps a few stray pixels from passing as an outline.
        EXPECT_GT(got.size(), want.size() * 3 / 4);
        EXPECT_GT(rt - l, 10) << "around the caption, not a speck";
    }
}

// Reduces a picture to the set of its colours. Comparing sets for equality demands that each named
// colour occurs and that no other does, but says nothing about where or how often.
std::set<std::uint32_t> Colours(const std::vector<std::uint32_t>& px) { return {px.begin(), px.end()}; }

TEST_F(ControlsTest, DisabledControlsDrawTheirTextGrey) {
    HWND win = 0, label = 0, button = 0, box = 0, edit = 0;
    Start([&](HINSTANCE h) {
        SetUpFace(h);
        win = FaceWindow(10, 10, 300, 120);
        label = Control(win, "STATIC", "&New Password:", SS_LEFT, 1, 4, 4, 120, 16);
        button = Control(win, "BUTTON", "&Help", BS_PUSHBUTTON, 2, 130, 4, 60, 23);
        box = Control(win, "BUTTON", "Box", BS_CHECKBOX, 3, 4, 40, 100, 16);
        edit = Control(win, "EDIT", "Text", WS_BORDER, 4, 130, 40, 100, 22);
    });
    // Exactly two colours also means that the text has no smoothed edges: one in-between shade
    // would make the sets differ. This is the enabled state that the grey check below is measured
    // against.
    EXPECT_EQ(Colours(Pixels(label)), (std::set<std::uint32_t>{kFace, kBlack}));
    for (HWND c : {label, button, box, edit}) session->Call([&] { EnableWindow(c, FALSE); });
    Shot("controls_disabled");
    EXPECT_EQ(Colours(Pixels(label)), (std::set<std::uint32_t>{kFace, kGrey}));
    std::vector<std::uint32_t> e = Pixels(edit);
    RECT er = RectOf(edit);
    int ew = er.right - er.left, eh = er.bottom - er.top;
    std::set<std::uint32_t> inside;
    // The outermost row and column on each side are skipped because the border is black there and
    // would add a third colour. The index is y * ew + x, as the picture is stored by rows.
    for (int y = 1; y < eh - 1; ++y)
        for (int x = 1; x < ew - 1; ++x) inside.insert(e[static_cast<std::size_t>(y) * ew + x]);
    EXPECT_EQ(inside, (std::set<std::uint32_t>{kWhite, kGrey})) << "grey text on white inside the border";
    // The caption of the button is grey: no black inside its bevel.
    RECT br = RectOf(button);
    bool black = false, grey = false;
    // Three pixels are left out on each side: one of black frame and two of shadow. With a smaller
    // margin the frame's own black would be taken for caption text.
    for (int y = 3; y < br.bottom - br.top - 3; ++y)
        for (int x = 3; x < br.right - br.left - 3; ++x) {
            black |= At(button, x, y) == kBlack;
            grey |= At(button, x, y) == kGrey;
        }
    EXPECT_FALSE(black);
    EXPECT_TRUE(grey);
    EXPECT_FALSE(session->Enabled(button));
    // Disabled controls take no input.
    g_log.clear();
    // Id 3 is the box. It does not check itself even when enabled, so the telling result is the
    // empty note list: an enabled box would have reported the click to the parent.
    session->PressButton(win, 3);
    EXPECT_EQ(session->CheckState(box), 0);
    EXPECT_TRUE(Notes(win).empty());
}

// ---------------------------------------------------------- check boxes

TEST_F(ControlsTest, CheckStateIsKeptAsGiven) {
    HWND win = 0, box = 0, automatic = 0;
    Start([&](HINSTANCE h) {
        SetUpFace(h);
        win = FaceWindow(10, 10, 200, 60);
        box = Control(win, "BUTTON", "Plain", BS_CHECKBOX, 1, 4, 4, 100, 16);
        automatic = Control(win, "BUTTON", "Auto", BS_AUTOCHECKBOX, 2, 4, 24, 100, 16);
    });
    for (HWND b : {box, automatic})
        for (int state : {0, 1, 2, 3, 4, 65535}) {
            // The state is kept as a whole word, while BM_GETSTATE has room for its low two bits.
            // So 4 reads back as 4 from the one and as 0 from the other, and 65535 as 65535 and 3.
            session->Send(b, BM_SETCHECK, static_cast<WPARAM>(state), 0);
            EXPECT_EQ(session->CheckState(b), state);
            EXPECT_EQ(session->Send(b, BM_GETSTATE, 0, 0) & 3, state & 3);
        }
}

// Follows one box through two clicks and two presses of Space, recording its state at the moment
// the parent is told. That order matters to a dialog that reads BM_GETCHECK while handling
// WM_COMMAND.
TEST_F(ControlsTest, AutomaticBoxTogglesOnClickAndSpaceThenNotifies) {
    HWND win = 0, box = 0, plain = 0;
    std::vector<int> stateAtNote;
    // Installed before Start so that it is in place when the window appears. In the 16-bit
    // WM_COMMAND the low word of lParam is the control's handle. It returns false because it only
    // watches and does not answer the message.
    g_handler = [&](HWND, UINT msg, WPARAM, LPARAM lParam, LRESULT&) {
        if (msg == WM_COMMAND) stateAtNote.push_back(static_cast<int>(SendMessage(static_cast<HWND>(LOWORD(lParam)), BM_GETCHECK, 0, 0)));
        return false;
    };
    Start([&](HINSTANCE h) {
        SetUpFace(h);
        win = FaceWindow(10, 10, 200, 60);
        box = Control(win, "BUTTON", "&Password Protected", BS_AUTOCHECKBOX | WS_TABSTOP, 100, 4, 4, 150, 16);
        plain = Control(win, "BUTTON", "&Clear Screen First", BS_CHECKBOX | WS_TABSTOP, 103, 4, 24, 150, 16);
    });
    session->PressButton(win, 100);
    EXPECT_EQ(session->CheckState(box), 1);
    EXPECT_TRUE(session->HasFocus(box)) << "a click gives the box the focus";
    session->PressButton(win, 100);
    EXPECT_EQ(session->CheckState(box), 0);
    // Setting the state by message makes no note, so four notes are expected from four user
    // actions. The states run 0 to 1, 1 to 0, then 4 (set here) to 0, and 0 to 1.
    session->Send(box, BM_SETCHECK, 4, 0);
    // The key goes to whichever window has the focus, which the box got from the clicks above.
    session->Key(VK_SPACE);
    EXPECT_EQ(session->CheckState(box), 0) << "any nonzero state goes to 0";
    session->Key(VK_SPACE);
    EXPECT_EQ(session->CheckState(box), 1);
    EXPECT_EQ(stateAtNote, (std::vector<int>{1, 0, 0, 1})) << "the state changes before the parent hears";
    std::vector<Note> notes = Notes(win);
    ASSERT_EQ(notes.size(), 4u);
    for (const Note& n : notes) {
        EXPECT_EQ(n.id, 100);
        EXPECT_EQ(n.code, BN_CLICKED);
        EXPECT_EQ(n.from, box);
    }
    // A box that does not check itself only tells the parent.
    session->Send(plain, BM_SETCHECK, 2, 0);
    // Drops the notes of the other box, so that the count below is this click alone.
    g_log.clear();
    session->PressButton(win, 103);
    EXPECT_EQ(session->CheckState(plain), 2);
    // An ASSERT, because the next line indexes the list and must not run if it is empty.
    ASSERT_EQ(Notes(win).size(), 1u);
    EXPECT_EQ(Notes(win)[0].code, BN_CLICKED);
}

// The button holds the mouse capture from press to release, so it hears of the pointer even
// outside its own area. Whether a click counts depends on where the button is released, not on
// where it was pressed.
TEST_F(ControlsTest, APressReleasedOutsideSendsNothing) {
    HWND win = 0, box = 0, button = 0;
    Start([&](HINSTANCE h) {
        SetUpFace(h);
        win = FaceWindow(10, 10, 200, 80);
        box = Control(win, "BUTTON", "Auto", BS_AUTOCHECKBOX, 1, 4, 4, 100, 16);
        button = Control(win, "BUTTON", "OK", BS_PUSHBUTTON, 2, 4, 30, 60, 23);
    });
    for (HWND c : {box, button}) {
        RECT r = RectOf(c);
        // The first pass ends with a click that counts and leaves the box checked. Without this
        // reset the check for 0 in the second pass would fail.
        session->Send(box, BM_SETCHECK, 0, 0);
        g_log.clear();
        session->ButtonDown(0, r.left + 5, r.top + 5);
        EXPECT_NE(session->Send(c, BM_GETSTATE, 0, 0) & 0x0004, 0) << "pushed in while held";
        // This point is clear of both controls, so the release cannot be taken for a click on the
        // other one.
        session->MouseMove(r.right + 40, r.bottom + 20);
        EXPECT_EQ(session->Send(c, BM_GETSTATE, 0, 0) & 0x0004, 0) << "pops out when the pointer leaves";
        session->ButtonUp(0, r.right + 40, r.bottom + 20);
        EXPECT_TRUE(Notes(win).empty());
        EXPECT_EQ(session->CheckState(box), 0);
        // Dragged out and back in, the release counts.
        session->ButtonDown(0, r.left + 5, r.top + 5);
        // The log is not cleared between the two presses, so the single note found below also
        // shows again that the first press sent nothing.
        session->MouseMove(r.right + 40, r.bottom + 20);
        session->MouseMove(r.left + 6, r.top + 6);
        session->ButtonUp(0, r.left + 6, r.top + 6);
        ASSERT_EQ(Notes(win).size(), 1u);
        EXPECT_EQ(Notes(win)[0].code, BN_CLICKED);
        EXPECT_EQ(Notes(win)[0].from, c);
    }
}

// --------------------------------------------------------------- edits

TEST_F(ControlsTest, TypingPastTheLimitKeepsTheLimitAndSendsMaxText) {
    HWND win = 0, edit = 0;
    Start([&](HINSTANCE h) {
        SetUpFace(h);
        win = FaceWindow(10, 10, 300, 60);
        edit = DluControl(win, "EDIT", "", ES_LEFT | ES_AUTOHSCROLL | WS_BORDER, 7, 4, 4, 80, 14);
        // The limit is posted, not sent, so it comes through the message queue. The test relies on
        // its being handled before the first typed letter.
        PostMessage(edit, EM_LIMITTEXT, 20, 0);
        SetFocus(edit);
    });
    g_log.clear();
    // 25 letters against a limit of 20. The first 20 are taken and give one EN_CHANGE each; the
    // last 5 are refused and give one EN_MAXTEXT each.
    session->Type("abcdefghijklmnopqrstuvwxy");
    EXPECT_EQ(session->Text(edit), "abcdefghijklmnopqrst");
    EXPECT_EQ(Count(EN_MAXTEXT, edit), 5);
    EXPECT_EQ(Count(EN_CHANGE, edit), 20);
    // EN_UPDATE comes before each EN_CHANGE.
    std::vector<WORD> codes;
    for (const Note& n : Notes(win))
        if (n.code == EN_UPDATE || n.code == EN_CHANGE) codes.push_back(n.code);
    ASSERT_GE(codes.size(), 2u);
    EXPECT_EQ(codes[0], EN_UPDATE);
    EXPECT_EQ(codes[1], EN_CHANGE);
    // 0 means the largest limit.
    session->Send(edit, EM_LIMITTEXT, 0, 0);
    // The caret is still behind the twentieth letter, so the two new ones are added at the end and
    // make 22, past the old limit.
    session->Type("yz");
    EXPECT_EQ(session->Text(edit), "abcdefghijklmnopqrstyz");
}

TEST_F(ControlsTest, WithoutAutoScrollWhatDoesNotFitIsRefused) {
    HWND win = 0, fixed = 0, scrolling = 0;
    Start([&](HINSTANCE h) {
        SetUpFace(h);
        win = FaceWindow(10, 10, 300, 80);
        // The two fields have the same size and differ in ES_AUTOHSCROLL, so that style accounts
        // for the different results.
        fixed = Control(win, "EDIT", "", ES_LEFT | WS_BORDER, 1, 4, 4, 60, 22);
        scrolling = Control(win, "EDIT", "", ES_LEFT | ES_AUTOHSCROLL | WS_BORDER, 2, 4, 30, 60, 22);
    });
    // Twenty wide letters for a field with 58 pixels inside its border: to fit, each would have to
    // be less than 3 pixels wide.
    const std::string typed = "WWWWWWWWWWWWWWWWWWWW";
    session->Call([&] { SetFocus(fixed); });
    g_log.clear();
    session->Type(typed);
    std::string kept = session->Text(fixed);
    // The lower bound rules out a field that refuses nearly everything, the upper one a field that
    // does not check the width at all.
    EXPECT_GT(kept.size(), 2u);
    EXPECT_LT(kept.size(), typed.size());
    EXPECT_GT(Count(EN_MAXTEXT, fixed), 0);
    // What was kept fits in the field.
    RECT r = RectOf(fixed);
    session->Call([&] {
        HDC hdc = GetDC(0);
        HGDIOBJ old = SelectObject(hdc, g_font);
        // GetTextExtent packs the width in the low word and the height in the high one. The
        // measure holds only with the controls' font selected, and the old font goes back before
        // the DC is released.
        EXPECT_LE(LOWORD(GetTextExtent(hdc, kept.c_str(), static_cast<INT16>(kept.size()))), r.right - r.left - 2);
        SelectObject(hdc, old);
        ReleaseDC(0, hdc);
    });
    session->Call([&] { SetFocus(scrolling); });
    session->Type(typed);
    EXPECT_EQ(session->Text(scrolling), typed) << "a scrolling field takes it all";
}

// The module's password fields: 80 dialog units wide, limited to 20
// characters, no ES_AUTOHSCROLL. The longest password must fit.
TEST_F(ControlsTest, TwentyAsterisksFitTheModulesPasswordField) {
    HWND win = 0, field = 0;
    Start([&](HINSTANCE h) {
        SetUpFace(h);
        win = FaceWindow(10, 10, 300, 60);
        // The style is one number, with the child and visible bits masked off; 0x00810020 is what
        // gets passed on.
        field = DluControl(win, "EDIT", "", 0x50810020 & ~(WS_CHILD | WS_VISIBLE), 107, 71, 4, 80, 14);
        PostMessage(field, EM_LIMITTEXT, 20, 0);
        SetFocus(field);
    });
    // 23 characters, of which the limit refuses the last three. W and m are wide on purpose: a
    // field that measured the real letters and not the asterisks would run out of room before
    // reaching 20.
    session->Type("WWWWWWWWWWmmmmmmmmmm@@@");
    EXPECT_EQ(session->Text(field), "WWWWWWWWWWmmmmmmmmmm");
    Shot("controls_password_20");
}

// One field is edited step by step, and each step starts from the text and caret left by the one
// before. Moving or removing a key changes all the numbers after it.
TEST_F(ControlsTest, EditingKeysAndSelectionReplacedByTyping) {
    HWND win = 0, edit = 0;
    Start([&](HINSTANCE h) {
        SetUpFace(h);
        win = FaceWindow(10, 10, 300, 60);
        edit = Control(win, "EDIT", "", ES_AUTOHSCROLL | WS_BORDER, 1, 4, 4, 200, 22);
        SetFocus(edit);
    });
    // Returns both ends as a pair, so that one comparison checks the whole selection. Equal ends
    // mean a bare caret.
    auto sel = [&] {
        auto s = session->EditSelection(edit);
        return std::make_pair(s.start, s.end);
    };
    session->Type("abcdef");
    EXPECT_EQ(sel(), std::make_pair(6, 6));
    session->Key(VK_HOME);
    session->Key(VK_RIGHT);
    session->Key(VK_RIGHT);
    EXPECT_EQ(sel(), std::make_pair(2, 2));
    // Shift is held by a separate press and release, so End extends the selection from the caret
    // at 2 instead of moving it. Leaving out the release would turn the later moves into
    // selections.
    session->KeyDown(VK_SHIFT);
    session->Key(VK_END);
    session->KeyUp(VK_SHIFT);
    EXPECT_EQ(sel(), std::make_pair(2, 6));
    // "cdef" is selected, so the typed letter takes its place: "ab" plus "X".
    session->Type("X");
    EXPECT_EQ(session->Text(edit), "abX");
    session->Key(VK_BACK);
    EXPECT_EQ(session->Text(edit), "ab");
    session->Key(VK_HOME);
    session->Key(VK_DELETE);
    EXPECT_EQ(session->Text(edit), "b");
    session->Key(VK_END);
    // The text is now "b12345" with the caret at 6. Two steps left with Shift select "45", from 4
    // to 6.
    session->Type("12345");
    session->KeyDown(VK_SHIFT);
    session->Key(VK_LEFT);
    session->Key(VK_LEFT);
    session->KeyUp(VK_SHIFT);
    EXPECT_EQ(sel(), std::make_pair(4, 6));
    session->Key(VK_LEFT);
    EXPECT_EQ(sel(), std::make_pair(4, 4)) << "Left without Shift ends the selection at its left";
    // Selects from the caret at 4 back to the start, "b123". Deleting that leaves "45" with the
    // caret at 0.
    session->KeyDown(VK_SHIFT);
    session->Key(VK_HOME);
    session->KeyUp(VK_SHIFT);
    session->Key(VK_DELETE);
    EXPECT_EQ(session->Text(edit), "45");
    // The anchor is set at 1. With Shift held the caret goes to 2, back to 1 and on to 0, so the
    // selection is 1 to 2, then empty, then 0 to 1.
    session->Key(VK_RIGHT);
    session->KeyDown(VK_SHIFT);
    session->Key(VK_RIGHT);
    session->Key(VK_LEFT);
    session->Key(VK_LEFT);
    session->KeyUp(VK_SHIFT);
    EXPECT_EQ(session->EditSelection(edit).start, 0) << "the selection follows the caret past its anchor";
    EXPECT_EQ(session->EditSelection(edit).end, 1);
    // EM_SETSEL, EM_REPLACESEL and WM_SETTEXT.
    session->Send(edit, EM_SETSEL, 0, MAKELONG(0, 0xFFFF));
    // An end of 0xFFFF stands for the end of the text, and reads back as the real length, 2.
    EXPECT_EQ(sel(), std::make_pair(0, 2));
    // The message carries a bare pointer in lParam, so the string must live until Send returns.
    std::string with = "new";
    session->Send(edit, EM_REPLACESEL, 0, reinterpret_cast<LPARAM>(with.c_str()));
    EXPECT_EQ(session->Text(edit), "new");
    EXPECT_TRUE(session->Send(edit, EM_GETMODIFY, 0, 0));
    session->Call([&] { SetWindowText(edit, "set"); });
    EXPECT_EQ(session->Text(edit), "set");
    EXPECT_FALSE(session->Send(edit, EM_GETMODIFY, 0, 0)) << "a text set by the program is no change by the user";
    EXPECT_EQ(session->Send(edit, WM_GETTEXTLENGTH, 0, 0), 3);
    EXPECT_EQ(session->Send(edit, WM_GETDLGCODE, 0, 0), DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS);
}

// The other field starts with the focus, so that the click has to move it and both focus notes can
// be counted.
TEST_F(ControlsTest, MouseSetsTheCaretAndSelects) {
    HWND win = 0, edit = 0, other = 0;
    Start([&](HINSTANCE h) {
        SetUpFace(h);
        win = FaceWindow(10, 10, 300, 80);
        edit = Control(win, "EDIT", "mouse selection", WS_BORDER, 1, 4, 4, 200, 22);
        other = Control(win, "EDIT", "", WS_BORDER, 2, 4, 30, 200, 22);
        SetFocus(other);
    });
    RECT r = RectOf(edit);
    int y = (r.top + r.bottom) / 2;
    g_log.clear();
    // Two pixels in from the edge is just inside the border, left of the first letter's middle, so
    // the caret goes to 0.
    session->Click(0, r.left + 2, y);
    EXPECT_TRUE(session->HasFocus(edit));
    EXPECT_EQ(Count(EN_SETFOCUS, edit), 1);
    EXPECT_EQ(Count(EN_KILLFOCUS, other), 1);
    EXPECT_EQ(session->EditSelection(edit).start, 0);
    session->ButtonDown(0, r.left + 2, y);
    // The text ends well before the right edge of the field. A pointer beyond it selects up to the
    // last letter, giving 15, the length of "mouse selection".
    session->MouseMove(r.right - 2, y);
    session->ButtonUp(0, r.right - 2, y);
    auto s = session->EditSelection(edit);
    EXPECT_EQ(s.start, 0);
    EXPECT_EQ(s.end, 15);
    session->Type("x");
    EXPECT_EQ(session->Text(edit), "x");
}

// Time moves here when Advance is called, so each blink is an exact step and the test does not
// wait for real time.
TEST_F(ControlsTest, CaretBlinksOnThePlatformClock) {
    HWND win = 0, edit = 0;
    Start([&](HINSTANCE h) {
        SetUpFace(h);
        win = FaceWindow(10, 10, 300, 60);
        edit = Control(win, "EDIT", "", WS_BORDER, 1, 4, 4, 200, 22);
        SetFocus(edit);
    });
    // This is a copy of the caret's state at this moment. It has to be fetched again after
    // anything that moves or blinks the caret.
    auto c = session->Caret();
    ASSERT_EQ(c.hwnd, edit);
    EXPECT_TRUE(c.shown);
    EXPECT_TRUE(c.on);
    RECT r = RectOf(edit);
    // The client area starts one pixel in (the border).
    int x = r.left + 1 + c.rc.left, y = r.top + 1 + c.rc.top + 2;
    EXPECT_EQ(session->Pixel(x, y), kBlack) << "the caret is a black bar on white";
    session->Advance(GetCaretBlinkTime());
    EXPECT_FALSE(session->Caret().on);
    EXPECT_EQ(session->Pixel(x, y), kWhite);
    session->Advance(GetCaretBlinkTime());
    EXPECT_EQ(session->Pixel(x, y), kBlack);
    // Typing moves it and shows it at once.
    session->Advance(GetCaretBlinkTime());
    // The third step of the clock has just turned the caret off. Finding it on afterwards is
    // therefore the work of the typing and not of the blink.
    session->Type("ab");
    c = session->Caret();
    EXPECT_TRUE(c.on);
    EXPECT_GT(c.rc.left, 4);
    EXPECT_EQ(session->Pixel(r.left + 1 + c.rc.left, y), kBlack);
    EXPECT_EQ(session->Pixel(x, y), kWhite) << "nothing left behind where it was";
    // Losing the focus takes it away.
    session->Call([&] { SetFocus(win); });
    EXPECT_EQ(session->Caret().hwnd, 0);
}

// Each operation is tried by both of its key pairs where the test uses two, and each result is
// proved by pasting or reading back, since a cut that lost its text would look the same in the
// source field.
TEST_F(ControlsTest, CutCopyAndPasteThroughThePlatformClipboard) {
    HWND win = 0, a = 0, b = 0;
    Start([&](HINSTANCE h) {
        SetUpFace(h);
        win = FaceWindow(10, 10, 300, 80);
        a = Control(win, "EDIT", "clip board", ES_AUTOHSCROLL | WS_BORDER, 1, 4, 4, 200, 22);
        b = Control(win, "EDIT", "", ES_AUTOHSCROLL | WS_BORDER, 2, 4, 30, 200, 22);
        SetFocus(a);
    });
    session->Send(a, EM_SETSEL, 0, MAKELONG(0, 4));
    session->KeyWith(VK_CONTROL, 'C');
    session->Call([&] { SetFocus(b); });
    session->KeyWith(VK_CONTROL, 'V');
    // The second paste uses the older key pair and lands behind the first, where the caret was
    // left; hence the text twice.
    session->KeyWith(VK_SHIFT, VK_INSERT);
    EXPECT_EQ(session->Text(b), "clipclip");
    session->Call([&] { SetFocus(a); });
    // Selects from 4 to the end, " board". The clipboard now holds that text, so the "clip" pasted
    // at the end can only come from the later cut with Shift and Delete.
    session->Send(a, EM_SETSEL, 0, MAKELONG(4, 0xFFFF));
    session->KeyWith(VK_CONTROL, 'X');
    EXPECT_EQ(session->Text(a), "clip");
    session->Send(a, EM_SETSEL, 0, MAKELONG(0, 0xFFFF));
    session->KeyWith(VK_SHIFT, VK_DELETE);
    EXPECT_EQ(session->Text(a), "");
    session->KeyWith(VK_CONTROL, 'V');
    EXPECT_EQ(session->Text(a), "clip");
    // The module's view of the clipboard is the same.
    std::string seen;
    session->Call([&] {
        if (OpenClipboard(win)) {
            if (HANDLE hData = GetClipboardData(CF_TEXT)) {
                // The text is copied into the string while the block is locked. The block belongs
                // to the clipboard, so it is unlocked but not freed.
                seen = static_cast<const char*>(GlobalLock(hData));
                GlobalUnlock(hData);
            }
            CloseClipboard();
        }
    });
    EXPECT_EQ(seen, "clip");
}

// ------------------------------------------------------------ passwords

TEST_F(ControlsTest, APasswordNeverReachesTheClipboard) {
    HWND win = 0, pw = 0;
    Start([&](HINSTANCE h) {
        SetUpFace(h);
        win = FaceWindow(10, 10, 300, 60);
        pw = DluControl(win, "EDIT", "", ES_PASSWORD | WS_BORDER, 107, 4, 4, 80, 14);
        SetFocus(pw);
        // A known text is put on the clipboard first. If any copy or cut got through, it would
        // replace this text and be seen.
        if (OpenClipboard(0)) {
            EmptyClipboard();
            // Five bytes: the four letters of "keep" and the closing zero.
            HGLOBAL hData = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, 5);
            lstrcpy(static_cast<LPSTR>(GlobalLock(hData)), "keep");
            GlobalUnlock(hData);
            // From here the block belongs to the clipboard, so it is unlocked before this call and
            // never freed here.
            SetClipboardData(CF_TEXT, hData);
            CloseClipboard();
        }
    });
    session->Type("hunter2");
    auto selectAll = [&] { session->Send(pw, EM_SETSEL, 0, MAKELONG(0, 0xFFFF)); };
    selectAll();
    // Four key pairs and then the two messages sent directly, because a check made just in the key
    // handling would miss the messages.
    session->KeyWith(VK_CONTROL, 'C');
    session->KeyWith(VK_CONTROL, VK_INSERT);
    session->KeyWith(VK_CONTROL, 'X');
    session->KeyWith(VK_SHIFT, VK_DELETE);
    session->Send(pw, WM_COPY, 0, 0);
    session->Send(pw, WM_CUT, 0, 0);
    EXPECT_EQ(session->Text(pw), "hunter2") << "cut does not take the text away either";
    std::string seen;
    session->Call([&] {
        OpenClipboard(0);
        if (HANDLE hData = GetClipboardData(CF_TEXT)) {
            seen = static_cast<const char*>(GlobalLock(hData));
            GlobalUnlock(hData);
        }
        CloseClipboard();
    });
    EXPECT_EQ(seen, "keep");
    // Pasting into a password field works.
    selectAll();
    // The whole password is still selected, so the pasted text replaces it instead of being added
    // to it.
    session->KeyWith(VK_CONTROL, 'V');
    EXPECT_EQ(session->Text(pw), "keep");
}

// Every keystroke into a password field shows exactly what a plain field
// holding as many asterisks shows, and nothing that lists the task's
// windows sees the password.
TEST_F(ControlsTest, TheScreenNeverShowsATypedPasswordCharacter) {
    HWND win = 0, pw = 0, stars = 0;
    Start([&](HINSTANCE h) {
        SetUpFace(h);
        win = FaceWindow(10, 10, 300, 80);
        // The two fields have the same size, border and left edge, so their pictures can be
        // compared pixel by pixel. They differ in ES_PASSWORD and in their row.
        pw = DluControl(win, "EDIT", "", ES_PASSWORD | WS_BORDER, 1, 4, 4, 80, 14);
        stars = DluControl(win, "EDIT", "", WS_BORDER, 2, 4, 24, 80, 14);
    });
    const std::string secret = "Zorbel-42";
    for (std::size_t i = 1; i <= secret.size(); ++i) {
        // The focus was taken away at the end of the last round. The test relies on the caret
        // keeping its place behind the last letter meanwhile, so that the next one is added at the
        // end.
        session->Call([&] { SetFocus(pw); });
        session->Type(secret.substr(i - 1, 1));
        session->Call([&] { SetFocus(win); });  // no caret in either
        // Round 3 types the "r" and puts "***" in the plain field. The temporary string lives
        // until the call has returned.
        session->Call([&] { SetWindowText(stars, std::string(i, '*').c_str()); });
        ASSERT_EQ(Pixels(pw), Pixels(stars)) << "after " << i << " characters";
    }
    Shot("controls_password");
    EXPECT_EQ(session->Text(pw), secret) << "the test, like the module, reads the real text";
    for (const w16::LiveResource& r : session->Live()) EXPECT_EQ(r.detail.find(secret), std::string::npos) << r.detail;
    w16::sys::WindowInfo info;
    ASSERT_TRUE(w16::sys::GetWindowInfo(pw, info));
    // The window list reports an empty text although the field holds nine characters, as Text has
    // just shown.
    EXPECT_EQ(info.text, "");
    // A cross-check on the comparison itself: with the real letters in the plain field the
    // pictures must differ, so the equality above could not have come from two blank fields.
    session->Call([&] { SetWindowText(stars, secret.c_str()); });
    EXPECT_NE(Pixels(pw), Pixels(stars));
}

// ------------------------------------------------------------- statics

TEST_F(ControlsTest, StaticTextWrapsAndIconsTakeTheirSize) {
    HWND win = 0, label = 0, icon = 0;
    Start([&](HINSTANCE h) {
        SetUpFace(h);
        win = FaceWindow(10, 10, 300, 120);
        label = Control(win, "STATIC", "one two three four five six seven", SS_LEFT, 1, 4, 4, 60, 80);
        icon = Control(win, "STATIC", "", SS_ICON, 2, 100, 4, 0, 0);
    });
    // Several lines: ink in the label's lower rows as well as its first.
    RECT r = RectOf(label);
    // Counts groups of neighbouring rows that contain black. Rows of ink in the pattern no, yes,
    // yes, no, yes give 2, because a group is counted at its first row.
    int lines = 0;
    bool inLine = false;
    for (int y = 0; y < r.bottom - r.top; ++y) {
        bool ink = false;
        for (int x = 0; x < r.right - r.left; ++x) ink |= At(label, x, y) == kBlack;
        lines += ink && !inLine;
        inLine = ink;
    }
    EXPECT_GE(lines, 3) << "word-wrapped onto several lines";
    HICON hand = LoadIcon(0, IDI_HAND);
    // STM_SETICON returns the icon that was there before, and 0 shows that the control started
    // without one.
    EXPECT_EQ(session->Send(icon, STM_SETICON, hand, 0), 0);
    EXPECT_EQ(session->Send(icon, STM_GETICON, 0, 0), static_cast<LRESULT>(hand));
    RECT ir = RectOf(icon);
    EXPECT_EQ(ir.right - ir.left, 32);
    EXPECT_EQ(ir.bottom - ir.top, 32);
    // A control that drew nothing would be one flat colour, so a second colour is enough to show
    // that the icon is there.
    EXPECT_NE(Colours(Pixels(icon)).size(), 1u) << "the icon is drawn";
}

}  // namespace
}  // namespace controltest
