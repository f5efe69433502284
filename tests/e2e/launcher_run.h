// launcher_run.h - runs the zorbel program as a child process for the
// launcher's tests: a private temporary folder per test (Windows folder,
// runtime folder for the instance lock, output files), the child's exit
// status and what it printed.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

extern char** environ;

namespace launcher_test {

inline std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void WriteFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

struct Result {
    int status = -1;  // exit status, or 128 + signal
    std::string out, err;
};

class Sandbox {
public:
    Sandbox() {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/zorbel-launcher-XXXXXX";
        std::vector<char> buf(pattern.begin(), pattern.end());
        buf.push_back('\0');
        if (!mkdtemp(buf.data()))
            ADD_FAILURE() << "mkdtemp failed";
        dir_ = buf.data();
        mkdir(Path("run").c_str(), 0700);
        mkdir(Path("windows").c_str(), 0700);
        env_["XDG_RUNTIME_DIR"] = Path("run");
        // Headless unless a test gives a display.
        env_["DISPLAY"] = std::nullopt;
        env_["WAYLAND_DISPLAY"] = std::nullopt;
    }
    ~Sandbox() {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    Sandbox(const Sandbox&) = delete;
    Sandbox& operator=(const Sandbox&) = delete;

    std::string Path(const std::string& name) const { return dir_ + "/" + name; }
    void SetEnv(const std::string& name, std::optional<std::string> value) { env_[name] = std::move(value); }

    // zorbel --module <test saver> --windows-dir <private> <args...>
    std::vector<std::string> Args(const std::vector<std::string>& args, bool testSaver = true) const {
        std::vector<std::string> all{ZORBEL_LAUNCHER};
        if (testSaver) {
            all.insert(all.end(), {"--module", TESTSAVER_PATH});
        }
        all.insert(all.end(), {"--windows-dir", Path("windows")});
        all.insert(all.end(), args.begin(), args.end());
        return all;
    }

    // Starts the program; returns its pid (0 on failure). `inChild`, when
    // given, runs in the child just before the program starts: limits,
    // signal dispositions, another user.
    pid_t Start(const std::vector<std::string>& argv, const std::string& tag,
                const std::function<void()>& inChild = {}) {
        std::vector<std::string> envText;
        for (char** e = environ; *e; ++e) {
            std::string kv = *e;
            std::string name = kv.substr(0, kv.find('='));
            if (!env_.count(name))
                envText.push_back(kv);
        }
        for (const auto& [name, value] : env_)
            if (value)
                envText.push_back(name + "=" + *value);
        std::vector<char*> envp, args;
        for (std::string& s : envText)
            envp.push_back(s.data());
        envp.push_back(nullptr);
        std::vector<std::string> argvCopy = argv;
        for (std::string& s : argvCopy)
            args.push_back(s.data());
        args.push_back(nullptr);

        std::string out = Path(tag + ".out"), err = Path(tag + ".err");
        if (inChild) {
            std::fflush(nullptr);
            pid_t pid = fork();
            if (pid == 0) {
                int in = open("/dev/null", O_RDONLY);
                int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
                int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
                if (in < 0 || o < 0 || e < 0)
                    _exit(127);
                dup2(in, 0);
                dup2(o, 1);
                dup2(e, 2);
                inChild();
                execve(args[0], args.data(), envp.data());
                _exit(127);
            }
            if (pid < 0)
                ADD_FAILURE() << "cannot fork";
            return pid < 0 ? 0 : pid;
        }
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&fa, 1, Path(tag + ".out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_addopen(&fa, 2, Path(tag + ".err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        pid_t pid = 0;
        int rc = posix_spawn(&pid, args[0], &fa, nullptr, args.data(), envp.data());
        posix_spawn_file_actions_destroy(&fa);
        if (rc != 0) {
            ADD_FAILURE() << "cannot start " << args[0] << ": " << rc;
            return 0;
        }
        return pid;
    }

    Result Wait(pid_t pid, const std::string& tag) {
        Result r;
        int ws = 0;
        if (pid > 0 && waitpid(pid, &ws, 0) == pid)
            r.status = WIFEXITED(ws) ? WEXITSTATUS(ws) : 128 + WTERMSIG(ws);
        r.out = ReadFile(Path(tag + ".out"));
        r.err = ReadFile(Path(tag + ".err"));
        return r;
    }

    Result Run(const std::vector<std::string>& argv, const std::string& tag = "run",
               const std::function<void()>& inChild = {}) {
        return Wait(Start(argv, tag, inChild), tag);
    }

private:
    std::string dir_;
    std::map<std::string, std::optional<std::string>> env_;
};

// Runs in `box` that open the display (or try to) load the session bus
// library, which keeps a buffer for the life of the process; under the leak
// checker that is not the saver's leak. Quietly: a test may expect nothing
// on stderr.
inline void IgnoreSessionBusLeak(Sandbox& box) {
    WriteFile(box.Path("lsan.supp"), "leak:libdbus-1.so\n");
    box.SetEnv("LSAN_OPTIONS", "suppressions=" + box.Path("lsan.supp") + ":print_suppressions=0");
}

inline int CountLines(const std::string& s) {
    int n = 0;
    for (char c : s)
        n += c == '\n';
    return n;
}

}  // namespace launcher_test
