// winhelp.cpp - WinHelp: HELP_CONTEXT opens the viewer on a topic of a help
// file, HELP_QUIT lets it go once no window that asked for it needs it.
#include "user/help/helpfile.h"
#include "user/help/viewer.h"

#include "kernel/core.h"
#include "user/system.h"
#include "user/window.h"

#include <set>

namespace w16::user::help {

namespace {

// The windows that asked for the viewer and have not quit it.
std::set<HWND>& Requesters() {
    static std::set<HWND> s;
    return s;
}

Page Report(const std::string& file, DWORD context, std::string title, std::string text) {
    Page p;
    p.file = file;
    p.context = context;
    p.title = std::move(title);
    p.paragraphs.push_back(std::move(text));
    return p;
}

// The page for a request: the topic, or what kept it from being shown.
Page PageFor(const std::string& file, DWORD context) {
    std::string path = LocateHelpFile(file);
    if (path.empty())
        return Report(file, context, "Help file not found",
                      "Cannot find the help file " + file +
                          ". It is looked for in the Windows directory and in the platform's data folder.");
    std::string error;
    std::optional<std::string> text = ReadHelpFile(path, error);
    std::optional<HelpFile> help;
    if (text) help = ParseHelpFile(*text, error);
    if (!help) return Report(file, context, "Help file not readable", "Cannot read " + file + ": " + error + ".");
    const Topic* topic = help->Find(context);
    if (!topic)
        return Report(file, context, "Topic not found",
                      "The help file " + file + " has no topic " + std::to_string(context) + ".");
    Page p;
    p.file = file;
    p.context = context;
    p.found = true;
    p.title = topic->title;
    p.paragraphs = topic->paragraphs;
    return p;
}

}  // namespace

}  // namespace w16::user::help

using namespace w16;
using namespace w16::user;
using namespace w16::user::help;

BOOL WINAPI WinHelp(HWND hwnd, LPCSTR lpszHelpFile, UINT fuCommand, DWORD dwData) {
    if (!HelpViewerWindow()) Requesters().clear();
    switch (fuCommand) {
    case HELP_CONTEXT: {
        if (ShouldFail("WinHelp")) return FALSE;
        std::string file = lpszHelpFile ? lpszHelpFile : "";
        if (!ShowHelpPage(PageFor(file, dwData))) return FALSE;
        if (hwnd) Requesters().insert(hwnd);
        return TRUE;
    }
    case HELP_QUIT: {
        Requesters().erase(hwnd);
        // A window that is gone needs nothing any more.
        std::erase_if(Requesters(), [](HWND h) { return !Find(h); });
        if (Requesters().empty()) CloseHelpViewer();
        return TRUE;
    }
    default: return FALSE;
    }
}

namespace w16::sys {

HelpViewerInfo HelpViewer() {
    HelpViewerInfo info;
    ViewerState s = HelpViewerState();
    if (!s.hwnd) return info;
    info.hwnd = s.hwnd;
    info.file = s.page.file;
    info.context = s.page.context;
    info.found = s.page.found;
    info.title = s.page.title;
    info.lines = std::move(s.lines);
    info.topLine = s.topLine;
    info.visibleLines = s.visibleLines;
    info.maxTopLine = s.maxTopLine;
    return info;
}

}  // namespace w16::sys
