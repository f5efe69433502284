// viewer.h - the platform's help viewer: an ordinary, non-modal top-level
// window that shows one topic, its title and its text wrapped to the
// window, scrolled with the keys, its scroll bar and the mouse wheel, and
// closed from its Close button or its system menu.
#pragma once

#include "win16.h"

#include <string>
#include <vector>

namespace w16::user::help {

// What the viewer shows: a topic, or a report that the file or the topic
// could not be had.
struct Page {
    std::string file;      // the name asked for
    DWORD context = 0;
    bool found = false;    // false: the page is a report
    std::string title;
    std::vector<std::string> paragraphs;
};

// Shows the page, making the viewer when there is none; false when the
// window cannot be made. The viewer comes to the top and is activated.
bool ShowHelpPage(const Page& page);
void CloseHelpViewer();
HWND HelpViewerWindow();  // 0 when it is not up
// Forgets the viewer without messages (USER's reset has dropped every window).
void ResetHelpViewer();

// For the test driver: what the viewer shows now.
struct ViewerState {
    HWND hwnd = 0;
    Page page;
    std::vector<std::string> lines;  // the title's and the text's lines as wrapped, in order
    int topLine = 0;                 // the first line shown
    int visibleLines = 0;            // how many fit
    int maxTopLine = 0;
};
ViewerState HelpViewerState();

}  // namespace w16::user::help
