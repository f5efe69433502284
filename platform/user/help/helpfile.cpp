// helpfile.cpp - reading and finding help files.
//
//   # a comment
//   @topic 9000
//   @title The screen-saver password
//   Lines of a paragraph are joined with a blank;
//   an empty line ends the paragraph.
//   - A line starting with "- " is a list item, a paragraph of its own.
#include "user/help/helpfile.h"

#include "kernel/core.h"
#include "kernel/internal.h"

#include <cerrno>
#include <charconv>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace w16::user::help {

namespace {

// Takes a help file from a name to a list of topics in three independent steps: LocateHelpFile
// gives a path, ReadHelpFile the file's bytes and ParseHelpFile the topics. No state is kept
// between calls; the reader and the parser report a failure as an empty result with the reason in
// `error`. The parser goes line by line, gathering text in one paragraph buffer that is flushed to
// the current topic at an empty line, a directive, a list item or the end of the text.
std::string Trim(const std::string& s) {
    auto b = s.find_first_not_of(" \t");
    if (b == std::string::npos) return {};
    auto e = s.find_last_not_of(" \t");
    return s.substr(b, e - b + 1);
}

// The whole string must be decimal digits: "12x" fails because from_chars stops before its end.
// Parsing in 64 bits lets 4294967296 be refused instead of wrapping to 0.
bool ParseContext(const std::string& s, DWORD& out) {
    unsigned long long v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size() || s.empty() || v > 0xFFFFFFFFull) return false;
    out = static_cast<DWORD>(v);
    return true;
}

}  // namespace

// The result points into `topics`, so it lasts only until that vector changes or the HelpFile goes
// away.
const Topic* HelpFile::Find(DWORD context) const {
    for (const Topic& t : topics)
        if (t.context == context) return &t;
    return nullptr;
}

std::optional<HelpFile> ParseHelpFile(const std::string& text, std::string& error) {
    HelpFile file;
    // Points into file.topics, whose push_back may move the elements, so it is taken anew after
    // each one.
    Topic* topic = nullptr;
    std::string paragraph;
    auto endParagraph = [&] {
        if (topic && !paragraph.empty()) topic->paragraphs.push_back(paragraph);
        paragraph.clear();
    };
    auto fail = [&](int line, const std::string& what) {
        error = "line " + std::to_string(line) + ": " + what;
        return std::nullopt;
    };
    if (text.find('\0') != std::string::npos) return fail(1, "not a text file");
    std::size_t pos = 0;
    // `<=` lets the empty line after a final newline, or an empty text, through once; pos then
    // becomes size + 1 and ends the loop.
    for (int lineNo = 1; pos <= text.size(); ++lineNo) {
        std::size_t nl = text.find('\n', pos);
        std::string line = text.substr(pos, nl == std::string::npos ? std::string::npos : nl - pos);
        pos = nl == std::string::npos ? text.size() + 1 : nl + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // Only a '#' in the first column counts. The paragraph stays open, so the lines around a
        // comment are joined.
        if (!line.empty() && line[0] == '#') continue;
        if (!line.empty() && line[0] == '@') {
            // Must come before `topic` changes, or the pending text would land in the next topic.
            endParagraph();
            auto space = line.find(' ');
            std::string word = line.substr(0, space);
            std::string rest = space == std::string::npos ? std::string() : Trim(line.substr(space + 1));
            if (word == "@topic") {
                DWORD context = 0;
                if (!ParseContext(rest, context)) return fail(lineNo, "@topic needs a context number from 0 to 4294967295");
                // Compared as numbers, so "7" and "007" clash.
                if (file.Find(context)) return fail(lineNo, "topic " + rest + " comes twice");
                file.topics.push_back({context, "Topic " + rest, {}});
                topic = &file.topics.back();
            } else if (word == "@title") {
                if (!topic) return fail(lineNo, "@title before the first @topic");
                if (rest.empty()) return fail(lineNo, "@title needs a text");
                topic->title = rest;
            } else {
                return fail(lineNo, "unknown directive " + word);
            }
            continue;
        }
        std::string t = Trim(line);
        if (t.empty()) {
            endParagraph();
            continue;
        }
        if (!topic) return fail(lineNo, "text before the first @topic");
        // Tested after trimming, so an indented item counts too. Later lines without "- " continue
        // the item.
        if (t.rfind("- ", 0) == 0) endParagraph();
        paragraph += paragraph.empty() ? t : " " + t;
    }
    endParagraph();
    if (file.topics.empty()) return fail(1, "no @topic in the file");
    return file;
}

std::string LocateHelpFile(const std::string& name) {
    if (name.empty()) return {};
    // A name with '/' is not checked here; a missing file shows up when ReadHelpFile opens it.
    if (name.find('/') != std::string::npos) return name;
    for (const std::string& dir : {GetWindowsDir(), PlatformDataDir()}) {
        std::string found = detail::FindInDir(dir, name);
        if (!found.empty()) return found;
    }
    return {};
}

std::optional<std::string> ReadHelpFile(const std::string& path, std::string& error) {
    // Opened without waiting, so a FIFO put in its place cannot hang the task.
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = std::strerror(errno);
        return std::nullopt;
    }
    struct stat st {};
    std::optional<std::string> out;
    // Asked of the open descriptor, so the file checked is the one read.
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        error = "not a regular file";
    } else if (static_cast<unsigned long long>(st.st_size) > kMaxHelpFileBytes) {
        error = "larger than " + std::to_string(kMaxHelpFileBytes / 1024) + " KB";
    } else {
        std::string data(static_cast<std::size_t>(st.st_size), '\0');
        std::size_t got = 0;
        while (got < data.size()) {
            ssize_t n = read(fd, data.data() + got, data.size() - got);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            got += static_cast<std::size_t>(n);
        }
        // If the file shrank after fstat, this drops the unread zero bytes, which ParseHelpFile
        // would refuse.
        data.resize(got);
        out = std::move(data);
    }
    close(fd);
    return out;
}

}  // namespace w16::user::help
