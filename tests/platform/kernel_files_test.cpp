// OpenFile and the _l calls.
#include "kernel_fixture.h"
#include "unprivileged.h"

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

using namespace w16;

namespace {

std::vector<BYTE> Pattern(std::size_t n) {
    std::vector<BYTE> v(n);
    for (std::size_t i = 0; i < n; ++i) v[i] = static_cast<BYTE>(i * 13 + (i >> 8));
    return v;
}

}  // namespace

TEST_F(KernelTest, ReadSeekAndCloseAFile) {
    TempDir dir;
    std::vector<BYTE> data = Pattern(100000);
    std::ofstream(dir.File("data.bin"), std::ios::binary).write(reinterpret_cast<const char*>(data.data()), data.size());

    OFSTRUCT ofs;
    HFILE hf = OpenFile(dir.File("data.bin").c_str(), &ofs, OF_READ);
    ASSERT_NE(hf, HFILE_ERROR);
    EXPECT_EQ(ofs.nErrCode, 0);
    EXPECT_EQ(std::string(ofs.szPathName).substr(std::string(ofs.szPathName).size() - 8), "data.bin");
    ASSERT_EQ(ListLive().size(), 1u);
    EXPECT_EQ(ListLive()[0].kind, "file");

    BYTE head[14];
    EXPECT_EQ(_lread(hf, head, sizeof head), sizeof head);
    EXPECT_EQ(std::vector<BYTE>(head, head + 14), std::vector<BYTE>(data.begin(), data.begin() + 14));
    EXPECT_EQ(_llseek(hf, 0, 1), 14);
    EXPECT_EQ(_llseek(hf, -10, 2), 99990);
    EXPECT_EQ(_llseek(hf, 1000, 0), 1000);
    // More than 64 KB in one read; the count is what there was.
    std::vector<BYTE> rest(120000);
    EXPECT_EQ(_hread(hf, rest.data(), static_cast<LONG>(rest.size())), 99000);
    EXPECT_EQ(std::vector<BYTE>(rest.begin(), rest.begin() + 99000), std::vector<BYTE>(data.begin() + 1000, data.end()));
    EXPECT_EQ(_lread(hf, head, sizeof head), 0u);
    EXPECT_EQ(_llseek(hf, 0, 7), HFILE_ERROR);
    EXPECT_EQ(_lclose(hf), 0);
    EXPECT_TRUE(ListLive().empty());
}

TEST_F(KernelTest, OpenFileFailuresAndExist) {
    ExpectLeftovers();
    TempDir dir;
    std::ofstream(dir.File("here.txt")) << "x";
    OFSTRUCT ofs;
    EXPECT_EQ(OpenFile(dir.File("nothere.txt").c_str(), &ofs, OF_READ), HFILE_ERROR);
    EXPECT_EQ(ofs.nErrCode, 2);
    EXPECT_EQ(OpenFile(dir.path().c_str(), &ofs, OF_READ), HFILE_ERROR);  // a folder
    EXPECT_EQ(OpenFile("", &ofs, OF_READ), HFILE_ERROR);
    FailNext("OpenFile");
    EXPECT_EQ(OpenFile(dir.File("here.txt").c_str(), &ofs, OF_READ), HFILE_ERROR);

    // OF_EXIST only asks: nothing stays open.
    HFILE hf = OpenFile(dir.File("here.txt").c_str(), &ofs, OF_EXIST);
    EXPECT_GT(hf, 0);
    EXPECT_TRUE(ListLive().empty());
    BYTE b;
    EXPECT_EQ(_lread(hf, &b, 1), static_cast<UINT>(HFILE_ERROR));
    EXPECT_TRUE(TakeMisuse().empty());
    EXPECT_EQ(_lclose(hf), HFILE_ERROR);
    EXPECT_EQ(TakeMisuse().size(), 1u);

    // A bare name that is not in the current folder is looked for in the
    // Windows directory.
    SetWindowsDir(dir.path());
    hf = OpenFile("HERE.TXT", &ofs, OF_READ);
    EXPECT_NE(hf, HFILE_ERROR);
    EXPECT_EQ(_lread(hf, &b, 1), 1u);
    EXPECT_EQ(b, 'x');
    _lclose(hf);
    SetWindowsDir("");
    EXPECT_TRUE(ListLive().empty());
}

// What OpenFile says about a file it cannot open: "not found" (2) only
// when there is no such file, so that a caller can tell a missing file
// from one that is there but cannot be read. It never waits on a FIFO.
TEST_F(KernelTest, OpenFileTellsMissingFromUnreadable) {
    ExpectLeftovers();
    TempDir dir;
    std::ofstream(dir.File("small.txt")) << "x";
    std::ofstream(dir.File("big.txt")) << std::string(16 * 1024 * 1024 + 1, 'b');
    mkfifo(dir.File("fifo").c_str(), 0600);
    symlink("/dev/zero", dir.File("device").c_str());
    symlink("small.txt", dir.File("link").c_str());
    struct Case {
        std::string name;
        int error;  // 0: opens
    };
    const Case cases[] = {
        {dir.File("small.txt"), 0}, {dir.File("link"), 0},         {dir.File("missing"), 2},
        {dir.File("no/such"), 2},   {dir.File("small.txt/x"), 3},  {dir.path(), 5},
        {dir.File("fifo"), 5},      {dir.File("device"), 5},       {dir.File("big.txt"), 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OFSTRUCT ofs;
        HFILE hf = OpenFile(c.name.c_str(), &ofs, OF_EXIST);
        EXPECT_EQ(hf == HFILE_ERROR ? ofs.nErrCode : 0, c.error);
    }
    // Folders split by backslashes, a name matched without regard to case.
    std::string dos = dir.path() + "\\SMALL.TXT";
    OFSTRUCT ofs;
    HFILE hf = OpenFile(dos.c_str(), &ofs, OF_READ);
    ASSERT_NE(hf, HFILE_ERROR);
    BYTE b = 0;
    EXPECT_EQ(_lread(hf, &b, 1), 1u);
    EXPECT_EQ(b, 'x');
    _lclose(hf);
    // No permission: as an ordinary user, since root may read anything.
    unprivileged::Run([] {
        unprivileged::OwnDir own;
        std::string locked = own.File("locked.txt");
        std::ofstream(locked) << "x";
        chmod(locked.c_str(), 0);
        OFSTRUCT o;
        EXPECT_EQ(OpenFile(locked.c_str(), &o, OF_EXIST), HFILE_ERROR);
        EXPECT_EQ(o.nErrCode, 5);
    });
}
