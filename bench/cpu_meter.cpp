// cpu_meter.cpp - runs a program and writes what it cost, to the
// microsecond: "USER SYSTEM PEAK" (seconds of user and system time, peak
// resident size in KB) as one line to FILE. GNU time prints its times in
// 10 ms steps, which is a tenth of what one change moves a 20 s run of a
// program that sleeps most of the time; the kernel's own account of the
// child (wait4's rusage) is exact to the microsecond.
//
// With --stop S it ends the program with SIGTERM S seconds after its
// start, as a screen-saver daemon ends its hacks (timeout(1) in between
// would make the program a grandchild, out of reach of the sampling below).
//
// With --from S, it also writes the CPU share of the program alone from S
// seconds after its start until it ends ("steady SHARE", from the
// scheduler's nanosecond count in /proc/PID/schedstat, read at S and just
// before the end is reaped), so a run's start can be told from its steady
// state. The program must be the one that does the work (not a wrapper).
//
//     cpu_meter FILE [--from S] [--stop S] PROGRAM [ARGS...]
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

namespace {

// Nanoseconds the process has run so far; -1 when it is gone.
long long RunNs(pid_t pid) {
    std::string path = "/proc/" + std::to_string(pid) + "/schedstat";
    FILE* f = std::fopen(path.c_str(), "r");
    if (!f) return -1;
    long long ns = -1;
    if (std::fscanf(f, "%lld", &ns) != 1) ns = -1;
    std::fclose(f);
    return ns;
}

double Seconds(const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; }

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: cpu_meter FILE [--from S] PROGRAM [ARGS...]\n");
        return 2;
    }
    const char* out = argv[1];
    int first = 2;
    double from = -1, stop = -1;
    while (first + 1 < argc && (std::strcmp(argv[first], "--from") == 0 || std::strcmp(argv[first], "--stop") == 0)) {
        double& v = argv[first][2] == 'f' ? from : stop;
        if ((v = std::atof(argv[first + 1])) <= 0) {
            std::fprintf(stderr, "cpu_meter: %s takes seconds above 0\n", argv[first]);
            return 2;
        }
        first += 2;
    }
    if (first >= argc) {
        std::fprintf(stderr, "cpu_meter: no program given\n");
        return 2;
    }
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    const pid_t pid = fork();
    if (pid < 0) {
        std::perror("cpu_meter: fork");
        return 2;
    }
    if (pid == 0) {
        execvp(argv[first], argv + first);
        std::fprintf(stderr, "cpu_meter: %s: %s\n", argv[first], std::strerror(errno));
        _exit(127);
    }
    // Sampled at `from`, then every 50 ms until the program has ended (a
    // zombie still has its count), so the last sample is at most 50 ms
    // before the end: the share is over the time between the two samples.
    long long ns0 = -1, ns1 = -1;
    Clock::time_point t0{}, t1{};
    int status = 0;
    rusage ru{};
    for (;;) {
        const bool sampling = from > 0 || stop > 0;
        pid_t done = wait4(pid, &status, sampling ? WNOHANG : 0, &ru);
        if (done == pid) break;
        if (done < 0 && errno != EINTR) {
            std::perror("cpu_meter: wait4");
            return 2;
        }
        if (!sampling) continue;
        const auto now = Clock::now();
        if (stop > 0 && now - start >= std::chrono::duration<double>(stop)) {
            kill(pid, SIGTERM);
            stop = -1;
        }
        if (from <= 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            continue;
        }
        if (ns0 < 0 && now - start >= std::chrono::duration<double>(from)) {
            ns0 = RunNs(pid);
            t0 = now;
        } else if (ns0 >= 0) {
            long long ns = RunNs(pid);
            if (ns >= 0) {
                ns1 = ns;
                t1 = now;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    FILE* f = std::fopen(out, "w");
    if (!f) {
        std::perror("cpu_meter: the output file");
        return 2;
    }
    std::fprintf(f, "%.6f %.6f %ld\n", Seconds(ru.ru_utime), Seconds(ru.ru_stime), ru.ru_maxrss);
    if (from > 0) {
        const double span = std::chrono::duration<double>(t1 - t0).count();
        if (ns0 >= 0 && ns1 >= ns0 && span > 0)
            std::fprintf(f, "steady %.3f\n", 100.0 * static_cast<double>(ns1 - ns0) / 1e9 / span);
        else
            std::fprintf(f, "steady -\n");
    }
    std::fclose(f);
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    // Ended by the SIGTERM asked for: as a daemon sees it, a normal end.
    if (WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) return 0;
    return 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}
