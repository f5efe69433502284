// start.cpp - loading the task's module, the one-copy lock and the call of
// WinMain.
#include "start/start.h"

#include "kernel/core.h"
#include "user/system.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace w16::start {

namespace {

int g_lockFd = -1;

// The folder for per-user lock files: $XDG_RUNTIME_DIR, or a private folder
// under /tmp. A /tmp folder that is not ours or not private is not used:
// another user could otherwise hold or swap our lock files.
std::string LockDir() {
    const char* xdg = std::getenv("XDG_RUNTIME_DIR");
    struct stat st {};
    if (xdg && xdg[0] == '/' && stat(xdg, &st) == 0 && S_ISDIR(st.st_mode))
        return xdg;
    std::string dir = "/tmp/zorbel-" + std::to_string(static_cast<unsigned long>(getuid()));
    if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST)
        return {};
    if (lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != getuid() ||
        (st.st_mode & 077) != 0)
        return {};
    return dir;
}

// Module names become part of a file name; anything but plain name
// characters is replaced so a name can never reach another folder.
std::string LockFileName(const std::string& moduleName) {
    std::string name = "zorbel-";
    for (unsigned char c : moduleName) {
        bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                     c == '_' || c == '-';
        name += plain ? static_cast<char>(c) : '_';
    }
    return name + ".lock";
}

}  // namespace

HINSTANCE LoadTaskModule(const std::string& path, std::string& error) {
    HINSTANCE h = LoadModuleFile(path);
    if (h <= 32) {
        const char* why = h == 2 ? "no such file" : h == 11 ? "not a module for this platform"
                                                  : h == 8  ? "out of memory" : "cannot be loaded";
        error = path + ": " + why;
        return 0;
    }
    SetTaskModule(h);
    return h;
}

HINSTANCE AcquireInstanceLock(const std::string& moduleName) {
    ReleaseInstanceLock();
    std::string dir = LockDir();
    if (dir.empty())
        return 0;  // no place for a lock: run as the only copy
    std::string path = dir + "/" + LockFileName(moduleName);
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return 0;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        bool held = errno == EWOULDBLOCK;
        close(fd);
        if (!held)
            return 0;
        // Every copy loads the same module the same way, so the other copy's
        // instance has the value ours has.
        HINSTANCE mine = GetTaskModule();
        return mine ? mine : 1;
    }
    g_lockFd = fd;
    return 0;
}

void ReleaseInstanceLock() {
    if (g_lockFd >= 0) {
        close(g_lockFd);  // closing the last descriptor drops the flock
        g_lockFd = -1;
    }
}

int RunWinMain(const Task& task) {
    Module* module = FindModule(task.hInstance);
    if (!module || !module->def || !module->def->lpfnEntry)
        return 0;
    using WinMainFn = INT16 (*)(HINSTANCE, HINSTANCE, LPSTR, INT16);
    auto entry = reinterpret_cast<WinMainFn>(module->def->lpfnEntry);
    // WinMain may write into its command line (tokenisers do), so it gets
    // its own zero-terminated copy.
    std::vector<char> commandLine(task.commandLine.begin(), task.commandLine.end());
    commandLine.push_back('\0');
    int result = entry(task.hInstance, task.hPrevInstance, commandLine.data(), task.nCmdShow);
    sys::TaskReturned();
    return result;
}

}  // namespace w16::start
