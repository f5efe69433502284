// The saver on a real X display (a private Xvfb): it covers the screen, a
// screenshot shows what it drew, and a key press ends it with status 0.
#include "e2e/launcher_run.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <fcntl.h>

using launcher_test::ReadFile;
using launcher_test::Result;
using launcher_test::Sandbox;

namespace {

std::string FindProgram(const std::string& name) {
    for (const char* dir : {"/usr/bin", "/usr/local/bin", "/bin"}) {
        std::string path = std::string(dir) + "/" + name;
        if (access(path.c_str(), X_OK) == 0)
            return path;
    }
    return {};
}

// A private X server on a display number that it picks itself.
class PrivateX {
public:
    explicit PrivateX(Sandbox& box) {
        std::string xvfb = FindProgram("Xvfb");
        if (xvfb.empty())
            return;
        int fds[2];
        if (pipe(fds) != 0)
            return;
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&fa, 1, box.Path("xvfb.log").c_str(), O_WRONLY | O_CREAT, 0600);
        posix_spawn_file_actions_addopen(&fa, 2, box.Path("xvfb.log").c_str(), O_WRONLY | O_CREAT, 0600);
        posix_spawn_file_actions_addclose(&fa, fds[0]);
        posix_spawn_file_actions_adddup2(&fa, fds[1], 3);
        std::vector<std::string> args{xvfb, "-displayfd", "3", "-screen", "0", "640x480x24",
                                      "-nolisten", "tcp"};
        std::vector<char*> argv;
        for (std::string& s : args)
            argv.push_back(s.data());
        argv.push_back(nullptr);
        if (posix_spawn(&pid_, xvfb.c_str(), &fa, nullptr, argv.data(), environ) != 0)
            pid_ = 0;
        posix_spawn_file_actions_destroy(&fa);
        close(fds[1]);
        // The server writes its display number once it accepts clients.
        std::string number;
        char c;
        while (read(fds[0], &c, 1) == 1 && c != '\n')
            number += c;
        close(fds[0]);
        if (!number.empty())
            display_ = ":" + number;
    }
    ~PrivateX() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    const std::string& Display() const { return display_; }

private:
    pid_t pid_ = 0;
    std::string display_;
};

// Reads a 24/32-bit TrueColor XWD file's pixel at (x, y) as 0x00RRGGBB.
bool XwdPixel(const std::string& data, int x, int y, std::uint32_t& out) {
    auto word = [&](std::size_t i) {
        const auto* p = reinterpret_cast<const unsigned char*>(data.data()) + i * 4;
        return static_cast<std::uint32_t>(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3];
    };
    if (data.size() < 100)
        return false;
    std::uint32_t headerSize = word(0), width = word(4), height = word(5), byteOrder = word(7),
                  bitsPerPixel = word(11), bytesPerLine = word(12), ncolors = word(19);
    if (bitsPerPixel != 32 || static_cast<std::uint32_t>(x) >= width ||
        static_cast<std::uint32_t>(y) >= height)
        return false;
    std::size_t offset = headerSize + ncolors * 12 + static_cast<std::size_t>(y) * bytesPerLine + x * 4;
    if (offset + 4 > data.size())
        return false;
    const auto* p = reinterpret_cast<const unsigned char*>(data.data()) + offset;
    std::uint32_t v = byteOrder == 0 ? (p[0] | p[1] << 8 | p[2] << 16 | static_cast<std::uint32_t>(p[3]) << 24)
                                     : (static_cast<std::uint32_t>(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3]);
    out = v & 0xFFFFFFu;
    return true;
}

TEST(LauncherWindow, SaverCoversTheXScreenAndEndsOnAKey) {
    Sandbox box;
    ASSERT_FALSE(FindProgram("Xvfb").empty()) << "Xvfb is not installed (scripts/deps.sh installs it)";
    ASSERT_FALSE(FindProgram("xdotool").empty()) << "xdotool is not installed";
    ASSERT_FALSE(FindProgram("xwd").empty()) << "xwd is not installed";
    PrivateX x(box);
    ASSERT_FALSE(x.Display().empty()) << ReadFile(box.Path("xvfb.log"));
    box.SetEnv("DISPLAY", x.Display());
    // The session bus library keeps a buffer for the life of the process;
    // under the leak checker that is not the saver's leak.
    launcher_test::WriteFile(box.Path("lsan.supp"), "leak:libdbus-1.so\n");
    box.SetEnv("LSAN_OPTIONS", "suppressions=" + box.Path("lsan.supp"));

    // Bounded, so a saver that does not end on the key fails instead of hanging.
    std::vector<std::string> saverArgs = box.Args({"--window", "/s"});
    saverArgs.insert(saverArgs.begin(), {FindProgram("timeout"), "120"});
    pid_t saver = box.Start(saverArgs, "saver");
    ASSERT_GT(saver, 0);
    // Waits until the saver's window is on the screen (a minute at most, so
    // a saver that never shows a window fails instead of hanging).
    Result found = box.Run({FindProgram("timeout"), "60", FindProgram("xdotool"), "search", "--sync",
                            "--onlyvisible", "--name", "Test Saver"},
                           "search");
    ASSERT_EQ(found.status, 0) << found.err;

    // The saver paints its magenta mark in the corner as soon as its window
    // is up, and one more block below it on every timer tick. The window may be up a
    // moment before its first picture, so look a bounded number of times.
    std::uint32_t mark = 0, beside = 0;
    bool ticked = false;
    int firstDrawn = 0;
    for (int attempt = 0; attempt < 1000 && !(mark == 0xFF00FFu && ticked); ++attempt) {
        Result shot = box.Run({FindProgram("xwd"), "-root", "-silent", "-out", box.Path("screen.xwd")},
                              "xwd");
        ASSERT_EQ(shot.status, 0) << shot.err;
        std::string data = ReadFile(box.Path("screen.xwd"));
        ASSERT_TRUE(XwdPixel(data, 10, 10, mark));
        ASSERT_TRUE(XwdPixel(data, 100, 30, beside));
        // Blocks pile up, one more a tick: the drawn area has to grow.
        int drawn = 0;
        std::uint32_t p = 0;
        for (int y = 64; y < 480; y += 2)
            for (int x = 0; x < 640; x += 2)
                drawn += XwdPixel(data, x, y, p) && p != 0;
        if (firstDrawn == 0)
            firstDrawn = drawn;
        ticked = firstDrawn > 0 && drawn > firstDrawn;
    }
    EXPECT_EQ(mark, 0xFF00FFu);
    EXPECT_EQ(beside, 0x000000u);
    EXPECT_TRUE(ticked) << "no timer tick reached the screen";

    Result key = box.Run({FindProgram("xdotool"), "key", "space"}, "key");
    EXPECT_EQ(key.status, 0) << key.err;
    Result run = box.Wait(saver, "saver");
    EXPECT_EQ(run.status, 0) << run.err;
}

}  // namespace
