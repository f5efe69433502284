// The dialog manager: dialogs made from templates, the modal loop, the
// dialog keys and the default button, the results of a dialog procedure,
// owners, nesting and message boxes.
#include "dialog_testmod.h"

// The entry point the test task's module definition names.
INT16 PASCAL WinMain(HINSTANCE hinst, HINSTANCE prev, LPSTR cmdLine, INT16 show) {
    return usertest::TestWinMain(hinst, prev, cmdLine, show);
}

namespace dlgtest {
namespace {

// The controls in template order that take a Tab are 11, 12, Cancel and 20. The checks trace one
// full round forward, part of a round back, and the selection that a Tab into the edit field
// makes.
TEST_F(DialogTest, TabAndShiftTabVisitTheVisibleEnabledTabStopsInTemplateOrder) {
    INT16 result = 0;
    RunDialog(kKeys, result);
    HWND dlg = Dialog(kKeys);
    ASSERT_TRUE(dlg);
    EXPECT_EQ(session->FocusId(), 11) << "WM_INITDIALOG answered TRUE: the first tab stop";
    HWND edit = session->DlgItem(dlg, 11);
    session->Type("abc");
    // Typing leaves the caret at 3 with the text unselected. The later check for a selection from
    // 0 to 3 can therefore be met only by what the Tab does.
    EXPECT_EQ(session->EditSelection(edit).start, 3);
    // The label, Quiet (no WS_TABSTOP), Greyed (disabled), Hidden and OK
    // (no WS_TABSTOP) are passed over.
    std::vector<int> forward;
    // Five presses for four stops: from 11 they give 12, Cancel, 20, then 11 by wrapping, and 12
    // again at the start of a second round.
    for (int i = 0; i < 5; ++i) {
        session->Key(VK_TAB);
        forward.push_back(session->FocusId());
    }
    EXPECT_EQ(forward, (std::vector<int>{12, IDCANCEL, 20, 11, 12}));
    std::vector<int> back;
    // The walk back starts at 12, where the forward one stopped. The first step gives 11, the
    // second wraps from the first stop to the last, 20, and the third gives Cancel.
    for (int i = 0; i < 3; ++i) {
        session->KeyWith(VK_SHIFT, VK_TAB);
        back.push_back(session->FocusId());
    }
    EXPECT_EQ(back, (std::vector<int>{11, 20, IDCANCEL}));
    // Tab into the edit field selects its text.
    session->Key(VK_TAB);
    // The focus is on Cancel after the walk back, so the first of these two presses reaches 20 and
    // the second wraps to 11.
    session->Key(VK_TAB);
    ASSERT_EQ(session->FocusId(), 11);
    EXPECT_EQ(session->EditSelection(edit).start, 0);
    EXPECT_EQ(session->EditSelection(edit).end, 3);
    session->Key(VK_ESCAPE);
    EXPECT_EQ(result, IDCANCEL);
}

TEST_F(DialogTest, ArrowsMoveWithinTheGroupAndWrapPastDisabledAndHiddenMembers) {
    INT16 result = 0;
    RunDialog(kKeys, result);
    session->Key(VK_TAB);
    ASSERT_EQ(session->FocusId(), 12);
    session->Key(VK_DOWN);
    EXPECT_EQ(session->FocusId(), 13) << "Quiet is in Loud's group without a tab stop";
    session->Key(VK_RIGHT);
    EXPECT_EQ(session->FocusId(), 12) << "Greyed and Hidden are skipped, the move wraps in the group";
    // Up from 12, the first member, wraps backwards to the end of the group, passes Hidden and
    // Greyed and stops at 13. The skipping thus holds in both directions.
    session->Key(VK_UP);
    EXPECT_EQ(session->FocusId(), 13);
    session->Key(VK_ESCAPE);
}

TEST_F(DialogTest, EnterPressesTheFocusedPushButtonOrTheDefaultAndEscapeCancels) {
    struct Case {
        int tabs;         // Tab presses from the edit field
        UINT key;
        WPARAM command;
    } cases[] = {
        {0, VK_RETURN, IDOK},      // in the edit field: the default button
        {3, VK_RETURN, 20},        // on Apply: Apply itself
        {2, VK_RETURN, IDCANCEL},  // on Cancel
        {0, VK_ESCAPE, IDCANCEL},
        {3, VK_ESCAPE, IDCANCEL},
    };
    // The Tab counts follow the order 11, 12, Cancel, 20: two presses from the edit field stand on
    // Cancel and three on 20. A fresh session for each case keeps the recorded commands apart, so
    // each list holds one command.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.tabs << " tabs, key " << c.key);
        // Google Test has already called SetUp before the body and calls TearDown once more after
        // it. Both must therefore bear being run twice in a row for these calls inside the loop to
        // work.
        SetUp();
        INT16 result = 0;
        // Button 20 ends the dialog only because this handler does so, with its own id as the
        // result. OK and Cancel need no help from it, and returning false leaves them to the usual
        // handling.
        g_dlgHandler = [](HWND h, UINT msg, WPARAM wParam, LPARAM, BOOL&) {
            if (msg == WM_COMMAND && wParam == 20) EndDialog(h, 20);
            return false;
        };
        RunDialog(kKeys, result);
        for (int i = 0; i < c.tabs; ++i) session->Key(VK_TAB);
        session->Key(c.key);
        EXPECT_EQ(Commands(), (std::vector<WPARAM>{c.command}));
        EXPECT_EQ(result, static_cast<INT16>(c.command));
        EXPECT_TRUE(session->Finished());
        TearDown();
    }
}

// The letters belong to these controls: L to check box 12, Q to 13, N to the label before field
// 11, A to button 20 and G to the disabled 14. No handler is set for command 20, so the dialog
// stays up after Alt+A and the test can go on.
TEST_F(DialogTest, MnemonicsFocusAndClickCheckBoxesPressButtonsAndLeadFromLabels) {
    INT16 result = 0;
    RunDialog(kKeys, result);
    HWND dlg = Dialog(kKeys);
    HWND loud = session->DlgItem(dlg, 12), quiet = session->DlgItem(dlg, 13);
    session->KeyWith(VK_MENU, 'L');
    EXPECT_EQ(session->FocusId(), 12);
    EXPECT_EQ(session->CheckState(loud), 1) << "Alt+L clicked the check box";
    // On a check box, which takes no characters, the bare letter works.
    session->Key('Q');
    EXPECT_EQ(session->FocusId(), 13);
    EXPECT_EQ(session->CheckState(quiet), 1);
    // A label's mnemonic leads to the control after it.
    session->KeyWith(VK_MENU, 'N');
    EXPECT_EQ(session->FocusId(), 11);
    // In the edit field a bare letter is typed, Alt+letter is a mnemonic.
    session->Key('A');
    // A is Apply's mnemonic as well, so this one letter shows both sides: bare, it is text for the
    // edit field; with Alt, it presses the button. The text is lower case because Shift is not
    // down.
    EXPECT_EQ(session->Text(session->DlgItem(dlg, 11)), "a");
    EXPECT_TRUE(Commands().size() == 2u) << "only the two check boxes' clicks so far";
    session->KeyWith(VK_MENU, 'A');
    EXPECT_EQ(Commands().back(), 20u) << "Alt+A pressed Apply";
    EXPECT_EQ(session->FocusId(), 11) << "a push button's mnemonic leaves the focus";
    // A disabled control's mnemonic does nothing.
    session->KeyWith(VK_MENU, 'G');
    EXPECT_EQ(session->FocusId(), 11);
    EXPECT_EQ(session->CheckState(session->DlgItem(dlg, 14)), 0);
    session->Key(VK_ESCAPE);
}

// Two things are told apart here: the button that draws the heavy frame, and the default id the
// dialog keeps. The frame goes to a push button while that has the focus, and falls back to the
// default button when the focus is on a control of another kind.
TEST_F(DialogTest, TheDefaultFrameFollowsTheFocusAndReturnsToTheDefaultButton) {
    INT16 result = 0;
    RunDialog(kKeys, result);
    HWND dlg = Dialog(kKeys);
    EXPECT_EQ(session->FramedButton(dlg), IDOK);
    EXPECT_EQ(session->DefaultId(dlg), IDOK) << "the template's DEFPUSHBUTTON";
    session->Key(VK_TAB);
    EXPECT_EQ(session->FramedButton(dlg), IDOK) << "on a check box the default keeps it";
    session->Key(VK_TAB);
    EXPECT_EQ(session->FramedButton(dlg), IDCANCEL);
    session->Key(VK_TAB);
    EXPECT_EQ(session->FramedButton(dlg), 20);
    session->Key(VK_TAB);
    EXPECT_EQ(session->FocusId(), 11);
    EXPECT_EQ(session->FramedButton(dlg), IDOK);
    // DM_SETDEFID moves the default; Enter follows it.
    session->Send(dlg, DM_SETDEFID, IDCANCEL, 0);
    EXPECT_EQ(session->DefaultId(dlg), IDCANCEL);
    EXPECT_EQ(session->FramedButton(dlg), IDCANCEL);
    // The focus is still in the edit field, so the default id alone decides what Enter presses. On
    // a focused push button, Enter would press that button and the new default would not show.
    session->Key(VK_RETURN);
    EXPECT_EQ(result, IDCANCEL);
}

TEST_F(DialogTest, EnterDoesNothingWhileTheDefaultButtonIsGreyed) {
    INT16 result = 0;
    RunDialog(kKeys, result);
    HWND dlg = Dialog(kKeys);
    session->Call([&] { EnableWindow(GetDlgItem(dlg, IDOK), FALSE); });
    session->Key(VK_RETURN);
    EXPECT_TRUE(Commands().empty());
    // The dialog must still be up for this Escape to give Cancel, which shows that Enter neither
    // ended it nor fell through to another button.
    session->Key(VK_ESCAPE);
    EXPECT_EQ(result, IDCANCEL);
}

TEST_F(DialogTest, NextDlgCtlMovesToAGivenControlOrTheNextOrPreviousTabStop) {
    INT16 result = 0;
    RunDialog(kKeys, result);
    HWND dlg = Dialog(kKeys);
    HWND ok = session->DlgItem(dlg, IDOK);
    // With lParam 1, wParam is the window to go to. With lParam 0, wParam is a direction: 0 for
    // the next tab stop and any other value for the previous one.
    session->Send(dlg, WM_NEXTDLGCTL, ok, 1);
    EXPECT_EQ(session->FocusId(), IDOK) << "with lParam 1 any control, a tab stop or not";
    EXPECT_EQ(session->FramedButton(dlg), IDOK);
    // The search starts from the control with the focus even though OK is no tab stop itself. From
    // OK the next stop is Cancel, and from Cancel the way back passes OK, Hidden, Greyed and Quiet
    // to reach 12.
    session->Send(dlg, WM_NEXTDLGCTL, 0, 0);
    EXPECT_EQ(session->FocusId(), IDCANCEL);
    session->Send(dlg, WM_NEXTDLGCTL, 1, 0);
    EXPECT_EQ(session->FocusId(), 12) << "the previous tab stop before Cancel";
    session->Key(VK_ESCAPE);
}

// A TRUE answer makes the dialog manager set the focus to the first tab stop, 40, even over the
// procedure's own SetFocus to 41. A FALSE answer keeps 41, but if the procedure set no focus, 40
// has it all the same.
TEST_F(DialogTest, InitDialogAnsweringZeroLeavesTheFocusWhereTheProcedurePutIt) {
    struct Case {
        BOOL answer;
        int setFocusTo;  // 0: the procedure sets none
        int want;
    } cases[] = {{TRUE, 0, 40}, {FALSE, 0, 40}, {FALSE, 41, 41}, {TRUE, 41, 40}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "answer " << c.answer << ", focus to " << c.setFocusTo);
        SetUp();
        // The handler's return value says whether it took the message, and r carries the answer of
        // the dialog procedure. They are separate so that a handled WM_INITDIALOG can still answer
        // FALSE.
        g_dlgHandler = [&c](HWND h, UINT msg, WPARAM wParam, LPARAM, BOOL& r) {
            if (msg != WM_INITDIALOG) return false;
            EXPECT_EQ(wParam, GetDlgItem(h, 40)) << "wParam is the first tab stop";
            if (c.setFocusTo) SetFocus(GetDlgItem(h, static_cast<INT16>(c.setFocusTo)));
            r = c.answer;
            return true;
        };
        INT16 result = 0;
        RunDialog(kNoFocus, result);
        EXPECT_EQ(session->FocusId(), c.want);
        session->Key(VK_ESCAPE);
        TearDown();
    }
}

