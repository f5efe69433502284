// procinst.cpp - procedure instances and the tick count. A procedure
// instance is the procedure's own address (one data segment per process
// makes thunks unnecessary), but each one is counted until it is freed.
#include "kernel/core.h"
#include "kernel/internal.h"

#include <cstdio>
#include <map>
#include <mutex>

namespace w16 {
namespace {

struct Instances {
    std::mutex lock;
    std::map<FARPROC, unsigned> made;  // address to number of live instances
};

Instances& instances() {
    static Instances i;
    return i;
}

}  // namespace

namespace detail {

void ListProcInstances(std::vector<LiveResource>& out) {
    Instances& in = instances();
    std::lock_guard guard(in.lock);
    for (auto& [proc, n] : in.made) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%p", reinterpret_cast<void*>(proc));
        for (unsigned k = 0; k < n; ++k) out.push_back({"procinstance", 0, buf});
    }
}

void ResetProcInstances() {
    Instances& in = instances();
    std::lock_guard guard(in.lock);
    in.made.clear();
}

}  // namespace detail
}  // namespace w16

using namespace w16;

FARPROC WINAPI MakeProcInstance(FARPROC lpProc, HINSTANCE hinst) {
    (void)hinst;
    if (!lpProc || ShouldFail("MakeProcInstance")) return nullptr;
    Instances& in = instances();
    std::lock_guard guard(in.lock);
    ++in.made[lpProc];
    return lpProc;
}

void WINAPI FreeProcInstance(FARPROC lpProc) {
    if (!lpProc) return;
    Instances& in = instances();
    std::lock_guard guard(in.lock);
    auto it = in.made.find(lpProc);
    if (it == in.made.end()) {
        ReportMisuse("FreeProcInstance of a procedure that has no live instance");
        return;
    }
    if (--it->second == 0) in.made.erase(it);
}

DWORD WINAPI GetTickCount(void) { return static_cast<DWORD>(Now()); }

DWORD WINAPI GetCurrentTime(void) { return static_cast<DWORD>(Now()); }
