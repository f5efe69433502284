// popup.h - the window that shows an open menu: its layout, its painting
// and what lies under a point. The menu loop drives it.
#pragma once

#include "user/menus/menu.h"

namespace w16::user {

struct Popup {
    HWND owner = 0;              // the window whose menu it is
    HWND hwnd = 0;               // the popup window, 0 until made
    Menu menu;
    int selected = -1;           // index into menu.items, -1 for none
    std::vector<Rect> items;     // each item's rectangle, client coordinates
    int accelLeft = 0;           // where accelerator texts start
    HFONT font = 0;
};

// The popup of the menu that is open now, or null.
Popup* OpenPopup();
// Lays the menu out and shows it with its top-left at `at` (screen),
// moved to stay on the screen. False when the window cannot be made.
bool ShowPopup(Popup& p, POINT at);
void HidePopup(Popup& p);
// The item under a screen point, -1 for none (or a separator).
int ItemAt(const Popup& p, POINT screen);
// Changes the highlighted item and repaints what changed.
void SelectItem(Popup& p, int index);
// The next item that is not a separator, going by `step` (+1 or -1) and
// wrapping; `from` -1 starts before the first.
int StepItem(const Popup& p, int from, int step);
// The item whose mnemonic (the letter after '&') is `ch`, -1 for none.
int MnemonicItem(const Popup& p, char ch);

}  // namespace w16::user