TEST_F(DialogTest, ATemplateWithoutVisibleAppearsWhenTheLoopFirstFindsTheQueueEmpty) {
    // Starts as true so that the check below also fails if WM_INITDIALOG never comes.
    bool visibleInInit = true;
    g_dlgHandler = [&](HWND h, UINT msg, WPARAM, LPARAM, BOOL&) {
        if (msg == WM_INITDIALOG) visibleInInit = IsWindowVisible(h);
        return false;
    };
    INT16 result = 0;
    RunDialog(kHidden, result);
    HWND dlg = Dialog(kHidden);
    ASSERT_TRUE(dlg);
    EXPECT_FALSE(visibleInInit);
    EXPECT_TRUE(IsWindowVisible(dlg));
    EXPECT_EQ(session->ActiveWindow(), dlg);
    EXPECT_EQ(session->FocusId(), 30);
    session->Key(VK_RETURN);
    EXPECT_EQ(result, IDOK);
}

TEST_F(DialogTest, TheOwnerIsDisabledWhileUpItsTimerRunsAndItIsActiveAgainAfter) {
    HWND owner = 0;
    INT16 result = 0;
    bool enabledDuring = true;
    StartTask([&](HINSTANCE hinst) {
        owner = usertest::Popup("Test", 0, 0, 300, 200);
        SetTimer(owner, 7, 100, nullptr);
        result = DialogBox(hinst, MAKEINTRESOURCE(kKeys), owner, RecordingDlgProc);
        KillTimer(owner, 7);
        DestroyWindow(owner);
    });
    HWND dlg = Dialog(kKeys);
    ASSERT_TRUE(dlg);
    enabledDuring = session->Enabled(owner);
    EXPECT_FALSE(enabledDuring);
    EXPECT_EQ(session->ActiveWindow(), dlg);
    std::size_t ticks = usertest::UserTest::Of(WM_TIMER, owner).size();
    session->Advance(550);
    // 550 ms hold five periods of the 100 ms timer. Four are asked for, which leaves room for
    // where in its period the timer stood when the clock was moved.
    EXPECT_GE(usertest::UserTest::Of(WM_TIMER, owner).size(), ticks + 4) << "the owner's timer goes on";
    // A click on the owner does not reach it.
    std::size_t clicks = usertest::UserTest::Of(WM_LBUTTONDOWN, owner).size();
    // The point lies inside the owner, which covers 0,0 to 300,200, so it is the disabled state
    // that has to keep the click away.
    session->Click(0, 5, 190);
    EXPECT_EQ(usertest::UserTest::Of(WM_LBUTTONDOWN, owner).size(), clicks);
    // The owner is enabled again before the dialog goes, and takes the activation.
    usertest::g_log.clear();
    session->Key(VK_RETURN);
    EXPECT_EQ(result, IDOK);
    // The order behind this matters: a disabled window cannot be activated, so if the owner were
    // enabled only after the dialog was gone, the activation would go to some other window. The
    // log was cleared just before, so the single WM_ENABLE is the one that enables it again.
    auto enable = usertest::UserTest::Of(WM_ENABLE, owner);
    ASSERT_EQ(enable.size(), 1u);
    EXPECT_EQ(enable[0].wParam, TRUE);
    auto activate = usertest::UserTest::Of(WM_ACTIVATE, owner);
    ASSERT_FALSE(activate.empty());
    EXPECT_EQ(activate[0].wParam, WA_ACTIVE);
}

