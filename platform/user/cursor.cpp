// cursor.cpp - cursors and icons: LoadCursor, SetCursor, ShowCursor and
// LoadIcon. Both are platform objects, made once per module and never
// listed; they go with the module they were loaded from.
#include "user/classes.h"
#include "user/queue.h"
#include "user/system.h"

#include "kernel/core.h"

#include "gdi/device.h"

#include <cstring>
#include <map>
#include <memory>

namespace w16::user {

namespace {

// Hands out cursor and icon handles and tracks which cursor is current and whether it shows. Loads
// are cached by module instance and folded resource name, so asking again for the same resource
// returns the same handle. All of it sits in one shared state, which SetCursor and ShowCursor
// change and the w16::sys functions read. ForgetModuleCursors drops a module's entries from the
// caches, and ResetCursors starts the state afresh.
struct CursorObject {
    WORD stockId = 0;
    HINSTANCE hInstance = 0;
    std::string name;
};

// `objects` owns the cursor objects, while `loaded` maps a name to a handle in it, so an entry
// must leave both together.
struct Cursors {
    std::map<HCURSOR, std::unique_ptr<CursorObject>> objects;
    std::map<std::pair<HINSTANCE, std::string>, HCURSOR> loaded;
    std::map<std::pair<HINSTANCE, std::string>, HICON> icons;
    HCURSOR current = 0;
    int showCount = 0;
};

Cursors& CursorState() {
    static Cursors c;
    return c;
}

// Resources are named like classes: "#id" or the folded name.
std::string ResourceKey(LPCSTR name) { return ClassKey(name); }

// Both ranges include their ends.
bool IsStockCursorId(WORD id) { return (id >= 32512 && id <= 32516) || (id >= 32640 && id <= 32651); }

HCURSOR MakeCursor(HINSTANCE hinst, LPCSTR name, WORD stockId) {
    auto key = std::make_pair(hinst, ResourceKey(name));
    if (auto it = CursorState().loaded.find(key); it != CursorState().loaded.end()) return it->second;
    auto obj = std::make_unique<CursorObject>();
    obj->stockId = stockId;
    obj->hInstance = hinst;
    obj->name = key.second;
    // The handle is given the object's raw address, which stays the same when ownership moves into
    // the map below. If no handle is available, the object is destroyed and nothing is cached, so
    // a later call tries again.
    HCURSOR h = AllocHandle(HandleKind::Cursor, obj.get());
    if (!h) return 0;
    CursorState().objects.emplace(h, std::move(obj));
    CursorState().loaded.emplace(key, h);
    return h;
}

WORD ReadWord(const BYTE* p) { return static_cast<WORD>(p[0] | (p[1] << 8)); }

// The image of an icon group that suits a 32 by 32 screen icon best: the
// right size first, then the most colours.
int BestIconId(const W16RESOURCE* group) {
    if (!group || !group->lpData || group->cbData < 6) return -1;
    const BYTE* d = group->lpData;
    WORD count = ReadWord(d + 4);
    int best = -1;
    long bestScore = -1;
    for (WORD i = 0; i < count; ++i) {
        // A 6-byte header is followed by 14-byte entries, so entry 1 starts at 20 and needs 34
        // bytes in all. A group cut short ends the loop at its first incomplete entry.
        std::size_t at = 6 + static_cast<std::size_t>(i) * 14;
        if (at + 14 > group->cbData) break;
        // A size byte of 0 means 256, which does not fit in a byte.
        int w = d[at] ? d[at] : 256;
        int h = d[at + 1] ? d[at + 1] : 256;
        int colours = d[at + 2];
        int bits = ReadWord(d + at + 6);
        // When the entry gives no bit depth it is derived from the colour count: 16 colours give 4
        // bits, and a count of 0 is taken as 8 bits.
        if (bits == 0) bits = colours == 0 ? 8 : (colours <= 2 ? 1 : colours <= 16 ? 4 : 8);
        // Two 32 by 32 images at 4 and 8 bits score 100004 and 100008, so the second wins; on a
        // tie the earlier entry stays.
        long score = (w == 32 && h == 32 ? 100000L : 0L) - std::abs(w - 32) * 100L + bits;
        if (score > bestScore) {
            bestScore = score;
            best = ReadWord(d + at + 12);
        }
    }
    return best;
}

}  // namespace

HCURSOR ArrowCursor() { return MakeCursor(0, IDC_ARROW, 32512); }

void ForgetModuleCursors(HINSTANCE module) {
    Cursors& c = CursorState();
    for (auto it = c.loaded.begin(); it != c.loaded.end();) {
        if (it->first.first != module) {
            ++it;
            continue;
        }
        // The current cursor is cleared before its handle is freed, so that it does not name a
        // dead one. The handle is read from the `loaded` entry, which is therefore erased last.
        if (c.current == it->second) c.current = 0;
        FreeHandle(it->second);
        c.objects.erase(it->second);
        it = c.loaded.erase(it);
    }
    for (auto it = c.icons.begin(); it != c.icons.end();) {
        if (it->first.first != module) {
            ++it;
            continue;
        }
        gdi::FreeIcon(it->second);
        it = c.icons.erase(it);
    }
}

void ResetCursors() {
    // Handles are freed while their objects still exist; the assignment below then destroys the
    // objects.
    for (auto& [h, obj] : CursorState().objects) FreeHandle(h);
    CursorState() = Cursors{};
}

}  // namespace w16::user

