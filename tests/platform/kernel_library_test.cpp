// LoadLibrary, GetProcAddress, FreeLibrary and the module queries.
#include "kernel_fixture.h"
#include "kernel_testlib.h"

#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <cstring>
#include <fstream>

using namespace w16;

namespace {

using IntProc = INT16 (*)(void);

// These tests follow a module from loading through lookup of its exports to unloading, and check
// where LoadLibrary searches and what it returns on failure. Loading a library again adds a use to
// the same instance, and the last FreeLibrary unmaps the file, which StillMapped confirms with the
// system loader instead of the platform's own records. Exports are called through Proc, which
// casts the result of GetProcAddress without a null check, so a handle must be known good before
// its exports are called.
IntProc Proc(HINSTANCE h, LPCSTR name) { return reinterpret_cast<IntProc>(GetProcAddress(h, name)); }

// Resolves links, because GetModuleFileName gives the resolved path of a loaded library. If that
// fails, the path comes back as it was.
std::string RealPath(const std::string& p) {
    char buf[PATH_MAX];
    return realpath(p.c_str(), buf) ? buf : p;
}

// RTLD_NOLOAD finds the library only if it is already loaded. A hit takes a reference of its own,
// which must be closed again, or this probe would itself keep the file mapped.
bool StillMapped(const std::string& path) {
    void* dl = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (dl) dlclose(dl);
    return dl != nullptr;
}

// A module that exists only as this record: registering it gives the task a path, and so a folder
// to search, with no file behind it.
const W16MODULEDEF kFakeTask = {"FAKETASK", "", 0, 0x0302, 0x030A, {0}, {0}, 0, 0, nullptr, 0, nullptr, 0, nullptr};

}  // namespace

TEST_F(KernelTest, LoadByFileNameAndFindExports) {
    // The test library lies beside the platform library.
    HINSTANCE h = LoadLibrary("kernel_testlib.dll");
    // Results up to 32 are error codes, not instances.
    ASSERT_GT(h, 32);
    EXPECT_EQ(Proc(h, "TESTANSWER")(), 42);
    EXPECT_EQ(Proc(h, "testAnswer"), Proc(h, "TESTANSWER"));  // names ignore case
    // MAKEINTRESOURCE puts an ordinal in place of the name: 7 is TESTANSWER, 1 is TESTBUMP and 2
    // has no export.
    EXPECT_EQ(Proc(h, MAKEINTRESOURCE(7)), Proc(h, "TESTANSWER"));
    EXPECT_EQ(Proc(h, MAKEINTRESOURCE(1)), Proc(h, "TESTBUMP"));
    EXPECT_EQ(GetProcAddress(h, MAKEINTRESOURCE(2)), nullptr);
    EXPECT_EQ(GetProcAddress(h, "NOSUCHPROC"), nullptr);
    EXPECT_EQ(GetProcAddress(h, nullptr), nullptr);

    // A module answers to its module name as well as its file name. These queries add no use: the
    // count below is 3, one for each LoadLibrary.
    EXPECT_EQ(GetModuleHandle("TestLib"), h);
    EXPECT_EQ(GetModuleHandle("KERNEL_TESTLIB.DLL"), h);
    EXPECT_EQ(GetModuleHandle("NOSUCH"), 0);
    char path[PATH_MAX];
    EXPECT_GT(GetModuleFileName(h, path, sizeof path), 0);
    EXPECT_EQ(std::string(path), RealPath(TestLibPath()));
    // Room for 5 gives four characters and the terminator; the result is the cut length, not the
    // size needed.
    EXPECT_EQ(GetModuleFileName(h, path, 5), 4);
    EXPECT_EQ(std::strlen(path), 4u);

    // The classic default extension, and names that ignore case.
    EXPECT_EQ(LoadLibrary("kernel_testlib"), h);
    EXPECT_EQ(LoadLibrary("KERNEL_TESTLIB.DLL"), h);
    std::vector<LiveResource> live = ListLive();
    ASSERT_EQ(live.size(), 1u);
    EXPECT_EQ(live[0].kind, "library");
    EXPECT_NE(live[0].detail.find("uses 3"), std::string::npos);
    FreeLibrary(h);
    FreeLibrary(h);
    FreeLibrary(h);
    EXPECT_TRUE(ListLive().empty());
}

