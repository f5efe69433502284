// options.h - the launcher's options: `zorbel [options] [--] [command line]`.
#pragma once

#include "display/input_script.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace w16::start {

enum class DisplayChoice { Auto, Window, Headless };

// A profile value that the run reads in place of the file's (--setting).
struct ProfileSetting {
    std::string file, section, key, value;
};

struct LauncherOptions {
    DisplayChoice display = DisplayChoice::Auto;
    int screenWidth = 0;   // 0: the default for the display
    int screenHeight = 0;
    std::string windowsDir;     // empty: the platform's default
    std::string recordPath;     // empty: no recording
    std::optional<std::uint64_t> runFor;  // ms of platform time
    std::string inputPath;
    std::vector<display::TimedInput> input;
    std::uint32_t startTicks = 0;
    unsigned timerResolution = 55;
    std::string desktopPath;
    std::optional<POINT> cursor;
    std::string modulePath;     // empty: zorbel.scr beside the launcher
    std::string commandLine;
    std::vector<ProfileSetting> settings;
    // As a program of the X11 screen-saver daemon: -root, -window-id ID, or
    // $XSCREENSAVER_WINDOW. hackWindow 0 is the root window.
    bool hack = false;
    unsigned long hackWindow = 0;
    bool help = false;
    bool idle = false;          // --idle: start the saver each time the user is idle
};

// Reads argv; false and a one-line message naming the bad option or value
// in `error`. The input file is read here too, so a bad line stops the run
// before anything starts. $XSCREENSAVER_WINDOW, when set, is the daemon's
// window: it asks for hack mode as -window-id does, and -window-id on the
// command line wins over it, it over -root.
bool ParseLauncherArguments(int argc, char** argv, LauncherOptions& options, std::string& error);

// For --idle: the arguments of one run of the saver, argv[0], --window and
// the options as given less --idle, then the command line /s.
std::vector<std::string> SaverRunArguments(int argc, char** argv);

// The text of --help.
std::string LauncherUsage();

}  // namespace w16::start
