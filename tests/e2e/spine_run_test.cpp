// Whole runs of the launcher, headless: saver and configure mode end with
// the exit status the module gives.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

class SpineRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        char tmpl[] = "/tmp/zorbel-e2e-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        fs::create_directories(dir_ / "windows");
        fs::create_directories(dir_ / "runtime");
    }
    void TearDown() override { fs::remove_all(dir_); }

    void WriteFile(const std::string& name, const std::string& text)
    {
        std::ofstream(dir_ / name) << text;
    }

    // Runs the launcher with the arguments and returns its exit status, or
    // -1 when it did not exit normally. A run that hangs is killed by the
    // alarm it carries.
    int Run(std::vector<std::string> args)
    {
        std::string launcher = std::string(ZORBEL_BIN_DIR) + "/zorbel";
        args.insert(args.begin(), {launcher, "--headless", "--windows-dir",
                                   (dir_ / "windows").string()});
        pid_t pid = fork();
        if (pid == 0) {
            setenv("XDG_RUNTIME_DIR", (dir_ / "runtime").c_str(), 1);
            setenv("XDG_CONFIG_HOME", dir_.c_str(), 1);
            unsetenv("DISPLAY");
            unsetenv("WAYLAND_DISPLAY");
            alarm(120);
            std::vector<char*> argv;
            for (std::string& a : args)
                argv.push_back(a.data());
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            _exit(127);
        }
        int status = 0;
        if (pid < 0 || waitpid(pid, &status, 0) != pid)
            return -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    std::string Path(const std::string& name) const { return (dir_ / name).string(); }

    fs::path dir_;
};

// No --for: only the key can end this run.
TEST_F(SpineRun, SaverEndsOnAKey)
{
    WriteFile("input.txt", "# a key after a second\n1000 key SPACE\n");
    EXPECT_EQ(Run({"--input", Path("input.txt"), "/s"}), 0);
}

TEST_F(SpineRun, SaverEndsOnAMouseButtonOrMovement)
{
    WriteFile("click.txt", "500 click left 100 100\n");
    EXPECT_EQ(Run({"--input", Path("click.txt"), "/s"}), 0);
    WriteFile("move.txt", "500 move 100 100\n600 move 104 100\n");
    EXPECT_EQ(Run({"--input", Path("move.txt"), "/S"}), 0);
}

// Without a password dialog the protected saver stays whatever the input,
// until the system ends it.
TEST_F(SpineRun, ProtectedSaverRunsUntilTheSystemEndsIt)
{
    WriteFile("windows/control.ini", "[Screen Saver.Zorbel]\nPWProtected=1\n");
    WriteFile("input.txt",
              "300 key SPACE\n400 click left 10 10\n500 move 300 300\n600 key ALT+F4\n");
    EXPECT_EQ(Run({"--for", "3000", "--input", Path("input.txt"), "/s"}), 0);
}

TEST_F(SpineRun, ConfigureModeEndsWithOne)
{
    EXPECT_EQ(Run({"--for", "2000", "/c"}), 1);
    EXPECT_EQ(Run({"--for", "2000"}), 1);
    EXPECT_EQ(Run({"--for", "2000", "--", "/c", "7"}), 1);
}

}  // namespace