TEST_F(DialogTest, ADialogOverADialogDisablesItAndGivesTheFocusBackAfter) {
    INT16 inner = 0;
    // The inner dialog's modal loop runs inside the outer one's WM_COMMAND, so the handler does
    // not return until the inner dialog ends. Both use RecordingDlgProc and thus this handler; the
    // inner OK is not command 20 and opens nothing further.
    g_dlgHandler = [&](HWND h, UINT msg, WPARAM wParam, LPARAM, BOOL&) {
        if (msg == WM_COMMAND && wParam == 20)
            inner = DialogBox(static_cast<HINSTANCE>(GetWindowWord(h, GWW_HINSTANCE)), MAKEINTRESOURCE(kInner), h,
                              RecordingDlgProc);
        return false;
    };
    INT16 result = 0;
    RunDialog(kKeys, result);
    HWND outer = Dialog(kKeys);
    for (int i = 0; i < 3; ++i) session->Key(VK_TAB);
    ASSERT_EQ(session->FocusId(), 20);
    session->Key(VK_RETURN);  // Apply: the inner dialog, owned by the outer one
    HWND in = Dialog(kInner);
    ASSERT_TRUE(in);
    EXPECT_FALSE(session->Enabled(outer));
    EXPECT_EQ(session->ActiveWindow(), in);
    EXPECT_EQ(session->TopLevelWindows().front().hwnd, in);
    session->PressButton(in, IDOK);
    EXPECT_EQ(inner, IDOK);
    EXPECT_FALSE(Dialog(kInner));
    EXPECT_TRUE(session->Enabled(outer));
    EXPECT_EQ(session->ActiveWindow(), outer);
    EXPECT_EQ(session->FocusId(), 20) << "the focus is back on the control that had it";
    session->Key(VK_ESCAPE);
    EXPECT_EQ(result, IDCANCEL);
}