TEST_F(KernelTest, FreeLibraryReallyUnloads) {
    std::string path = RealPath(TestLibPath());
    HINSTANCE h = LoadLibrary("kernel_testlib.dll");
    ASSERT_GT(h, 32);
    // TESTBUMP counts in a global of the library, so its result shows whether the same copy is
    // still loaded: 3 after the first free, 1 after a real reload.
    EXPECT_EQ(Proc(h, "TESTBUMP")(), 1);
    EXPECT_EQ(Proc(h, "TESTBUMP")(), 2);
    EXPECT_EQ(LoadLibrary(path.c_str()), h);  // the same file: the same instance
    FreeLibrary(h);
    EXPECT_TRUE(StillMapped(path));
    EXPECT_EQ(Proc(h, "TESTBUMP")(), 3);
    FreeLibrary(h);
    EXPECT_FALSE(StillMapped(path));
    // The old handle must find nothing once the module is gone, or a stale export address could be
    // called.
    EXPECT_EQ(FindModule(h), nullptr);
    EXPECT_EQ(GetProcAddress(h, "TESTBUMP"), nullptr);

    // Loaded again, its globals start at zero.
    h = LoadLibrary("kernel_testlib.dll");
    EXPECT_EQ(Proc(h, "TESTBUMP")(), 1);
    FreeLibrary(h);
}

TEST_F(KernelTest, LoadLibraryFailures) {
    ExpectLeftovers();
    TempDir dir;
    std::ofstream(dir.File("junk.dll")) << "not a shared object";
    struct Case {
        std::string name;
        HINSTANCE want;
    };
    // 2 means that no file was found, 11 that the file is there but is not a module.
    const Case cases[] = {
        {"nosuch.dll", 2},
        {"", 2},
        {"data/kernel_testlib.dll", 2},  // relative paths are refused
        {"./kernel_testlib.dll", 2},
        {dir.File("nosuch.dll"), 2},
        {dir.File("junk.dll"), 11},
        {PlatformLibraryDir() + "/libwin16.so", 11},  // a shared object but no module
    };
    for (const Case& c : cases) EXPECT_EQ(LoadLibrary(c.name.c_str()), c.want) << c.name;
    EXPECT_EQ(LoadLibrary(nullptr), 2);
    FailNext("LoadLibrary");
    EXPECT_LE(LoadLibrary("kernel_testlib.dll"), 32);
    EXPECT_TRUE(ListLive().empty());
    // A failed load is an ordinary result, but freeing an instance that was never loaded is
    // recorded as misuse.
    EXPECT_TRUE(TakeMisuse().empty());
    FreeLibrary(12345);
    EXPECT_EQ(TakeMisuse().size(), 1u);
}

TEST_F(KernelTest, SearchesTheTaskFolderButNeverTheCurrentOne) {
    TempDir task, cwd;
    std::filesystem::copy_file(TestLibPath(), task.File("besidetask.dll"));
    std::filesystem::copy_file(TestLibPath(), cwd.File("cwdonly.dll"));
    std::string before = std::filesystem::current_path().string();
    std::filesystem::current_path(cwd.path());
    EXPECT_EQ(LoadLibrary("cwdonly.dll"), 2);

    HINSTANCE hTask = RegisterModuleDef(&kFakeTask, task.File("fake.scr"));
    ASSERT_GT(hTask, 32);
    // From here the folder of the task's path is searched, though fake.scr itself does not exist.
    SetTaskModule(hTask);
    EXPECT_EQ(GetTaskModule(), hTask);
    // Asked again because the search now has one more folder; the current one must still not
    // count.
    EXPECT_EQ(LoadLibrary("cwdonly.dll"), 2);
    HINSTANCE h = LoadLibrary("besidetask.dll");
    std::filesystem::current_path(before);
    ASSERT_GT(h, 32);
    EXPECT_EQ(Proc(h, "TESTANSWER")(), 42);
    char path[PATH_MAX];
    GetModuleFileName(h, path, sizeof path);
    EXPECT_EQ(std::string(path), RealPath(task.File("besidetask.dll")));
    // With no instance, the module queries mean the task's module.
    GetModuleFileName(0, path, sizeof path);
    // A registered module keeps its path as given, so this is compared without RealPath.
    EXPECT_EQ(std::string(path), task.File("fake.scr"));
    FreeLibrary(h);
    ReleaseModule(hTask);
    // Releasing the task's module also clears it as the current task.
    EXPECT_EQ(GetTaskModule(), 0);
}

TEST_F(KernelTest, TheSaverModuleUnloadsCompletely) {
    // Nothing in the module may pin it in memory, or its globals would
    // carry over from one session into the next.
    std::string path = RealPath(std::string(ZORBEL_BIN_DIR) + "/zorbel.scr");
    HINSTANCE h = LoadModuleFile(path);
    ASSERT_GT(h, 32);
    // Checked first because the next lines go through the pointer.
    ASSERT_NE(FindModule(h), nullptr);
    EXPECT_STREQ(FindModule(h)->def->lpszName, "ZORBEL");
    EXPECT_NE(FindModule(h)->def->lpfnEntry, nullptr);
    EXPECT_TRUE(StillMapped(path));
    ReleaseModule(h);
    EXPECT_FALSE(StillMapped(path));
}
