// inspect.cpp - what the test driver reads of an open menu.
#include "user/caption.h"
#include "user/menus/popup.h"
#include "user/system.h"

namespace w16::sys {

// Copies the open popup's owner, window, selection and items into a MenuInfo, which keeps its
// defaults when no menu is open.
MenuInfo OpenMenu() {
    using namespace w16::user;
    MenuInfo info;
    Popup* p = OpenPopup();
    Window* w = p ? Find(p->hwnd) : nullptr;
    if (!w) return info;
    info.owner = p->owner;
    info.popup = p->hwnd;
    info.selected = p->selected;
    Rect c = ClientRectScreen(w);
    for (std::size_t i = 0; i < p->menu.items.size(); ++i) {
        const MenuItem& item = p->menu.items[i];
        // Greyed and disabled merge into one flag; the rectangle moves from client to screen
        // coordinates.
        info.items.push_back({item.text, item.id, (item.state & (MF_GRAYED | MF_DISABLED)) != 0, item.separator,
                              p->items[i].Offset(c.left, c.top).ToRECT()});
    }
    return info;
}

RECT SystemMenuBox(HWND hwnd) { return user::SysMenuBoxRect(user::Find(hwnd)).ToRECT(); }

}  // namespace w16::sys
