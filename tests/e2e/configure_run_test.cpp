// Whole runs of zorbel /c, headless, worked from timed input as a user
// would: with the keyboard alone and with the mouse. The password set in
// the settings is the one a later protected zorbel /s asks for.
#include "e2e/launcher_run.h"

#include <string>
#include <vector>

namespace {

using launcher_test::Sandbox;

class ConfigureWholeRun : public ::testing::Test {
protected:
    void SetUp() override { box_.SetEnv("XDG_CONFIG_HOME", box_.Path("config")); }

    // Runs the launcher headless on the real saver with the timed input
    // and returns its exit status.
    int Run(const std::string& input, std::vector<std::string> args)
    {
        launcher_test::WriteFile(box_.Path("input.txt"), input);
        args.insert(args.begin(), {"--headless", "--input", box_.Path("input.txt")});
        last_ = box_.Run(box_.Args(args, false));
        return last_.status;
    }

    std::string ControlIni() const { return launcher_test::ReadFile(box_.Path("windows/control.ini")); }

    Sandbox box_;
    launcher_test::Result last_;
};

// Alt+C and Alt+P flip the boxes, Alt+S opens the change-password dialog
// (a first password: New and Retype, then Enter), Tab reaches About past
// OK, which has no tab stop, Space presses it, and Enter on the check box
// reaches OK.
TEST_F(ConfigureWholeRun, KeyboardAloneSetsEverything)
{
    const std::string input =
        "300 key ALT+C\n"
        "500 key ALT+P\n"
        "700 key ALT+S\n"
        "1000 type secret\n"
        "1200 key TAB\n"
        "1300 type secret\n"
        "1500 key RETURN\n"  // the change-password dialog's OK
        "1800 key TAB\n"     // from OK to Cancel
        "1900 key TAB\n"     // About
        "2000 key SPACE\n"   // the About box
        "2600 key RETURN\n"  // closes it
        "2800 key TAB\n"     // Clear Screen First
        "3000 key RETURN\n"; // OK
    ASSERT_EQ(Run(input, {"--record", box_.Path("keys.gif"), "/c"}), 1) << last_.err;
    std::string ini = ControlIni();
    EXPECT_NE(ini.find("[Screen Saver.Zorbel]\nPWProtected=1\nClear=0"), std::string::npos) << ini;
    EXPECT_NE(ini.find("[ScreenSaver]\nPassword="), std::string::npos) << ini;
    EXPECT_EQ(ini.find("secret"), std::string::npos) << "stored encoded, never as typed";

    // The protected saver now ends on that password, with no --for: only
    // the input can end it.
    const std::string right = "300 key SPACE\n600 type secret\n900 key RETURN\n";
    EXPECT_EQ(Run(right, {"/s"}), 0) << last_.err;
    EXPECT_EQ(last_.err, "");
}

// The mouse alone, on the 1024x768 headless screen: the password set
// through Set Password stays when the settings are then cancelled.
TEST_F(ConfigureWholeRun, MouseSetsAPasswordThatCancelKeeps)
{
    launcher_test::WriteFile(box_.Path("windows/control.ini"), "[Screen Saver.Zorbel]\nPWProtected=1\n");
    const std::string input =
        "300 click left 397 288\n"  // Set Password...
        "600 click left 375 221\n"  // New Password
        "700 type mole\n"
        "900 click left 375 250\n"  // Retype New Password
        "1000 type mole\n"
        "1200 click left 224 282\n" // its OK
        "1500 click left 400 241\n" // About...
        "2000 click left 318 272\n" // the About box's OK
        "2300 click left 400 203\n";// Cancel
    ASSERT_EQ(Run(input, {"--record", box_.Path("mouse.gif"), "/c"}), 1) << last_.err;
    std::string ini = ControlIni();
    EXPECT_NE(ini.find("[ScreenSaver]\nPassword="), std::string::npos) << ini;
    EXPECT_NE(ini.find("[Screen Saver.Zorbel]\nPWProtected=1\n"), std::string::npos) << ini;
    EXPECT_EQ(ini.find("Clear="), std::string::npos) << "Cancel wrote nothing: " << ini;

    const std::string right = "300 key SPACE\n600 type mole\n900 key RETURN\n";
    EXPECT_EQ(Run(right, {"/s"}), 0) << last_.err;
}

}  // namespace