// The hook sees every message of the dialog's loop with MSGF_DIALOGBOX and
// can swallow one: here Escape.
LRESULT CALLBACK SwallowEscape(INT16 code, WPARAM, LPARAM lParam) {
    const MSG* m = reinterpret_cast<const MSG*>(lParam);
    // The code is tested first, so lParam is read as a message only where it is known to point to
    // one. A nonzero return tells the loop to drop the message, and zero lets it go on.
    return code == MSGF_DIALOGBOX && m->message == WM_KEYDOWN && m->wParam == VK_ESCAPE;
}

TEST_F(DialogTest, TheFilterHookSeesDialogMessagesAndSkipsOnesItAnswers) {
    INT16 result = 0;
    StartTask([&](HINSTANCE hinst) {
        // A WH_MSGFILTER hook belongs to the task that sets it, so it is set and removed within
        // the task's own function, around the dialog.
        SetWindowsHook(WH_MSGFILTER, SwallowEscape);
        result = DialogBox(hinst, MAKEINTRESOURCE(kKeys), 0, RecordingDlgProc);
        UnhookWindowsHook(WH_MSGFILTER, SwallowEscape);
    });
    session->Key(VK_ESCAPE);
    EXPECT_TRUE(Commands().empty()) << "the dialog never saw Escape";
    EXPECT_FALSE(session->Finished());
    session->Key(VK_RETURN);
    EXPECT_EQ(result, IDOK);
}

