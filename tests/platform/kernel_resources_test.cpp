// FindResource, LoadResource, LockResource, FreeResource, SizeofResource and
// LoadString over the test library's resources.
#include "kernel_fixture.h"
#include "kernel_testlib.h"

#include <cstring>

using namespace w16;

// Drives the resource calls in the order a program makes them: FindResource turns a name and type
// into an HRSRC, LoadResource turns that into a counted HGLOBAL, LockResource gives its bytes and
// FreeResource takes one load back. Each test holds its own LoadedTestLib, so the module is
// released when the test ends. The fixture's ListLive and TakeMisuse show what is still held and
// what was misused. LoadString is checked apart, against a table of ids and buffer sizes.
TEST_F(KernelTest, FindResourceByIdNameAndType) {
    LoadedTestLib lib;
    HINSTANCE h = lib.get();
    ASSERT_GT(h, 32);
    struct Case {
        LPCSTR name;
        LPCSTR type;
        bool found;
    };
    // A "#" name is a decimal id in text, so "#101" equals MAKEINTRESOURCE(101). Names and types
    // match whole and without regard to case: "CRAWLER" is found, "crawle" is not.
    const Case cases[] = {
        {MAKEINTRESOURCE(101), "DIB", true},   {"#101", "dib", true},
        {"Crawler", "Dib", true},              {"CRAWLER", "DIB", true},
        {MAKEINTRESOURCE(42), RT_RCDATA, true}, {MAKEINTRESOURCE(100), RT_GROUP_ICON, true},
        {MAKEINTRESOURCE(2001), RT_DIALOG, true}, {MAKEINTRESOURCE(102), "DIB", false},
        {MAKEINTRESOURCE(101), RT_RCDATA, false}, {"#10x", "DIB", false},
        {"crawle", "DIB", false},              {MAKEINTRESOURCE(101), "DIBS", false},
    };
    for (const Case& c : cases) {
        HRSRC r = FindResource(h, c.name, c.type);
        // An integer id is a small number in a pointer's place; streaming it as a string would
        // read from address 101.
        EXPECT_EQ(r != 0, c.found) << (IS_INTRESOURCE(c.name) ? "id" : c.name);
    }
    // The same entry gives the same HRSRC.
    EXPECT_EQ(FindResource(h, "#101", "DIB"), FindResource(h, MAKEINTRESOURCE(101), "DIB"));
    EXPECT_EQ(FindResource(0, "#101", "DIB"), 0);
}

TEST_F(KernelTest, LoadedResourceHoldsTheFileBytesUntilFreed) {
    LoadedTestLib lib;
    HINSTANCE h = lib.get();
    std::vector<BYTE> blob = ReadBytes(std::string(TEST_DATA_DIR) + "/blob.bin");
    HRSRC r = FindResource(h, "Crawler", "DIB");
    ASSERT_NE(r, 0);
    EXPECT_EQ(SizeofResource(h, r), blob.size());
    HGLOBAL g = LoadResource(h, r);
    ASSERT_NE(g, 0);
    auto* p = static_cast<BYTE*>(LockResource(g));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(std::vector<BYTE>(p, p + blob.size()), blob);
    p[0] = 0x55;  // a loaded resource is the caller's to write

    // Loading again gives the same resource; it stays until freed as often.
    EXPECT_EQ(LoadResource(h, r), g);
    // Two loads are held here, but they count on one entry.
    std::vector<LiveResource> live = ListLive();
    ASSERT_EQ(live.size(), 1u);
    EXPECT_EQ(live[0].kind, "resource");
    // FALSE means success. The count goes from 2 to 1, so the handle still locks to the same
    // address; the second call brings it to 0.
    EXPECT_EQ(FreeResource(g), FALSE);
    EXPECT_EQ(LockResource(g), p);
    EXPECT_EQ(FreeResource(g), FALSE);
    EXPECT_TRUE(ListLive().empty());
    EXPECT_EQ(LockResource(g), nullptr);

    // A fresh load starts from the module's bytes again.
    g = LoadResource(h, r);
    // The 0x55 written through the earlier pointer must not come back.
    EXPECT_EQ(static_cast<BYTE*>(LockResource(g))[0], blob[0]);
    FreeResource(g);
}

TEST_F(KernelTest, ResourceFaultsAndStaleHandles) {
    ExpectLeftovers();
    LoadedTestLib lib;
    HINSTANCE h = lib.get();
    FailNext("FindResource");
    EXPECT_EQ(FindResource(h, "#101", "DIB"), 0);
    HRSRC r = FindResource(h, "#101", "DIB");
    ASSERT_NE(r, 0);
    FailNext("LoadResource");
    EXPECT_EQ(LoadResource(h, r), 0);
    EXPECT_EQ(LoadResource(h, 0), 0);
    EXPECT_EQ(LockResource(0), nullptr);
    // Failed calls and zero handles are no misuse; only the wrong kind of handle below is
    // recorded.
    EXPECT_TRUE(TakeMisuse().empty());
    EXPECT_NE(FreeResource(r), FALSE);  // an HRSRC is not a loaded resource
    EXPECT_EQ(TakeMisuse().size(), 1u);
}

TEST_F(KernelTest, LoadStringCopiesCutAndCounts) {
    LoadedTestLib lib;
    HINSTANCE h = lib.get();
    struct Case {
        UINT id;
        INT16 size;
        const char* want;
    };
    // String ids lie in blocks of 16: 1000 / 16 is 62 and 1017 / 16 is 63, so the two come from
    // different blocks.
    const Case cases[] = {
        {1000, 40, "First"},
        {0, 40, "zero"},
        {1001, 80, "Tab\there, line\nthere, \"quoted\" and \"doubled\""},
        {1005, 40, "no comma"},
        {1017, 40, "Seventeenth, in the next block"},
        {1000, 4, "Fir"},   // cut to the buffer, terminator included
        {1000, 1, ""},
        {1008, 40, ""},     // empty string: nothing
        {1003, 40, ""},     // a hole in a block
        {5000, 40, ""},     // no block at all
    };
    for (const Case& c : cases) {
        char buf[100];
        // The fill makes the byte at buf[size] a sentinel. With size 4, "Fir" and its terminator
        // take bytes 0 to 3 and byte 4 must still be 'X'.
        std::memset(buf, 'X', sizeof buf);
        INT16 n = LoadString(h, c.id, buf, c.size);
        EXPECT_EQ(n, static_cast<INT16>(std::strlen(c.want))) << c.id;
        EXPECT_STREQ(buf, c.want) << c.id;
        EXPECT_EQ(buf[c.size], 'X') << "wrote past the buffer for " << c.id;
    }
    char buf[4] = "abc";
    // Size 0 leaves no room even for a terminator, so the buffer stays as it was.
    EXPECT_EQ(LoadString(h, 1000, buf, 0), 0);
    EXPECT_STREQ(buf, "abc");
}
