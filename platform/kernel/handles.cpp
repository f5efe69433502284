// handles.cpp - the one 16-bit handle space shared by every kind of object.
#include "kernel/core.h"

#include <array>

namespace w16 {
namespace {

// Values of 32 and below are left out: LoadLibrary and friends use them as
// error codes, so no handle may look like one.
constexpr unsigned kFirstHandle = 33;
constexpr unsigned kSpace = 0x10000;

// The kinds and the objects in arrays of their own: a slot of both would
// be padded to 16 bytes, and the round-robin below touches every slot in
// a long run (1 MB resident against 576 KB).
struct Table {
    std::array<HandleKind, kSpace> kinds{};
    std::array<void*, kSpace> objects{};
    unsigned next = kFirstHandle;
    unsigned used = 0;
};

Table& table() {
    static Table t;
    return t;
}

}  // namespace

const char* HandleKindName(HandleKind kind) {
    switch (kind) {
    case HandleKind::None: return "none";
    case HandleKind::Global: return "global";
    case HandleKind::Resource: return "resource";
    case HandleKind::Instance: return "instance";
    case HandleKind::File: return "file";
    case HandleKind::DC: return "dc";
    case HandleKind::Bitmap: return "bitmap";
    case HandleKind::Brush: return "brush";
    case HandleKind::Pen: return "pen";
    case HandleKind::Palette: return "palette";
    case HandleKind::Font: return "font";
    case HandleKind::Region: return "region";
    case HandleKind::Window: return "window";
    case HandleKind::Icon: return "icon";
    case HandleKind::Cursor: return "cursor";
    case HandleKind::Menu: return "menu";
    }
    return "unknown";
}

WORD AllocHandle(HandleKind kind, void* object) {
    if (kind == HandleKind::None) return 0;
    Table& t = table();
    if (t.used >= kSpace - kFirstHandle) return 0;
    // Round-robin from where the last search stopped: a freed value comes
    // back only after the rest of the space has been handed out.
    for (;;) {
        unsigned h = t.next;
        t.next = (h + 1 < kSpace) ? h + 1 : kFirstHandle;
        if (t.kinds[h] == HandleKind::None) {
            t.kinds[h] = kind;
            t.objects[h] = object;
            ++t.used;
            return static_cast<WORD>(h);
        }
    }
}

void FreeHandle(WORD handle) {
    if (handle < kFirstHandle) return;
    Table& t = table();
    if (t.kinds[handle] == HandleKind::None) return;
    t.kinds[handle] = HandleKind::None;
    t.objects[handle] = nullptr;
    --t.used;
}

void* LookupHandle(WORD handle, HandleKind kind) {
    if (handle < kFirstHandle || kind == HandleKind::None) return nullptr;
    Table& t = table();
    return t.kinds[handle] == kind ? t.objects[handle] : nullptr;
}

HandleKind KindOf(WORD handle) {
    if (handle < kFirstHandle) return HandleKind::None;
    Table& t = table();
    return t.kinds[handle];
}

namespace detail {
// Called by ResetPlatform after every part has freed its objects, so that
// the handles of a new session are the same from run to run.
void ResetHandleTable() {
    Table& t = table();
    t.kinds.fill(HandleKind::None);
    t.objects.fill(nullptr);
    t.next = kFirstHandle;
    t.used = 0;
}
}  // namespace detail

}  // namespace w16
