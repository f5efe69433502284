// wake_probe.cpp - what waking costs on this machine with no drawing at
// all: sleeps to each frame of HZ for SECONDS (absolute times, so the rate
// does not drift) and, given BYTES, reads that much memory after each wake,
// as a tick's drawing would read its surfaces. At the end it prints its own
// CPU share of the run. The window-session script runs it beside Zorbel:
// a program that wakes at a rate pays this much before it draws anything.
//
//   wake_probe SECONDS HZ [BYTES]
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

int main(int argc, char** argv) {
    if (argc < 3 || argc > 4) {
        std::fprintf(stderr, "usage: wake_probe SECONDS HZ [BYTES]\n");
        return 2;
    }
    const double seconds = std::atof(argv[1]);
    const long hz = std::atol(argv[2]);
    const long bytes = argc > 3 ? std::atol(argv[3]) : 0;
    if (seconds <= 0 || hz < 1 || hz > 10000 || bytes < 0) {
        std::fprintf(stderr, "wake_probe: SECONDS above 0, HZ from 1 to 10000, BYTES 0 or more\n");
        return 2;
    }
    std::vector<unsigned char> memory(static_cast<std::size_t>(bytes) + 64, 1);
    volatile unsigned sum = 0;
    timespec at{};
    clock_gettime(CLOCK_MONOTONIC, &at);
    const long frames = static_cast<long>(seconds * static_cast<double>(hz));
    const long long start = at.tv_sec * 1000000000LL + at.tv_nsec;
    for (long k = 1; k <= frames; ++k) {
        long long t = start + k * 1000000000LL / hz;
        at.tv_sec = static_cast<time_t>(t / 1000000000LL);
        at.tv_nsec = static_cast<long>(t % 1000000000LL);
        clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, nullptr);
        for (long i = 0; i < bytes; i += 64) sum = sum + memory[static_cast<std::size_t>(i)];
    }
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    double cpu = static_cast<double>(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) +
                 static_cast<double>(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6;
    std::printf("cpu_share %.3f%%\n", 100.0 * cpu / seconds);
    return 0;
}
