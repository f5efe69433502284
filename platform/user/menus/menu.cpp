// menu.cpp - system menus: the standard menu, a window's own copy made by
// GetSystemMenu(FALSE) and thrown away by GetSystemMenu(TRUE), and the
// item states that EnableMenuItem changes.
#include "kernel/core.h"
#include "user/menus/menu.h"

#include <map>
#include <memory>

namespace w16::user {

namespace {

// Holds each window's private system menu, created on the first GetSystemMenu call without fRevert
// and reached afterwards through its handle. EnableMenuItem changes that copy, and
// CurrentSystemMenu returns it by value, or a fresh standard menu when there is none. The table
// owns the menus, so a handle is freed together with its menu.
struct Menus {
    std::map<HWND, std::unique_ptr<Menu>> own;  // by the window they belong to
};

Menus& MenuTable() {
    static Menus m;
    return m;
}

constexpr UINT kStateBits = MF_GRAYED | MF_DISABLED;

std::vector<MenuItem> StandardItems() {
    return {
        {SC_MOVE, "&Move", MF_ENABLED, false},
        {SC_CLOSE, "&Close\tAlt+F4", MF_ENABLED, false},
        {0, "", MF_ENABLED, true},
        {SC_TASKLIST, "S&witch To...\tCtrl+Esc", MF_ENABLED, false},
    };
}

Menu* FromHandle(HMENU h) { return Lookup<Menu>(h, HandleKind::Menu); }

void Free(std::unique_ptr<Menu>& m) {
    // The handle goes first, so it never names a destroyed menu.
    if (m && m->handle) FreeHandle(m->handle);
    m.reset();
}

MenuItem* FindItem(Menu& m, UINT item, UINT flags) {
    // By position separators count too; by command they are skipped, since they carry id 0.
    if (flags & MF_BYPOSITION) return item < m.items.size() ? &m.items[item] : nullptr;
    for (MenuItem& i : m.items)
        if (!i.separator && i.id == item) return &i;
    return nullptr;
}

}  // namespace

Menu CurrentSystemMenu(HWND hwnd) {
    auto it = MenuTable().own.find(hwnd);
    if (it != MenuTable().own.end() && it->second) return *it->second;
    Menu m;
    m.owner = hwnd;
    m.items = StandardItems();
    return m;
}

bool IsChoosable(const Menu& m, UINT id) {
    for (const MenuItem& i : m.items)
        if (!i.separator && i.id == id) return (i.state & kStateBits) == 0;
    return false;
}

void ForgetMenusOf(HWND hwnd) {
    auto it = MenuTable().own.find(hwnd);
    if (it == MenuTable().own.end()) return;
    Free(it->second);
    MenuTable().own.erase(it);
}

void ResetMenus() {
    for (auto& [h, m] : MenuTable().own) Free(m);
    MenuTable().own.clear();
}

}  // namespace w16::user

using namespace w16;
using namespace w16::user;

HMENU WINAPI GetSystemMenu(HWND hwnd, BOOL fRevert) {
    Window* w = Find(hwnd);
    if (!w || !(w->style & WS_SYSMENU)) return 0;
    if (fRevert) {
        ForgetMenusOf(hwnd);
        return 0;
    }
    // This creates an empty slot when there is none, which is why the failure path below erases
    // it.
    auto& slot = MenuTable().own[hwnd];
    if (!slot) {
        auto m = std::make_unique<Menu>();
        m->owner = hwnd;
        m->items = StandardItems();
        m->handle = AllocHandle(HandleKind::Menu, m.get());
        if (!m->handle) {
            MenuTable().own.erase(hwnd);
            return 0;
        }
        // Moving the pointer leaves the Menu at the same address, so the handle made from m.get()
        // still fits.
        slot = std::move(m);
    }
    return slot->handle;
}

INT16 WINAPI EnableMenuItem(HMENU hmenu, UINT idEnableItem, UINT uEnable) {
    Menu* m = FromHandle(hmenu);
    if (!m) return -1;
    MenuItem* item = FindItem(*m, idEnableItem, uEnable);
    if (!item) return -1;
    UINT before = item->state & kStateBits;
    // Replaces both state bits and returns the old ones: greying an enabled item returns 0,
    // enabling it again returns MF_GRAYED. An unknown menu or item gives -1.
    item->state = (item->state & ~kStateBits) | (uEnable & kStateBits);
    return static_cast<INT16>(before);
}
