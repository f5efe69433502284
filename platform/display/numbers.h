// numbers.h - strict decimal numbers for options and input lines: digits
// only (a sign for signed ones), no blanks, no overflow.
#pragma once

#include <cstdint>
#include <string>

namespace w16::display {

inline bool ParseUnsigned(const std::string& text, std::uint64_t max, std::uint64_t& out) {
    if (text.empty() || text.size() > 20)
        return false;
    std::uint64_t v = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
        unsigned d = static_cast<unsigned>(c - '0');
        if (v > (max - d) / 10)
            return false;
        v = v * 10 + d;
    }
    out = v;
    return true;
}

inline bool ParseSigned(const std::string& text, std::int64_t min, std::int64_t max, std::int64_t& out) {
    bool negative = !text.empty() && text[0] == '-';
    std::uint64_t magnitude = 0;
    std::uint64_t limit = negative ? static_cast<std::uint64_t>(-min) : static_cast<std::uint64_t>(max);
    if (!ParseUnsigned(negative ? text.substr(1) : text, limit, magnitude))
        return false;
    out = negative ? -static_cast<std::int64_t>(magnitude) : static_cast<std::int64_t>(magnitude);
    return true;
}

}  // namespace w16::display
