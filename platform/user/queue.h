// queue.h - USER's message queue and the input that feeds it: sending and
// posting, timers, hooks, the keyboard and mouse state, capture and the
// cursor. Nothing here is visible to modules.
#pragma once

#include "win16.h"
#include "user/region.h"

#include <cstdint>
#include <vector>

namespace w16 {
struct LiveResource;
}

namespace w16::user {

struct Window;

// Hit-test code for the client area, the only one this platform reports.
constexpr WORD kHtClient = 1;

// ------------------------------------------------------------ messages
LRESULT Send(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// A queue message stamped with the present time and pointer position.
MSG MakeMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
void PurgeQueue(HWND hwnd);
void ResetQueue();
// Input as the devices give it: queued behind earlier input.
struct InputEvent {
    MSG msg{};
    int vk = -1;         // a key or button whose state this event changes
    bool down = false;
};
void QueueInput(const InputEvent& ev);
bool MergeMouseMove(const InputEvent& ev);  // true when merged into a queued move
bool HasQueuedWork();
// Nothing is due: the host makes something happen (see system.h).
void IdleHost();

// ------------------------------------------------------------- timers
void KillWindowTimers(HWND hwnd);
void UpdateTimers();
std::uint64_t NextDue();
std::uint64_t ShortestInterval();  // 0 when no timer runs
bool AnyTimerReady();
// Takes a ready timer for the filter; fills msg. `remove` clears it.
bool TakeTimer(HWND filter, MSG& msg, bool remove);
bool IsLiveTimer(HWND hwnd, UINT id, TIMERFN proc);
void ResetTimers();
void ListTimers(std::vector<LiveResource>& out);

// ------------------------------------------------------------ hooks
void ResetHooks();
void ListHooks(std::vector<LiveResource>& out);

// ---------------------------------------------------------------- input
// The cursor's place changed relative to the windows: the window under it
// now gets a WM_MOUSEMOVE (posted as input).
void LayoutChangedAt(const Rect& screenArea);
void PostMouseMoveAtCursor();
POINT CursorPos();
void SetCursorPosInternal(int x, int y, bool notifyHost);  // clipped to the screen
void ForgetCapture(Window* w);
void ApplyKeyChange(int vk, bool down);  // the state GetKeyState reports
bool SyncKeyDown(int vk);
bool AsyncKeyDown(int vk);               // the state of the devices now
void ChangeAsyncKey(int vk, bool down);
void ResetKeys();
// Called for an input message as it is taken off the queue; false drops it.
bool DeliverInput(MSG& msg);
void ResetInput();
HCURSOR ArrowCursor();
void ResetCursors();
// The cursors and icons loaded from a module that is being unloaded.
void ForgetModuleCursors(HINSTANCE module);

}  // namespace w16::user
