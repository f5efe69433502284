// timers.cpp - SetTimer and KillTimer. A timer ticks on the platform's
// system tick: its interval is rounded up to whole ticks. A tick that falls
// due while the task is busy is remembered once; ticks are not queued up.
#include "user/queue.h"
#include "user/window.h"

#include "kernel/core.h"

#include <algorithm>
#include <cstdio>

namespace w16::user {

namespace {

// Keeps the task's timers in one list and turns the passing of time into flags that become
// WM_TIMER messages. SetTimer adds or restarts an entry, UpdateTimers flags the entries whose due
// time has come, and TakeTimer builds a message from a flagged one. AnyTimerReady and TakeTimer
// read only the flags, so UpdateTimers, directly or through NextDue, has to run before they can
// see a new tick.
struct Timer {
    HWND hwnd = 0;
    UINT id = 0;
    std::uint64_t interval = 0;
    std::uint64_t due = 0;  // the next tick
    bool ready = false;     // a tick has fallen due and is not delivered yet
    TIMERFN proc = nullptr;
};

struct Timers {
    std::vector<Timer> list;
    UINT nextId = 1;
};

Timers& TimerTable() {
    static Timers t;
    return t;
}

// Rounds up to whole ticks and to one at least. With a resolution of 55, 100 ms gives (100 + 54) /
// 55 = 2 ticks, so 110, and 0 ms gives 55. The result is never 0, which UpdateTimers relies on
// when it divides by the interval.
std::uint64_t Interval(UINT ms) {
    std::uint64_t res = std::max(1u, GetTimerResolution());
    std::uint64_t ticks = std::max<std::uint64_t>(1, (ms + res - 1) / res);
    return ticks * res;
}

}  // namespace

void ListTimers(std::vector<LiveResource>& out) {
    for (const Timer& t : TimerTable().list) {
        char buf[96];
        std::snprintf(buf, sizeof buf, "id %u every %llu ms%s", static_cast<unsigned>(t.id),
                      static_cast<unsigned long long>(t.interval), t.proc ? " with a callback" : "");
        out.push_back({"timer", t.hwnd, buf});
    }
}

namespace {

UINT NewId() {
    auto& list = TimerTable().list;
    for (;;) {
        UINT id = TimerTable().nextId++;
        // The counter starts over at 1 when it wraps, since 0 is what SetTimer returns on failure.
        if (TimerTable().nextId == 0) TimerTable().nextId = 1;
        if (id == 0) continue;
        if (std::none_of(list.begin(), list.end(), [&](const Timer& t) { return t.hwnd == 0 && t.id == id; }))
            return id;
    }
}

}  // namespace

void UpdateTimers() {
    std::uint64_t now = Now();
    for (Timer& t : TimerTable().list) {
        if (now < t.due) continue;
        t.ready = true;
        // The due time moves by whole intervals, so the rhythm is kept however late the call
        // comes. With an interval of 110, due at 110 and now at 350, it adds (240 / 110 + 1) * 110
        // = 330 and the next tick is at 440; the ticks missed between share the one flag.
        t.due += ((now - t.due) / t.interval + 1) * t.interval;
    }
}

// The result lies after the present time, because UpdateTimers has moved passed due times on. A
// tick already waiting for delivery shows only in AnyTimerReady.
std::uint64_t NextDue() {
    UpdateTimers();
    std::uint64_t due = UINT64_MAX;
    for (const Timer& t : TimerTable().list) due = std::min(due, t.due);
    return due;
}

std::uint64_t ShortestInterval() {
    std::uint64_t shortest = 0;
    for (const Timer& t : TimerTable().list)
        if (shortest == 0 || t.interval < shortest) shortest = t.interval;
    return shortest;
}

bool AnyTimerReady() {
    const auto& list = TimerTable().list;
    return std::any_of(list.begin(), list.end(), [](const Timer& t) { return t.ready; });
}

bool TakeTimer(HWND filter, MSG& msg, bool remove) {
    for (Timer& t : TimerTable().list) {
        if (!t.ready || (filter && t.hwnd != filter)) continue;
        msg = MakeMessage(t.hwnd, WM_TIMER, t.id, reinterpret_cast<LPARAM>(t.proc));
        if (remove) t.ready = false;
        return true;
    }
    return false;
}

// All three must match, so a WM_TIMER made before its timer was killed or given another callback
// does not pass.
bool IsLiveTimer(HWND hwnd, UINT id, TIMERFN proc) {
    const auto& list = TimerTable().list;
    return std::any_of(list.begin(), list.end(),
                       [&](const Timer& t) { return t.hwnd == hwnd && t.id == id && t.proc == proc; });
}

void KillWindowTimers(HWND hwnd) {
    std::erase_if(TimerTable().list, [&](const Timer& t) { return t.hwnd == hwnd; });
}

void ResetTimers() { TimerTable() = Timers{}; }

}  // namespace w16::user

using namespace w16;
using namespace w16::user;

UINT WINAPI SetTimer(HWND hwnd, UINT idTimer, UINT uTimeout, TIMERFN tmprc) {
    if (hwnd && !Find(hwnd)) return 0;
    if (ShouldFail("SetTimer")) return 0;
    std::uint64_t interval = Interval(uTimeout);
    std::uint64_t due = Now() + interval;
    auto& list = TimerTable().list;
    if (hwnd) {
        // The same window and id: the timer starts over with the new interval.
        for (Timer& t : list)
            if (t.hwnd == hwnd && t.id == idTimer) {
                t.interval = interval;
                t.due = due;
                // A tick still waiting from the old interval is dropped with it.
                t.ready = false;
                t.proc = tmprc;
                return idTimer ? idTimer : 1;
            }
        list.push_back({hwnd, idTimer, interval, due, false, tmprc});
        return idTimer ? idTimer : 1;
    }
    UINT id = NewId();
    list.push_back({0, id, interval, due, false, tmprc});
    return id;
}

BOOL WINAPI KillTimer(HWND hwnd, UINT idTimer) {
    auto& list = TimerTable().list;
    auto it = std::find_if(list.begin(), list.end(), [&](const Timer& t) { return t.hwnd == hwnd && t.id == idTimer; });
    if (it == list.end()) return FALSE;
    list.erase(it);
    return TRUE;
}
