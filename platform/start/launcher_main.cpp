// launcher_main.cpp - zorbel: starts the screen saver module as the system
// starts a task, on a window or headless, and makes WinMain's result the
// exit status.
#include "display/desktop_capture.h"
#include "display/displays.h"
#include "display/headless_host.h"
#include "display/image_io.h"
#include "display/presenter.h"
#include "display/recorder.h"
#include "display/schedule.h"
#include "display/window_host.h"
#include "display/x11_hack_host.h"
#include "gdi/device.h"
#include "kernel/core.h"
#include "kernel/printable.h"
#include "start/idle.h"
#include "start/options.h"
#include "start/start.h"
#include "user/system.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <memory>
#include <new>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

using namespace w16;

constexpr int kExitUsage = 2;
constexpr int kExitLeak = 70;
constexpr int kExitStopped = 124;
constexpr int kExitCannotStart = 1;
constexpr int kExitRunFailed = 1;

// One line on stderr. Messages quote file names and lines of input files,
// so whatever in them a terminal would act on is shown escaped.
void Say(const std::string& message) {
    std::fprintf(stderr, "zorbel: %s\n", Printable(message).c_str());
}

int Fail(int status, const std::string& message) {
    Say(message);
    return status;
}

// Blocks up to a screen's size come and go all through a run: a crawler's
// respawn makes and frees a work surface of up to the whole screen. Left to
// the C library's defaults, each of them is mapped afresh and every page of
// it faulted in and zeroed by the kernel each time; kept in the heap, the
// same memory serves the next one. Larger blocks (a 4K screen) are still
// mapped, and so are pixel blocks of 2 MB and more, which GDI maps itself
// in large pages (a few faults each; see gdi/device.h).
void KeepScreenSizedBlocksInHeap() {
    constexpr int kLargestHeapBlock = 32 * 1024 * 1024;  // the C library's ceiling for this setting
    mallopt(M_MMAP_THRESHOLD, kLargestHeapBlock);
    mallopt(M_TRIM_THRESHOLD, 2 * kLargestHeapBlock);
}

// Once USER has stopped, the blocks the heap kept for the respawns are
// free (the screen and the desktop picture are unmapped): given back before the window
// system's teardown, whose code is read in afresh, adds to what is resident.
void GiveBackFreedMemory() { malloc_trim(0); }

// SIGTERM and SIGINT end the run as --for does, so a recording is finished
// properly; a second one ends the process at once.
void OnEndSignal(int sig) {
    display::RequestEndOfRun();
    std::signal(sig, SIG_DFL);
}

void EndRunOnSignals() {
    struct sigaction sa {};
    sa.sa_handler = OnEndSignal;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);
}

std::string LauncherFolder() {
    char buf[4096];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0)
        return ".";
    std::string path(buf, static_cast<std::size_t>(n));
    std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : path.substr(0, slash);
}

// The module beside the launcher in the build tree; installed, the launcher
// is in PREFIX/bin and the module in PREFIX/lib/zorbel, a way the build
// names (ZORBEL_MODULE_FROM_LAUNCHER, from dist/install.cmake).
std::string DefaultModulePath() {
    std::string folder = LauncherFolder();
    std::string besideLauncher = folder + "/zorbel.scr";
    if (access(besideLauncher.c_str(), F_OK) == 0)
        return besideLauncher;
    return folder + "/" ZORBEL_MODULE_FROM_LAUNCHER "/zorbel.scr";
}

bool HaveDisplayEnvironment() {
    const char* x = std::getenv("DISPLAY");
    const char* wl = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (wl && *wl);
}

// Saver mode's full-screen windows: one per display, each showing the part
// of the virtual screen (the displays' bounding box `box`) that it covers.
std::vector<display::SaverPart> SaverParts(const std::vector<display::DisplayArea>& displays,
                                           const display::DisplayArea& box) {
    std::vector<display::SaverPart> parts;
    for (const display::DisplayArea& d : displays) {
        int left = d.x - box.x, top = d.y - box.y;
        parts.push_back({d, RECT{static_cast<INT16>(left), static_cast<INT16>(top),
                                 static_cast<INT16>(left + d.width), static_cast<INT16>(top + d.height)}});
    }
    return parts;
}

// Everything the run leaves behind when it has to be stopped.
display::Recorder* g_recorder = nullptr;

[[noreturn]] void StopRun(const std::string& why) {
    if (g_recorder && gdi::HaveScreen()) {
        std::string error;
        if (!g_recorder->Finish(gdi::Screen(), Now(), error))
            Say("--record: " + error);
    }
    Say(why);
    std::fflush(nullptr);
    start::ReleaseInstanceLock();
    // The task's stack is still live below us, so no unwinding and no
    // destructors: the process ends here.
    _exit(kExitStopped);
}

