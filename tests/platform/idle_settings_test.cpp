// The idle delay as win.ini gives it: ScreenSaveTimeOut and
// ScreenSaveActive under [windows], defaults for what is missing, and a
// note for a value that is not a delay.
#include "kernel_fixture.h"
#include "start/idle.h"

#include <fstream>

namespace {

class IdleSettingsTest : public KernelTest {
protected:
    void SetUp() override {
        KernelTest::SetUp();
        w16::SetWindowsDir(dir_.path());
    }
    void TearDown() override {
        w16::SetWindowsDir("");
        KernelTest::TearDown();
    }
    w16::start::IdleSettings Read(const std::string& winIni) {
        std::ofstream(dir_.File("win.ini"), std::ios::binary) << winIni;
        return w16::start::ReadIdleSettings();
    }
    TempDir dir_;
};

TEST_F(IdleSettingsTest, DelayAndSwitchFromWinIni) {
    struct Case {
        const char* text;
        unsigned seconds;
        bool active;
        bool noted;
    };
    const Case cases[] = {
        {"", 120, true, false},
        {"[windows]\r\nScreenSaveTimeOut=2\r\n", 2, true, false},
        {"[Windows]\nscreensavetimeout = 600\nScreenSaveActive=1\n", 600, true, false},
        {"[windows]\nScreenSaveTimeOut=65535\n", 65535, true, false},
        {"[windows]\nScreenSaveTimeOut=300\nScreenSaveActive=0\n", 300, false, false},
        {"[windows]\nScreenSaveActive=7\n", 120, true, false},
        {"[desktop]\nScreenSaveTimeOut=5\n", 120, true, false},
        // Not a delay: the default, and a note that says so.
        {"[windows]\nScreenSaveTimeOut=0\n", 120, true, true},
        {"[windows]\nScreenSaveTimeOut=65536\n", 120, true, true},
        {"[windows]\nScreenSaveTimeOut=-5\n", 120, true, true},
        {"[windows]\nScreenSaveTimeOut=2 minutes\n", 120, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        w16::start::IdleSettings s = Read(c.text);
        EXPECT_EQ(s.timeoutSeconds, c.seconds);
        EXPECT_EQ(s.active, c.active);
        EXPECT_EQ(!s.note.empty(), c.noted) << s.note;
        if (c.noted) {
            EXPECT_NE(s.note.find("ScreenSaveTimeOut"), std::string::npos) << s.note;
        }
    }
}

// Read afresh each time: an edit between two waits is seen by the second.
TEST_F(IdleSettingsTest, ReadAgainEachTime) {
    EXPECT_EQ(Read("[windows]\nScreenSaveTimeOut=30\n").timeoutSeconds, 30u);
    EXPECT_EQ(Read("[windows]\nScreenSaveTimeOut=45\n").timeoutSeconds, 45u);
    std::remove(dir_.File("win.ini").c_str());
    EXPECT_EQ(w16::start::ReadIdleSettings().timeoutSeconds, 120u);
}

}  // namespace
