// handles.cpp - the one 16-bit handle space shared by every kind of object.
#include "kernel/core.h"

#include <array>
#include <mutex>

namespace w16 {
namespace {

// Values of 32 and below are left out: LoadLibrary and friends use them as
// error codes, so no handle may look like one.
constexpr unsigned kFirstHandle = 33;
constexpr unsigned kSpace = 0x10000;

struct Slot {
    HandleKind kind = HandleKind::None;
    void* object = nullptr;
};

struct Table {
    std::mutex lock;
    std::array<Slot, kSpace> slots{};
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
    std::lock_guard guard(t.lock);
    if (t.used >= kSpace - kFirstHandle) return 0;
    // Round-robin from where the last search stopped: a freed value comes
    // back only after the rest of the space has been handed out.
    for (;;) {
        unsigned h = t.next;
        t.next = (h + 1 < kSpace) ? h + 1 : kFirstHandle;
        if (t.slots[h].kind == HandleKind::None) {
            t.slots[h] = Slot{kind, object};
            ++t.used;
            return static_cast<WORD>(h);
        }
    }
}

void FreeHandle(WORD handle) {
    if (handle < kFirstHandle) return;
    Table& t = table();
    std::lock_guard guard(t.lock);
    Slot& s = t.slots[handle];
    if (s.kind == HandleKind::None) return;
    s = Slot{};
    --t.used;
}

void* LookupHandle(WORD handle, HandleKind kind) {
    if (handle < kFirstHandle || kind == HandleKind::None) return nullptr;
    Table& t = table();
    std::lock_guard guard(t.lock);
    const Slot& s = t.slots[handle];
    return s.kind == kind ? s.object : nullptr;
}

HandleKind KindOf(WORD handle) {
    if (handle < kFirstHandle) return HandleKind::None;
    Table& t = table();
    std::lock_guard guard(t.lock);
    return t.slots[handle].kind;
}

namespace detail {
// Called by ResetPlatform after every part has freed its objects, so that
// the handles of a new session are the same from run to run.
void ResetHandleTable() {
    Table& t = table();
    std::lock_guard guard(t.lock);
    t.slots.fill(Slot{});
    t.next = kFirstHandle;
    t.used = 0;
}
}  // namespace detail

}  // namespace w16
