// idle.cpp - idle start: the X server's idle time against the classic
// delay, one process per run of the saver.
//
// Each run is a fresh process so that the module starts from its own clean
// state every time, exactly as a saver started by hand; the one-copy lock
// then keeps a second saver from showing while one runs (it starts as a
// second copy, which ends at once).
#include "start/idle.h"

#include "display/numbers.h"
#include "display/x11_idle.h"
#include "kernel/printable.h"
#include "start/options.h"

#include "win16.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace w16::start {

namespace {

constexpr unsigned kDefaultTimeout = 120;
constexpr unsigned kMaxTimeout = 65535;  // the classic setting is a 16-bit count of seconds
// However long the delay, the settings are read again at least this often,
// so an edit of win.ini takes effect while the user is away.
constexpr long kLongestSleepMs = 60000;
// The shortest sleep, and the pace at which the return of the user is
// looked for after a run: never more than once a second.
constexpr long kShortestSleepMs = 1000;

void Say(const std::string& message) { std::fprintf(stderr, "zorbel: %s\n", Printable(message).c_str()); }

volatile sig_atomic_t g_ended = 0;
int g_wakeWrite = -1;

void OnEndSignal(int) {
    g_ended = 1;
    if (g_wakeWrite >= 0)
        (void)!write(g_wakeWrite, "", 1);
}

// Signals interrupt the waits (no SA_RESTART), and also write to a pipe
// the waits watch, so one that arrives just before a wait is not missed.
bool CatchEndSignals(int& wakeRead) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0)
        return false;
    wakeRead = fds[0];
    g_wakeWrite = fds[1];
    struct sigaction sa {};
    sa.sa_handler = OnEndSignal;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);
    return true;
}

enum class Woke { Time, Notice, Ended, Lost };

Woke Sleep(display::IdleWatch& watch, int wakeRead, long ms) {
    pollfd fds[2] = {{watch.Fd(), POLLIN, 0}, {wakeRead, POLLIN, 0}};
    int n = poll(fds, 2, static_cast<int>(ms));
    if (g_ended)
        return Woke::Ended;
    if (n > 0 && fds[0].revents)
        return watch.Drain() ? Woke::Notice : Woke::Lost;
    return Woke::Time;
}

// One run of the saver; its exit status, or -1 when it could not be started.
// An end signal that comes meanwhile is passed on to it.
int RunSaver(const std::vector<std::string>& args) {
    std::vector<std::string> copy = args;
    std::vector<char*> argv;
    for (std::string& s : copy)
        argv.push_back(s.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, "/proc/self/exe", nullptr, nullptr, argv.data(), environ) != 0)
        return -1;
    bool passedOn = false;
    int ws = 0;
    for (;;) {
        if (g_ended && !passedOn) {
            kill(pid, SIGTERM);
            passedOn = true;
        }
        if (waitpid(pid, &ws, 0) == pid)
            break;
        if (errno != EINTR)
            return -1;
    }
    return WIFEXITED(ws) ? WEXITSTATUS(ws) : 128 + WTERMSIG(ws);
}

}  // namespace

IdleSettings ReadIdleSettings() {
    IdleSettings s;
    char buf[64];
    GetProfileString("windows", "ScreenSaveTimeOut", "", buf, sizeof buf);
    std::string text = buf;
    std::uint64_t seconds = 0;
    if (!text.empty()) {
        if (display::ParseUnsigned(text, kMaxTimeout, seconds) && seconds > 0)
            s.timeoutSeconds = static_cast<unsigned>(seconds);
        else
            s.note = "win.ini: ScreenSaveTimeOut=" + text + " is not a delay in seconds (1 to 65535); waiting " +
                     std::to_string(kDefaultTimeout) + " s";
    }
    // Any value but 0 is on, as the classic flag reads.
    s.active = GetProfileInt("windows", "ScreenSaveActive", 1) != 0;
    return s;
}

int RunIdle(int argc, char** argv) {
    std::string error;
    std::unique_ptr<display::IdleWatch> watch = display::IdleWatch::Open(error);
    if (!watch) {
        Say("--idle: " + error +
            " (under Wayland, have the compositor's idle tool run zorbel /s instead; see README.md)");
        return 2;
    }
    int wakeRead = -1;
    if (!CatchEndSignals(wakeRead)) {
        Say("--idle: cannot set up the end signals");
        return 1;
    }
    const std::vector<std::string> saverArgs = SaverRunArguments(argc, argv);
    auto lost = [] {
        Say("--idle: the X display has gone away");
        return 1;
    };

    std::string lastNote;
    for (;;) {
        IdleSettings settings = ReadIdleSettings();
        if (settings.note != lastNote && !settings.note.empty())
            Say(settings.note);
        lastNote = settings.note;

        unsigned long idle = 0;
        if (!watch->IdleMs(idle))
            return lost();
        const unsigned long delay = settings.timeoutSeconds * 1000ul;
        if (idle < delay) {
            long sleep = std::clamp(static_cast<long>(delay - idle), kShortestSleepMs, kLongestSleepMs);
            Woke w = Sleep(*watch, wakeRead, sleep);
            if (w == Woke::Ended)
                return 0;
            if (w == Woke::Lost)
                return lost();
            continue;
        }

        if (settings.active) {
            int status = RunSaver(saverArgs);
            if (g_ended)
                return 0;
            if (status < 0) {
                Say("--idle: cannot start the saver");
                return 1;
            }
            // Options the saver refuses now it will refuse every time.
            if (status == 2) {
                Say("--idle: the saver could not start (status 2); idle start ends");
                return 2;
            }
            if (status != 0)
                Say("--idle: the saver ended with status " + std::to_string(status));
        }

        // This idle stretch has had its saver (or had none, being turned
        // off): the next one begins with the user's next input.
        unsigned long before = 0;
        if (!watch->IdleMs(before))
            return lost();
        while (before >= delay) {
            Woke w = Sleep(*watch, wakeRead, kShortestSleepMs);
            unsigned long now = 0;
            if (w == Woke::Ended)
                return 0;
            if (w == Woke::Lost || !watch->IdleMs(now))
                return lost();
            if (now < before)
                break;  // the count started again: there was input
            before = now;
        }
    }
}

}  // namespace w16::start
