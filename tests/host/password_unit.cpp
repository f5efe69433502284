// The password encoding and the stored password, tested on the module's
// own code.
#include "host/host.h"
#include "kernel/core.h"
#include "unprivileged.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

std::string Mixed(std::string text)
{
    MixPasswordText(text.data());
    return text;
}

std::string Encoded(std::string text)
{
    text.resize(CB_PASSWORD);  // the 21-byte buffer every caller passes
    EncodePassword(text.data());
    return std::string(text.c_str());
}

TEST(XorIfAcceptable, WritesOnlyAcceptableResults)
{
    struct Case {
        BYTE c;
        UINT operand;
        UINT result;
        BYTE after;
    };
    const Case cases[] = {
        {0x41, 0x01, 1, 0x40},    // '@'
        {0x41, 0x41, 0, 0x41},    // 00
        {0x41, 0x61, 0, 0x41},    // the blank
        {0x41, 0x60, 1, 0x21},    // '!' is the lowest written
        {0x41, 0x7C, 0, 0x41},    // '='
        {0x41, 0x1A, 0, 0x41},    // '['
        {0x41, 0x1D, 1, 0x5C},    // '\'
        {0x41, 0x1C, 0, 0x41},    // ']'
        {0x41, 0x3E, 0, 0x41},    // 7F
        {0x41, 0xD1, 0, 0x41},    // 90
        {0x41, 0xD0, 1, 0x91},
        {0x41, 0xD3, 1, 0x92},
        {0x41, 0xD2, 0, 0x41},    // 93
        {0x41, 0xDE, 0, 0x41},    // 9F
        {0x41, 0xE1, 1, 0xA0},
        {0x41, 0xBE, 1, 0xFF},
        {0x41, 0x0101, 1, 0x40},  // only the low byte of the operand counts
        {0x41, 0xFF00, 1, 0x41},  // XOR with 0 keeps an acceptable byte
    };
    for (const Case& k : cases) {
        BYTE b = k.c;
        EXPECT_EQ(XorIfAcceptable(&b, k.operand), k.result) << std::hex << k.operand;
        EXPECT_EQ(b, k.after) << std::hex << k.operand;
    }
}

TEST(XorIfAcceptable, AcceptsExactly189ByteValues)
{
    int accepted = 0;
    for (UINT v = 0; v < 256; v++) {
        BYTE b = 0;
        accepted += XorIfAcceptable(&b, v);
    }
    EXPECT_EQ(accepted, 189);
}

// Expected values worked out by hand from the steps; the edge operand is
// 0x4B. Two of them in full:
//
// "1" (31), length 1, forward pass only:
//   31^01 = 30, 30^4B = 7B '{'                                 -> 7B
//
// "!\"" (21 22), length 2:
//   forward 0:  21^02 = 23, 23^4B = 68
//   forward 1:  22^02 = 20 refused, so 22^01 = 23 starts from 22;
//               23^68 (the new byte at 0) = 4B
//   backward 1: 4B^02 = 49, 49^4B = 02 refused                 -> 49
//   backward 0: 68^02 = 6A, 6A^00 = 6A, 6A^49 (the new byte at 1) = 23
//                                                              -> 23 49
TEST(MixPasswordText, MatchesHandWorkedTexts)
{
    struct Case {
        std::string plain;
        std::string encoded;
    };
    const Case cases[] = {
        {"", ""},
        {"1", "\x7B"},
        {"A", "\x40"},          // 41^01 = 40, 40^4B = 0B refused
        {"\xE9", "\xA3"},       // not upper-cased: E9^01 = E8, E8^4B = A3
        {"\xD0", "\xD1"},       // D0^01 = D1, D1^4B = 9A refused
        {"\xDB", "\x91"},       // DB^01 = DA, DA^4B = 91
        {"\xD8", "\x92"},       // D8^01 = D9, D9^4B = 92
        {"AB", "\x41\x43"},     // every neighbour step gives a control character
        {"!\"", "\x23\x49"},
        {"!Y", "\x6A\x79"},     // 59^02 = 5B '[' refused; 6A^79 = 13 refused
        {"1234", "\x7A\x7D\x31\x4B"},
        // The longest password: indices and the length above 15.
        {"ABCDEFGHIJKLMNOPQRST", "ABCDEFGOUJKLMNUPQRSG"},
    };
    for (const Case& k : cases)
        EXPECT_EQ(Mixed(k.plain), k.encoded) << '"' << k.plain << '"';
}

