// private_x.h - a private X server for the tests that run on a real
// display (Xvfb on a display number of its own choosing), and what they
// look at on it: XWD screenshots, conditions waited for with a bound.
#pragma once

#include "e2e/launcher_run.h"

#include <chrono>
#include <csignal>
#include <cstdint>
#include <ctime>
#include <fcntl.h>
#include <string>
#include <vector>

namespace launcher_test {

inline std::string FindProgram(const std::string& name) {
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
    // `screen` is WIDTHxHEIGHTxDEPTH.
    explicit PrivateX(Sandbox& box, const std::string& screen = "640x480x24")
        : PrivateX(box, std::vector<std::string>{"-screen", "0", screen}) {}
    // The server's own options: its screens, extensions.
    PrivateX(Sandbox& box, const std::vector<std::string>& serverArgs) {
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
        std::vector<std::string> args{xvfb, "-displayfd", "3", "-nolisten", "tcp"};
        args.insert(args.end(), serverArgs.begin(), serverArgs.end());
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

// Reads a 24-bit TrueColor or DirectColor XWD file's pixel at (x, y) as 0x00RRGGBB.
inline bool XwdPixel(const std::string& data, int x, int y, std::uint32_t& out) {
    auto word = [&](std::size_t i) {
        const auto* p = reinterpret_cast<const unsigned char*>(data.data()) + i * 4;
        return static_cast<std::uint32_t>(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3];
    };
    if (data.size() < 100)
        return false;
    std::uint32_t headerSize = word(0), width = word(4), height = word(5), byteOrder = word(7),
                  bitsPerPixel = word(11), bytesPerLine = word(12), ncolors = word(19);
    // Four bytes a pixel, or three in a dump that xwd composes from windows
    // with colormaps of their own.
    std::uint32_t bytes = bitsPerPixel / 8;
    if ((bitsPerPixel != 32 && bitsPerPixel != 24) || bytesPerLine < width * bytes ||
        static_cast<std::uint32_t>(x) >= width || static_cast<std::uint32_t>(y) >= height)
        return false;
    std::size_t offset = headerSize + ncolors * 12 + static_cast<std::size_t>(y) * bytesPerLine + x * bytes;
    if (offset + bytes > data.size())
        return false;
    const auto* p = reinterpret_cast<const unsigned char*>(data.data()) + offset;
    if (byteOrder != 0)  // most significant first: the colour is in the last three bytes
        p += bytes - 3;
    out = byteOrder == 0 ? (p[0] | p[1] << 8 | static_cast<std::uint32_t>(p[2]) << 16)
                         : (static_cast<std::uint32_t>(p[0]) << 16 | p[1] << 8 | p[2]);
    return true;
}

// Polls every 20 ms until ready() holds or the time is up; the events waited
// for must come, the bound only turns a hang into a failure.
template <typename Ready>
bool WaitFor(Ready ready, int ms = 10000) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        if (ready())
            return true;
        if (std::chrono::steady_clock::now() >= end)
            return false;
        timespec pause{0, 20 * 1000 * 1000};
        nanosleep(&pause, nullptr);
    }
}

// Xvfb with the display in the sandbox's environment, and what the saver's
// processes need to run under the leak checker.
inline void UseDisplay(Sandbox& box, const PrivateX& x) {
    box.SetEnv("DISPLAY", x.Display());
    IgnoreSessionBusLeak(box);
}

// False once the process has ended; it is reaped then, so it is not waited for again.
inline bool StillRunning(pid_t pid) { return waitpid(pid, nullptr, WNOHANG) == 0; }

// Sends the signal to a process started directly (so that it gets it once)
// and waits a minute at most for its end: its exit status, 128 + the signal
// that ended it, or -1 when it did not end and was killed.
inline int EndWithSignal(pid_t pid, int signal) {
    kill(pid, signal);
    int ws = 0;
    bool ended = WaitFor([&] { return waitpid(pid, &ws, WNOHANG) == pid; }, 60000);
    if (!ended) {
        kill(pid, SIGKILL);
        waitpid(pid, &ws, 0);
    }
    return !ended ? -1 : WIFEXITED(ws) ? WEXITSTATUS(ws) : 128 + WTERMSIG(ws);
}

}  // namespace launcher_test
