// helpfile.h - the platform's help files: a plain text of topics, each with
// a context number, a title and paragraphs (the format is described in
// README.md), found in the Windows directory and then in the platform's
// data folder.
#pragma once

#include "win16.h"

#include <optional>
#include <string>
#include <vector>

namespace w16::user::help {

struct Topic {
    DWORD context = 0;
    std::string title;
    std::vector<std::string> paragraphs;
};

struct HelpFile {
    std::vector<Topic> topics;
    const Topic* Find(DWORD context) const;
};

// Reads a help file's text. On a fault, `error` says where and what
// ("line 12: ...") and the result is empty.
std::optional<HelpFile> ParseHelpFile(const std::string& text, std::string& error);

// The help file's path: a name with a folder part as given, a bare name
// in the Windows directory and then the platform's data folder (without
// regard to case). Empty when it is in neither.
std::string LocateHelpFile(const std::string& name);

// Reads a regular file of at most kMaxHelpFileBytes; a folder, a FIFO or
// a file that is too large is refused with `error` set.
constexpr std::size_t kMaxHelpFileBytes = 1 << 20;
std::optional<std::string> ReadHelpFile(const std::string& path, std::string& error);

}  // namespace w16::user::help