TEST(EncodePassword, UpperCasesFirst)
{
    EXPECT_EQ(Encoded("a"), Encoded("A"));
    EXPECT_EQ(Encoded("a"), "\x40");
    // E9 becomes C9: C9^01 = C8, C8^4B = 83 refused.
    EXPECT_EQ(Encoded("\xE9"), "\xC8");
    EXPECT_EQ(Encoded(""), "");
}

// A small deterministic generator for the properties below.
class Lcg {
public:
    explicit Lcg(std::uint32_t seed) : state_(seed) {}
    std::uint32_t Next()
    {
        state_ = state_ * 1103515245u + 12345u;
        return state_ >> 8;
    }

private:
    std::uint32_t state_;
};

// Swaps the case of the letters of the ANSI set, accented ones included.
char FlipCase(char ch)
{
    unsigned char c = static_cast<unsigned char>(ch);
    if ((c >= 'a' && c <= 'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7))
        return static_cast<char>(c - 0x20);
    if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7))
        return static_cast<char>(c + 0x20);
    return ch;
}

TEST(EncodePassword, PropertiesOverGeneratedTexts)
{
    Lcg rng(20261220);
    for (int i = 0; i < 3000; i++) {
        std::string plain(rng.Next() % (CCH_PASSWORD_MAX + 1), '\0');
        for (char& ch : plain) {
            // Half the texts are mostly letters, so that case flips matter.
            std::uint32_t r = rng.Next();
            ch = static_cast<char>(i % 2 ? 1 + r % 255 : "aZ\xE9\xC9q\xF7\xFE!"[r % 8]);
        }
        std::string flipped = plain;
        for (char& ch : flipped)
            if (rng.Next() % 2)
                ch = FlipCase(ch);

        std::string encoded = Encoded(plain);
        ASSERT_EQ(encoded.size(), plain.size()) << "text " << i;  // no zero byte inside
        EXPECT_EQ(Encoded(flipped), encoded) << "text " << i;

        std::string mixed = Mixed(plain);
        EXPECT_EQ(mixed.size(), plain.size());
        EXPECT_EQ(std::string(mixed.c_str()), mixed) << "text " << i;
    }
}

