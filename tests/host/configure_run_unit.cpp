// The run of the configuration dialog, on the module's own code: what it
// sets up before the dialog and what it leaves behind.
#include "host/host.h"
#include "kernel/core.h"

#include <gtest/gtest.h>

extern "C" const W16MODULEDEF Win16ModuleDefinition;

namespace {

class ConfigureRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        w16::ResetPlatform();
        hInstance_ = w16::RegisterModuleDef(&Win16ModuleDefinition, "zorbel.scr");
        ASSERT_NE(hInstance_, 0);
        hMainWindow = (HWND)0x1234;  // whatever an earlier run left
    }
    void TearDown() override
    {
        hMainWindow = 0;
        EXPECT_TRUE(w16::ListLive().empty()) << w16::FormatLive(w16::ListLive());
        w16::ResetPlatform();
    }

    HINSTANCE hInstance_ = 0;
};

// A dialog that cannot be created still counts as run; the dialog sets
// hMainWindow to itself, so it is cleared just before.
TEST_F(ConfigureRun, ClearsTheMainWindowAndFreesItsProcedureInstance)
{
    for (BOOL fOwned : {FALSE, TRUE}) {
        hMainWindow = (HWND)0x1234;
        w16::FailNext("DialogBox");
        EXPECT_EQ(RunConfigureDialog(hInstance_, fOwned), TRUE);
        EXPECT_EQ(hMainWindow, 0);
    }
}

TEST_F(ConfigureRun, WithoutAProcedureInstanceNothingRuns)
{
    w16::FailNext("MakeProcInstance");
    w16::FailNext("DialogBox");
    EXPECT_EQ(RunConfigureDialog(hInstance_, TRUE), FALSE);
    EXPECT_EQ(hMainWindow, (HWND)0x1234);
    EXPECT_TRUE(w16::ShouldFail("DialogBox")) << "still armed: no dialog was tried";
}

}  // namespace
