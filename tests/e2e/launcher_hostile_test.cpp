// The launcher against hostile or unlucky input: a folder for --input,
// pictures and screens too big for memory, recordings that fail or are
// stopped half way, lock folders that are not private, bytes a terminal
// would act on in messages, and headless runs that nothing would end.
#include "e2e/recording.h"
#include "kernel/sanitizer.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <pwd.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>

using launcher_test::CountLines;
using launcher_test::PlayGif;
using launcher_test::ReadFile;
using launcher_test::Result;
using launcher_test::Sandbox;
using launcher_test::SaverRun;
using launcher_test::WriteFile;
using launcher_test::WritePngFile;

namespace {

namespace fs = std::filesystem;

using w16::kAddressSanitizer;

// A one-line refusal with status 2, the way a bad option is refused.
void ExpectOneLineRefusal(const Result& r, const std::string& what) {
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_EQ(CountLines(r.err), 1) << r.err;
    EXPECT_NE(r.err.find(what), std::string::npos) << r.err;
}

// The child's address space is limited, as a memory limit (ulimit -v,
// a cgroup) does.
std::function<void()> MemoryLimit(rlim_t bytes) {
    return [bytes] {
        rlimit lim{bytes, bytes};
        setrlimit(RLIMIT_AS, &lim);
    };
}

std::uint32_t Crc32(const std::string& bytes) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char b : bytes) {
        crc ^= b;
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

std::string Be32(std::uint32_t v) {
    return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
            static_cast<char>(v)};
}

std::string Chunk(const std::string& type, const std::string& data) {
    return Be32(static_cast<std::uint32_t>(data.size())) + type + data + Be32(Crc32(type + data));
}

// A valid PNG start whose header promises width x height RGB pixels, with a
// few bytes of data: the kind of file that makes a reader allocate what the
// header says.
std::string PngHeaderOnly(std::uint32_t width, std::uint32_t height) {
    std::string ihdr = Be32(width) + Be32(height) + std::string("\x08\x02\x00\x00\x00", 5);
    std::string idat("\x78\x9c\x63\x00\x00\x00\x01\x00\x01", 9);  // deflate of one zero byte
    return std::string("\x89PNG\r\n\x1a\n", 8) + Chunk("IHDR", ihdr) + Chunk("IDAT", idat) + Chunk("IEND", "");
}

std::vector<std::string> Leftovers(const std::string& dir) {
    std::vector<std::string> names;
    for (auto& e : fs::directory_iterator(dir))
        names.push_back(e.path().filename().string());
    return names;
}

TEST(LauncherHostile, InputThatIsAFolderIsRefused) {
    Sandbox box;
    fs::create_directory(box.Path("input"));
    box.SetEnv("TESTSAVER_REPORT", box.Path("report"));
    Result r = box.Run(box.Args({"--headless", "--input", box.Path("input"), "/s"}));
    ExpectOneLineRefusal(r, "is a folder");
    EXPECT_FALSE(fs::exists(box.Path("report"))) << "the saver started";
}

// A 69-byte file that says 30000x30000, and pictures over the cap, are
// refused before their pixels are allocated, with or without a memory limit.
TEST(LauncherHostile, PictureTooBigForItsFileOrForMemoryIsRefused) {
    Sandbox box;
    WriteFile(box.Path("liar.png"), PngHeaderOnly(30000, 30000));
    ASSERT_LT(fs::file_size(box.Path("liar.png")), 80u);
    WriteFile(box.Path("wide.png"), PngHeaderOnly(30000, 3000));
    std::vector<std::string> run = {"--headless", "--desktop", "", "/idle"};
    for (const char* name : {"liar.png", "wide.png"}) {
        SCOPED_TRACE(name);
        run[2] = box.Path(name);
        ExpectOneLineRefusal(box.Run(box.Args(run)), "--desktop");
        if (!kAddressSanitizer)
            ExpectOneLineRefusal(box.Run(box.Args(run), "limited", MemoryLimit(1u << 30)), "--desktop");
    }
}

// The largest screen the options allow needs about a gigabyte: under a
// memory limit that is a one-line refusal, never an abort.
TEST(LauncherHostile, ScreenTooBigForMemoryIsAOneLineError) {
    if (kAddressSanitizer)
        GTEST_SKIP() << "the address sanitizer reserves more address space than the limit";
    Sandbox box;
    Result r = box.Run(box.Args({"--headless", "--screen", "16384x16384", "--for", "100", "/s"}), "run",
                       MemoryLimit(512u << 20));
    EXPECT_TRUE(r.status == 1 || r.status == 2) << r.status << " " << r.err;
    EXPECT_EQ(CountLines(r.err), 1) << r.err;
    EXPECT_NE(r.err.find("memory"), std::string::npos) << r.err;
}

