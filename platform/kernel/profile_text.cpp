// profile_text.cpp - parsing and editing profile files.
#include "kernel/profile_text.h"

#include "kernel/ansi.h"

namespace w16::profile {
namespace {

// A document is a flat vector of lines, and what a line means is worked out afresh by Classify
// each time a query or edit looks at it, so no index of sections or keys can go stale. Lookups
// find the first matching header and scan to the next header of any name. Edits rewrite, insert or
// erase whole lines in that same vector, and Serialize joins text and line ends again. Line
// indexes hold only until the next insert or erase.
enum class Kind { Blank, Comment, Section, Key, Other };

constexpr std::string_view kBlanks = " \t\f\v\r";

std::string_view Trim(std::string_view s) {
    std::size_t b = s.find_first_not_of(kBlanks);
    if (b == std::string_view::npos) return {};
    std::size_t e = s.find_last_not_of(kBlanks);
    return s.substr(b, e - b + 1);
}

// The views point into the text given to Classify, so they must not be used once that line is
// changed, moved or erased.
struct Parsed {
    Kind kind = Kind::Other;
    std::string_view name;   // section or key
    std::string_view value;  // key lines
};

// The first "=" splits a key line and nothing after it is treated as a comment: " Key = a=b ;c"
// gives name "Key" and value "a=b ;c". A "[" line without "]", or a line with nothing before "=",
// stays Other.
Parsed Classify(std::string_view text) {
    Parsed p;
    std::string_view t = Trim(text);
    if (t.empty()) {
        p.kind = Kind::Blank;
    } else if (t[0] == ';') {
        p.kind = Kind::Comment;
    } else if (t[0] == '[') {
        std::size_t close = t.find(']');
        if (close != std::string_view::npos) {
            p.kind = Kind::Section;
            // Text after the "]" is ignored here. In "[ ab ]" the bracket is at 5, so four
            // characters are taken and trimmed to "ab".
            p.name = Trim(t.substr(1, close - 1));
        }
    } else if (std::size_t eq = t.find('='); eq != std::string_view::npos) {
        std::string_view key = Trim(t.substr(0, eq));
        if (!key.empty()) {
            p.kind = Kind::Key;
            p.name = key;
            p.value = Trim(t.substr(eq + 1));
        }
    }
    return p;
}

}  // namespace

// Only "\n" ends a line, with one "\r" before it counted as part of the end: "a\r\nb" becomes "a"
// with "\r\n" and "b" with no end. A final line break adds no empty line, and empty input gives no
// lines.
Document Document::Parse(std::string_view bytes) {
    Document d;
    // A UTF-8 byte-order mark is no part of the first line; it is written
    // back as it was found.
    constexpr std::string_view kBom = "\xEF\xBB\xBF";
    if (bytes.substr(0, kBom.size()) == kBom) {
        d.bom_ = std::string(kBom);
        bytes.remove_prefix(kBom.size());
    }
    std::size_t pos = 0;
    bool sawEol = false;
    while (pos < bytes.size()) {
        std::size_t nl = bytes.find('\n', pos);
        Line line;
        if (nl == std::string_view::npos) {
            line.text = std::string(bytes.substr(pos));
            pos = bytes.size();
        } else {
            line.text = std::string(bytes.substr(pos, nl - pos));
            line.eol = "\n";
            if (!line.text.empty() && line.text.back() == '\r') {
                line.text.pop_back();
                line.eol = "\r\n";
            }
            // The first line end found sets the style for added lines, even in a file that mixes
            // both.
            if (!sawEol) d.eol_ = line.eol;
            sawEol = true;
            pos = nl + 1;
        }
        d.lines_.push_back(std::move(line));
    }
    return d;
}

std::string Document::Serialize() const {
    std::string out = bom_;
    for (const Line& l : lines_) {
        out += l.text;
        out += l.eol;
    }
    return out;
}

std::size_t Document::FindSection(std::string_view section) const {
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        Parsed p = Classify(lines_[i].text);
        if (p.kind == Kind::Section && ansi::EqualNoCase(p.name, section)) return i;
    }
    return std::string::npos;
}

// Blank lines and comments ahead of the next header count as part of this section; the last
// section ends at lines_.size().
std::size_t Document::SectionEnd(std::size_t header) const {
    std::size_t i = header + 1;
    while (i < lines_.size() && Classify(lines_[i].text).kind != Kind::Section) ++i;
    return i;
}

