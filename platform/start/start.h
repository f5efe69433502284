// start.h - the task start-up: loads a module and calls its WinMain the way
// the classic start-up does. Used by the launcher and by the test driver.
#pragma once

#include "win16.h"

#include <string>

namespace w16::start {

struct Task {
    HINSTANCE hInstance = 0;
    HINSTANCE hPrevInstance = 0;
    std::string commandLine;
    INT16 nCmdShow = SW_SHOWNORMAL;
};

// Loads the module file; 0 and a message in `error` when it cannot.
HINSTANCE LoadTaskModule(const std::string& path, std::string& error);

// Whether another copy of the module runs for this user: a lock file named
// after the module in $XDG_RUNTIME_DIR, else in $TMPDIR/zorbel-$UID (or
// /tmp/zorbel-$UID), held with flock for the life of the process, so it is
// released even when a copy is killed. A folder is used only when it is
// ours, a real folder and closed to others; the lock file is made 0600.
// Returns the nonzero instance value to hand over as hPrevInstance when
// another copy holds the lock, else 0 (and this process now holds it, or
// there is no safe place for it). `note` gets a line for the user when
// another copy holds the lock or the lock cannot be used, else stays empty.
HINSTANCE AcquireInstanceLock(const std::string& moduleName, std::string& note);
// Removes the lock file (still held, so no other copy takes the lock in
// between) and lets go of it. Only a copy killed outright leaves the file;
// the next copy takes the lock on it and removes it in turn.
void ReleaseInstanceLock();

// Calls the module's WinMain with a copy of the command line that it may
// write into; returns WinMain's result.
int RunWinMain(const Task& task);

}  // namespace w16::start
