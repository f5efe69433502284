// Entry and mode selection: the command line picks saver or configure mode,
// the saver window covers the screen, and the exit codes.
#include "host/saver_session.h"

#include <gtest/gtest.h>

namespace {

using saversession::SaverOptions;
using saversession::SaverWindow;
using saversession::StartSession;

TEST(Entry, SaverCommandLinesRunTheSaverInAnyCase)
{
    for (const char* cmd : {"/s", "-s", "s", "/S", "-S", "S"}) {
        SCOPED_TRACE(cmd);
        auto s = StartSession(SaverOptions(cmd));
        ASSERT_FALSE(s->Finished());
        ASSERT_NE(SaverWindow(*s), 0);
        s->Key(VK_SPACE);
        EXPECT_EQ(s->Join(), 0);
    }
}

// A configuration dialog that cannot be created ends configure mode at
// once, and still with 1; no saver window is made.
TEST(Entry, EverythingElseConfigures)
{
    for (const char* cmd : {"/c", "-c", "c", "/C", "", "/s ", " /s", "/c 7", "/sc", "x", "/p"}) {
        SCOPED_TRACE(std::string("\"") + cmd + "\"");
        w16::driver::Session s(SaverOptions(cmd));
        s.FailNext("DialogBox");
        s.Start();
        EXPECT_EQ(s.Join(), 1);
        EXPECT_FALSE(SaverWindow(s));
    }
}

TEST(Entry, SaverWindowCoversTheScreenOnTop)
{
    auto options = SaverOptions();
    options.screenWidth = 800;
    options.screenHeight = 600;
    auto s = StartSession(options);
    auto info = s->FindWindowByClass(saversession::kSaverClass);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->style, WS_POPUP | WS_VISIBLE);
    EXPECT_TRUE(info->exStyle & WS_EX_TOPMOST);
    EXPECT_EQ(info->text, "");
    EXPECT_EQ(info->parent, 0);
    EXPECT_EQ(info->owner, 0);
    EXPECT_TRUE(info->visible);
    EXPECT_EQ(info->rect.left, 0);
    EXPECT_EQ(info->rect.top, 0);
    EXPECT_EQ(info->rect.right, 800);
    EXPECT_EQ(info->rect.bottom, 600);
    auto top = s->TopLevelWindows();
    ASSERT_FALSE(top.empty());
    EXPECT_EQ(top.front().hwnd, info->hwnd);
    EXPECT_EQ(s->EndTask(), 0);
}

TEST(Entry, SecondCopyOfTheSaverEndsAtOnce)
{
    auto options = SaverOptions("/s");
    options.prevInstance = 1;
    w16::driver::Session s(options);
    s.Start();
    EXPECT_EQ(s.Join(), 0);
    EXPECT_FALSE(SaverWindow(s));
}

// Configure mode does not look for other copies.
TEST(Entry, SecondCopyStillConfigures)
{
    auto options = SaverOptions("/c");
    options.prevInstance = 1;
    w16::driver::Session s(options);
    s.FailNext("DialogBox");
    s.Start();
    EXPECT_EQ(s.Join(), 1);
}

// WinMain makes two procedure instances in configure mode: first the F1
// hook's, then the configuration dialog's.
TEST(Entry, ConfigureDialogThatCannotBePreparedGivesZero)
{
    for (const char* cmd : {"/c", ""}) {
        w16::driver::Session s(SaverOptions(cmd));
        s.FailNext("MakeProcInstance", 1, 1);
        s.Start();
        EXPECT_EQ(s.Join(), 0) << cmd;
    }
}

TEST(Entry, RunsWithoutTheHelpHook)
{
    {
        w16::driver::Session s(SaverOptions("/c"));
        s.FailNext("MakeProcInstance");
        s.FailNext("DialogBox");
        s.Start();
        EXPECT_EQ(s.Join(), 1);
    }
    {
        w16::driver::Session s(SaverOptions("/s"));
        s.FailNext("MakeProcInstance");
        s.Start();
        ASSERT_NE(SaverWindow(s), 0);
        s.Key(VK_RETURN);
        EXPECT_EQ(s.Join(), 0);
    }
}

TEST(Entry, SaverThatCannotMakeItsWindowGivesZero)
{
    for (const char* call : {"RegisterClass", "CreateWindowEx"}) {
        w16::driver::Session s(SaverOptions("/s"));
        s.FailNext(call);
        s.Start();
        EXPECT_EQ(s.Join(), 0) << call;
        EXPECT_FALSE(SaverWindow(s)) << call;
    }
}

}  // namespace
