// queue.cpp - the task's message queue. A message is taken in this order:
// posted messages, then WM_QUIT, then input (keys and the mouse), then
// WM_PAINT when nothing else is queued, WM_TIMER last.
#include "user/queue.h"
#include "user/classes.h"
#include "user/controls/caret.h"
#include "user/paint.h"
#include "user/window.h"

#include "kernel/core.h"

#include <deque>
#include <map>

namespace w16::user {

namespace {

// Keeps the task's waiting messages in one shared Queue and hands them out through Take, which
// GetMessage and PeekMessage reach by way of Peek. Posted messages and device input are stored;
// quit is only a flag, and WM_PAINT and WM_TIMER are made on demand from the state of the windows
// and timers. Peek also notes the message it returns, which GetMessagePos and GetMessageTime read
// later. DispatchMessage and SendMessage end in a window procedure, called directly without
// passing through the queue.
struct Queue {
    std::deque<MSG> posted;
    std::deque<InputEvent> input;
    bool quit = false;
    int quitCode = 0;
    MSG last{};
    std::map<std::string, UINT> registered;
};

Queue& TheQueue() {
    static Queue q;
    return q;
}

constexpr HWND kBroadcast = 0xFFFF;

// Both ends are inclusive, and 0, 0 means no filter at all. A range of 0 to 5 is an ordinary one
// and does not let everything through.
bool InRange(UINT message, UINT lo, UINT hi) { return (lo == 0 && hi == 0) || (message >= lo && message <= hi); }

// The window must match exactly: a filter for a parent does not take its children's messages, and
// messages without a window pass only when the filter is 0.
bool Matches(const MSG& m, HWND filter, UINT lo, UINT hi) {
    return (filter == 0 || m.hwnd == filter) && InRange(m.message, lo, hi);
}

bool Take(MSG& out, HWND filter, UINT lo, UINT hi, bool remove) {
    Queue& q = TheQueue();
    UpdateTimers();
    caret::UpdateBlink();
    for (auto it = q.posted.begin(); it != q.posted.end(); ++it) {
        if (!Matches(*it, filter, lo, hi)) continue;
        out = *it;
        if (remove) q.posted.erase(it);
        return true;
    }
    // The filter is not asked here: once no posted message matches, WM_QUIT is returned even to a
    // caller that wants other messages.
    if (q.quit) {
        out = MakeMessage(0, WM_QUIT, static_cast<WPARAM>(q.quitCode), 0);
        if (remove) q.quit = false;
        return true;
    }
    for (bool again = true; again;) {
        again = false;
        for (auto it = q.input.begin(); it != q.input.end(); ++it) {
            if (!Matches(it->msg, filter, lo, hi)) continue;
            if (!remove) {
                // Looking without removing returns the event as queued: the key state stays as it
                // is and DeliverInput is not run.
                out = it->msg;
                return true;
            }
            // Copied and erased before delivery, because DeliverInput may change the deque and
            // leave `it` dangling. For the same reason a dropped message restarts the search from
            // the front.
            InputEvent ev = *it;
            q.input.erase(it);
            // The key state moves only when the event is taken, so GetKeyState agrees with the
            // message the program is handling, not with the device.
            if (ev.vk >= 0) ApplyKeyChange(ev.vk, ev.down);
            MSG m = ev.msg;
            // Delivery sends messages of its own, which may change the
            // queue; a message whose window is gone is dropped.
            if (!DeliverInput(m)) {
                again = true;
                break;
            }
            out = m;
            return true;
        }
    }
    // Nothing is removed here, whatever `remove` says: the window is found again until its update
    // region is validated.
    if (InRange(WM_PAINT, lo, hi))
        if (Window* w = FindPaintWindow(filter)) {
            out = MakeMessage(w->hwnd, WM_PAINT, 0, 0);
            return true;
        }
    if (InRange(WM_TIMER, lo, hi) && TakeTimer(filter, out, remove)) return true;
    return false;
}

bool Peek(MSG& out, HWND filter, UINT lo, UINT hi, bool remove) {
    if (!Take(out, filter, lo, hi, remove)) return false;
    // Recorded for messages that were only looked at as well.
    TheQueue().last = out;
    return true;
}

}  // namespace

MSG MakeMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    MSG m{};
    m.hwnd = hwnd;
    m.message = message;
    m.wParam = wParam;
    m.lParam = lParam;
    m.time = static_cast<DWORD>(Now());
    m.pt = CursorPos();
    return m;
}

// Unknown handles and the desktop, which Find hides, give 0.
LRESULT Send(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    Window* w = Find(hwnd);
    if (!w || !w->proc) return 0;
    return w->proc(hwnd, msg, wParam, lParam);
}

void PurgeQueue(HWND hwnd) {
    Queue& q = TheQueue();
    std::erase_if(q.posted, [&](const MSG& m) { return m.hwnd == hwnd; });
    std::erase_if(q.input, [&](const InputEvent& e) { return e.msg.hwnd == hwnd; });
}

// Also forgets the registered message names, so their ids are handed out afresh from 0xC000.
void ResetQueue() { TheQueue() = Queue{}; }

void QueueInput(const InputEvent& ev) { TheQueue().input.push_back(ev); }

