// The l-string calls, the ANSI case rules and wsprintf.
#include "kernel_fixture.h"

#include <cstring>

// Checks the string calls on local buffers, with no fixture or module. The case test works out the
// expected result for each byte from 1 to 255 and holds AnsiUpper, AnsiLower and IsCharUpper to
// it. The lstrcmpi table looks at the sign of the result alone. The wsprintf test reuses one
// buffer, so each result is copied into a list before the next call overwrites it.
TEST(KernelStrings, CopyCatLengthCompare) {
    char buf[32];
    EXPECT_EQ(lstrcpy(buf, "abc"), buf);
    EXPECT_EQ(lstrcat(buf, "DEF"), buf);
    EXPECT_STREQ(buf, "abcDEF");
    EXPECT_EQ(lstrlen(buf), 6);
    EXPECT_EQ(lstrlen(nullptr), 0);
    EXPECT_EQ(lstrcmp("abc", "abc"), 0);
    EXPECT_LT(lstrcmp("abc", "abd"), 0);
    EXPECT_GT(lstrcmp("abcd", "abc"), 0);
    EXPECT_NE(lstrcmp("abc", "ABC"), 0);
}

TEST(KernelStrings, CaseFoldingByTheAnsiSet) {
    // Every byte: what it folds to, by the classic rules.
    for (int c = 1; c < 256; ++c) {
        // Capitals and small letters lie 0x20 apart in both ranges. 0xD7 and 0xF7 are the
        // multiplication and division signs, not a letter pair, so they are left out.
        bool lower = (c >= 'a' && c <= 'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7);
        bool upper = (c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7);
        char s[2] = {static_cast<char>(c), 0};
        AnsiUpper(s);
        EXPECT_EQ(static_cast<unsigned char>(s[0]), lower ? c - 0x20 : c) << c;
        s[0] = static_cast<char>(c);
        AnsiLower(s);
        EXPECT_EQ(static_cast<unsigned char>(s[0]), upper ? c + 0x20 : c) << c;
        EXPECT_EQ(IsCharUpper(static_cast<char>(c)) != 0, upper) << c;
    }
    // The literal is split after \xDF because the following "e" would otherwise be read as another
    // hex digit.
    char word[] = "gr\xFC\xDF" "e \xE9t\xE9 \xF7\xFF";
    AnsiUpper(word);
    EXPECT_STREQ(word, "GR\xDC\xDF" "E \xC9T\xC9 \xF7\xFF");  // 0xDF and 0xFF have no capital
    // A character in the low word instead of a string.
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(AnsiUpper(reinterpret_cast<LPSTR>(std::uintptr_t{'q'}))), 'Q');
}

TEST(KernelStrings, CompareWithoutCase) {
    struct Case {
        const char* a;
        const char* b;
        int sign;
    };
    // "a" sorts before "B" only after folding, since the raw bytes are 0x61 and 0x42. 0xF7 and
    // 0xD7 do not fold together and keep their byte order.
    const Case cases[] = {
        {"Password", "PASSWORD", 0},  {"\xE9t\xE9", "\xC9T\xC9", 0},  {"abc", "abd", -1},
        {"abc", "ab", 1},             {"", "", 0},                    {"\x91", "\x92", -1},
        {"\xF7", "\xD7", 1},          {"a", "B", -1},                 {"\xFF", "\xDF", 1},
    };
    for (const Case& c : cases) {
        int r = lstrcmpi(c.a, c.b);
        EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.a << " vs " << c.b;
    }
}

TEST(KernelStrings, Wsprintf) {
    struct Case {
        std::string want;
        std::string got;
    };
    char b[1100];
    std::vector<Case> cases;
    // The copy takes its length from wsprintf's return value, so a wrong count fails the
    // comparison as well as wrong text.
    auto add = [&](const char* want, int n) { cases.push_back({want, std::string(b, static_cast<std::size_t>(n))}); };
    add("65535", wsprintf(b, "%u", 65535));
    add("0", wsprintf(b, "%u", 65536));       // 16-bit unless %l
    // The low 16 bits, 0xFFFF, are read as a signed number.
    add("-1", wsprintf(b, "%d", 0xFFFF));
    add("70000", wsprintf(b, "%lu", 70000L));
    add("-70000", wsprintf(b, "%ld", -70000L));
    add("1f|1F|0x1f", wsprintf(b, "%x|%X|%#x", 31, 31, 31));
    add("00042|42   |   42", wsprintf(b, "%05d|%-5d|%5d", 42, 42, 42));
    add("-0042", wsprintf(b, "%05d", -42));
    add("ab|Zorbel|Zo|x|%", wsprintf(b, "%s|%s|%.2s|%c|%%", "ab", "Zorbel", "Zorbel", 'x'));
    add("12345678", wsprintf(b, "%lX", 0x12345678L));
    const char* notAConversion = "%q";
    add("%q", wsprintf(b, notAConversion, 0));
    for (const Case& c : cases) EXPECT_EQ(c.got, c.want);

    // The output is cut to 1023 characters and the terminator.
    std::string big(2000, 'x');
    // The buffer holds 1100 bytes, so the cut comes from wsprintf's own limit and the 1024 bytes
    // written fit.
    EXPECT_EQ(wsprintf(b, "%s", big.c_str()), 1023);
    EXPECT_EQ(std::strlen(b), 1023u);
}