namespace w16::sys {

bool CursorVisible() {
    const auto& c = w16::user::CursorState();
    // The count starts at 0, which is visible. Two hides make it -2, and it takes two shows to
    // bring the cursor back.
    return c.current != 0 && c.showCount >= 0;
}

WORD CursorShape() {
    const auto& c = w16::user::CursorState();
    if (c.current == 0) return 0;  // asked every frame; a saver sets none
    auto it = c.objects.find(c.current);
    // Cursors loaded from a module carry stock id 0, so they report 0 just as an unknown handle
    // does.
    return it == c.objects.end() ? 0 : it->second->stockId;
}

}  // namespace w16::sys

using namespace w16;
using namespace w16::user;

HCURSOR WINAPI LoadCursor(HINSTANCE hinst, LPCSTR lpszCursor) {
    if (!lpszCursor) return 0;
    if (!hinst) {
        // Without an instance only numeric ids are accepted, since there is no module to search
        // for a name.
        if (!IS_INTRESOURCE(lpszCursor)) return 0;
        auto id = static_cast<WORD>(reinterpret_cast<uintptr_t>(lpszCursor));
        return IsStockCursorId(id) ? MakeCursor(0, lpszCursor, id) : 0;
    }
    // Checked before MakeCursor, which would otherwise make a handle for a name the module does
    // not have.
    if (!FindModuleResource(hinst, lpszCursor, RT_GROUP_CURSOR)) return 0;
    return MakeCursor(hinst, lpszCursor, 0);
}

HCURSOR WINAPI SetCursor(HCURSOR hcur) {
    HCURSOR prev = CursorState().current;
    CursorState().current = hcur;
    return prev;
}

INT16 WINAPI ShowCursor(BOOL fShow) {
    CursorState().showCount += fShow ? 1 : -1;
    return static_cast<INT16>(CursorState().showCount);
}

HICON WINAPI LoadIcon(HINSTANCE hinst, LPCSTR lpszIcon) {
    if (!lpszIcon) return 0;
    if (!hinst) {
        if (!IS_INTRESOURCE(lpszIcon)) return 0;
        return gdi::StockIcon(static_cast<WORD>(reinterpret_cast<uintptr_t>(lpszIcon)));
    }
    auto key = std::make_pair(hinst, ResourceKey(lpszIcon));
    if (auto it = CursorState().icons.find(key); it != CursorState().icons.end()) return it->second;
    // Loading takes two steps: the group resource lists the images, and the chosen id then finds
    // the image itself. Failures are not cached.
    int id = BestIconId(FindModuleResource(hinst, lpszIcon, RT_GROUP_ICON));
    if (id < 0) return 0;
    const W16RESOURCE* image = FindModuleResource(hinst, MAKEINTRESOURCE(id), RT_ICON);
    if (!image || !image->lpData) return 0;
    HICON h = gdi::CreateIconFromImage(image->lpData, image->cbData);
    if (h) CursorState().icons.emplace(key, h);
    return h;
}