// What the module made and left alive, and misuse of the platform; true
// when there was any (reported on stderr).
bool ReportLeftovers(HINSTANCE task) {
    std::vector<LiveResource> live;
    for (LiveResource& r : ListLive())
        if (!(r.handle == task && (r.kind == "instance" || r.kind == "module")))
            live.push_back(std::move(r));
    std::vector<std::string> misuse = TakeMisuse();
    if (!live.empty()) {
        Say("the module left " + std::to_string(live.size()) + " thing(s) alive at its end:");
        std::istringstream lines(FormatLive(live));
        for (std::string line; std::getline(lines, line);)
            std::fprintf(stderr, "%s\n", Printable(line).c_str());
    }
    for (const std::string& m : misuse)
        Say("misuse: " + m);
    return !live.empty() || !misuse.empty();
}


// Set once the task runs: an allocation that fails from then on is a
// failure of the run (1), before it one of the set-up (2).
bool g_taskRunning = false;

// What every kind of run sets in the kernel before the module loads.
void SetUpKernel(const start::LauncherOptions& opt, ClockMode clock) {
    if (!opt.windowsDir.empty())
        SetWindowsDir(opt.windowsDir);
    for (const start::ProfileSetting& s : opt.settings)
        SetProfileSetting(s.file, s.section, s.key, s.value);
    SetClockMode(clock, opt.startTicks);
    SetTimerResolution(opt.timerResolution);
}

// As a program of the screen-saver daemon: the saver in the daemon's window
// at that window's size, no input, no one-copy lock (the daemon runs one
// program per window it shows, the settings' preview besides). A new size
// of the window ends the run; the launcher then runs itself again in the
// same process, so the daemon's signal still finds it, at the new size.
int RunHack(const start::LauncherOptions& opt, char** argv) {
    EndRunOnSignals();
    std::string error;
    std::unique_ptr<display::X11HackHost> host = display::X11HackHost::Open(opt.hackWindow, error);
    if (!host)
        return Fail(kExitCannotStart, error);
    sys::ScreenSetup setup;
    setup.width = host->Width();
    setup.height = host->Height();
    // With Clear off the crawlers go over what the window showed.
    gdi::PixelVector px;
    if (display::CaptureWindow(host->Window(), setup.width, setup.height, px))
        setup.desktop = std::move(px);

    SetUpKernel(opt, ClockMode::Stepped);
    std::string modulePath = opt.modulePath.empty() ? DefaultModulePath() : opt.modulePath;
    HINSTANCE hInstance = start::LoadTaskModule(modulePath, error);
    if (!hInstance)
        return Fail(kExitCannotStart, error);
    start::Task task;
    task.hInstance = hInstance;
    task.commandLine = opt.commandLine;
    task.nCmdShow = SW_SHOWNORMAL;

    display::Schedule schedule(Now(), {}, opt.runFor);
    host->BeginRun(schedule, StopRun);
    sys::SetHost(host.get());
    sys::StartUser(std::move(setup));
    g_taskRunning = true;
    int result = start::RunWinMain(task);
    bool leftovers = ReportLeftovers(hInstance);
    sys::StopUser();
    GiveBackFreedMemory();
    sys::SetHost(nullptr);
    bool again = host->Resized() && !display::EndOfRunRequested() && !leftovers;
    if (again)
        display::HoldEndSignals();  // into the new run, which takes them when it waits
    host.reset();
    ReleaseModule(hInstance);
    if (again) {
        std::fflush(nullptr);
        execv("/proc/self/exe", argv);
        return Fail(kExitRunFailed, std::string("cannot start again at the window's new size: ") +
                                        std::strerror(errno));
    }
    return leftovers ? kExitLeak : result;
}

