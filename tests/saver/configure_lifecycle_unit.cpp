// InitSaver and ExitSaver as the configuration dialog runs them: strings
// and settings loaded, no timer and no crawlers.
#include "host/host.h"
#include "kernel/core.h"
#include "saver/saver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

// Runs InitSaver and ExitSaver with fConfigMode set and no main window, then checks the globals
// and live resources they leave. The fixture gives each test a reset platform, its own temporary
// Windows directory and a registered module before InitSaver is called. One test compares the
// loaded strings; the other writes a control.ini per case and compares the two settings read from
// it.
extern "C" const W16MODULEDEF Win16ModuleDefinition;

namespace {

class ConfigureLifecycle : public ::testing::Test {
protected:
    void SetUp() override
    {
        w16::ResetPlatform();
        // mkdtemp overwrites the X characters in place, so this has to be a writable array, not a
        // pointer to a literal.
        char tmpl[] = "/tmp/zorbel-life-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        w16::SetWindowsDir(dir_);
        hMainInstance = w16::RegisterModuleDef(&Win16ModuleDefinition, "zorbel.scr");
        ASSERT_NE(hMainInstance, 0);
        hMainWindow = 0;
        fConfigMode = TRUE;
    }
    void TearDown() override
    {
        // fConfigMode is a global that outlives the fixture, so it is put back for later tests in
        // the same process.
        fConfigMode = FALSE;
        w16::ResetPlatform();
        std::filesystem::remove_all(dir_);
    }

    // The temporary stream closes at the end of the statement, so the text is on disk before
    // InitSaver runs.
    void WriteIni(const std::string& text) { std::ofstream(dir_ + "/control.ini") << text; }

    static bool Alive(const char* kind)
    {
        auto live = w16::ListLive();
        return std::any_of(live.begin(), live.end(),
                           [&](const w16::LiveResource& r) { return r.kind == kind; });
    }

    std::string dir_;
};

TEST_F(ConfigureLifecycle, LoadsEveryTextAndMakesNothing)
{
    // Only a non-null marker, not a real state block, so the nullptr check after InitSaver proves
    // that the pointer was cleared.
    SetCrawlerState(reinterpret_cast<LPCRAWLERSTATE>(&dir_));  // cleared by every start
    InitSaver();
    EXPECT_STREQ(szSaverSection, "Screen Saver.Zorbel");
    EXPECT_STREQ(szProtectedKey, "PWProtected");
    EXPECT_STREQ(szIniFile, "control.ini");
    EXPECT_STREQ(szPasswordSection, "ScreenSaver");
    EXPECT_STREQ(szPasswordKey, "Password");
    EXPECT_STREQ(szMismatchText,
                 "The values for New Password and Retype New Password do not match.\n\nTry again.");
    EXPECT_STREQ(szChangeCaption, "Change Password");
    EXPECT_STREQ(szWrongOldText, "The value for Old Password is not correct.\n\nCheck your "
                                 "screen-saver password, and then try again.");
    EXPECT_STREQ(szHelpFile, "control.hlp");
    EXPECT_STREQ(szNoHelpText, "Not enough memory to start Help.\n\nQuit one or more "
                               "applications to increase available memory, and then try again.");
    EXPECT_STREQ(szSaverName, "Zorbel");
    EXPECT_EQ(GetCrawlerState(), nullptr);
    EXPECT_FALSE(Alive("timer"));
    EXPECT_FALSE(Alive("global"));

    ExitSaver();
    EXPECT_TRUE(w16::ListLive().empty()) << w16::FormatLive(w16::ListLive());
    EXPECT_TRUE(w16::TakeMisuse().empty());
}

TEST_F(ConfigureLifecycle, KeepsTheSettingsAsRead)
{
    struct Case {
        std::string ini;
        UINT fProtected, fClear;
    };
    // A missing file or section gives 0 and 1; PWProtected=3 must stay 3 rather than become 1, and
    // names match in any letter case.
    const Case cases[] = {
        {"", 0, 1},  // no control.ini
        {"[Screen Saver.Zorbel]\nPWProtected=3\nClear=2\n", 3, 2},
        {"[screen saver.zorbel]\npwprotected=1\nclear=0\n", 1, 0},
        {"[Screen Saver.Other]\nPWProtected=1\nClear=0\n", 0, 1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.ini);
        // Without this, the first case could find a leftover file and later ones would depend on
        // their order.
        std::filesystem::remove(dir_ + "/control.ini");
        if (!k.ini.empty())
            WriteIni(k.ini);
        InitSaver();
        EXPECT_EQ(fPasswordProtected, k.fProtected);
        EXPECT_EQ(fClearScreen, k.fClear);
        ExitSaver();
    }
}

}  // namespace
