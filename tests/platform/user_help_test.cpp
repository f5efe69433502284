// WinHelp and the help viewer: the shipped control.hlp and its topic 9000,
// the Windows directory before the platform's data folder, reports of a
// missing file or topic inside the viewer, the injectable failure, one
// viewer for every request, HELP_QUIT, scrolling and closing; and the help
// file reader.
#include "user_testmod.h"

#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace usertest {
namespace {

// Sends help requests through WinHelp inside a running session, then checks what the viewer
// reports: its handle, title, lines and scroll position. Tests that need their own text write a
// file into the session's Windows directory before asking for it, and the rest use the shipped
// control.hlp. A bad file or topic still counts as a successful request, so those tests look for
// the error in the viewer's text. Writing is binary, so carriage returns and zero bytes reach the
// reader unchanged, and the temporary stream closes the file before the next statement runs.
void WriteFile(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// A topic long enough to scroll in a viewer of the fixture's small screen.
std::string LongHelpFile() {
    // Topic 5 has 40 paragraphs parted by blank lines, and topic 6 a single line, so a test can go
    // from a short topic to one that scrolls.
    std::string text = "@topic 5\n@title Long\n";
    for (int i = 1; i <= 40; ++i) text += "Paragraph " + std::to_string(i) + ".\n\n";
    return text + "@topic 6\n@title Short\nOne line.\n";
}

class HelpTest : public UserTest {
protected:
    // Returns WinHelp's own result, which says whether the request was carried out, not whether
    // the topic was found.
    BOOL Help(HWND hwnd, const char* file, UINT command, DWORD data) {
        BOOL ok = FALSE;
        session->Call([&] { ok = WinHelp(hwnd, file, command, data); });
        return ok;
    }
    // Zero until the start callback has created the window, so a test must start the session
    // before calling Help.
    HWND owner = 0;
    void StartWithOwner(w16::driver::Options o = Options()) {
        Start([&](HINSTANCE) { owner = Popup("Test", 0, 0, 100, 100); }, o);
    }
};

TEST_F(HelpTest, TopicNineThousandOfTheShippedFileOpensInAViewerOfItsOwn) {
    w16::driver::Options o = Options();
    o.screenWidth = 640;
    o.screenHeight = 480;
    StartWithOwner(o);
    ASSERT_TRUE(Help(owner, "CONTROL.HLP", HELP_CONTEXT, 9000)) << "found in the data folder, without regard to case";
    w16::sys::HelpViewerInfo v = session->HelpViewer();
    ASSERT_NE(v.hwnd, 0);
    EXPECT_TRUE(v.found);
    EXPECT_EQ(v.context, 9000u);
    EXPECT_EQ(v.title, "The screen-saver password");
    // Lines are joined with spaces so that a phrase the viewer wrapped over two lines can still be
    // found.
    std::string all;
    for (const std::string& l : v.lines) all += l + " ";
    for (const char* says : {"all the screen savers", "Set Password", "remove the password", "control.ini",
                             "[ScreenSaver]"})
        EXPECT_NE(all.find(says), std::string::npos) << says;
    auto info = session->FindWindowByClass("#HelpViewer");
    ASSERT_TRUE(info);
    EXPECT_EQ(info->owner, 0) << "not owned, so a dialog's disabling leaves it alone";
    EXPECT_TRUE(info->style & WS_SYSMENU);
    EXPECT_EQ(session->ActiveWindow(), v.hwnd);
    EXPECT_TRUE(IsWindowEnabled(owner));
    session->SavePng(ScreenshotPath("help-viewer-9000.png"));
    EXPECT_TRUE(Help(owner, "control.hlp", HELP_QUIT, 0));
    EXPECT_EQ(session->HelpViewer().hwnd, 0);
}

TEST_F(HelpTest, TheWindowsDirectoryComesFirstAndASecondRequestUsesTheSameViewer) {
    StartWithOwner();
    // Has the same name as the shipped file, so the title "Short" below proves which of the two
    // was read.
    WriteFile(session->WindowsDir() + "/control.hlp", LongHelpFile());
    ASSERT_TRUE(Help(owner, "control.hlp", HELP_CONTEXT, 6));
    HWND viewer = session->HelpViewer().hwnd;
    EXPECT_EQ(session->HelpViewer().title, "Short");
    session->Key(VK_DOWN);
    ASSERT_TRUE(Help(owner, "control.hlp", HELP_CONTEXT, 5));
    EXPECT_EQ(session->HelpViewer().hwnd, viewer);
    EXPECT_EQ(session->HelpViewer().title, "Long");
    EXPECT_EQ(session->HelpViewer().topLine, 0);
    int viewers = 0;
    for (const auto& w : session->TopLevelWindows()) viewers += w.className == "#HelpViewer";
    EXPECT_EQ(viewers, 1);
}

TEST_F(HelpTest, AMissingFileOrTopicIsReportedInTheViewer) {
    StartWithOwner();
    struct Case {
        const char* file;
        DWORD topic;
        const char* title;
    } cases[] = {{"nosuch.hlp", 9000, "Help file not found"},
                 {"control.hlp", 1234, "Topic not found"},
                 {"bad.hlp", 1, "Help file not readable"}};
    // The first line is valid, yet the unknown directive on the second makes the whole file
    // unreadable, topic 1 included.
    WriteFile(session->WindowsDir() + "/bad.hlp", "@topic 1\n@colour red\n");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_TRUE(Help(owner, c.file, HELP_CONTEXT, c.topic)) << "the viewer started";
        w16::sys::HelpViewerInfo v = session->HelpViewer();
        EXPECT_FALSE(v.found);
        EXPECT_EQ(v.title, c.title);
    }
    std::string all;
    // The viewer still shows the last case here, so bad.hlp has to stay at the end of the table.
    for (const std::string& l : session->HelpViewer().lines) all += l + " ";
    EXPECT_NE(all.find("line 2: unknown directive @colour"), std::string::npos) << all;
}

TEST_F(HelpTest, WinHelpFailsOnlyWhenTheViewerCannotStart) {
    StartWithOwner();
    // The failure is used up by one request, as the valid request at the end of the test succeeds.
    session->FailNext("WinHelp");
    EXPECT_FALSE(Help(owner, "control.hlp", HELP_CONTEXT, 9000));
    EXPECT_EQ(session->HelpViewer().hwnd, 0);
    EXPECT_FALSE(Help(owner, "control.hlp", 0x0003, 0)) << "a command the viewer does not know";
    EXPECT_TRUE(Help(owner, "control.hlp", HELP_CONTEXT, 9000));
}

TEST_F(HelpTest, HelpQuitClosesTheViewerOnlyWhenNoWindowThatAskedStillNeedsIt) {
    HWND second = 0;
    Start([&](HINSTANCE) {
        owner = Popup("Test", 0, 0, 100, 100);
        second = Popup("Test", 0, 100, 100, 100);
    });
    ASSERT_TRUE(Help(owner, "control.hlp", HELP_CONTEXT, 9000));
    ASSERT_TRUE(Help(second, "control.hlp", HELP_CONTEXT, 9000));
    EXPECT_TRUE(Help(owner, "control.hlp", HELP_QUIT, 0));
    EXPECT_NE(session->HelpViewer().hwnd, 0) << "the second window still needs it";
    session->Call([&] { DestroyWindow(second); });
    // The owner has already quit once; asking again is accepted, and with the second window
    // destroyed nothing holds the viewer open.
    EXPECT_TRUE(Help(owner, "control.hlp", HELP_QUIT, 0));
    EXPECT_EQ(session->HelpViewer().hwnd, 0) << "a window that is gone needs nothing";
}

TEST_F(HelpTest, TheTopicScrollsWithKeysTheWheelAndTheScrollBar) {
    StartWithOwner();
    WriteFile(session->WindowsDir() + "/long.hlp", LongHelpFile());
    ASSERT_TRUE(Help(owner, "long.hlp", HELP_CONTEXT, 5));
    w16::sys::HelpViewerInfo v = session->HelpViewer();
    // Leaves room for the single-line and wheel steps below, which would otherwise be cut short at
    // the end of the topic.
    ASSERT_GT(v.maxTopLine, 10);
    // Asks the viewer afresh at each call, since v is a snapshot whose topLine does not follow the
    // scrolling.
    auto top = [&] { return session->HelpViewer().topLine; };
    // A page keeps one line of what was shown.
    auto page = [&] { return session->HelpViewer().visibleLines - 1; };
    session->Key(VK_DOWN);
    session->Key(VK_DOWN);
    EXPECT_EQ(top(), 2);
    // With 12 visible lines a page is 11, so the top line goes from 2 to 13.
    int expect = 2 + page();
    session->Key(VK_NEXT);
    EXPECT_EQ(top(), expect);
    session->Key(VK_END);
    EXPECT_EQ(top(), v.maxTopLine);
    session->Key(VK_DOWN);
    EXPECT_EQ(top(), v.maxTopLine) << "no further";
    session->Key(VK_HOME);
    EXPECT_EQ(top(), 0);

    RECT rc{};
    GetWindowRect(v.hwnd, &rc);
    session->Wheel(-120, (rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
    EXPECT_EQ(top(), 3) << "three lines a notch towards the user";
    session->Wheel(120, (rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
    EXPECT_EQ(top(), 0);

    RECT client{};
    GetClientRect(v.hwnd, &client);
    POINT o{0, 0};
    ClientToScreen(v.hwnd, &o);
    // Eight pixels in from the client's right edge, near the middle of the scroll bar; the clicks
    // below vary only in height.
    int barX = o.x + client.right - 8;
    session->Click(0, barX, o.y + client.bottom - 8);  // the down arrow
    EXPECT_EQ(top(), 1);
    expect = 1 + page();
    // Thirty pixels up clears the arrow at the bottom, and with the top line at 1 the thumb is
    // still near the other end.
    session->Click(0, barX, o.y + client.bottom - 30);  // the trough below the thumb
    EXPECT_EQ(top(), expect);
    expect = top() - 1;
    session->Click(0, barX, o.y + 32 + 8);  // the up arrow
    EXPECT_EQ(top(), expect);
    // The thumb dragged to the bottom of its trough.
    int thumbY = o.y + 32 + 16 + (client.bottom - 32 - 2 * 17 + 2 - 17) * top() / v.maxTopLine + 8;
    session->ButtonDown(0, barX, thumbY);
    // Goes beyond the end of the trough, so the position has to stop at the last top line.
    session->MouseMove(barX, o.y + client.bottom - 1);
    session->ButtonUp(0, barX, o.y + client.bottom - 1);
    EXPECT_EQ(top(), v.maxTopLine);

    // Held, the up arrow repeats after a pause, and stops when let go or
    // when the pointer leaves it.
    int upY = o.y + 32 + 8;
    // The press itself scrolls one line at once, before any repeat.
    session->ButtonDown(0, barX, upY);
    EXPECT_EQ(top(), v.maxTopLine - 1);
    session->Advance(300);
    EXPECT_EQ(top(), v.maxTopLine - 1) << "not before the pause";
    session->Advance(300);
    int held = top();
    // Below maxTopLine - 2 means at least two repeats after the first step, so a single late one
    // would not pass.
    EXPECT_LT(held, v.maxTopLine - 2) << "repeating";
    // The button stays down while the pointer is away, which is why repeating can resume when it
    // returns.
    session->MouseMove(barX - 100, upY);
    session->Advance(300);
    EXPECT_EQ(top(), held) << "off the arrow";
    session->MouseMove(barX, upY);
    session->Advance(200);
    EXPECT_LT(top(), held) << "back on it";
    session->ButtonUp(0, barX, upY);
    // Read again after the release, because the count moved on while the pointer was back on the
    // arrow.
    held = top();
    session->Advance(500);
    EXPECT_EQ(top(), held) << "let go";
}

TEST_F(HelpTest, TheViewerClosesFromItsButtonItsMnemonicAndItsSystemMenu) {
    StartWithOwner();
    enum { kButton, kMnemonic, kMenu };
    for (int how : {kButton, kMnemonic, kMenu}) {
        SCOPED_TRACE(how);
        ASSERT_TRUE(Help(owner, "control.hlp", HELP_CONTEXT, 9000));
        // Kept from before the closing, so that the window itself can be checked as gone, not just
        // the viewer's report.
        HWND v = session->HelpViewer().hwnd;
        if (how == kMenu) {
            ASSERT_TRUE(session->OpenSystemMenu(v));
            EXPECT_TRUE(session->ChooseMenuItem("Close"));
        } else if (how == kMnemonic) {
            // Alt with C, the letter marked in the button's text "&Close".
            session->KeyWith(VK_MENU, 'C');
        } else {
            auto children = session->Children(v);
            ASSERT_EQ(children.size(), 1u);
            EXPECT_EQ(children[0].className, "BUTTON");
            EXPECT_EQ(children[0].text, "&Close");
            const RECT& r = children[0].rect;
            session->Click(0, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
        }
        EXPECT_EQ(session->HelpViewer().hwnd, 0);
        EXPECT_FALSE(IsWindow(v));
    }
    EXPECT_TRUE(Help(owner, "control.hlp", HELP_QUIT, 0)) << "quitting a viewer that is gone is no fault";
}

// The reader, through what the viewer shows of a file written for it.
TEST_F(HelpTest, TheReaderTakesTopicsTitlesParagraphsAndListItems) {
    StartWithOwner();
    // Mixes both kinds of line ending on purpose. The spaces round "Seven" are dropped, and "One"
    // and the indented "two." are joined into one paragraph.
    WriteFile(session->WindowsDir() + "/t.hlp",
              "# comment\r\n@topic 7\r\n@title  Seven \r\nOne\r\n  two.\r\n\r\n- item\n- other\n"
              "@topic 4294967295\nLast\n");
    ASSERT_TRUE(Help(owner, "t.hlp", HELP_CONTEXT, 7));
    w16::sys::HelpViewerInfo v = session->HelpViewer();
    EXPECT_TRUE(v.found);
    EXPECT_EQ(v.title, "Seven");
    EXPECT_EQ(v.lines, (std::vector<std::string>{"Seven", "", "One two.", "", "- item", "- other"}))
        << "a blank line before a paragraph and a list, none between its items";
    // The largest number 32 bits can hold, so this checks the top of the context range.
    ASSERT_TRUE(Help(owner, "t.hlp", HELP_CONTEXT, 4294967295u));
    EXPECT_EQ(session->HelpViewer().title, "Topic 4294967295") << "a topic without a title names itself";
}

TEST_F(HelpTest, TheReaderRefusesWhatItCannotReadAndSaysWhere) {
    StartWithOwner();
    struct Case {
        // A std::string with an explicit length, as one case holds a zero byte: 9 characters for
        // "@topic 1" and its newline plus 4 for the rest make 13. The last case is 1048577 bytes,
        // one more than 1024 KB.
        std::string text;
        std::string error;
    } cases[] = {
        {"", "line 1: no @topic in the file"},
        {"Hello\n", "line 1: text before the first @topic"},
        {"@title T\n", "line 1: @title before the first @topic"},
        {"@topic\n", "line 1: @topic needs a context number from 0 to 4294967295"},
        {"@topic 4294967296\n", "line 1: @topic needs a context number from 0 to 4294967295"},
        {"@topic -1\n", "line 1: @topic needs a context number from 0 to 4294967295"},
        {"@topic 12x\n", "line 1: @topic needs a context number from 0 to 4294967295"},
        {"@topic 1\n@title\n", "line 2: @title needs a text"},
        {"@topic 1\n\n@topic 1\n", "line 3: topic 1 comes twice"},
        {"@topic 1\n@bold x\n", "line 2: unknown directive @bold"},
        {std::string("@topic 1\nA\0B\n", 13), "line 1: not a text file"},
        {std::string((1 << 20) + 1, 'x'), "larger than 1024 KB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        // Replaces the file of the previous case under the same name, so the viewer must read it
        // again for each request; a remembered copy would show the earlier error.
        WriteFile(session->WindowsDir() + "/bad.hlp", c.text);
        ASSERT_TRUE(Help(owner, "bad.hlp", HELP_CONTEXT, 1));
        w16::sys::HelpViewerInfo v = session->HelpViewer();
        EXPECT_FALSE(v.found);
        std::string all;
        for (const std::string& l : v.lines) all += l + " ";
        EXPECT_NE(all.find(c.error), std::string::npos) << all;
    }
}

TEST_F(HelpTest, AFolderOrAFifoInPlaceOfTheFileIsRefusedWithoutWaiting) {
    StartWithOwner();
    std::filesystem::create_directories(session->WindowsDir() + "/dir.hlp");
    // Opening a FIFO for reading normally blocks until a writer appears. None does here, so a
    // reader that simply opened the file would hang the test.
    ASSERT_EQ(mkfifo((session->WindowsDir() + "/fifo.hlp").c_str(), 0600), 0);
    for (const char* name : {"dir.hlp", "fifo.hlp"}) {
        SCOPED_TRACE(name);
        // The request succeeds even so, because the refusal is shown as text in the viewer.
        ASSERT_TRUE(Help(owner, name, HELP_CONTEXT, 1));
        std::string all;
        for (const std::string& l : session->HelpViewer().lines) all += l + " ";
        EXPECT_NE(all.find("not a regular file"), std::string::npos) << all;
    }
}

}  // namespace
}  // namespace usertest