// The recording goes to a temporary file and takes the final name only
// when complete: a run that fails keeps the old file, a run that succeeds
// replaces it, and neither leaves anything else behind.
TEST(LauncherHostile, RecordingReplacesAFileOnlyWhenComplete) {
    for (const char* name : {"out.gif", "out.png"}) {
        SCOPED_TRACE(name);
        Sandbox box;
        fs::create_directory(box.Path("rec"));
        std::string out = box.Path(std::string("rec/") + name);
        WriteFile(out, "the old recording");
        Result failed = box.Run(box.Args({"--headless", "--module", box.Path("missing.scr"), "--record", out, "/s"}, false));
        EXPECT_EQ(failed.status, 1) << failed.err;
        EXPECT_EQ(ReadFile(out), "the old recording");
        EXPECT_EQ(Leftovers(box.Path("rec")).size(), 1u);

        Result ok = box.Run(box.Args({"--headless", "--screen", "320x240", "--record", out, "--for", "200", "/s"}));
        EXPECT_EQ(ok.status, 0) << ok.err;
        EXPECT_NE(ReadFile(out).substr(0, 3), "the");
        EXPECT_EQ(Leftovers(box.Path("rec")).size(), 1u);
    }
}

// A recording that cannot be written in full (here the file size limit
// stops it) fails the run.
TEST(LauncherHostile, RecordingThatCannotBeWrittenFailsTheRun) {
    Sandbox box;
    Result r = box.Run(SaverRun(box, "run.gif", {"--for", "2000"}), "run", [] {
        signal(SIGXFSZ, SIG_IGN);
        rlimit lim{512, 512};
        setrlimit(RLIMIT_FSIZE, &lim);
    });
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find("--record"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(box.Path("run.gif")));
}

// Starts the saver with a recording and nothing that ends it, holds it in
// WinMain through TESTSAVER_WAIT until `hold` is closed, so a test knows
// it runs.
pid_t StartHeldSaver(Sandbox& box, const std::string& record, int& hold) {
    std::string fifo = box.Path("hold");
    mkfifo(fifo.c_str(), 0600);
    box.SetEnv("TESTSAVER_WAIT", fifo);
    pid_t pid = box.Start(box.Args({"--headless", "--screen", "320x240", "--record", box.Path(record), "/s"}), "run");
    hold = open(fifo.c_str(), O_WRONLY);  // returns once the saver is in WinMain
    return pid;
}

// SIGTERM or Ctrl-C end the run as the end of --for does: the saver is
// asked to close, the recording is finished and put in place, and the
// status is the saver's own.
TEST(LauncherHostile, SignalEndsTheRunAndItsRecordingProperly) {
    for (int sig : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(strsignal(sig));
        Sandbox box;
        int hold = -1;
        pid_t pid = StartHeldSaver(box, "run.gif", hold);
        ASSERT_GT(pid, 0);
        ASSERT_GE(hold, 0);
        close(hold);
        kill(pid, sig);
        Result r = box.Wait(pid, "run");
        EXPECT_EQ(r.status, 0) << r.err;
        std::string gif = ReadFile(box.Path("run.gif"));
        ASSERT_FALSE(gif.empty());
        EXPECT_EQ(gif.back(), ';') << "the GIF has no end";
        EXPECT_FALSE(PlayGif(box.Path("run.gif")).frames.empty());
        for (const std::string& name : Leftovers(box.Path("")))
            EXPECT_EQ(name.find(".run.gif."), std::string::npos) << name;
    }
}

// Headless with nothing planned to end it, the virtual clock would race
// through hours a second (and a recording grow as fast); instead it goes
// no faster than real time, says so, and ends on SIGTERM. Its stderr is a
// FIFO here, so the test reads the notice as it comes and only then ends
// the run.
TEST(LauncherHostile, HeadlessRunWithoutAnEndGoesAtRealTime) {
    Sandbox box;
    ASSERT_EQ(mkfifo(box.Path("run.err").c_str(), 0600), 0);
    // Opened for reading first, so that the child's open for writing goes
    // through; then reads wait for what it writes.
    int err = open(box.Path("run.err").c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(err, 0);
    auto started = std::chrono::steady_clock::now();
    pid_t pid = box.Start(SaverRun(box, "run.gif"), "run");
    ASSERT_GT(pid, 0);
    fcntl(err, F_SETFL, 0);
    std::string text;
    char buf[256];
    bool signalled = false;
    for (ssize_t n; (n = read(err, buf, sizeof buf)) > 0;) {
        text.append(buf, static_cast<std::size_t>(n));
        if (!signalled && text.find("real time") != std::string::npos) {
            kill(pid, SIGTERM);
            signalled = true;
        }
    }
    close(err);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    auto passedMs = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started).count();
    EXPECT_TRUE(signalled) << text;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << " " << text;
    EXPECT_EQ(CountLines(text), 1) << text;
    int recordedMs = PlayGif(box.Path("run.gif")).totalDelay * 10;
    EXPECT_LE(recordedMs, passedMs + 10) << "the run went faster than real time";
}

