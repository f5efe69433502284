// resources.cpp - FindResource, LoadResource and friends over a module's
// resource table, and LoadString over its string blocks.
//
// An HRSRC names one entry of a module's table and lives as long as the
// module. A loaded resource is a writable copy of the entry's bytes behind
// its own handle; loading the same entry again gives the same handle with
// one more use, and FreeResource drops one use.
#include "kernel/core.h"
#include "kernel/internal.h"

#include <cstring>
#include <map>
#include <memory>
#include <mutex>

namespace w16 {
namespace {

struct Info {
    HRSRC handle = 0;
    HINSTANCE module = 0;
    const W16RESOURCE* entry = nullptr;
    HGLOBAL loaded = 0;  // the loaded copy, 0 when not loaded
};

struct Loaded {
    HGLOBAL handle = 0;
    Info* info = nullptr;  // null once the module is gone
    unsigned uses = 0;
    std::string what;  // for the live list
    std::vector<std::uint8_t> bytes;
};

// Both kinds of object share HandleKind::Resource; the tag tells them apart.
struct Object {
    bool loaded = false;
    Info info;
    Loaded copy;
};

struct Table {
    std::recursive_mutex lock;
    std::map<std::pair<HINSTANCE, const W16RESOURCE*>, HRSRC> infoByEntry;
    std::map<WORD, std::unique_ptr<Object>> objects;
};

Table& table() {
    static Table t;
    return t;
}

Object* FindObject(Table& t, WORD h, bool loaded) {
    auto it = t.objects.find(h);
    if (it == t.objects.end() || it->second->loaded != loaded) return nullptr;
    return it->second.get();
}

std::string NameText(LPCSTR name) {
    if (!name) return "(null)";
    if (IS_INTRESOURCE(name)) return std::to_string(static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(name)));
    return std::string("\"") + name + "\"";
}

void Drop(Table& t, WORD h) {
    FreeHandle(h);
    t.objects.erase(h);
}

}  // namespace

namespace detail {

void ListResources(std::vector<LiveResource>& out) {
    Table& t = table();
    std::lock_guard guard(t.lock);
    for (auto& [h, o] : t.objects) {
        if (!o->loaded) continue;
        out.push_back({"resource", h, o->copy.what + ", uses " + std::to_string(o->copy.uses)});
    }
}

void ResetResources() {
    Table& t = table();
    std::lock_guard guard(t.lock);
    for (auto& [h, o] : t.objects) FreeHandle(h);
    t.objects.clear();
    t.infoByEntry.clear();
}

}  // namespace detail

namespace detail {
void ForgetModuleResources(HINSTANCE module) {
    Table& t = table();
    std::lock_guard guard(t.lock);
    for (auto it = t.infoByEntry.begin(); it != t.infoByEntry.end();) {
        if (it->first.first != module) {
            ++it;
            continue;
        }
        if (Object* o = FindObject(t, it->second, false)) {
            // A copy still loaded outlives the module; it stays listed.
            if (Object* c = FindObject(t, o->info.loaded, true)) c->copy.info = nullptr;
            Drop(t, it->second);
        }
        it = t.infoByEntry.erase(it);
    }
}
}  // namespace detail

}  // namespace w16

using namespace w16;

HRSRC WINAPI FindResource(HINSTANCE hInst, LPCSTR lpszName, LPCSTR lpszType) {
    if (ShouldFail("FindResource")) return 0;
    const W16RESOURCE* entry = FindModuleResource(hInst, lpszName, lpszType);
    if (!entry) return 0;
    Table& t = table();
    std::lock_guard guard(t.lock);
    auto key = std::make_pair(hInst, entry);
    auto it = t.infoByEntry.find(key);
    if (it != t.infoByEntry.end()) return it->second;
    auto o = std::make_unique<Object>();
    o->info.module = hInst;
    o->info.entry = entry;
    HRSRC h = AllocHandle(HandleKind::Resource, o.get());
    if (!h) return 0;
    o->info.handle = h;
    t.objects.emplace(h, std::move(o));
    t.infoByEntry.emplace(key, h);
    return h;
}

HGLOBAL WINAPI LoadResource(HINSTANCE hInst, HRSRC hrsrc) {
    if (ShouldFail("LoadResource")) return 0;
    Table& t = table();
    std::lock_guard guard(t.lock);
    Object* io = FindObject(t, hrsrc, false);
    if (!io || (hInst && io->info.module != hInst)) return 0;
    Info& info = io->info;
    if (Object* c = FindObject(t, info.loaded, true)) {
        ++c->copy.uses;
        return c->copy.handle;
    }
    auto o = std::make_unique<Object>();
    o->loaded = true;
    const W16RESOURCE* e = info.entry;
    o->copy.bytes.assign(e->lpData, e->lpData + e->cbData);
    // Never empty, so that a lock gives an address.
    if (o->copy.bytes.empty()) o->copy.bytes.push_back(0);
    o->copy.info = &info;
    o->copy.uses = 1;
    o->copy.what = "type " + NameText(e->lpszType) + ", name " + NameText(e->lpszName) + ", size " +
                   std::to_string(e->cbData);
    HGLOBAL h = AllocHandle(HandleKind::Resource, o.get());
    if (!h) return 0;
    o->copy.handle = h;
    info.loaded = h;
    t.objects.emplace(h, std::move(o));
    return h;
}

void FAR* WINAPI LockResource(HGLOBAL hglb) {
    Table& t = table();
    std::lock_guard guard(t.lock);
    Object* o = FindObject(t, hglb, true);
    return o ? o->copy.bytes.data() : nullptr;
}

BOOL WINAPI FreeResource(HGLOBAL hglb) {
    if (!hglb) return TRUE;
    Table& t = table();
    std::lock_guard guard(t.lock);
    Object* o = FindObject(t, hglb, true);
    if (!o) {
        ReportMisuse("FreeResource of a handle that is not a loaded resource (" + std::to_string(hglb) + ")");
        return TRUE;
    }
    if (--o->copy.uses > 0) return FALSE;
    if (o->copy.info) o->copy.info->loaded = 0;
    Drop(t, hglb);
    return FALSE;
}

DWORD WINAPI SizeofResource(HINSTANCE hInst, HRSRC hrsrc) {
    Table& t = table();
    std::lock_guard guard(t.lock);
    Object* o = FindObject(t, hrsrc, false);
    if (!o || (hInst && o->info.module != hInst)) return 0;
    return o->info.entry->cbData;
}

INT16 WINAPI LoadString(HINSTANCE hInst, UINT uID, LPSTR lpBuffer, INT16 cchBuffer) {
    if (!lpBuffer || cchBuffer <= 0) return 0;
    lpBuffer[0] = '\0';
    const W16RESOURCE* block = FindModuleResource(hInst, MAKEINTRESOURCE((uID >> 4) + 1), RT_STRING);
    if (!block) return 0;
    // Sixteen strings, each a length byte and its bytes.
    const BYTE* p = block->lpData;
    const BYTE* end = p + block->cbData;
    for (unsigned i = 0; i < (uID & 15u); ++i) {
        if (p >= end) return 0;
        p += 1 + *p;
    }
    if (p >= end) return 0;
    unsigned len = *p++;
    if (len > static_cast<unsigned>(end - p)) len = static_cast<unsigned>(end - p);
    unsigned n = len < static_cast<unsigned>(cchBuffer - 1) ? len : static_cast<unsigned>(cchBuffer - 1);
    std::memcpy(lpBuffer, p, n);
    lpBuffer[n] = '\0';
    return static_cast<INT16>(n);
}
