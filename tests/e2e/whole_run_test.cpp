// Whole runs of the launcher, headless: saver and configure mode end with
// the exit status the module gives.
#include "e2e/launcher_run.h"

#include <filesystem>
#include <string>
#include <vector>

namespace {

using launcher_test::Sandbox;

class WholeRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The real saver, not the test one; no default Windows folder
        // outside the sandbox either.
        box_.SetEnv("XDG_CONFIG_HOME", box_.Path("config"));
    }

    void WriteFile(const std::string& name, const std::string& text)
    {
        launcher_test::WriteFile(box_.Path(name), text);
    }

    // Runs the launcher headless with the arguments and returns its exit
    // status.
    int Run(std::vector<std::string> args)
    {
        args.insert(args.begin(), "--headless");
        return box_.Run(box_.Args(args, false)).status;
    }

    std::string Path(const std::string& name) const { return box_.Path(name); }

    Sandbox box_;
};

// No --for: only the key can end this run.
TEST_F(WholeRun, SaverEndsOnAKey)
{
    WriteFile("input.txt", "# a key after a second\n1000 key SPACE\n");
    EXPECT_EQ(Run({"--input", Path("input.txt"), "/s"}), 0);
}

TEST_F(WholeRun, SaverEndsOnAMouseButtonOrMovement)
{
    WriteFile("click.txt", "500 click left 100 100\n");
    EXPECT_EQ(Run({"--input", Path("click.txt"), "/s"}), 0);
    WriteFile("move.txt", "500 move 100 100\n600 move 104 100\n");
    EXPECT_EQ(Run({"--input", Path("move.txt"), "/S"}), 0);
}

// No password is typed into the prompt: the protected saver stays whatever
// the input, and still ends when the system ends it, prompt and all.
TEST_F(WholeRun, ProtectedSaverRunsUntilTheSystemEndsIt)
{
    WriteFile("windows/control.ini", "[Screen Saver.Zorbel]\nPWProtected=1\n");
    WriteFile("input.txt",
              "300 key SPACE\n400 click left 10 10\n500 move 300 300\n600 key ALT+F4\n");
    EXPECT_EQ(Run({"--for", "3000", "--input", Path("input.txt"), "/s"}), 0);
}

// The whole run of a protected saver: a wrong password, its notice, the
// saver going on, then the right one, which ends the run with 0 at once
// (no --for: nothing else could end it). "SECREQ" is "secret" as the
// change-password dialog stores it.
TEST_F(WholeRun, WrongThenRightPassword)
{
    WriteFile("windows/control.ini",
              "[Screen Saver.Zorbel]\nPWProtected=1\n[ScreenSaver]\nPassword=SECREQ\n");
    WriteFile("input.txt", "1000 key SPACE\n1500 type wrong\n1800 key RETURN\n"
                           "2600 key RETURN\n3200 key SPACE\n3500 type secret\n3800 key RETURN\n");
    EXPECT_EQ(Run({"--input", Path("input.txt"), "--record", Path("run.gif"), "/s"}), 0);
    EXPECT_TRUE(std::filesystem::file_size(Path("run.gif")) > 0);
}

TEST_F(WholeRun, ConfigureModeEndsWithOne)
{
    EXPECT_EQ(Run({"--for", "2000", "/c"}), 1);
    EXPECT_EQ(Run({"--for", "2000"}), 1);
    EXPECT_EQ(Run({"--for", "2000", "--", "/c", "7"}), 1);
}

}  // namespace
