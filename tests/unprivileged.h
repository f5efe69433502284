// unprivileged.h - running part of a test as an ordinary user. File
// permissions mean nothing to root, so a test of what a user without a
// permission meets runs that part in a forked child: as root the child
// drops to the user `nobody`, as any other user it stays that user. The
// child is never root, so such a test cannot pass only because root may
// do anything.
#pragma once

#include <gtest/gtest.h>

#include <grp.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace unprivileged {

// Runs body() in a child that is not root; what it checks with the gtest
// macros fails the test in the parent through the child's exit status.
template <typename Body>
void Run(Body body) {
    std::fflush(nullptr);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        if (geteuid() == 0) {
            const passwd* pw = getpwnam("nobody");
            if (!pw || setgroups(0, nullptr) != 0 || setgid(pw->pw_gid) != 0 || setuid(pw->pw_uid) != 0) {
                std::fprintf(stderr, "cannot become the user nobody\n");
                _exit(90);
            }
        }
        if (geteuid() == 0 || setuid(0) == 0) {
            std::fprintf(stderr, "the child is still root\n");
            _exit(91);
        }
        body();
        std::fflush(nullptr);
        _exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status)) << "the unprivileged part died of signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the unprivileged part failed (its output is above)";
}

// A folder of the child's own under the system's temporary folder,
// removed at the end.
class OwnDir {
public:
    OwnDir() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "unprivileged.XXXXXX").string();
        path_ = mkdtemp(tmpl.data()) ? tmpl : std::string();
    }
    ~OwnDir() {
        std::error_code ec;
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ec);
        for (auto& e : std::filesystem::recursive_directory_iterator(path_, ec))
            std::filesystem::permissions(e.path(), std::filesystem::perms::owner_all, ec);
        std::filesystem::remove_all(path_, ec);
    }
    OwnDir(const OwnDir&) = delete;
    OwnDir& operator=(const OwnDir&) = delete;
    const std::string& path() const { return path_; }
    std::string File(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

}  // namespace unprivileged
