// ansi.h - the classic ANSI case rules, shared by the string calls and
// every name compare in the kernel (resources, profile keys, modules).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace w16::ansi {

// a-z and 0xE0-0xFE except 0xF7 are lower case; their capitals are 0x20 below.
constexpr bool IsLower(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7);
}
constexpr bool IsUpper(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7);
}
constexpr unsigned char ToUpper(unsigned char c) { return IsLower(c) ? c - 0x20 : c; }
constexpr unsigned char ToLower(unsigned char c) { return IsUpper(c) ? c + 0x20 : c; }

// <0, 0 or >0 comparing the folded bytes.
inline int CompareNoCase(std::string_view a, std::string_view b) {
    std::size_t n = a.size() < b.size() ? a.size() : b.size();
    for (std::size_t i = 0; i < n; ++i) {
        int x = ToUpper(static_cast<unsigned char>(a[i]));
        int y = ToUpper(static_cast<unsigned char>(b[i]));
        if (x != y) return x < y ? -1 : 1;
    }
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -1 : 1;
}
inline bool EqualNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && CompareNoCase(a, b) == 0;
}

}  // namespace w16::ansi
