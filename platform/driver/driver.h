// driver.h - the automation and test interface. A test starts a module's
// WinMain on its task thread and acts as the user from the test thread. The
// two threads take turns: the task runs until it waits for a message, then
// the test goes on. Time is the virtual clock and moves only when told.
#pragma once

#include "win16.h"
#include "../kernel/core.h"
#include "../user/system.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace w16::driver {

struct Options {
    std::string modulePath;   // the module's shared object (e.g. zorbel.scr)
    std::string commandLine;  // handed to WinMain unchanged
    int screenWidth = 640;
    int screenHeight = 480;
    std::string windowsDir;   // a fresh temporary folder when empty; removed at the end
    std::uint32_t startTicks = 0;
    unsigned timerResolution = 55;
    HINSTANCE prevInstance = 0;  // what WinMain gets as hPrevInstance
    POINT cursor{-1, -1};        // the centre when (-1, -1)
    std::vector<std::uint32_t> desktop;  // screen-sized picture, or empty
    // A module already in this process (its lpfnEntry is the WinMain to
    // run); when set, modulePath only names it.
    const W16MODULEDEF* moduleDef = nullptr;
};

class Session {
public:
    explicit Session(Options options);
    // Ends the task if it still runs (as the system does), joins it, and
    // fails the running test (ADD_FAILURE) when anything the module made is
    // still alive or misuse was recorded.
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Loads the module and runs WinMain until the task first waits.
    void Start();
    const std::string& WindowsDir() const;

    // Moves the virtual clock by ms, delivering every tick that falls due on
    // the way (the task runs until idle at each step).
    void Advance(std::uint32_t ms);
    std::uint64_t Now() const;

    // Input. Each call lets the task run until it is idle again.
    void KeyDown(UINT vk);
    void KeyUp(UINT vk);
    void Key(UINT vk);                   // down and up
    void KeyWith(UINT modifierVk, UINT vk);  // e.g. Shift+F1, Alt+F4
    void Type(const std::string& text);
    void MouseMove(int x, int y);
    void ButtonDown(int button, int x, int y);  // 0 left, 1 right, 2 middle
    void ButtonUp(int button, int x, int y);
    void Click(int button, int x, int y);
    void DoubleClick(int button, int x, int y);
    void Wheel(int delta, int x, int y);  // 120 a notch, away from the user positive

    // Menus. OpenSystemMenu clicks the window's system-menu box; true when
    // a menu is open afterwards. ChooseMenuItem clicks the item of the open
    // menu whose text, without its '&' and accelerator, is `text` ("Close");
    // false when no such item shows.
    bool OpenSystemMenu(HWND hwnd);
    sys::MenuInfo OpenMenu() const;
    bool ChooseMenuItem(const std::string& text);

    // The help viewer: its topic, title and wrapped lines (hwnd 0 when it
    // is not up).
    sys::HelpViewerInfo HelpViewer() const;

    // Runs fn on the task thread (as if the task called it) and then lets
    // the task run until it is idle again. For SendMessage and the like.
    void Call(const std::function<void()>& fn);
    LRESULT Send(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    void Post(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

    // The screen.
    std::uint32_t Pixel(int x, int y) const;  // 0x00RRGGBB
    std::vector<std::uint32_t> Screen() const;
    bool SavePng(const std::string& path) const;

    // Windows.
    std::vector<sys::WindowInfo> TopLevelWindows() const;
    std::optional<sys::WindowInfo> FindWindowByClass(const std::string& className) const;
    std::vector<sys::WindowInfo> Children(HWND parent) const;
    HWND Focus() const;
    HWND ActiveWindow() const;
    POINT Cursor() const;
    bool CursorVisible() const;
    WORD CursorShape() const;  // the stock id of the cursor shown, 0 for none or the task's own

    // Controls, beyond what the dialog finders read (controls.cpp).
    bool HasFocus(HWND control) const;
    struct Selection {
        int start = 0, end = 0;  // EM_GETSEL: start <= end, in characters
    };
    Selection EditSelection(HWND edit);
    struct CaretView {
        HWND hwnd = 0;  // the window that owns the caret, 0 when there is none
        RECT rc{};      // in its client coordinates
        bool shown = false;
        bool on = false;  // in the visible phase of its blink
    };
    CaretView Caret() const;

    // Dialogs and message boxes (driver_dialogs.cpp). A dialog is found by
    // its template's id or by its caption, topmost first; a control by id.
    std::optional<sys::DialogInfo> FindDialog(WORD templateId) const;
    std::optional<sys::DialogInfo> FindDialog(const std::string& caption) const;
    std::optional<sys::DialogInfo> FindMessageBox() const;
    HWND DlgItem(HWND dialog, int id);
    std::string Text(HWND hwnd);         // WM_GETTEXT
    int CheckState(HWND control);        // BM_GETCHECK
    bool Enabled(HWND hwnd) const;
    int FocusId() const;                 // the focused control's id, -1 when the focus is on none
    // The push button that shows the default frame (0 when none), and the
    // dialog's default id (DM_GETDEFID, 0 when none).
    int FramedButton(HWND dialog);
    int DefaultId(HWND dialog);
    // Clicks a control in the middle with the left button.
    void PressButton(HWND dialog, int id);
    std::string MessageText(HWND box) const;
    void PressMessageBoxButton(HWND box, int id);

    // The task.
    bool Finished() const;
    // Waits for WinMain to return (the task must be on its way: call after
    // the input that ends it). Returns its result.
    int Join();
    // The system's end of a task: WM_CLOSE to its top-level windows, then
    // runs it until WinMain returns. Returns WinMain's result.
    int EndTask();
    std::optional<int> ExitCode() const;

    // Faults and accounting.
    void FailNext(const std::string& call, int count = 1, int skip = 0);
    std::vector<LiveResource> Live() const;
    // Lets the destructor accept what is alive now (a test of a leak path).
    void ExpectLeaks(bool expect);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// The check every test of the platform ends with: each object still alive
// (but those `accepted` names) and each misuse recorded fails the running
// test. The misuse record is emptied.
void ExpectNothingLeft(const std::vector<LiveResource>& accepted = {});

// The module under test, built by this tree.
std::string ZorbelModulePath();
std::string AboutLibraryPath();

}  // namespace w16::driver
