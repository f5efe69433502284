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
std::string g_lockPath;

// Whether `path` names the file that `st` describes.
bool SameFile(const std::string& path, const struct stat& st) {
    struct stat now {};
    return lstat(path.c_str(), &now) == 0 && now.st_dev == st.st_dev && now.st_ino == st.st_ino;
}

// Whether `dir` may hold our lock files: a folder itself (not a link to
// one), ours, and closed to everyone else. Anything less would let another
// user hold or swap the lock. `why` says what is wrong.
bool IsPrivateFolder(const std::string& dir, std::string& why) {
    struct stat st {};
    if (lstat(dir.c_str(), &st) != 0)
        why = dir + " cannot be used (" + std::strerror(errno) + ")";
    else if (S_ISLNK(st.st_mode))
        why = dir + " is a symbolic link";
    else if (!S_ISDIR(st.st_mode))
        why = dir + " is not a folder";
    else if (st.st_uid != geteuid())
        why = dir + " belongs to another user";
    else if ((st.st_mode & 077) != 0)
        why = dir + " is open to other users (mode " + std::to_string((st.st_mode >> 6) & 7) +
              std::to_string((st.st_mode >> 3) & 7) + std::to_string(st.st_mode & 7) + ")";
    else
        return true;
    return false;
}

// The folder for per-user lock files: $XDG_RUNTIME_DIR, else a folder of
// ours in $TMPDIR (or /tmp), each used only when private. Empty, and the
// reasons in `why`, when neither is.
std::string LockDir(std::string& why) {
    std::string reasons;
    const char* xdg = std::getenv("XDG_RUNTIME_DIR");
    if (xdg && xdg[0] == '/') {
        if (IsPrivateFolder(xdg, why))
            return xdg;
        reasons = "$XDG_RUNTIME_DIR: " + why;
    }
    const char* tmp = std::getenv("TMPDIR");
    std::string dir = std::string(tmp && tmp[0] == '/' ? tmp : "/tmp") + "/zorbel-" +
                      std::to_string(static_cast<unsigned long>(geteuid()));
    mkdir(dir.c_str(), 0700);  // there already, or not possible: the check says
    if (IsPrivateFolder(dir, why))
        return dir;
    why = reasons.empty() ? why : reasons + "; " + why;
    return {};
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

HINSTANCE AcquireInstanceLock(const std::string& moduleName, std::string& note) {
    ReleaseInstanceLock();
    note.clear();
    std::string why;
    std::string dir = LockDir(why);
    auto runAlone = [&](const std::string& reason) {
        note = "no safe place for the one-copy lock (" + reason +
               "): running without it, so another copy may run at the same time";
        return HINSTANCE(0);
    };
    if (dir.empty())
        return runAlone(why);
    std::string path = dir + "/" + LockFileName(moduleName);
    // A copy that ends removes the file while it still holds the lock; one
    // that got the lock on a file already removed (or replaced) that way
    // tries again on the one now in its place.
    for (int attempt = 0; attempt < 8; ++attempt) {
        int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
        if (fd < 0)
            return runAlone(path + ": " + std::strerror(errno));
        struct stat st {};
        if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != geteuid()) {
            close(fd);
            return runAlone(path + " is not a lock file of ours");
        }
        if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
            bool held = errno == EWOULDBLOCK;
            close(fd);
            if (!held)
                return runAlone(path + ": " + std::strerror(errno));
            note = "another copy of " + moduleName + " is running (it holds " + path +
                   "), so this one starts as a second copy";
            // Every copy loads the same module the same way, so the other copy's
            // instance has the value ours has.
            HINSTANCE mine = GetTaskModule();
            return mine ? mine : 1;
        }
        if (!SameFile(path, st)) {
            close(fd);
            continue;
        }
        g_lockFd = fd;
        g_lockPath = path;
        return 0;
    }
    return runAlone(path + " keeps being replaced");
}

void ReleaseInstanceLock() {
    if (g_lockFd < 0)
        return;
    // Removed while held, so no copy can take the lock on it in between;
    // only when it is still the file we locked.
    struct stat st {};
    if (fstat(g_lockFd, &st) == 0 && SameFile(g_lockPath, st))
        unlink(g_lockPath.c_str());
    close(g_lockFd);  // closing the last descriptor drops the flock
    g_lockFd = -1;
    g_lockPath.clear();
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
