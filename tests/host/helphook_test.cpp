// The F1 message-filter hook that WinMain installs for the module's dialog
// boxes, called through CallMsgFilter on windows made on the task thread.
#include "host/saver_session.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using saversession::SaverOptions;
using saversession::SaverWindow;
using saversession::StartSession;

constexpr char kTestClass[] = "HelpHookTest";

// A message-filter hook installed before the module's, so that the module's
// hook names it as the one to pass messages on to.
int nEarlierHookCalls;
INT16 nEarlierHookCode;

LRESULT CALLBACK EarlierHook(INT16 nCode, WPARAM, LPARAM)
{
    nEarlierHookCalls++;
    nEarlierHookCode = nCode;
    return 0x55;
}

// A dialog-like popup with a control in it and a child of that control.
struct Windows {
    HWND dialog = 0;
    HWND control = 0;
    HWND inner = 0;
};

struct Outcome {
    BOOL handled = FALSE;
    std::vector<HWND> posted;  // where help messages went
};

class HelpHook : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Protected, with no prompt that could come up, so that no input
        // the test makes can end the saver.
        session_ = std::make_unique<w16::driver::Session>(SaverOptions());
        saversession::WriteControlIni(*session_, saversession::SaverSettings("PWProtected=1\n"));
        session_->FailNext("DialogBox", 1000);
        nEarlierHookCalls = 0;
        SetWindowsHook(WH_MSGFILTER, EarlierHook);
        session_->Start();
        HWND saver = SaverWindow(*session_);
        ASSERT_NE(saver, 0);
        session_->Call([&] {
            helpMessage_ = RegisterWindowMessage("Screen Saver.Zorbel");
            HINSTANCE hInstance = (HINSTANCE)GetWindowWord(saver, GWW_HINSTANCE);
            WNDCLASS wc{};
            wc.lpfnWndProc = DefWindowProc;
            wc.hInstance = hInstance;
            wc.lpszClassName = kTestClass;
            RegisterClass(&wc);
            w_.dialog = CreateWindow(kTestClass, "dialog", WS_POPUP | WS_CAPTION, 10, 10, 200,
                                     100, saver, 0, hInstance, nullptr);
            w_.control = CreateWindow(kTestClass, "control", WS_CHILD | WS_VISIBLE, 5, 5, 80, 20,
                                      w_.dialog, 0, hInstance, nullptr);
            w_.inner = CreateWindow(kTestClass, "inner", WS_CHILD | WS_VISIBLE, 1, 1, 10, 10,
                                    w_.control, 0, hInstance, nullptr);
        });
        ASSERT_NE(helpMessage_, 0);
        ASSERT_NE(w_.inner, 0);
    }

    void TearDown() override
    {
        session_->Call([&] {
            DestroyWindow(w_.dialog);
            UnregisterClass(kTestClass, (HINSTANCE)GetWindowWord(SaverWindow(*session_), GWW_HINSTANCE));
        });
        EXPECT_EQ(session_->EndTask(), 0);
        UnhookWindowsHook(WH_MSGFILTER, EarlierHook);
    }

    Outcome Filter(HWND hwnd, UINT message, WPARAM wParam, INT16 nCode)
    {
        Outcome out;
        nEarlierHookCalls = 0;
        session_->Call([&] {
            MSG msg{};
            msg.hwnd = hwnd;
            msg.message = message;
            msg.wParam = wParam;
            out.handled = CallMsgFilter(&msg, nCode);
            MSG posted;
            while (PeekMessage(&posted, 0, helpMessage_, helpMessage_, PM_REMOVE)) {
                EXPECT_EQ(posted.wParam, 0);
                EXPECT_EQ(posted.lParam, 0);
                out.posted.push_back(posted.hwnd);
            }
        });
        return out;
    }

    std::unique_ptr<w16::driver::Session> session_;
    Windows w_;
    UINT helpMessage_ = 0;
};

TEST_F(HelpHook, F1InADialogPostsHelpToTheDialog)
{
    for (HWND hwnd : {w_.inner, w_.control, w_.dialog}) {
        Outcome out = Filter(hwnd, WM_KEYDOWN, VK_F1, MSGF_DIALOGBOX);
        EXPECT_TRUE(out.handled);
        EXPECT_EQ(nEarlierHookCalls, 0);
        ASSERT_EQ(out.posted.size(), 1u);
        EXPECT_EQ(out.posted[0], w_.dialog);
    }
}

TEST_F(HelpHook, ShiftF1ActsAsF1)
{
    session_->KeyDown(VK_SHIFT);
    Outcome out = Filter(w_.control, WM_KEYDOWN, VK_F1, MSGF_DIALOGBOX);
    session_->KeyUp(VK_SHIFT);
    EXPECT_TRUE(out.handled);
    ASSERT_EQ(out.posted.size(), 1u);
    EXPECT_EQ(out.posted[0], w_.dialog);
}

// Other dialog messages go on to the hook installed before; the other
// modal loops' messages are answered 0 and go nowhere.
TEST_F(HelpHook, OtherMessagesArePassedOnAndOtherLoopsDropped)
{
    struct Case {
        const char* name;
        UINT message;
        WPARAM wParam;
        INT16 nCode;
        bool passedOn;
    };
    const Case cases[] = {
        {"Alt+F1", WM_SYSKEYDOWN, VK_F1, MSGF_DIALOGBOX, true},
        {"F1 released", WM_KEYUP, VK_F1, MSGF_DIALOGBOX, true},
        {"F2", WM_KEYDOWN, VK_F2, MSGF_DIALOGBOX, true},
        {"negative code", WM_KEYDOWN, VK_F1, -1, true},
        {"message box", WM_KEYDOWN, VK_F1, MSGF_MESSAGEBOX, false},
        {"menu", WM_KEYDOWN, VK_F1, MSGF_MENU, false},
        {"scroll bar", WM_KEYDOWN, VK_F2, MSGF_SCROLLBAR, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Outcome out = Filter(w_.control, k.message, k.wParam, k.nCode);
        EXPECT_TRUE(out.posted.empty());
        EXPECT_EQ(nEarlierHookCalls, k.passedOn ? 1 : 0);
        EXPECT_EQ(out.handled, k.passedOn);  // the earlier hook answers nonzero
        if (k.passedOn) {
            EXPECT_EQ(nEarlierHookCode, k.nCode);
        }
    }
}

TEST_F(HelpHook, F1WithoutAWindowIsPassedOn)
{
    Outcome out = Filter(0, WM_KEYDOWN, VK_F1, MSGF_DIALOGBOX);
    EXPECT_EQ(nEarlierHookCalls, 1);
    EXPECT_TRUE(out.posted.empty());
}

}  // namespace
