// strings.cpp - the l-string calls and the ANSI case conversions.
#include "kernel/ansi.h"
#include "kernel/core.h"

#include <cstring>

using namespace w16;

namespace {

// AnsiUpper and AnsiLower take either a string, converted in place, or,
// when the high word of the pointer is 0, one character in its low byte,
// returned converted in the same form.
LPSTR ConvertCase(LPSTR lpsz, unsigned char (*convert)(unsigned char)) {
    // A null pointer has a zero high word too, so it takes this branch and is never dereferenced.
    if (IS_INTRESOURCE(lpsz)) {
        auto c = static_cast<unsigned char>(reinterpret_cast<std::uintptr_t>(lpsz) & 0xFF);
        return reinterpret_cast<LPSTR>(static_cast<std::uintptr_t>(convert(c)));
    }
    // The cast to unsigned char keeps accented letters in range: byte 0xE9 reaches convert as 233,
    // not as a negative number. Each result is one byte, so the string keeps its length.
    for (char* p = lpsz; *p; ++p) *p = static_cast<char>(convert(static_cast<unsigned char>(*p)));
    return lpsz;
}

}  // namespace

LPSTR WINAPI lstrcpy(LPSTR lpszString1, LPCSTR lpszString2) {
    if (!lpszString1 || !lpszString2) return nullptr;
    // The length is taken before any byte moves and includes the terminator; memmove lets the two
    // strings overlap. The caller must provide the room.
    std::memmove(lpszString1, lpszString2, std::strlen(lpszString2) + 1);
    return lpszString1;
}

LPSTR WINAPI lstrcat(LPSTR lpszString1, LPCSTR lpszString2) {
    if (!lpszString1 || !lpszString2) return nullptr;
    // The end is found before the copy overwrites the old terminator. Appending "ab" to itself
    // therefore works: three bytes move to offset 2, giving "abab".
    std::size_t n = std::strlen(lpszString1);
    std::memmove(lpszString1 + n, lpszString2, std::strlen(lpszString2) + 1);
    return lpszString1;
}

INT16 WINAPI lstrlen(LPCSTR lpszString) {
    if (!lpszString) return 0;
    return static_cast<INT16>(std::strlen(lpszString));
}

INT16 WINAPI lstrcmp(LPCSTR lpszString1, LPCSTR lpszString2) {
    const auto* a = reinterpret_cast<const unsigned char*>(lpszString1 ? lpszString1 : "");
    const auto* b = reinterpret_cast<const unsigned char*>(lpszString2 ? lpszString2 : "");
    for (;; ++a, ++b) {
        // Bytes compare unsigned, so 0xE9 sorts after 'z'. A prefix sorts first, because its
        // terminator is the smaller byte: "ab" against "abc" gives -1.
        if (*a != *b) return *a < *b ? -1 : 1;
        if (!*a) return 0;
    }
}

INT16 WINAPI lstrcmpi(LPCSTR lpszString1, LPCSTR lpszString2) {
    const auto* a = reinterpret_cast<const unsigned char*>(lpszString1 ? lpszString1 : "");
    const auto* b = reinterpret_cast<const unsigned char*>(lpszString2 ? lpszString2 : "");
    for (;; ++a, ++b) {
        // Folding to upper case also decides the order around punctuation: 'a' counts as 65 and
        // sorts before '_' (95), while lstrcmp puts it after.
        unsigned char x = ansi::ToUpper(*a), y = ansi::ToUpper(*b);
        if (x != y) return x < y ? -1 : 1;
        if (!x) return 0;
    }
}

LPSTR WINAPI AnsiUpper(LPSTR lpszString) { return ConvertCase(lpszString, ansi::ToUpper); }

LPSTR WINAPI AnsiLower(LPSTR lpszString) { return ConvertCase(lpszString, ansi::ToLower); }

BOOL WINAPI IsCharUpper(char ch) { return ansi::IsUpper(static_cast<unsigned char>(ch)) ? TRUE : FALSE; }
