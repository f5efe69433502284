// menu.h - USER's menus inside the platform: the system menu of a window,
// its items and their states, the popup that shows a menu and the loop
// that works it, and the system commands of DefWindowProc. Nothing here is
// visible to modules.
#pragma once

#include "user/window.h"

#include <string>
#include <vector>

namespace w16::user {

struct MenuItem {
    UINT id = 0;             // the command; 0 for a separator
    std::string text;        // "&Move"; a tab parts the accelerator ("&Close\tAlt+F4")
    UINT state = MF_ENABLED; // MF_GRAYED and MF_DISABLED bits
    bool separator = false;
};

struct Menu {
    HMENU handle = 0;
    HWND owner = 0;          // the window whose system menu this is
    std::vector<MenuItem> items;
};

// ---------------------------------------------------------------- model
// What a window's system menu holds now: its own copy when it has one,
// else the standard menu (Move, Close, Switch To).
Menu CurrentSystemMenu(HWND hwnd);
// An item that can be chosen: present, not a separator, neither greyed
// nor disabled.
bool IsChoosable(const Menu& m, UINT id);
// The window is going: its menus go with it.
void ForgetMenusOf(HWND hwnd);
void ResetMenus();

// ----------------------------------------------------------------- loop
// Shows the window's system menu below its system box and works it with
// the mouse and the keys until an item is chosen or the menu is cancelled.
// The message-filter hook sees every message of the loop with MSGF_MENU.
// A chosen item is posted to the window as WM_SYSCOMMAND. `byMouse`: the
// button that opened it is still down.
void TrackSystemMenu(HWND hwnd, bool byMouse);
// True while the window's system menu is open (its box is drawn pressed).
bool SystemMenuIsOpen(HWND hwnd);

// ------------------------------------------------------ system commands
// DefWindowProc's handling of WM_SYSKEYDOWN, WM_KEYDOWN (Ctrl+Esc),
// WM_SYSCHAR and WM_SYSCOMMAND; also WM_NCLBUTTONDOWN on the caption.
LRESULT DefSystemKey(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT DefSystemCommand(HWND hwnd, WPARAM wParam, LPARAM lParam);
LRESULT DefNonClientButton(HWND hwnd, WPARAM hit, LPARAM lParam);
// Moves a top-level window with the keyboard (arrows, Enter, Escape) or,
// when `byMouse`, by dragging from `start` (screen) until the button is
// released.
void MoveWindowLoop(HWND hwnd, bool byMouse, POINT start);

}  // namespace w16::user
