// reset.cpp - the reset of the kernel's core and the Windows directory.
#include "kernel/core.h"
#include "kernel/internal.h"

#include <cstdlib>
#include <mutex>

namespace w16 {
namespace detail {
// The core's shared state is put back to its starting values by one call, while the Windows
// directory is kept separately behind its own lock. ResetCore leaves that directory as it is.
void ResetHandleTable();
}

namespace {

struct Resets {
    std::mutex lock;
    std::string windowsDir;
};

Resets& resets() {
    static Resets r;
    return r;
}

std::string DefaultWindowsDir() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    // A relative path is passed over in favour of HOME.
    if (xdg && *xdg == '/') return std::string(xdg) + "/zorbel/windows";
    const char* home = std::getenv("HOME");
    if (home && *home) return std::string(home) + "/.config/zorbel/windows";
    return "/tmp/zorbel/windows";
}

}  // namespace

namespace detail {

void ResetCore() {
    ClearFaults();
    TakeMisuse();
    SetTimerResolution(55);
    ResetHandleTable();
    ClearProfileSettings();
}

}  // namespace detail

void SetWindowsDir(std::string dir) {
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    Resets& r = resets();
    std::lock_guard guard(r.lock);
    r.windowsDir = std::move(dir);
}

std::string GetWindowsDir() {
    Resets& r = resets();
    std::lock_guard guard(r.lock);
    // Empty means not chosen yet. The default is worked out on first use and kept, so later
    // environment changes have no effect unless SetWindowsDir stores an empty string.
    if (r.windowsDir.empty()) r.windowsDir = DefaultWindowsDir();
    return r.windowsDir;
}

}  // namespace w16