// The stored value in control.ini, with the names the string table gives.
class StoredPassword : public ::testing::Test {
protected:
    void SetUp() override
    {
        char tmpl[] = "/tmp/zorbel-pw-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        w16::SetWindowsDir(dir_);
        lstrcpy(szPasswordSection, "ScreenSaver");
        lstrcpy(szPasswordKey, "Password");
        lstrcpy(szIniFile, "control.ini");
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    std::string IniPath() const { return dir_ + "/control.ini"; }
    void WriteIni(const std::string& text) const { std::ofstream(IniPath()) << text; }
    std::string ReadIni() const
    {
        std::ifstream in(IniPath());
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    std::string Stored() const
    {
        char sz[CB_PASSWORD];
        std::memset(sz, 'x', sizeof sz);
        ReadStoredPassword(sz);
        return sz;
    }

    std::string dir_;
};

TEST_F(StoredPassword, ReadsMissingAsEmptyAndCutsLongValues)
{
    EXPECT_EQ(Stored(), "");
    WriteIni("[ScreenSaver]\nPassword=ABCDEFGHIJKLMNOPQRSTUVWXY\n");
    EXPECT_EQ(Stored(), "ABCDEFGHIJKLMNOPQRST");
    WriteIni("[screensaver]\npassword=#I\n");
    EXPECT_EQ(Stored(), "#I");
}

TEST_F(StoredPassword, WritesTheEncodedTextAndKeepsAnEmptyKey)
{
    WriteIni("[ScreenSaver]\nPassword=old\nOther=1\n[Screen Saver.Zorbel]\nClear=0\n");
    WriteStoredPassword(Encoded("!\"").c_str());
    EXPECT_EQ(Stored(), "#I");
    WriteStoredPassword("");
    EXPECT_EQ(Stored(), "");
    std::string ini = ReadIni();
    EXPECT_NE(ini.find("Password="), std::string::npos) << ini;
    EXPECT_NE(ini.find("Other=1"), std::string::npos) << ini;
    EXPECT_NE(ini.find("Clear=0"), std::string::npos) << ini;
}

TEST_F(StoredPassword, MatchesWithoutRegardToCase)
{
    EXPECT_TRUE(PasswordsMatch("ab\xE9", "AB\xC9"));
    EXPECT_FALSE(PasswordsMatch("AB", "AC"));
    EXPECT_FALSE(PasswordsMatch("", "X"));
    EXPECT_FALSE(PasswordsMatch("X", ""));

    // A typed password against what was stored, the way the dialogs do it.
    WriteStoredPassword(Encoded("Zorbel1").c_str());
    EXPECT_TRUE(PasswordsMatch(Encoded("zORBEL1").c_str(), Stored().c_str()));
    EXPECT_FALSE(PasswordsMatch(Encoded("Zorbel2").c_str(), Stored().c_str()));
    EXPECT_FALSE(PasswordsMatch(Encoded("").c_str(), Stored().c_str()));

    // An empty typed password matches an empty or missing value only.
    WriteStoredPassword("");
    EXPECT_TRUE(PasswordsMatch(Encoded("").c_str(), Stored().c_str()));
    std::filesystem::remove(IniPath());
    EXPECT_TRUE(PasswordsMatch(Encoded("").c_str(), Stored().c_str()));
}

// What the password prompt does on OK. A control.ini that is there but
// cannot be read holds a password that is not known: no typed text, the
// empty one included, matches it. Only a missing file means "no password".
TEST_F(StoredPassword, AFileThatCannotBeReadMatchesNoPassword)
{
    char szTyped[CB_PASSWORD] = "";
    EXPECT_TRUE(VerifyTypedPassword(szTyped));  // no file: no password set
    WriteStoredPassword(Encoded("Zorbel1").c_str());
    lstrcpy(szTyped, "zorbel1");
    EXPECT_TRUE(VerifyTypedPassword(szTyped));
    lstrcpy(szTyped, "");
    EXPECT_FALSE(VerifyTypedPassword(szTyped));

    const char* kinds[] = {"folder", "device", "fifo", "too big"};
    testing::internal::CaptureStderr();
    for (const char* kind : kinds) {
        SCOPED_TRACE(kind);
        std::filesystem::remove_all(IniPath());
        if (kind == std::string("folder"))
            std::filesystem::create_directory(IniPath());
        if (kind == std::string("device"))
            std::filesystem::create_symlink("/dev/zero", IniPath());
        if (kind == std::string("fifo")) {
            ASSERT_EQ(mkfifo(IniPath().c_str(), 0600), 0);
        }
        if (kind == std::string("too big"))
            WriteIni("[ScreenSaver]\nPassword=\n" + std::string(17 << 20, ';'));
        char sz[CB_PASSWORD];
        EXPECT_FALSE(ReadStoredPassword(sz));
        lstrcpy(szTyped, "");
        EXPECT_FALSE(VerifyTypedPassword(szTyped));
    }
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("control.ini cannot be read"), std::string::npos) << err;
    std::filesystem::remove_all(IniPath());
}

// Permission to read is taken away: as an ordinary user, for whom a mode
// of 0 means what it says.
TEST_F(StoredPassword, AFileWithoutReadPermissionMatchesNoPassword)
{
    unprivileged::Run([] {
        unprivileged::OwnDir own;
        w16::SetWindowsDir(own.path());
        std::string ini = own.File("control.ini");
        std::ofstream(ini) << "[ScreenSaver]\nPassword=\n";
        char szTyped[CB_PASSWORD] = "";
        EXPECT_TRUE(VerifyTypedPassword(szTyped));  // the empty password, readable
        ASSERT_EQ(chmod(ini.c_str(), 0), 0);
        ASSERT_NE(access(ini.c_str(), R_OK), 0) << "the file is still readable";
        EXPECT_FALSE(VerifyTypedPassword(szTyped));
        w16::SetWindowsDir("");
    });
}

}  // namespace
