// idle.h - zorbel --idle: waits until the user has left the X display alone
// for the classic delay, runs the saver as `zorbel /s` does, and waits
// again once it has ended.
#pragma once

#include <string>

namespace w16::start {

// The classic delay from [windows] of win.ini in the Windows directory:
// ScreenSaveTimeOut in seconds (120 when missing) and ScreenSaveActive
// (on when missing; 0 turns idle start off).
struct IdleSettings {
    unsigned timeoutSeconds = 120;
    bool active = true;
    std::string note;  // a line for the user about a value not taken, else empty
};
IdleSettings ReadIdleSettings();

// The loop itself, for `argv` holding --idle: each run of the saver is a
// process of its own started from this program with the same options less
// --idle, and the command line /s. Returns the exit status: 0 once ended by
// SIGTERM or SIGINT (a saver then running is ended too), 2 when there is no
// X display to watch, 1 when it goes away.
int RunIdle(int argc, char** argv);

}  // namespace w16::start
