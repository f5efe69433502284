// wake_probe.cpp - what waking costs on this machine with no drawing at
// all: sleeps to each frame of HZ for SECONDS (absolute times, so the rate
// does not drift) and, given BYTES, reads that much memory after each wake,
// as a tick's drawing would read its surfaces. With --write it also writes
// a 40-byte request to a local stream socket after each wake, read by a
// child that sleeps on the other end, as a frame's put request wakes the
// X server. At the end it prints its own CPU share of the run (the child's
// is not counted, as the X server's is not counted in Zorbel's). The
// window-session script runs it beside Zorbel: a program that wakes and
// shows a frame at a rate pays this much before it draws anything.
//
//   wake_probe SECONDS HZ [BYTES] [--write]
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

namespace {

// The child: reads until the writer closes its end.
[[noreturn]] void Drain(int fd) {
    char buf[4096];
    while (read(fd, buf, sizeof buf) > 0) {
    }
    _exit(0);
}

// A socket whose other end a sleeping child reads; -1 when none could be made.
int StartReader(pid_t& child) {
    int ends[2];
    if (socketpair(AF_UNIX, SOCK_STREAM, 0, ends) != 0) return -1;
    child = fork();
    if (child < 0) return -1;
    if (child == 0) {
        close(ends[0]);
        Drain(ends[1]);
    }
    close(ends[1]);
    return ends[0];
}

}  // namespace

int main(int argc, char** argv) {
    bool write_each = false;
    std::vector<char*> args;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--write") == 0)
            write_each = true;
        else
            args.push_back(argv[i]);
    }
    if (args.size() < 2 || args.size() > 3) {
        std::fprintf(stderr, "usage: wake_probe SECONDS HZ [BYTES] [--write]\n");
        return 2;
    }
    const double seconds = std::atof(args[0]);
    const long hz = std::atol(args[1]);
    const long bytes = args.size() > 2 ? std::atol(args[2]) : 0;
    if (seconds <= 0 || hz < 1 || hz > 10000 || bytes < 0) {
        std::fprintf(stderr, "wake_probe: SECONDS above 0, HZ from 1 to 10000, BYTES 0 or more\n");
        return 2;
    }
    pid_t child = -1;
    const int out = write_each ? StartReader(child) : -1;
    if (write_each && out < 0) {
        std::fprintf(stderr, "wake_probe: no socket for --write\n");
        return 1;
    }
    std::vector<unsigned char> memory(static_cast<std::size_t>(bytes) + 64, 1);
    const char request[40] = {};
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
        if (out >= 0 && write(out, request, sizeof request) != static_cast<ssize_t>(sizeof request)) {
            std::fprintf(stderr, "wake_probe: the reader went away\n");
            return 1;
        }
    }
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    if (out >= 0) {
        close(out);
        waitpid(child, nullptr, 0);
    }
    double cpu = static_cast<double>(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) +
                 static_cast<double>(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6;
    std::printf("cpu_share %.3f%%\n", 100.0 * cpu / seconds);
    return 0;
}
