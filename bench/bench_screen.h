// bench_screen.h - the platform as the benches that draw windows start it:
// reset, on the virtual clock, a 640x480 screen and the bench's own module.
#pragma once

#include "win16.h"
#include "kernel/core.h"
#include "user/system.h"

namespace benchscreen {

// A fresh platform with USER started; the instance of the bench's module.
inline HINSTANCE StartScreen(const W16MODULEDEF* def, const char* name) {
    w16::ResetPlatform();
    w16::SetClockMode(w16::ClockMode::Virtual, 0);
    w16::sys::ScreenSetup setup;
    setup.width = 640;
    setup.height = 480;
    w16::sys::StartUser(setup);
    return w16::RegisterModuleDef(def, name);
}

// USER stopped and everything the bench made forgotten.
inline void StopScreen() {
    w16::sys::StopUser();
    w16::ResetPlatform();
}

}  // namespace benchscreen