// Asks for the same sources as Take but without a filter, so WaitMessage can return for a message
// that a filtered PeekMessage then passes over.
bool HasQueuedWork() {
    Queue& q = TheQueue();
    UpdateTimers();
    caret::UpdateBlink();
    return !q.posted.empty() || q.quit || !q.input.empty() || FindPaintWindow(0) || AnyTimerReady();
}

// Mouse moves that nobody has taken yet are merged into the last one.
bool MergeMouseMove(const InputEvent& ev) {
    Queue& q = TheQueue();
    if (q.input.empty()) return false;
    InputEvent& last = q.input.back();
    // Only the newest event is a candidate, so a move never jumps over a click or key queued in
    // between. Differing wParam flags also keep two moves apart.
    if (last.msg.message != WM_MOUSEMOVE || ev.msg.message != WM_MOUSEMOVE || last.msg.hwnd != ev.msg.hwnd ||
        last.msg.wParam != ev.msg.wParam)
        return false;
    last = ev;
    return true;
}

}  // namespace w16::user

using namespace w16;
using namespace w16::user;

// Blocks by calling IdleHost until a message matches. With a null `lpmsg` the message is still
// removed.
BOOL WINAPI GetMessage(MSG FAR* lpmsg, HWND hwnd, UINT uMsgFilterMin, UINT uMsgFilterMax) {
    MSG m{};
    for (;;) {
        if (Peek(m, hwnd, uMsgFilterMin, uMsgFilterMax, true)) break;
        IdleHost();
    }
    if (lpmsg) *lpmsg = m;
    return m.message != WM_QUIT;
}

BOOL WINAPI PeekMessage(MSG FAR* lpmsg, HWND hwnd, UINT uMsgFilterMin, UINT uMsgFilterMax, UINT fuRemove) {
    MSG m{};
    if (!Peek(m, hwnd, uMsgFilterMin, uMsgFilterMax, (fuRemove & PM_REMOVE) != 0)) return FALSE;
    if (lpmsg) *lpmsg = m;
    return TRUE;
}

void WINAPI WaitMessage(void) {
    while (!HasQueuedWork()) IdleHost();
}

LONG WINAPI DispatchMessage(const MSG FAR* lpmsg) {
    if (!lpmsg) return 0;
    const MSG& m = *lpmsg;
    if (m.message == WM_TIMER && m.lParam) {
        // Only the callback of a timer that still runs is called.
        auto fn = reinterpret_cast<TIMERFN>(m.lParam);
        if (!IsLiveTimer(m.hwnd, m.wParam, fn)) return 0;
        return fn(m.hwnd, WM_TIMER, m.wParam, GetTickCount());
    }
    // A message posted to the task itself has no procedure to go to.
    if (!m.hwnd) return 0;
    if (m.message == WM_PAINT) {
        SendPaint(m.hwnd);
        return 0;
    }
    return Send(m.hwnd, m.message, m.wParam, m.lParam);
}

BOOL WINAPI PostMessage(HWND hwnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
    if (hwnd == kBroadcast) {
        if (!Desktop()) return FALSE;
        // Copies go to the top-level windows, hidden ones included.
        for (Window* t : Desktop()->children) TheQueue().posted.push_back(MakeMessage(t->hwnd, uMsg, wParam, lParam));
        return TRUE;
    }
    // A zero handle is accepted and queues a message for the task itself.
    if (hwnd && !Find(hwnd)) return FALSE;
    TheQueue().posted.push_back(MakeMessage(hwnd, uMsg, wParam, lParam));
    return TRUE;
}

LRESULT WINAPI SendMessage(HWND hwnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
    if (hwnd == kBroadcast) {
        if (!Desktop()) return 0;
        // Procedures run here and may destroy windows, so the loop goes over copied handles and
        // Send looks each one up again.
        for (HWND t : Snapshot(Desktop()->children)) Send(t, uMsg, wParam, lParam);
        return 0;
    }
    return Send(hwnd, uMsg, wParam, lParam);
}

LRESULT WINAPI CallWindowProc(WNDPROC wndprc, HWND hwnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
    WNDPROC p = ResolveProc(wndprc);
    return p ? p(hwnd, uMsg, wParam, lParam) : 0;
}

// Sets a flag and queues nothing, so two calls before the quit is taken give one WM_QUIT with the
// later code.
void WINAPI PostQuitMessage(INT16 nExitCode) {
    TheQueue().quit = true;
    TheQueue().quitCode = nExitCode;
}

UINT WINAPI RegisterWindowMessage(LPCSTR lpsz) {
    if (!lpsz || !*lpsz) return 0;
    if (ShouldFail("RegisterWindowMessage")) return 0;
    std::string key = lpsz;
    FoldAnsi(key);
    auto& reg = TheQueue().registered;
    if (auto it = reg.find(key); it != reg.end()) return it->second;
    // The ids run from 0xC000 to 0xFFFF, which is 0x4000 of them; one more would overflow the
    // 16-bit range.
    if (reg.size() >= 0x4000) return 0;
    UINT id = static_cast<UINT>(0xC000 + reg.size());
    reg.emplace(std::move(key), id);
    return id;
}

DWORD WINAPI GetMessagePos(void) {
    const MSG& m = TheQueue().last;
    return static_cast<DWORD>(MAKELONG(m.pt.x, m.pt.y));
}

LONG WINAPI GetMessageTime(void) { return static_cast<LONG>(TheQueue().last.time); }