TEST_F(DialogTest, AQuitMessageEndsTheLoopAndIsPostedAgainForTheTask) {
    // Neither 99 nor a button id is what a loop ended by WM_QUIT gives, so the 0 checked below
    // must have been returned by DialogBox.
    INT16 result = 99;
    bool quitSeen = false;
    StartTask([&](HINSTANCE hinst) {
        result = DialogBox(hinst, MAKEINTRESOURCE(kKeys), 0, RecordingDlgProc);
        MSG m;
        // PeekMessage does not wait. If the dialog's loop had kept the quit message for itself,
        // this would give false and fail the check, where GetMessage would hang. The code 5 must
        // survive being posted again.
        quitSeen = PeekMessage(&m, 0, 0, 0, PM_REMOVE) && m.message == WM_QUIT && m.wParam == 5;
    });
    session->Call([] { PostQuitMessage(5); });
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(quitSeen);
    EXPECT_FALSE(Dialog(kKeys));
}

TEST_F(DialogTest, CloseBecomesCancelAndAHandledMessageAnswersWhatTheProcedureSet) {
    g_dlgHandler = [](HWND h, UINT msg, WPARAM wParam, LPARAM, BOOL& r) {
        // The comma sets the procedure's answer and then returns true for handled. The message
        // itself answers 0, since no DWL_MSGRESULT is set for it, and 0 to WM_NCACTIVATE(FALSE)
        // refuses the deactivation.
        if (msg == WM_NCACTIVATE && !wParam) return r = TRUE, true;  // keeps the activation
        if (msg == WM_USER + 50) {
            // The TRUE a dialog procedure returns means only that it handled the message. The
            // value the sender gets has to be left in DWL_MSGRESULT, here 1234.
            SetWindowLong(h, DWL_MSGRESULT, 1234);
            return r = TRUE, true;
        }
        return false;
    };
    INT16 result = 0;
    HWND other = 0;
    StartTask([&](HINSTANCE hinst) {
        other = usertest::Popup("Test", 400, 300, 100, 100);
        result = DialogBox(hinst, MAKEINTRESOURCE(kKeys), 0, RecordingDlgProc);
        DestroyWindow(other);
    });
    HWND dlg = Dialog(kKeys);
    EXPECT_EQ(session->Send(dlg, WM_NCACTIVATE, FALSE, 0), 0) << "handled: the answer is 0";
    EXPECT_EQ(session->Send(dlg, WM_USER + 50, 0, 0), 1234);
    EXPECT_EQ(session->Send(dlg, WM_INITDIALOG, 0, 0), TRUE) << "WM_INITDIALOG answers the procedure's return";
    session->Call([&] { SetActiveWindow(other); });
    EXPECT_EQ(session->ActiveWindow(), dlg) << "a handled WM_NCACTIVATE(FALSE) keeps the dialog active";
    session->Send(dlg, WM_CLOSE, 0, 0);
    EXPECT_EQ(Commands(), (std::vector<WPARAM>{IDCANCEL}));
    EXPECT_EQ(result, IDCANCEL);
}

