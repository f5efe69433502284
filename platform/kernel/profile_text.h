// profile_text.h - a profile file as its lines, edited in place. Sections
// and keys compare without regard to case; every line that an edit does
// not touch is written back byte for byte, line ends included (and a
// leading UTF-8 byte-order mark), and lines that are neither sections, keys
// nor comments are kept as they are.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace w16::profile {

class Document {
public:
    static Document Parse(std::string_view bytes);
    std::string Serialize() const;

    // The value of the key in the first section of that name, trimmed.
    std::optional<std::string> Get(std::string_view section, std::string_view key) const;
    std::vector<std::string> Sections() const;
    std::vector<std::string> Keys(std::string_view section) const;

    // Each returns whether the document changed.
    bool Set(std::string_view section, std::string_view key, std::string_view value);
    bool DeleteKey(std::string_view section, std::string_view key);
    bool DeleteSection(std::string_view section);

private:
    struct Line {
        std::string text;  // without its line end
        std::string eol;   // "\n", "\r\n", or "" for a last line without one
    };
    // Index of the first header of the section, or npos.
    std::size_t FindSection(std::string_view section) const;
    // One past the last line of the section that starts at `header`.
    std::size_t SectionEnd(std::size_t header) const;

    std::string bom_;  // a leading byte-order mark, kept for writing
    std::vector<Line> lines_;
    std::string eol_ = "\n";  // for new lines: the file's own convention
};

}  // namespace w16::profile
