// system.h - the system side of USER: what the hosts that run a task (the
// test driver, the headless runner, the window display) use to feed it input
// and to learn what it shows. Nothing here is visible to modules.
//
// The task runs on one thread. Whenever it waits for a message and nothing
// is due (GetMessage, WaitMessage, a modal loop), USER calls the host's
// Idle(). The host then makes something happen - moves the clock, injects
// input, asks the task to end - and returns; the task looks at its queue
// again. Inject* calls are made only from inside Idle() or while the task
// thread is parked, never while the task runs.
#pragma once

#include "win16.h"
#include "gdi/device.h"

#include <cstdint>
#include <string>
#include <vector>

// Part of the system interface: exported from libwin16 (which hides
// everything else) for the hosts, the start-up and the test driver.
#pragma GCC visibility push(default)

namespace w16::sys {

class Host {
public:
    virtual ~Host() = default;
    // The task has nothing to do until input arrives or the clock reaches
    // NextTimerDue(). Must not return at once forever: a headless host moves
    // the virtual clock, a window host sleeps until an event or the due time.
    virtual void Idle() = 0;
    // Something was drawn on the screen; the host may present it now or at
    // its next Idle(). Called often; must be cheap.
    virtual void ScreenChanged() {}
};

void SetHost(Host* host);
Host* GetHost();

// Starts USER for a task: the screen (desktop picture or plain desktop
// colour), the cursor position, the message queue. USER keeps the desktop
// picture it is given; a caller that moves it in holds no copy of its own.
struct ScreenSetup {
    int width = 1024;
    int height = 768;
    gdi::PixelVector desktop;  // width*height 0x00RRGGBB, or empty for the plain colour
    POINT cursor{-1, -1};                // (-1, -1): the centre of the screen
};
void StartUser(ScreenSetup setup);

// The time at which the next timer falls due, or UINT64_MAX when none runs.
std::uint64_t NextTimerDue();
// The interval (ms) of the task's fastest timer, 0 when none runs. A host
// that wakes for the timers uses it to let each wake carry whole ticks.
std::uint64_t ShortestTimerInterval();
// True when the queue holds something GetMessage would return now.
bool HasPendingWork();

// Input, as a keyboard and mouse give it. Coordinates are screen pixels.
// Keys carry virtual-key codes; the Alt state makes WM_SYSKEYDOWN.
void InjectKey(UINT vk, bool down);
// A key press that types text: the WM_KEYDOWN/WM_CHAR/WM_KEYUP sequence
// for each character (Shift pressed around capitals and shifted signs).
void InjectText(const std::string& text);
void InjectMouseMove(int x, int y);
// A turn of the wheel by `delta` (120 a notch, away from the user
// positive) with the pointer at x, y: WM_MOUSEWHEEL to the window under it.
void InjectWheel(int delta, int x, int y);
// button: 0 left, 1 right, 2 middle
void InjectButton(int button, bool down, int x, int y);
// Moves the pointer without a message (the window display uses this when the
// real pointer was moved by SetCursorPos).
void SetPointer(int x, int y);
POINT GetPointer();
// The host's own pointer moves when the task calls SetCursorPos.
using CursorMoved = void (*)(int x, int y);
void OnCursorMoved(CursorMoved fn);
// The cursor the task has set is shown (false after SetCursor(0)).
bool CursorVisible();
// The stock id (IDC_ARROW, IDC_IBEAM, ...) of the cursor the task has set;
// 0 for a cursor of its own or none.
WORD CursorShape();

// The window manager asked to close: WM_SYSCOMMAND SC_CLOSE to the active
// window. The system's end of a task: WM_CLOSE posted to every top-level
// window of the task.
void RequestClose();
void EndTask();
// WinMain has returned: the platform's own windows that served the task
// (the help viewer) close with it.
void TaskReturned();
// A window that one host window shows: the window manager's close request
// for it (WM_SYSCOMMAND SC_CLOSE, unless the window is disabled), and the
// window manager's focus given to it (it becomes the active window; when it
// is disabled, the enabled window it owns does).
void RequestClose(HWND hwnd);
void ActivateFromHost(HWND hwnd);
// The window manager moved the host window that shows a top-level window:
// the window goes to that place of the screen (its size kept), as a drag of
// its caption would take it.
void MoveFromHost(HWND hwnd, int x, int y);
// Losing the focus to another program, and getting it back.
void AppDeactivated();
void AppActivated();
// A host that gives each top-level window a real window of its own reads
// TopLevelWindows() again when this count has moved: USER counts each
// top-level window shown, hidden, moved, sized, restacked, enabled or
// disabled, and each change of the active window.
std::uint64_t TopLevelSerial();

// What the test driver and the hosts can inspect.
struct WindowInfo {
    HWND hwnd = 0;
    HWND parent = 0;
    HWND owner = 0;
    std::string className;
    std::string text;
    DWORD style = 0;
    DWORD exStyle = 0;
    RECT rect{};  // screen coordinates
    bool visible = false;
    bool enabled = false;
    bool active = false;  // the active window
    WORD id = 0;
};
// Top-level windows in z-order, topmost first.
std::vector<WindowInfo> TopLevelWindows();
std::vector<WindowInfo> ChildWindows(HWND parent);
bool GetWindowInfo(HWND hwnd, WindowInfo& out);
HICON TaskIcon();  // the class icon of the task's first top-level window, 0 when none

// The dialogs and message boxes that are up, topmost first.
struct DialogInfo {
    HWND hwnd = 0;
    std::string templateName;  // "#2001", a name in upper case, or empty for a message box
    bool messageBox = false;
    std::string messageText;   // a message box's text
};
std::vector<DialogInfo> Dialogs();

// The menu that is open now (items empty when none is).
struct MenuItemInfo {
    std::string text;      // as the item has it, "&Close\tAlt+F4"
    UINT id = 0;
    bool grayed = false;   // MF_GRAYED or MF_DISABLED: it cannot be chosen
    bool separator = false;
    RECT rect{};           // screen coordinates
};
struct MenuInfo {
    HWND owner = 0;
    HWND popup = 0;
    int selected = -1;
    std::vector<MenuItemInfo> items;
};
MenuInfo OpenMenu();
// The system-menu box of a window, in screen coordinates (empty when none).
RECT SystemMenuBox(HWND hwnd);

// The help viewer (hwnd 0 when it is not up).
struct HelpViewerInfo {
    HWND hwnd = 0;
    std::string file;
    DWORD context = 0;
    bool found = false;               // false: it shows why the topic could not be had
    std::string title;
    std::vector<std::string> lines;   // title and text as wrapped
    int topLine = 0, visibleLines = 0, maxTopLine = 0;
};
HelpViewerInfo HelpViewer();

// The caret, as the test driver inspects it.
struct CaretInfo {
    HWND hwnd = 0;       // the window that owns it, 0 when there is none
    RECT rc{};           // in the owner's client coordinates
    bool shown = false;  // shown and not hidden
    bool on = false;     // in the visible phase of its blink
};
CaretInfo Caret();
// When the caret's blink next changes what the screen shows, UINT64_MAX
// when no caret shows. Not a timer of the task (it keeps no task alive): a
// host that sleeps until something is due may wake then to show the blink.
std::uint64_t NextCaretBlink();

// Ends USER: destroys what is left, frees the screen.
void StopUser();

}  // namespace w16::sys

#pragma GCC visibility pop