TEST_F(DialogTest, TheHelpersReadAndSetTextsAndCheckStates) {
    INT16 result = 0;
    char buf[8] = "xxxxxxx";
    INT16 copied = -1;
    g_dlgHandler = [&](HWND h, UINT msg, WPARAM, LPARAM, BOOL&) {
        if (msg != WM_INITDIALOG) return false;
        SetDlgItemText(h, 11, "abcdefghij");
        // Ten letters meet a buffer of 8 bytes: seven are copied, the eighth byte is the
        // terminator, and the count returned leaves the terminator out.
        copied = GetDlgItemText(h, 11, buf, sizeof buf);
        CheckDlgButton(h, 12, 2);
        return false;
    };
    RunDialog(kKeys, result);
    HWND dlg = Dialog(kKeys);
    EXPECT_EQ(copied, 7);
    EXPECT_STREQ(buf, "abcdefg") << "cut to the buffer with its terminator";
    UINT checked = 0;
    LRESULT viaSend = 0;
    session->Call([&] {
        checked = IsDlgButtonChecked(dlg, 12);
        viaSend = SendDlgItemMessage(dlg, 13, BM_GETCHECK, 0, 0);
    });
    EXPECT_EQ(checked, 2u) << "the value as given";
    EXPECT_EQ(viaSend, 0);
    EXPECT_EQ(session->DlgItem(dlg, 999), 0);
    session->Key(VK_ESCAPE);
}

}  // namespace
}  // namespace dlgtest