// Messages quote what came from files and the command line; what a
// terminal would act on (escape sequences, a NUL that would cut the line)
// is shown escaped, and the message stays one line.
TEST(LauncherHostile, MessagesShowNonPrintableBytesEscaped) {
    Sandbox box;
    WriteFile(box.Path("input.txt"), std::string("500 \x1b[2J\x1b]0;pwned\x07 tail\0after\n", 30));
    Result r = box.Run(box.Args({"--headless", "--input", box.Path("input.txt"), "/s"}));
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(CountLines(r.err), 1) << r.err;
    for (std::size_t i = 0; i + 1 < r.err.size(); ++i)
        EXPECT_FALSE(static_cast<unsigned char>(r.err[i]) < 0x20 || r.err[i] == 0x7F) << "byte " << i << " of " << r.err;
    EXPECT_NE(r.err.find("\\x1B[2J"), std::string::npos) << r.err;

    std::string name = box.Path("desk\x1b[31m\n.png");
    Result d = box.Run(box.Args({"--headless", "--desktop", name, "/idle"}), "desk");
    EXPECT_EQ(d.status, 2);
    EXPECT_EQ(CountLines(d.err), 1) << d.err;
    EXPECT_NE(d.err.find("desk\\x1B[31m\\x0A.png"), std::string::npos) << d.err;
}

// ------------------------------------------------------------ the lock
// The one-copy lock lives only in a folder that is ours, a real folder and
// closed to others; the lock file is ours alone. Given none, the launcher
// says so and runs without the rule.

struct LockRun {
    Result result;
    std::string prev;  // what the saver got as hPrevInstance
    // The mode bits of the file at each place asked about while the saver
    // ran, -1 where there was none.
    std::vector<int> modes;
};

// Runs the test saver's /c, held in WinMain (TESTSAVER_WAIT) while the
// places in `lockPaths` are looked at.
LockRun RunForLock(Sandbox& box, const std::string& tag, const std::vector<std::string>& lockPaths) {
    std::string fifo = box.Path(tag + ".hold");
    EXPECT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    box.SetEnv("TESTSAVER_REPORT", box.Path(tag + ".report"));
    box.SetEnv("TESTSAVER_WAIT", fifo);
    pid_t pid = box.Start(box.Args({"--headless", "/c"}), tag);
    box.SetEnv("TESTSAVER_WAIT", std::nullopt);
    LockRun run;
    int hold = open(fifo.c_str(), O_WRONLY);  // returns once the saver is in WinMain
    for (const std::string& path : lockPaths) {
        struct stat st {};
        run.modes.push_back(stat(path.c_str(), &st) == 0 ? static_cast<int>(st.st_mode & 0777) : -1);
    }
    close(hold);
    run.result = box.Wait(pid, tag);
    std::string report = ReadFile(box.Path(tag + ".report"));
    run.prev = report.substr(0, report.find('\n'));
    return run;
}

bool HaveAnotherUser(uid_t& uid) {
    const passwd* pw = getpwnam("nobody");
    if (geteuid() != 0 || !pw)
        return false;
    uid = pw->pw_uid;
    return true;
}

// The lock file is the user's alone while a copy runs, and goes with it.
TEST(LauncherHostile, LockFileIsPrivateAndGoneAfterTheRun) {
    Sandbox box;
    std::string lock = box.Path("run/zorbel-TESTSAVER.lock");
    LockRun run = RunForLock(box, "one", {lock});
    EXPECT_EQ(run.result.status, 0) << run.result.err;
    EXPECT_EQ(run.result.err, "");
    EXPECT_EQ(run.modes, std::vector<int>{0600});
    EXPECT_FALSE(fs::exists(lock));
}

// A copy killed outright leaves its lock file; the next copy is the first
// one all the same, and removes the file when it ends.
TEST(LauncherHostile, LockFileLeftByAKilledCopyIsTakenAndRemoved) {
    Sandbox box;
    std::string lock = box.Path("run/zorbel-TESTSAVER.lock");
    WriteFile(lock, "");
    chmod(lock.c_str(), 0600);
    LockRun run = RunForLock(box, "one", {lock});
    EXPECT_EQ(run.result.status, 0) << run.result.err;
    EXPECT_EQ(run.result.err, "");
    EXPECT_EQ(run.prev, "prev=0");
    EXPECT_FALSE(fs::exists(lock));
}

