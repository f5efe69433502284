// reset.cpp - ResetPlatform and the Windows directory.
#include "kernel/core.h"

#include <cstdlib>
#include <mutex>

namespace w16 {
namespace detail {
void ResetHandleTable();
}

namespace {

struct Resets {
    std::mutex lock;
    std::vector<std::pair<std::string, std::function<void()>>> parts;
    std::string windowsDir;
};

Resets& resets() {
    static Resets r;
    return r;
}

std::string DefaultWindowsDir() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg && *xdg == '/') return std::string(xdg) + "/zorbel/windows";
    const char* home = std::getenv("HOME");
    if (home && *home) return std::string(home) + "/.config/zorbel/windows";
    return "/tmp/zorbel/windows";
}

}  // namespace

void RegisterReset(std::string name, std::function<void()> reset) {
    Resets& r = resets();
    std::lock_guard guard(r.lock);
    for (auto& [n, fn] : r.parts) {
        if (n == name) {
            fn = std::move(reset);
            return;
        }
    }
    r.parts.emplace_back(std::move(name), std::move(reset));
}

void ResetPlatform() {
    std::vector<std::pair<std::string, std::function<void()>>> parts;
    {
        Resets& r = resets();
        std::lock_guard guard(r.lock);
        parts = r.parts;
    }
    // Later parts build on earlier ones (windows hold DCs, DCs hold bitmaps,
    // modules hold resources), so they go first.
    for (auto it = parts.rbegin(); it != parts.rend(); ++it) {
        if (it->second) it->second();
    }
    ClearFaults();
    TakeMisuse();
    SetTimerResolution(55);
    detail::ResetHandleTable();
}

void SetWindowsDir(std::string dir) {
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    Resets& r = resets();
    std::lock_guard guard(r.lock);
    r.windowsDir = std::move(dir);
}

std::string GetWindowsDir() {
    Resets& r = resets();
    std::lock_guard guard(r.lock);
    if (r.windowsDir.empty()) r.windowsDir = DefaultWindowsDir();
    return r.windowsDir;
}

}  // namespace w16