namespace dlgtest {
namespace {

// A hook procedure gets no pointer of the caller's, so the list to fill is passed through this
// global. Null means that nothing is recorded. It points to a local of the test, which must set it
// back to null before that local goes.
std::vector<INT16>* g_hookCodes = nullptr;
LRESULT CALLBACK RecordHookCode(INT16 code, WPARAM, LPARAM) {
    if (g_hookCodes) g_hookCodes->push_back(code);
    return 0;
}

TEST_F(DialogTest, AMessageBoxOverADialogShowsItsTextDisablesItAndAnswersOk) {
    INT16 box = 0;
    std::vector<INT16> codes;
    g_hookCodes = &codes;
    g_dlgHandler = [&](HWND h, UINT msg, WPARAM wParam, LPARAM lParam, BOOL&) {
        // Here wParam is the control's id and the high word of lParam the notification code, so
        // other notices from button 20 open no box. MessageBox runs its own loop, so the variable
        // is not set until the box is answered.
        if (msg == WM_COMMAND && wParam == 20 && HIWORD(lParam) == BN_CLICKED)
            box = MessageBox(h, "Something went wrong.\n\nTry again.", "Trouble", MB_ICONHAND);
        return false;
    };
    INT16 result = 0;
    StartTask([&](HINSTANCE hinst) {
        SetWindowsHook(WH_MSGFILTER, RecordHookCode);
        result = DialogBox(hinst, MAKEINTRESOURCE(kKeys), 0, RecordingDlgProc);
        UnhookWindowsHook(WH_MSGFILTER, RecordHookCode);
    });
    HWND dlg = Dialog(kKeys);
    session->KeyWith(VK_MENU, 'A');
    auto mb = session->FindMessageBox();
    ASSERT_TRUE(mb);
    EXPECT_EQ(session->FindDialog("Trouble")->hwnd, mb->hwnd);
    EXPECT_EQ(session->MessageText(mb->hwnd), "Something went wrong.\n\nTry again.");
    EXPECT_FALSE(session->Enabled(dlg));
    EXPECT_EQ(session->ActiveWindow(), mb->hwnd);
    EXPECT_EQ(session->FramedButton(mb->hwnd), IDOK);
    // Centred on the screen.
    w16::sys::WindowInfo info;
    ASSERT_TRUE(w16::sys::GetWindowInfo(mb->hwnd, info));
    // Left plus right is twice the centre, so on a screen 640 wide the sum should be 640. An odd
    // width may miss by one: 201 wide gives left 219, right 420 and the sum 639.
    EXPECT_LE(std::abs((info.rect.left + info.rect.right) - 640), 1);
    EXPECT_LE(std::abs((info.rect.top + info.rect.bottom) - 480), 1);
    codes.clear();
    // Shift puts messages through the box's loop without answering it. The codes were cleared just
    // before, so those from the dialog's own loop cannot be taken for the box's.
    session->KeyDown(VK_SHIFT);
    session->KeyUp(VK_SHIFT);
    EXPECT_NE(std::find(codes.begin(), codes.end(), MSGF_MESSAGEBOX), codes.end());
    EXPECT_EQ(std::find(codes.begin(), codes.end(), MSGF_DIALOGBOX), codes.end());
    session->Key(VK_ESCAPE);  // Escape answers OK too
    EXPECT_EQ(box, IDOK);
    EXPECT_FALSE(session->FindMessageBox());
    EXPECT_TRUE(session->Enabled(dlg));
    EXPECT_EQ(session->ActiveWindow(), dlg);
    // And pressed with the mouse; Enter.
    for (int way = 0; way < 2; ++way) {
        // Put back to 0 so that the IDOK of the round before cannot satisfy this round's check.
        box = 0;
        session->KeyWith(VK_MENU, 'A');
        mb = session->FindMessageBox();
        ASSERT_TRUE(mb);
        if (way == 0) session->PressMessageBoxButton(mb->hwnd, IDOK);
        else session->Key(VK_RETURN);
        EXPECT_EQ(box, IDOK);
    }
    session->Key(VK_ESCAPE);
    EXPECT_EQ(result, IDCANCEL);
    g_hookCodes = nullptr;
}

TEST_F(DialogTest, AMessageBoxThatCannotBeMadeGivesZeroAndAnyTextIsTakenWhole) {
    INT16 failed = -1, huge = 0;
    std::string longText(5000, 'x');
    // Puts a space after each run of 50 letters, at 50, 101, 152 and so on, so that the long text
    // has places to break into lines.
    for (std::size_t i = 50; i < longText.size(); i += 51) longText[i] = ' ';
    StartTask([&](HINSTANCE) {
        w16::FailNext("MessageBox");
        failed = MessageBox(0, "text", "caption", MB_OK);
        // The caption's temporary string lives until the end of this statement, and the call does
        // not return before the box is answered, so the pointer is good for as long as the box is
        // up.
        huge = MessageBox(0, longText.c_str(), std::string(300, 'c').c_str(), MB_ICONEXCLAMATION);
    });
    EXPECT_EQ(failed, 0);
    auto mb = session->FindMessageBox();
    ASSERT_TRUE(mb);
    EXPECT_EQ(session->MessageText(mb->hwnd), longText);
    w16::sys::WindowInfo info;
    ASSERT_TRUE(w16::sys::GetWindowInfo(mb->hwnd, info));
    EXPECT_GE(info.rect.left, 0);
    EXPECT_GE(info.rect.top, 0);
    EXPECT_LE(info.rect.right, 640) << "never larger than the screen";
    EXPECT_LE(info.rect.bottom, 480);
    session->Key(VK_RETURN);
    EXPECT_EQ(huge, IDOK);
}

// The close gate's view: a topmost full-screen window that refuses to give
// up activation unless its gate is busy runs a dialog it owns.
TEST_F(DialogTest, ADialogOverATopmostWindowTakesTheActivationWhileTheGateIsBusyAndGivesItBack) {
    HWND saver = 0;
    bool busy = false;
    INT16 result = 0;
    usertest::g_handler = [&](HWND h, UINT msg, WPARAM wParam, LPARAM, LRESULT& r) {
        // The variable is still 0 while the window is being created, since it is set when Popup
        // returns. Messages sent during creation therefore pass through untouched.
        if (h != saver) return false;
        if (msg == WM_NCACTIVATE && !wParam && !busy) return r = 0, true;
        if (msg == WM_KEYDOWN && !busy) {
            // Must be set before DialogBox: making the dialog active sends the saver
            // WM_NCACTIVATE(FALSE), which the line above would otherwise refuse. It also keeps a
            // further key press from opening a second dialog.
            busy = true;
            result = DialogBox(static_cast<HINSTANCE>(GetWindowWord(h, GWW_HINSTANCE)), MAKEINTRESOURCE(kInner), h,
                               RecordingDlgProc);
            busy = false;
            SetFocus(h);
            return r = 0, true;
        }
        return false;
    };
    StartTask([&](HINSTANCE) {
        saver = usertest::Popup("Saver", 0, 0, 640, 480, WS_VISIBLE, WS_EX_TOPMOST);
        MSG m;
        while (GetMessage(&m, 0, 0, 0)) {
            TranslateMessage(&m);
            DispatchMessage(&m);
        }
        // Cleared before the window is destroyed, so that the handler, which refuses deactivation
        // while not busy, has no say as the window goes. It also holds references to locals of the
        // test and must not outlast them.
        usertest::g_handler = nullptr;
        DestroyWindow(saver);
    });
    // While idle the saver keeps the activation against another window.
    HWND other = 0;
    session->Call([&] { other = usertest::Popup("Test", 10, 10, 50, 50, WS_VISIBLE); });
    EXPECT_EQ(session->ActiveWindow(), saver);
    session->Call([&] { DestroyWindow(other); });
    usertest::g_log.clear();
    session->Key(VK_SPACE);
    HWND dlg = Dialog(kInner);
    ASSERT_TRUE(dlg);
    auto nc = usertest::UserTest::Of(WM_NCACTIVATE, saver);
    ASSERT_FALSE(nc.empty());
    EXPECT_EQ(nc[0].wParam, FALSE) << "the saver gave up activation with its gate busy";
    EXPECT_EQ(session->ActiveWindow(), dlg);
    EXPECT_EQ(session->TopLevelWindows().front().hwnd, dlg) << "above the topmost window that owns it";
    EXPECT_FALSE(session->Enabled(saver));
    usertest::g_log.clear();
    session->Key(VK_ESCAPE);
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(session->ActiveWindow(), saver);
    EXPECT_EQ(session->Focus(), saver);
    nc = usertest::UserTest::Of(WM_NCACTIVATE, saver);
    ASSERT_FALSE(nc.empty());
    EXPECT_EQ(nc.back().wParam, TRUE);
    EXPECT_TRUE(session->Enabled(saver));
    // Ends the GetMessage loop in the task, which then destroys the saver.
    session->Call([] { PostQuitMessage(0); });
}

// Every prefix of a good template, and templates whose strings or counts
// run past the resource, are refused with -1 and leave nothing behind.
TEST_F(DialogTest, DialogBoxRefusesMissingBrokenAndUnbuildableTemplates) {
    const W16RESOURCE* good = nullptr;
    for (WORD i = 0; i < Win16ModuleDefinition.nResources; ++i) {
        const W16RESOURCE& r = Win16ModuleDefinition.lpResources[i];
        // The type and name are ordinals held in pointer form, so comparing the pointers compares
        // the numbers and no string is read.
        if (r.lpszType == RT_DIALOG && r.lpszName == MAKEINTRESOURCE(kNine)) good = &r;
    }
    ASSERT_TRUE(good);
    // The resource table below keeps pointers into these buffers, and the session's options point
    // to the module definition. Static storage lets all of them outlast the test's body; clearing
    // is needed because statics keep their contents if the test runs again.
    static std::vector<std::vector<BYTE>> broken;
    broken.clear();
    // Takes the lengths 0 to 39 one by one, to cut within the header at each byte, then 40, 47, 54
    // and so on. The loop stops short of the full size, so the whole template is never among them.
    for (DWORD n = 0; n < good->cbData; n += (n < 40 ? 1 : 7)) broken.emplace_back(good->lpData, good->lpData + n);
    static std::vector<W16RESOURCE> table;
    table.clear();
    for (std::size_t i = 0; i < broken.size(); ++i)
        table.push_back({RT_DIALOG, MAKEINTRESOURCE(500 + i), 0, broken[i].data(), static_cast<DWORD>(broken[i].size())});
    static W16MODULEDEF def;
    // A copy of the real definition with just its resources replaced, so the rest of the module
    // stays as it is while the dialogs 500, 501 and up are the cut ones.
    def = Win16ModuleDefinition;
    def.lpResources = table.data();
    def.nResources = static_cast<WORD>(table.size());
    std::vector<INT16> results;
    INT16 missing = 0, injected = 0;
    w16::driver::Options o = DialogOptions();
    o.moduleDef = &def;
    StartTask(
        [&](HINSTANCE hinst) {
            for (std::size_t i = 0; i < broken.size(); ++i)
                results.push_back(DialogBox(hinst, MAKEINTRESOURCE(500 + i), 0, RecordingDlgProc));
            missing = DialogBox(hinst, MAKEINTRESOURCE(999), 0, RecordingDlgProc);
            w16::FailNext("DialogBox");
            injected = DialogBox(hinst, MAKEINTRESOURCE(500 + broken.size() - 1), 0, RecordingDlgProc);
        },
        o);
    for (std::size_t i = 0; i < results.size(); ++i) EXPECT_EQ(results[i], -1) << "a template cut to " << broken[i].size() << " bytes";
    EXPECT_EQ(missing, -1);
    EXPECT_EQ(injected, -1);
    EXPECT_TRUE(DlgOf(WM_INITDIALOG).empty()) << "no broken template got as far as WM_INITDIALOG";
    EXPECT_TRUE(session->Finished());
}

TEST_F(DialogTest, AControlThatCannotBeMadeFailsTheDialogAndLeavesNothing) {
    INT16 result = 0;
    StartTask([&](HINSTANCE hinst) {
        w16::FailNext("CreateWindowEx", 1, 4);  // the dialog and three controls are made
        result = DialogBox(hinst, MAKEINTRESOURCE(kNine), 0, RecordingDlgProc);
    });
    EXPECT_EQ(result, -1);
    // The controls are made before WM_INITDIALOG is sent, so a failure at the fifth window means
    // the procedure is never asked to set up a half-built dialog.
    EXPECT_TRUE(DlgOf(WM_INITDIALOG).empty());
    EXPECT_TRUE(session->Finished());
}

}  // namespace
}  // namespace dlgtest