// A $TMPDIR/zorbel-UID that is open to others, a link, a plain file or
// someone else's is not used, and the user is told.
TEST(LauncherHostile, UnsafeTemporaryLockFolderIsNotUsed) {
    std::string uid = std::to_string(geteuid());
    enum Kind { Open777, Open755, Link, PlainFile, OtherUser };
    for (Kind kind : {Open777, Open755, Link, PlainFile, OtherUser}) {
        SCOPED_TRACE(kind);
        Sandbox box;
        box.SetEnv("XDG_RUNTIME_DIR", std::nullopt);
        box.SetEnv("TMPDIR", box.Path("tmp"));
        fs::create_directory(box.Path("tmp"));
        std::string dir = box.Path("tmp/zorbel-" + uid), used = dir;
        uid_t other = 0;
        switch (kind) {
        case Open777:
        case Open755:
            fs::create_directory(dir);
            chmod(dir.c_str(), kind == Open777 ? 0777 : 0755);
            break;
        case Link:
            used = box.Path("run");
            fs::create_directory_symlink(used, dir);
            break;
        case PlainFile: WriteFile(dir, ""); break;
        case OtherUser:
            if (!HaveAnotherUser(other))
                continue;  // only root can make a folder for another user
            fs::create_directory(dir);
            chmod(dir.c_str(), 0700);
            ASSERT_EQ(chown(dir.c_str(), other, static_cast<gid_t>(-1)), 0);
            break;
        }
        LockRun run = RunForLock(box, "one", {used + "/zorbel-TESTSAVER.lock"});
        EXPECT_EQ(run.result.status, 0);
        EXPECT_EQ(CountLines(run.result.err), 1) << run.result.err;
        EXPECT_NE(run.result.err.find("no safe place for the one-copy lock"), std::string::npos) << run.result.err;
        EXPECT_EQ(run.prev, "prev=0");
        EXPECT_EQ(run.modes, std::vector<int>{-1});
    }
}

// $XDG_RUNTIME_DIR is checked like any other folder: one open to others
// or a link is passed over for a private folder in $TMPDIR, and another
// user's, with a lock held in it, does not make every saver of ours a
// second copy that shows nothing.
TEST(LauncherHostile, UnsafeRuntimeFolderIsNotTrusted) {
    enum Kind { Open777, Link, OtherUser };
    for (Kind kind : {Open777, Link, OtherUser}) {
        SCOPED_TRACE(kind);
        Sandbox box;
        std::string xdg = box.Path("xdg"), used = xdg;
        box.SetEnv("XDG_RUNTIME_DIR", xdg);
        box.SetEnv("TMPDIR", box.Path("tmp"));
        fs::create_directory(box.Path("tmp"));
        int held = -1;
        uid_t other = 0;
        switch (kind) {
        case Open777:
            fs::create_directory(xdg);
            chmod(xdg.c_str(), 0777);
            break;
        case Link:
            used = box.Path("run");
            fs::create_directory_symlink(used, xdg);
            break;
        case OtherUser: {
            if (!HaveAnotherUser(other))
                continue;
            fs::create_directory(xdg);
            chmod(xdg.c_str(), 0700);
            std::string lock = xdg + "/zorbel-TESTSAVER.lock";
            held = open(lock.c_str(), O_RDWR | O_CREAT, 0600);
            ASSERT_GE(held, 0);
            ASSERT_EQ(flock(held, LOCK_EX | LOCK_NB), 0);
            ASSERT_EQ(chown(lock.c_str(), other, static_cast<gid_t>(-1)), 0);
            ASSERT_EQ(chown(xdg.c_str(), other, static_cast<gid_t>(-1)), 0);
            break;
        }
        }
        std::string ours = box.Path("tmp/zorbel-" + std::to_string(geteuid()) + "/zorbel-TESTSAVER.lock");
        std::string unsafe = used + "/zorbel-TESTSAVER.lock";
        LockRun run = RunForLock(box, "one", {ours, unsafe});
        EXPECT_EQ(run.result.status, 0);
        EXPECT_EQ(run.result.err, "");
        EXPECT_EQ(run.prev, "prev=0");
        // The lock was taken in the private folder, and the other user's
        // file is left as it was.
        EXPECT_EQ(run.modes, (std::vector<int>{0600, kind == OtherUser ? 0600 : -1}));
        EXPECT_FALSE(fs::exists(ours));
        EXPECT_EQ(fs::exists(unsafe), kind == OtherUser);
        if (held >= 0)
            close(held);
    }
}

}  // namespace