int Launch(int argc, char** argv) {
    start::LauncherOptions opt;
    std::string error;
    if (!start::ParseLauncherArguments(argc, argv, opt, error))
        return Fail(kExitUsage, error);
    if (opt.help) {
        std::fputs(start::LauncherUsage().c_str(), stdout);
        return 0;
    }
    if (opt.idle) {
        if (!opt.windowsDir.empty())
            SetWindowsDir(opt.windowsDir);
        return start::RunIdle(argc, argv);
    }
    if (opt.hack)
        return RunHack(opt, argv);

    // The display: a window when one can be opened, else headless.
    bool window = false;
    if (opt.display == start::DisplayChoice::Window) {
        if (!HaveDisplayEnvironment() && !std::getenv("SDL_VIDEODRIVER"))
            return Fail(kExitUsage, "--window: no display ($DISPLAY and $WAYLAND_DISPLAY are not set)");
        if (!display::OpenVideo(error))
            return Fail(kExitUsage, "--window: no display can be opened (" + error + ")");
        window = true;
    } else if (opt.display == start::DisplayChoice::Auto && HaveDisplayEnvironment()) {
        window = display::OpenVideo(error);
        // Said, or a saver started on a display that is gone (a stale
        // $DISPLAY) would run on unseen with no word why.
        if (!window)
            Say("no display can be opened (" + error + "), so the run is headless");
    }
    // In a window session the virtual screen spans every display (their
    // bounding box), each showing its part; a screen of its own size
    // (--screen) goes centred on the display with the pointer.
    display::DisplayArea area;
    std::vector<display::DisplayArea> displays;
    if (window && !opt.screenWidth) {
        displays = display::ListDisplays();
        if (displays.empty())
            return Fail(kExitUsage, "--window: no display found");
        area = display::BoundingBox(displays);
    } else if (window) {
        if (!display::CurrentDisplay(area, error))
            return Fail(kExitUsage, "--window: no display found (" + error + ")");
        displays.push_back(area);
    }

    sys::ScreenSetup setup;
    if (opt.screenWidth) {
        setup.width = opt.screenWidth;
        setup.height = opt.screenHeight;
    } else if (window) {
        setup.width = area.width;
        setup.height = area.height;
    }
    if (opt.cursor)
        setup.cursor = *opt.cursor;

    // The picture behind the saver: the one asked for, else in a window
    // session what the desktop shows now (before any window of ours is up).
    if (!opt.desktopPath.empty()) {
        int w = 0, h = 0;
        gdi::PixelVector px;
        if (!display::ReadPng(opt.desktopPath, w, h, px, error))
            return Fail(kExitUsage, "--desktop: " + error);
        setup.desktop = display::CoverScreen(std::move(px), w, h, setup.width, setup.height);
    } else if (window) {
        gdi::PixelVector px;
        if (display::CaptureDesktop(displays, area, px))
            setup.desktop = display::CoverScreen(std::move(px), area.width, area.height, setup.width, setup.height);
    }
    if (window && !opt.cursor) {
        int gx = 0, gy = 0;
        display::GlobalPointer(gx, gy);
        int x = gx - area.x - (area.width - setup.width) / 2;
        int y = gy - area.y - (area.height - setup.height) / 2;
        if (x >= 0 && y >= 0 && x < setup.width && y < setup.height)
            setup.cursor = POINT{static_cast<INT16>(x), static_cast<INT16>(y)};
    }

    EndRunOnSignals();
    std::unique_ptr<display::Recorder> recorder;
    if (!opt.recordPath.empty()) {
        recorder = display::Recorder::Open(opt.recordPath, error);
        if (!recorder)
            return Fail(kExitUsage, "--record: " + error);
    }

    SetUpKernel(opt, window ? ClockMode::Stepped : ClockMode::Virtual);

    std::string modulePath = opt.modulePath.empty() ? DefaultModulePath() : opt.modulePath;
    HINSTANCE hInstance = start::LoadTaskModule(modulePath, error);
    if (!hInstance)
        return Fail(kExitCannotStart, error);
    const Module* module = FindModule(hInstance);
    std::string moduleName = module && module->def && module->def->lpszName ? module->def->lpszName
                                                                            : "ZORBEL";

    start::Task task;
    task.hInstance = hInstance;
    std::string lockNote;
    task.hPrevInstance = start::AcquireInstanceLock(moduleName, lockNote);
    if (!lockNote.empty())
        Say(lockNote);
    task.commandLine = opt.commandLine;
    task.nCmdShow = SW_SHOWNORMAL;

    display::Schedule schedule(Now(), opt.input, opt.runFor);
    g_recorder = recorder.get();
    std::unique_ptr<sys::Host> host;
    display::WindowHost* windowHost = nullptr;
    if (window) {
        auto wh = std::make_unique<display::WindowHost>(schedule, recorder.get(), StopRun, area,
                                                        moduleName);
        windowHost = wh.get();
        host = std::move(wh);
        if (!opt.screenWidth)
            windowHost->SetSaverParts(SaverParts(displays, area));
    } else {
        host = std::make_unique<display::HeadlessHost>(schedule, recorder.get(), StopRun);
    }
    sys::SetHost(host.get());
    sys::StartUser(std::move(setup));  // USER keeps the desktop picture; the launcher lets go of its own
    if (windowHost && opt.cursor)
        windowHost->SetInitialPointer(opt.cursor->x, opt.cursor->y);
    if (recorder) {
        gdi::TakeScreenDamage();  // the first frame is the whole screen
        recorder->Begin(gdi::Screen(), Now());
    }

    g_taskRunning = true;
    int result = start::RunWinMain(task);

    // The recording ends with what the task showed when it last waited; its
    // windows going away as it ends is not part of it.
    bool recorded = true;
    if (recorder) {
        recorded = recorder->Finish(gdi::Screen(), Now(), error);
        if (!recorded)
            Say("--record: " + error);
        g_recorder = nullptr;
    }
    bool leftovers = ReportLeftovers(hInstance);
    sys::StopUser();
    GiveBackFreedMemory();
    sys::SetHost(nullptr);
    host.reset();
    display::CloseVideo();
    start::ReleaseInstanceLock();
    ReleaseModule(hInstance);
    return leftovers ? kExitLeak : !recorded ? kExitRunFailed : result;
}

}  // namespace

int main(int argc, char** argv) {
    KeepScreenSizedBlocksInHeap();
    try {
        return Launch(argc, argv);
    } catch (const std::bad_alloc&) {
        // Nothing is unwound further: the task's state may be half made.
        if (g_taskRunning) {
            Say("out of memory while the task ran: stopped");
            std::fflush(nullptr);
            start::ReleaseInstanceLock();
            _exit(kExitRunFailed);
        }
        return Fail(kExitUsage, "not enough memory to set up this run (is --screen or --desktop too large?)");
    }
}
