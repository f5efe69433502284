// core.h - what the platform's parts share inside libwin16: the one
// 16-bit handle space, resource accounting and fault injection, the clock,
// and the registry of loaded modules. Nothing here is visible to modules.
//
// One task on one thread: the handle table, global memory, the clock and
// the accounting take no locks on their calls, which a tick makes by the
// hundred. The test driver's thread calls in only while the task waits (the
// baton it hands over under a mutex orders the two), never beside it.
#pragma once

#include "win16.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Part of the system interface: exported from libwin16 (which hides
// everything else) for the hosts, the start-up and the test driver.
#pragma GCC visibility push(default)

namespace w16 {

// ------------------------------------------------------------- handles
// One 16-bit handle space for every kind of object. Handles are handed out
// round-robin, so a freed handle is not reused until the space has wrapped:
// a stale handle finds nothing instead of someone else's object.
enum class HandleKind : std::uint8_t {
    None,
    Global,     // global memory block (kernel)
    Resource,   // a loaded resource (kernel)
    Instance,   // a loaded module or library instance (kernel)
    File,       // not used: files are HFILE numbers
    DC,         // device context (gdi)
    Bitmap,     // gdi
    Brush,      // gdi
    Pen,        // gdi
    Palette,    // gdi
    Font,       // gdi
    Region,     // gdi
    Window,     // user
    Icon,       // user/gdi
    Cursor,     // user
    Menu,       // user
};

const char* HandleKindName(HandleKind kind);
// Returns 0 when the space is full. Values 1 to 32 are never handed out:
// they would read as the error codes of LoadLibrary and its kin.
WORD AllocHandle(HandleKind kind, void* object);
void FreeHandle(WORD handle);
// The object behind a live handle of that kind, else nullptr.
void* LookupHandle(WORD handle, HandleKind kind);
template <class T>
T* Lookup(WORD handle, HandleKind kind) { return static_cast<T*>(LookupHandle(handle, kind)); }
HandleKind KindOf(WORD handle);
// A handle as the platform's reports write it: "0x" and four hex digits.
std::string HandleText(WORD handle);

// A value clamped into the range of a 16-bit coordinate, as results that
// the API hands back in INT16 fields are.
constexpr INT16 Clamp16(long long v) {
    return static_cast<INT16>(v < -32768 ? -32768 : v > 32767 ? 32767 : v);
}

// --------------------------------------------------------- accounting
// Every part that makes objects for a module lists them; the test driver
// and the launcher ask for everything still alive at the end of a task.
// Objects the platform keeps for itself (stock objects, the screen, class
// icons) are not listed.
struct LiveResource {
    std::string kind;    // "global", "dc", "bitmap", "brush", "window", "timer", "procinstance", ...
    WORD handle = 0;     // 0 when the thing has no handle (timers, proc instances)
    std::string detail;  // size, lock count, where it is selected, class name, ...
};
// Everything alive, part by part in the order of the platform's table of
// parts (parts/parts.cpp).
std::vector<LiveResource> ListLive();
std::string FormatLive(const std::vector<LiveResource>& live);

// Misuse that a real platform would let pass but that is a fault of the
// caller (deleting a selected object, unlocking an unlocked block, freeing
// a stale handle). Recorded, and reported by the driver as a failure.
void ReportMisuse(std::string what);
std::vector<std::string> TakeMisuse();

// ----------------------------------------------------- fault injection
// A named platform call ("GlobalAlloc", "CreatePalette", "GetDC", ...)
// fails on its next `count` uses after `skip` successful ones.
void FailNext(std::string_view call, int count = 1, int skip = 0);
// Every faultable call asks this first; it consumes one armed failure.
bool ShouldFail(std::string_view call);
void ClearFaults();

// --------------------------------------------------------------- clock
// Milliseconds since the platform started. Virtual: moves only through
// AdvanceClock/SetClock (headless and under the test driver). Real: the
// monotonic clock, offset so that it starts at the start tick count.
// Stepped: real time as a host on a display lets the task see it. It too
// moves only through SetClock, which the host calls as it wakes: to each
// owed tick's own due time in turn when several fell due while it slept, so
// they run as on time, and to the wall clock's time once the task has
// caught up. The host can then wake once per frame of the display rather
// than once per tick.
enum class ClockMode { Virtual, Real, Stepped };
void SetClockMode(ClockMode mode, std::uint64_t startTicks);
ClockMode GetClockMode();
std::uint64_t Now();
// The monotonic clock on the platform's scale (the start tick count at
// SetClockMode), whatever the mode: what Now() is in the real mode.
std::uint64_t WallNow();
void SetClock(std::uint64_t ms);  // virtual and stepped only; never moves backwards
void AdvanceClock(std::uint64_t ms);  // virtual only

// Timer resolution (the system tick), default 55 ms.
void SetTimerResolution(unsigned ms);
unsigned GetTimerResolution();

// ------------------------------------------------------------- modules
struct Module {
    HINSTANCE hInstance = 0;
    const W16MODULEDEF* def = nullptr;
    std::string path;       // the shared object's file, absolute
    void* dl = nullptr;     // dlopen handle, null for a module registered in process
    int refCount = 1;
    std::vector<void*> exportAddress;  // parallel to def->lpExports
};

// Loads a module or library file (a shared object carrying W16_MODULE_SYMBOL).
// Returns the instance or an error code of 32 or less.
HINSTANCE LoadModuleFile(const std::string& path);
// Registers a definition that is already in this process (unit tests of
// module code); the exports are looked up with dlsym in the process.
HINSTANCE RegisterModuleDef(const W16MODULEDEF* def, std::string path);
void ReleaseModule(HINSTANCE hInstance);
Module* FindModule(HINSTANCE hInstance);
// The module whose code is running the task (set by the start-up); its
// folder is searched first by LoadLibrary.
void SetTaskModule(HINSTANCE hInstance);
HINSTANCE GetTaskModule();
// Where the platform library itself lives; also searched by LoadLibrary.
std::string PlatformLibraryDir();
// Where the platform's own data files (the system help file) are
// installed: build/share/zorbel beside the library's folder build/bin in the
// build tree, PREFIX/share/zorbel for the library installed in
// PREFIX/lib/zorbel.
std::string PlatformDataDir();

// A resource of a module as the resource table holds it.
const W16RESOURCE* FindModuleResource(HINSTANCE hInstance, LPCSTR lpszName, LPCSTR lpszType);

// ------------------------------------------------------ Windows folder
// Where profile files without a directory part live. Defaults to
// $XDG_CONFIG_HOME/zorbel/windows (or ~/.config/zorbel/windows); created
// when first written.
void SetWindowsDir(std::string dir);
std::string GetWindowsDir();

// A value that the profile calls read for KEY of SECTION in the profile
// file FILE (a name in the Windows directory) for the rest of the run, as
// if the file held it, while the file itself stays as it is: a choice made
// outside the module for one run. Writes still go to the file; reads of
// the key keep giving this value. Cleared by ResetPlatform.
void SetProfileSetting(const std::string& file, const std::string& section, const std::string& key,
                       const std::string& value);

// Puts the whole platform back to its state at load: frees every object,
// forgets modules, clears faults and misuse. Used between test sessions.
// The parts are reset in the reverse order of the table of parts, so what
// builds on a part (windows on DCs, DCs on bitmaps) goes before it.
void ResetPlatform();

}  // namespace w16

#pragma GCC visibility pop