std::optional<std::string> Document::Get(std::string_view section, std::string_view key) const {
    std::size_t h = FindSection(section);
    if (h == std::string::npos) return std::nullopt;
    for (std::size_t i = h + 1, end = SectionEnd(h); i < end; ++i) {
        Parsed p = Classify(lines_[i].text);
        if (p.kind == Kind::Key && ansi::EqualNoCase(p.name, key)) return std::string(p.value);
    }
    return std::nullopt;
}

std::vector<std::string> Document::Sections() const {
    std::vector<std::string> out;
    for (const Line& l : lines_) {
        Parsed p = Classify(l.text);
        if (p.kind != Kind::Section) continue;
        bool seen = false;
        // A repeated header is listed once, in its first spelling, which matches Get reading only
        // the first such section.
        for (const std::string& s : out) seen |= ansi::EqualNoCase(s, p.name);
        if (!seen) out.emplace_back(p.name);
    }
    return out;
}

std::vector<std::string> Document::Keys(std::string_view section) const {
    std::vector<std::string> out;
    std::size_t h = FindSection(section);
    if (h == std::string::npos) return out;
    for (std::size_t i = h + 1, end = SectionEnd(h); i < end; ++i) {
        Parsed p = Classify(lines_[i].text);
        // Unlike section names, a repeated key is listed each time it occurs.
        if (p.kind == Kind::Key) out.emplace_back(p.name);
    }
    return out;
}

bool Document::Set(std::string_view section, std::string_view key, std::string_view value) {
    std::size_t h = FindSection(section);
    if (h == std::string::npos) {
        if (!lines_.empty()) {
            // Without this, the new header would be joined to an unterminated last line when
            // written out.
            if (lines_.back().eol.empty()) lines_.back().eol = eol_;
            if (Classify(lines_.back().text).kind != Kind::Blank) lines_.push_back({"", eol_});
        }
        lines_.push_back({"[" + std::string(section) + "]", eol_});
        lines_.push_back({std::string(key) + "=" + std::string(value), eol_});
        return true;
    }
    std::size_t end = SectionEnd(h);
    for (std::size_t i = h + 1; i < end; ++i) {
        Parsed p = Classify(lines_[i].text);
        if (p.kind != Kind::Key || !ansi::EqualNoCase(p.name, key)) continue;
        // The key keeps its indentation and its spelling in the file.
        std::string& text = lines_[i].text;
        std::size_t indent = text.find_first_not_of(kBlanks);
        // Built in full before text is replaced, because p.name points into text. Blanks around
        // "=" are dropped, so setting "  Color = red" to blue gives "  Color=blue", and "A = 1"
        // set to 1 still counts as a change.
        std::string updated = text.substr(0, indent) + std::string(p.name) + "=" + std::string(value);
        if (updated == text) return false;
        text = std::move(updated);
        return true;
    }
    // A new key goes after the section's last line that is not blank.
    std::size_t at = end;
    while (at > h + 1 && Classify(lines_[at - 1].text).kind == Kind::Blank) --at;
    // The index at - 1 is never below h, so in an empty section this is the header itself, which
    // may be an unterminated last line.
    if (lines_[at - 1].eol.empty()) lines_[at - 1].eol = eol_;
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at), Line{std::string(key) + "=" + std::string(value), eol_});
    return true;
}

bool Document::DeleteKey(std::string_view section, std::string_view key) {
    std::size_t h = FindSection(section);
    if (h == std::string::npos) return false;
    bool changed = false;
    // The end is computed again on each pass since an erase shifts it, and i stays put after an
    // erase because the next line has moved into its place. Duplicate keys in this section all go.
    for (std::size_t i = h + 1; i < SectionEnd(h);) {
        Parsed p = Classify(lines_[i].text);
        if (p.kind == Kind::Key && ansi::EqualNoCase(p.name, key)) {
            lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(i));
            changed = true;
        } else {
            ++i;
        }
    }
    return changed;
}

bool Document::DeleteSection(std::string_view section) {
    bool changed = false;
    // Every section of this name is removed, not just the first; each pass erases a header, so the
    // search runs out.
    for (std::size_t h = FindSection(section); h != std::string::npos; h = FindSection(section)) {
        lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(h),
                     lines_.begin() + static_cast<std::ptrdiff_t>(SectionEnd(h)));
        changed = true;
    }
    return changed;
}

}  // namespace w16::profile
