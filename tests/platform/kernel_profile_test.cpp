// Profile files: the classic semantics, files as they are found in the
// wild, and safe writes against crashes and other writers.
#include "kernel_fixture.h"
#include "unprivileged.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <sstream>

namespace {

std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteText(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

class ProfileTest : public KernelTest {
protected:
    void SetUp() override {
        KernelTest::SetUp();
        w16::SetWindowsDir(dir_.path() + "/windows");
        ini_ = dir_.path() + "/windows/test.ini";
    }
    void TearDown() override {
        w16::SetWindowsDir("");
        KernelTest::TearDown();
    }
    std::string Get(const char* section, const char* key, const char* def = "dflt", INT16 size = 128) {
        char buf[512];
        std::memset(buf, 'X', sizeof buf);
        INT16 n = GetPrivateProfileString(section, key, def, buf, size, "test.ini");
        EXPECT_EQ(n, static_cast<INT16>(std::strlen(buf)));
        return buf;
    }
    TempDir dir_;
    std::string ini_;
};

}  // namespace

TEST_F(ProfileTest, DefaultsForWhatIsMissing) {
    EXPECT_EQ(Get("S", "K"), "dflt");  // no file
    EXPECT_EQ(GetPrivateProfileInt("S", "K", 7, "test.ini"), 7u);
    ASSERT_TRUE(WritePrivateProfileString("S", "K", "v", "test.ini"));
    EXPECT_EQ(ReadText(ini_), "[S]\nK=v\n");  // the Windows directory is made on the first write
    EXPECT_EQ(std::filesystem::status(ini_).permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    EXPECT_EQ(Get("Other", "K"), "dflt");
    EXPECT_EQ(Get("S", "Other"), "dflt");
    EXPECT_EQ(Get("S", "Other", nullptr), "");
    EXPECT_EQ(GetPrivateProfileInt("S", "Other", -1, "test.ini"), 0xFFFFu);
}

TEST_F(ProfileTest, SectionsAndKeysIgnoreCaseValuesAreTrimmed) {
    std::filesystem::create_directories(dir_.path() + "/windows");
    WriteText(ini_, "[Screen Saver.Zorbel]\n  PWProtected =  1  \nClear=0\n");
    EXPECT_EQ(Get("screen saver.zorbel", "pwprotected"), "1");
    EXPECT_EQ(Get(" SCREEN SAVER.ZORBEL ", " CLEAR "), "0");
    // Cut to the buffer with its terminator.
    EXPECT_EQ(Get("Screen Saver.Zorbel", "missing", "abcdef", 4), "abc");
    WriteText(ini_, "[S]\nK=0123456789\n");
    EXPECT_EQ(Get("S", "K", "", 5), "0123");
}

TEST_F(ProfileTest, IntegersFromLeadingDigits) {
    std::filesystem::create_directories(dir_.path() + "/windows");
    WriteText(ini_, "[S]\na=42\nb= 42 \nc=42abc\nd=abc\ne=\nf=-5\ng=70000\nh=007\n");
    struct Case {
        const char* key;
        UINT want;
    };
    const Case cases[] = {{"a", 42}, {"b", 42}, {"c", 42}, {"d", 0}, {"e", 0},
                          {"f", 0},  {"g", 70000 & 0xFFFF}, {"h", 7}, {"missing", 9}};
    for (const Case& c : cases) EXPECT_EQ(GetPrivateProfileInt("S", c.key, 9, "test.ini"), c.want) << c.key;
}

TEST_F(ProfileTest, WritesKeepEveryOtherLineByteForByte) {
    std::filesystem::create_directories(dir_.path() + "/windows");
    const std::string before =
        "; leading comment\r\n"
        "[ScreenSaver]\r\n"
        "  Password=old\r\n"
        "\r\n"
        "[Screen Saver.Zorbel]\r\n"
        "junk line without equals\r\n"
        "Clear = 1\r\n"
        "\r\n"
        "[Later]\r\n"
        "x=y";
    WriteText(ini_, before);
    ASSERT_TRUE(WritePrivateProfileString("screensaver", "PASSWORD", "NEW", "test.ini"));
    ASSERT_TRUE(WritePrivateProfileString("Screen Saver.Zorbel", "PWProtected", "1", "test.ini"));
    ASSERT_TRUE(WritePrivateProfileString("Later", "z", "w", "test.ini"));
    ASSERT_TRUE(WritePrivateProfileString("New", "k", "v", "test.ini"));
    EXPECT_EQ(ReadText(ini_),
              "; leading comment\r\n"
              "[ScreenSaver]\r\n"
              "  Password=NEW\r\n"
              "\r\n"
              "[Screen Saver.Zorbel]\r\n"
              "junk line without equals\r\n"
              "Clear = 1\r\n"
              "PWProtected=1\r\n"
              "\r\n"
              "[Later]\r\n"
              "x=y\r\n"
              "z=w\r\n"
              "\r\n"
              "[New]\r\n"
              "k=v\r\n");
    // An empty value is a value.
    ASSERT_TRUE(WritePrivateProfileString("ScreenSaver", "Password", "", "test.ini"));
    EXPECT_EQ(Get("ScreenSaver", "Password"), "");
}

TEST_F(ProfileTest, DeletingKeysAndSections) {
    std::filesystem::create_directories(dir_.path() + "/windows");
    WriteText(ini_, "[A]\nk=1\nj=2\n[B]\nk=3\n[a]\nk=4\n");
    EXPECT_TRUE(WritePrivateProfileString("A", "K", nullptr, "test.ini"));
    EXPECT_EQ(ReadText(ini_), "[A]\nj=2\n[B]\nk=3\n[a]\nk=4\n");
    EXPECT_TRUE(WritePrivateProfileString("a", nullptr, nullptr, "test.ini"));
    EXPECT_EQ(ReadText(ini_), "[B]\nk=3\n");
    // Deleting what is not there succeeds and leaves the file alone.
    EXPECT_TRUE(WritePrivateProfileString("Z", "k", nullptr, "test.ini"));
    EXPECT_TRUE(WritePrivateProfileString("Z", nullptr, nullptr, "test.ini"));
    EXPECT_EQ(ReadText(ini_), "[B]\nk=3\n");
}

TEST_F(ProfileTest, ListingSectionsAndKeys) {
    std::filesystem::create_directories(dir_.path() + "/windows");
    WriteText(ini_, "[One]\na=1\nbb=2\n[Two]\n");
    char buf[64];
    EXPECT_EQ(GetPrivateProfileString("one", nullptr, "", buf, sizeof buf, "test.ini"), 5);
    EXPECT_EQ(std::string(buf, 6), std::string("a\0bb\0\0", 6));
    EXPECT_EQ(GetPrivateProfileString(nullptr, nullptr, "", buf, sizeof buf, "test.ini"), 8);
    EXPECT_EQ(std::string(buf, 9), std::string("One\0Two\0\0", 9));
    // Too small: cut, ending in two zeros.
    EXPECT_EQ(GetPrivateProfileString(nullptr, nullptr, "", buf, 5, "test.ini"), 3);
    EXPECT_EQ(std::string(buf, 5), std::string("One\0\0", 5));
}

TEST_F(ProfileTest, BrokenFilesParseAndKeepWhatTheyHold) {
    std::filesystem::create_directories(dir_.path() + "/windows");
    std::string junk("\x00\xFF\x01[\x7F]=\x00\n", 9);
    std::string longLine(1 << 20, 'q');
    const std::string before = junk + "[S]\r\n" + longLine + "\nK=v\n[unclosed\n=novalue\nT=last";
    WriteText(ini_, before);
    EXPECT_EQ(Get("S", "K"), "v");
    EXPECT_EQ(Get("S", "T"), "last");  // no line end at the end of the file
    ASSERT_TRUE(WritePrivateProfileString("S", "K", "w", "test.ini"));
    std::string want = before;
    want.replace(want.find("K=v"), 3, "K=w");
    // (Compared as a truth value: the texts are too long to print.)
    EXPECT_TRUE(ReadText(ini_) == want);
    // New lines end as the file's first line does.
    ASSERT_TRUE(WritePrivateProfileString("S", "U", "new", "test.ini"));
    EXPECT_TRUE(ReadText(ini_) == want + "\nU=new\n");
}

TEST_F(ProfileTest, WhatWouldNotReadBackIsRefused) {
    ASSERT_TRUE(WritePrivateProfileString("S", "K", "v", "test.ini"));
    const char* bad[][3] = {
        {"S", "K", "two\nlines"}, {"S", "K", "cr\rhere"}, {"S\n[T]", "K", "v"}, {"S]", "K", "v"},
        {"S", "K=J", "v"},        {"S", ";K", "v"},       {"S", "[K", "v"},    {"S", "", "v"},
    };
    for (auto& b : bad) EXPECT_FALSE(WritePrivateProfileString(b[0], b[1], b[2], "test.ini")) << b[0] << b[1] << b[2];
    EXPECT_FALSE(WritePrivateProfileString(nullptr, "K", "v", "test.ini"));
    EXPECT_EQ(ReadText(ini_), "[S]\nK=v\n");
}

TEST_F(ProfileTest, AByteOrderMarkIsSkippedWhenReadingAndKeptWhenWriting) {
    std::filesystem::create_directories(dir_.path() + "/windows");
    WriteText(ini_, "\xEF\xBB\xBF[S]\r\nK=v\r\n");
    EXPECT_EQ(Get("S", "K"), "v");
    ASSERT_TRUE(WritePrivateProfileString("S", "J", "w", "test.ini"));
    ASSERT_TRUE(WritePrivateProfileString("S", "K", "x", "test.ini"));
    EXPECT_EQ(ReadText(ini_), "\xEF\xBB\xBF[S]\r\nK=x\r\nJ=w\r\n");
    // Only at the very start is it a mark.
    WriteText(ini_, "\n\xEF\xBB\xBF[S]\nK=v\n");
    EXPECT_EQ(Get("S", "K"), "dflt");
}

// A FIFO, a folder or a device in place of the file never holds a reader
// or a writer up; the read gets the defaults, the write is refused and the
// thing is left as it was.
TEST_F(ProfileTest, WhatIsNotARegularFileIsRefusedWithoutWaiting) {
    const char* kinds[] = {"fifo", "folder", "device"};
    for (const char* kind : kinds) {
        SCOPED_TRACE(kind);
        std::filesystem::remove_all(ini_);
        std::filesystem::create_directories(dir_.path() + "/windows");
        if (kind == std::string("fifo")) {
            ASSERT_EQ(mkfifo(ini_.c_str(), 0600), 0);
        }
        if (kind == std::string("folder")) std::filesystem::create_directory(ini_);
        if (kind == std::string("device")) std::filesystem::create_symlink("/dev/zero", ini_);
        EXPECT_EQ(Get("S", "K"), "dflt");
        EXPECT_EQ(GetPrivateProfileInt("S", "K", 7, "test.ini"), 7u);
        EXPECT_FALSE(WritePrivateProfileString("S", "K", "v", "test.ini"));
        EXPECT_FALSE(std::filesystem::is_regular_file(ini_));
    }
    std::filesystem::remove_all(ini_);
}

// Replacing the file needs only the folder's permission, but a file that
// its owner made read-only is not written, as the classic call refuses.
TEST_F(ProfileTest, AReadOnlyFileIsNotWritten) {
    unprivileged::Run([] {
        unprivileged::OwnDir own;
        w16::SetWindowsDir(own.path());
        std::string ro = own.File("test.ini");
        WriteText(ro, "[S]\nK=old\n");
        ASSERT_EQ(chmod(ro.c_str(), 0444), 0);
        ASSERT_NE(access(ro.c_str(), W_OK), 0) << "the file is writable for this user";
        EXPECT_FALSE(WritePrivateProfileString("S", "K", "new", "test.ini"));
        EXPECT_FALSE(WritePrivateProfileString("S", "K", nullptr, "test.ini"));
        EXPECT_EQ(ReadText(ro), "[S]\nK=old\n");
        EXPECT_EQ(std::filesystem::status(ro).permissions(), std::filesystem::perms(0444));
        // The folder itself takes writes.
        EXPECT_TRUE(WritePrivateProfileString("S", "K", "new", "other.ini"));
        w16::SetWindowsDir("");
    });
}

// A link stays a link: the write goes to the file it names, which keeps
// its mode; a link to a file not yet there makes that file.
TEST_F(ProfileTest, AWriteGoesThroughALinkToItsTarget) {
    std::string real = dir_.File("elsewhere.ini");
    WriteText(real, "[S]\nK=old\n");
    ASSERT_EQ(chmod(real.c_str(), 0640), 0);
    std::filesystem::create_directories(dir_.path() + "/windows");
    std::filesystem::create_symlink("../elsewhere.ini", ini_);
    ASSERT_TRUE(WritePrivateProfileString("S", "K", "new", "test.ini"));
    EXPECT_TRUE(std::filesystem::is_symlink(ini_));
    EXPECT_EQ(ReadText(real), "[S]\nK=new\n");
    EXPECT_EQ(std::filesystem::status(real).permissions(), std::filesystem::perms(0640));
    EXPECT_EQ(Get("S", "K"), "new");

    std::filesystem::remove(real);
    ASSERT_TRUE(WritePrivateProfileString("S", "K", "made", "test.ini"));
    EXPECT_TRUE(std::filesystem::is_symlink(ini_));
    EXPECT_EQ(ReadText(real), "[S]\nK=made\n");
}

TEST_F(ProfileTest, AFailedWriteLeavesTheOldFile) {
    ASSERT_TRUE(WritePrivateProfileString("S", "K", "old", "test.ini"));
    // The lock cannot be taken.
    std::filesystem::remove(ini_ + ".lock");
    std::filesystem::create_directories(ini_ + ".lock");
    EXPECT_FALSE(WritePrivateProfileString("S", "K", "new", "test.ini"));
    std::filesystem::remove(ini_ + ".lock");
    // The failure a test injects acts as a failed write.
    w16::FailNext("WritePrivateProfileString");
    EXPECT_FALSE(WritePrivateProfileString("S", "K", "new", "test.ini"));
    // The disk is full half way: a child with a file size limit.
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        signal(SIGXFSZ, SIG_IGN);
        rlimit lim{64, 64};
        setrlimit(RLIMIT_FSIZE, &lim);
        std::string big(4096, 'b');
        _exit(WritePrivateProfileString("S", "K", big.c_str(), "test.ini") ? 1 : 0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the write reported success";
    EXPECT_EQ(ReadText(ini_), "[S]\nK=old\n");
    // No temporary file is left behind.
    int entries = 0;
    for (auto& e : std::filesystem::directory_iterator(dir_.path() + "/windows")) entries += e.path().filename() != "test.ini.lock";
    EXPECT_EQ(entries, 1);
}

TEST_F(ProfileTest, AWriterKilledAtAnyPointLeavesOldOrNew) {
    // A long file makes each write take a while.
    std::string filler;
    for (int i = 0; i < 3000; ++i) filler += "[F" + std::to_string(i) + "]\nkey=" + std::string(30, 'f') + "\n";
    std::filesystem::create_directories(dir_.path() + "/windows");
    WriteText(ini_, "[S]\nK=v0.end\n" + filler);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        for (int i = 1;; ++i) WritePrivateProfileString("S", "K", ("v" + std::to_string(i) + ".end").c_str(), "test.ini");
    }
    // Read while it writes, until it has written a good number of times.
    auto check = [&](int& seen) {
        std::string v = Get("S", "K", "MISSING", 64);
        EXPECT_EQ(v.rfind('v', 0), 0u) << v;
        ASSERT_GE(v.size(), 5u) << v;
        EXPECT_EQ(v.substr(v.size() - 4), ".end") << v;
        seen = std::atoi(v.c_str() + 1);
        EXPECT_EQ(Get("F2999", "key", "MISSING", 64), std::string(30, 'f'));
    };
    int seen = 0;
    for (int reads = 0; seen < 20 && reads < 100000; ++reads) {
        check(seen);
        if (HasFailure()) break;
    }
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_GE(seen, 20);
    check(seen);
    std::string text = ReadText(ini_);
    EXPECT_TRUE(text.substr(text.size() - filler.size()) == filler);
    // The next writer clears away what the killed one left half done.
    ASSERT_TRUE(WritePrivateProfileString("S", "K", "after", "test.ini"));
    int entries = 0;
    for (auto& e : std::filesystem::directory_iterator(dir_.path() + "/windows")) entries += e.path().filename() != "test.ini.lock";
    EXPECT_EQ(entries, 1);
}

TEST_F(ProfileTest, TwoProcessesWritingAtOnceLoseNothing) {
    ASSERT_TRUE(WritePrivateProfileString("S", "start", "1", "test.ini"));
    pid_t pids[2];
    for (int w = 0; w < 2; ++w) {
        pids[w] = fork();
        ASSERT_GE(pids[w], 0);
        if (pids[w] == 0) {
            bool ok = true;
            for (int i = 0; i < 200; ++i) {
                std::string key = std::string(1, static_cast<char>('A' + w)) + std::to_string(i);
                ok &= WritePrivateProfileString("S", key.c_str(), ("value" + key).c_str(), "test.ini") != 0;
            }
            _exit(ok ? 0 : 1);
        }
    }
    for (pid_t pid : pids) {
        int status = 0;
        waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    int present = 0;
    for (int w = 0; w < 2; ++w) {
        for (int i = 0; i < 200; ++i) {
            std::string key = std::string(1, static_cast<char>('A' + w)) + std::to_string(i);
            present += Get("S", key.c_str()) == "value" + key;
        }
    }
    EXPECT_EQ(present, 400);
}

TEST_F(ProfileTest, WinIniAndPathsWithAFolder) {
    std::filesystem::create_directories(dir_.path() + "/windows");
    WriteText(dir_.path() + "/windows/WIN.INI", "[Desktop]\nWallpaper=(None)\nGridGranularity=3\n");
    char buf[32];
    EXPECT_EQ(GetProfileString("desktop", "wallpaper", "", buf, sizeof buf), 6);
    EXPECT_STREQ(buf, "(None)");
    EXPECT_EQ(GetProfileInt("Desktop", "GridGranularity", 0), 3u);
    // A name with a folder is used as it stands.
    std::string other = dir_.File("elsewhere.ini");
    ASSERT_TRUE(WritePrivateProfileString("S", "K", "here", other.c_str()));
    EXPECT_EQ(ReadText(other), "[S]\nK=here\n");
}

// A value set for the run is read in place of the file's, under whatever
// case the file is named with and whether or not the file is there, while
// the file keeps its own bytes; a write of the key goes to the file.
TEST_F(ProfileTest, ARunSettingIsReadInPlaceOfTheFileAndLeavesItAsItWas) {
    const std::string text = "[Saver]\nClear=1\nOther=keep\n";
    for (bool fileThere : {false, true}) {
        SCOPED_TRACE(fileThere ? "file there" : "no file");
        std::filesystem::remove_all(dir_.path() + "/windows");
        if (fileThere) {
            std::filesystem::create_directories(dir_.path() + "/windows");
            WriteText(ini_, text);
        }
        w16::SetProfileSetting("TEST.INI", "saver", "clear", "0");
        EXPECT_EQ(GetPrivateProfileInt("Saver", "Clear", 1, "test.ini"), 0u);
        EXPECT_EQ(Get("SAVER", "CLEAR"), "0");
        EXPECT_EQ(Get("Saver", "Other"), fileThere ? "keep" : "dflt");
        EXPECT_EQ(GetPrivateProfileInt("Saver", "Clear", 1, "other.ini"), 1u);
        EXPECT_EQ(fileThere ? ReadText(ini_) : "", fileThere ? text : "");
        EXPECT_EQ(std::filesystem::exists(ini_), fileThere);

        ASSERT_TRUE(WritePrivateProfileString("Saver", "Clear", "5", "test.ini"));
        EXPECT_NE(ReadText(ini_).find("Clear=5"), std::string::npos);
        EXPECT_EQ(Get("Saver", "Clear"), "0");
        w16::ResetPlatform();
        EXPECT_EQ(Get("Saver", "Clear"), "5");
    }
}
