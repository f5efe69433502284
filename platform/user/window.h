// window.h - USER's internal model: classes, windows and the tree they form
// on the one virtual screen, and the internal calls the USER files share.
// Nothing here is visible to modules.
#pragma once

#include "win16.h"
#include "kernel/core.h"
#include "user/region.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace w16::user {

// Hit-test code for the client area, the only one this platform reports.
constexpr WORD kHtClient = 1;

struct WndClass {
    std::string name;
    UINT atom = 0;
    UINT style = 0;
    WNDPROC proc = nullptr;
    int clsExtra = 0;
    int wndExtra = 0;
    HINSTANCE hInstance = 0;
    HICON hIcon = 0;
    HCURSOR hCursor = 0;
    HBRUSH hbrBackground = 0;
    bool global = false;  // CS_GLOBALCLASS, or a class of the system
    int windows = 0;      // live windows of the class
};

struct Window {
    HWND hwnd = 0;
    WndClass* cls = nullptr;
    WNDPROC proc = nullptr;
    HINSTANCE hInstance = 0;
    DWORD style = 0;
    DWORD exStyle = 0;
    Window* parent = nullptr;        // the desktop for top-level windows
    HWND owner = 0;                  // top-level windows only
    std::vector<Window*> children;   // z-order, topmost first
    Rect rect;                       // in the parent's client coordinates
    std::string text;
    WORD id = 0;
    std::vector<BYTE> extra;         // cbWndExtra bytes
    std::uint64_t serial = 0;        // creation order

    Region update;                   // client coordinates
    bool eraseNeeded = false;
    unsigned paintCount = 0;         // BeginPaint calls, to spot unhandled WM_PAINT

    std::vector<std::uint32_t> savedBits;  // CS_SAVEBITS: the screen under the window; empty when none is kept
    Rect savedRect;                        // screen coordinates

    bool destroying = false;
};

// ------------------------------------------------------------- state
void EnsureInit();                 // registers USER's reset and listers
void ResetAll();                   // forgets every window, class, timer and hook, silently
Window* NewWindowObject();         // a fresh window with its handle, 0 handle when the space is full
void FreeWindowObject(HWND hwnd);
Window* MakeDesktop(int width, int height);
void ClearWindows();
Window* Find(HWND hwnd);           // a live window other than the desktop, else null
Window* Desktop();                 // null before StartUser
bool IsTopLevel(const Window* w);
bool IsChild(const Window* w);
bool IsDescendant(const Window* w, const Window* ancestor);  // w inside ancestor (or w == ancestor)
Window* TopLevelOf(Window* w);
int ScreenWidth();
int ScreenHeight();
Rect ScreenRect();
std::vector<Window*> AllWindows();  // creation order, desktop excluded
std::vector<HWND> Snapshot(const std::vector<Window*>& list);

// ---------------------------------------------------------- geometry
Rect Insets(DWORD style, DWORD exStyle);  // the non-client frame on each side
Rect WindowRectScreen(const Window* w);
Rect ClientRectScreen(const Window* w);
POINT ClientOrigin(const Window* w);
bool IsVisibleTree(const Window* w);  // the window and every ancestor are visible
// Bottom to top: the desktop is not in it; a parent comes before its children.
std::vector<Window*> PaintersOrder();
// What of the window (or its client area) shows on the screen, in screen
// coordinates: inside every ancestor's client area, less what visible
// windows above it cover.
Region VisibleRegion(const Window* w, bool clientOnly);
Region DesktopVisibleRegion();
Window* WindowAt(int x, int y, bool skipDisabledChildren);  // null: the desktop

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

// ------------------------------------------------------------- timers
void KillWindowTimers(HWND hwnd);
void UpdateTimers();
std::uint64_t NextDue();
bool AnyTimerReady();
// Takes a ready timer for the filter; fills msg. `remove` clears it.
bool TakeTimer(HWND filter, MSG& msg, bool remove);
bool IsLiveTimer(HWND hwnd, UINT id, TIMERFN proc);
void ResetTimers();
void RegisterTimerLister();

// ------------------------------------------------------------ hooks
void ResetHooks();
void RegisterHookLister();

// ------------------------------------------------------------ painting
void Invalidate(Window* w, const Region& screenArea, bool erase, bool children);
void InvalidateAll(Window* w, bool erase);  // the whole window and its children
void EraseNow(HWND hwnd);
// Sends WM_PAINT; an update region the procedure left alone (it never
// called BeginPaint) is validated, so WM_PAINT does not come back forever.
void SendPaint(HWND hwnd);
Window* FindPaintWindow(HWND filter);
void UpdateDCClips();
void ForgetWindowDCs(HWND hwnd);
void ResetDCs();
// Saved bits of CS_SAVEBITS windows: taken at show, given back at hide.
void SaveBitsUnder(Window* w);
bool RestoreBitsUnder(Window* w);  // false when they were no longer valid
// Forgets the saved bits of windows whose saved area meets `screenArea`:
// only those above `onlyAbove` when it is given, never those of `except`.
void DiscardSavedBits(const Rect& screenArea, const Window* onlyAbove, const Window* except);
// Frame and caption; `active` -1 takes the caption state from the active window.
void DrawNonClient(Window* w, const Region& screenClip, int active = -1);
void RepaintDesktop(const Region& screenArea);
void SetDesktopPicture(std::vector<std::uint32_t> picture);  // empty: the plain desktop colour
void FillScreen(const Region& screenArea, std::uint32_t pixel);
void NotifyScreenChanged();

// -------------------------------------------------------------- layout
// Shows or hides with the effects on the screen; returns the old visibility.
bool ShowInternal(HWND hwnd, bool show, bool activate, bool notify);
void BringToTop(Window* w);
void ExposeBelow(const Rect& screenArea, const Window* gone);
void InsertInZOrder(Window* w);
// Topmost windows, and windows owned by one, stay above all others.
bool InTopmostBand(const Window* w);
void RemoveFromParent(Window* w);

// ----------------------------------------------------------- activation
bool ActivateWindow(HWND hwnd, WORD how, bool force);
// The window is going (hidden or destroyed): activation and focus move on.
void ActivationMovesOn(HWND hwnd);
void ForgetFocusIn(Window* w);
HWND ActiveWindow();
HWND FocusWindow();
void ResetActivation();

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

// --------------------------------------------------------------- system
void IdleHost();
void ResetClasses();
WndClass* FindClass(LPCSTR name, HINSTANCE hinst);
// Classes of the platform itself (the desktop, later the controls): global,
// no instance, never listed.
WndClass* RegisterSystemClass(const WNDCLASS& wc);
void FoldAnsi(std::string& s);  // upper case by the ANSI folding
std::string ClassKey(LPCSTR name);

// A procedure as GetWindowLong(GWL_WNDPROC) gives it (32 bits), and back.
LONG ProcToken(WNDPROC proc);
WNDPROC ProcFromToken(LONG token);
WNDPROC ResolveProc(WNDPROC proc);

}  // namespace w16::user
