// printable.cpp - escaping what a terminal would act on, and the debug
// output that modules write through it.
#include "kernel/printable.h"

#include "win16.h"

#include <cstdio>

namespace w16 {
namespace {

// The length of the well-formed UTF-8 sequence of two or more bytes at
// `at`, or 0. C1 controls (U+0080 to U+009F) count as not printable.
std::size_t SequenceLength(std::string_view s, std::size_t at) {
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    unsigned char b = byte(at);
    std::size_t n = b >= 0xC2 && b <= 0xDF ? 2 : b >= 0xE0 && b <= 0xEF ? 3 : b >= 0xF0 && b <= 0xF4 ? 4 : 0;
    if (n == 0 || at + n > s.size()) return 0;
    for (std::size_t i = 1; i < n; ++i)
        if ((byte(at + i) & 0xC0) != 0x80) return 0;
    unsigned char second = byte(at + 1);
    if (b == 0xC2 && second < 0xA0) return 0;              // C1 controls
    if (b == 0xE0 && second < 0xA0) return 0;              // overlong
    if (b == 0xED && second > 0x9F) return 0;              // surrogates
    if (b == 0xF0 && second < 0x90) return 0;              // overlong
    if (b == 0xF4 && second > 0x8F) return 0;              // beyond U+10FFFF
    return n;
}

}  // namespace

std::string Printable(std::string_view bytes) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size();) {
        auto b = static_cast<unsigned char>(bytes[i]);
        if (b >= 0x20 && b < 0x7F) {
            out += static_cast<char>(b);
            ++i;
            continue;
        }
        if (std::size_t n = b >= 0x80 ? SequenceLength(bytes, i) : 0) {
            out.append(bytes.substr(i, n));
            i += n;
            continue;
        }
        out += "\\x";
        out += kHex[b >> 4];
        out += kHex[b & 0xF];
        ++i;
    }
    return out;
}

}  // namespace w16

// The debug output goes to the standard error stream, a line at a time:
// the module's line ends ("\r\n" or "\n") stay line ends, every other byte
// that a terminal would act on is shown escaped.
void WINAPI OutputDebugString(LPCSTR lpszOutputString) {
    if (!lpszOutputString) return;
    std::string_view text = lpszOutputString;
    std::string out;
    while (!text.empty()) {
        std::size_t nl = text.find('\n');
        std::string_view line = text.substr(0, nl);
        if (nl != std::string_view::npos && !line.empty() && line.back() == '\r') line.remove_suffix(1);
        out += w16::Printable(line);
        if (nl == std::string_view::npos) break;
        out += '\n';
        text.remove_prefix(nl + 1);
    }
    std::fputs(out.c_str(), stderr);
    std::fflush(stderr);
}
