// modules.cpp - the registry of loaded modules and libraries.
#include "kernel/core.h"
#include "kernel/ansi.h"
#include "kernel/internal.h"

#include <dlfcn.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <map>
#include <memory>
#include <mutex>

namespace w16 {
namespace {

// Keeps each loaded module under its instance handle, from the first load to the last release.
// Loading from a file and registering a definition both look for an existing entry first and, if
// there is one, count one more use; otherwise they fill in a Module, and Register gives it a
// handle and stores it. The last release takes the entry out of the map under the lock, then
// unloads it with the lock dropped. The lock is recursive because dlopen runs a library's
// constructors while it is held, and these may call back in on the same thread.
struct Registry {
    std::recursive_mutex lock;
    std::map<HINSTANCE, std::unique_ptr<Module>> modules;
    HINSTANCE task = 0;
};

Registry& reg() {
    static Registry r;
    return r;
}

// Resolves links and dot segments, so that two spellings of one file share one entry and one
// count. A path that cannot be resolved is kept as given.
std::string Canonical(const std::string& path) {
    char buf[PATH_MAX];
    if (realpath(path.c_str(), buf)) return buf;
    return path;
}

Module* FindByPath(Registry& r, const std::string& path) {
    for (auto& [h, m] : r.modules) {
        if (m->path == path) return m.get();
    }
    return nullptr;
}

Module* FindByDef(Registry& r, const W16MODULEDEF* def) {
    for (auto& [h, m] : r.modules) {
        if (m->def == def) return m.get();
    }
    return nullptr;
}

// Takes a module that is set up but not yet registered; 0 when the handle
// space is full.
HINSTANCE Register(Registry& r, std::unique_ptr<Module> m) {
    // The handle table gets the raw pointer, which stays good when the unique_ptr moves into the
    // map. On failure the Module is destroyed here but its dl is not closed; that is left to the
    // caller.
    WORD h = AllocHandle(HandleKind::Instance, m.get());
    if (!h) return 0;
    m->hInstance = h;
    r.modules.emplace(h, std::move(m));
    return h;
}

void Unload(std::unique_ptr<Module> m) {
    // Before the handle is freed: a module loaded later may get it again.
    detail::ForgetModule(m->hInstance);
    FreeHandle(m->hInstance);
    // Closed last, because the definition and its resources lie in the library's image and
    // ForgetModule may still need them. A module registered by definition has no dl.
    if (m->dl) dlclose(m->dl);
}

// "#123" names resource 123, as the integer form does.
bool ParseNumericName(LPCSTR s, WORD& id) {
    if (!s || s[0] != '#' || !s[1]) return false;
    unsigned v = 0;
    for (const char* p = s + 1; *p; ++p) {
        if (*p < '0' || *p > '9') return false;
        v = v * 10 + static_cast<unsigned>(*p - '0');
        // Tested after every digit, so v cannot overflow: "#70000" goes 7, 70, 700, 7000, 70000
        // and is refused there.
        if (v > 0xFFFF) return false;
    }
    id = static_cast<WORD>(v);
    return true;
}

bool NameMatches(LPCSTR entry, LPCSTR wanted) {
    if (!entry || !wanted) return false;
    WORD id = 0;
    if (!IS_INTRESOURCE(wanted) && ParseNumericName(wanted, id)) wanted = MAKEINTRESOURCE(id);
    // The integer form is a number in a pointer's place, not an address to read, so it is compared
    // by value: "#123" has become 123 and equals an entry of 123.
    if (IS_INTRESOURCE(entry) || IS_INTRESOURCE(wanted)) return entry == wanted;
    return ansi::EqualNoCase(entry, wanted);
}

}  // namespace

namespace detail {

void ResetModules() {
    Registry& r = reg();
    std::map<HINSTANCE, std::unique_ptr<Module>> all;
    {
        std::lock_guard guard(r.lock);
        // Emptied in one step whatever the reference counts, so lookups made during the unloading
        // find no module.
        all.swap(r.modules);
        r.task = 0;
    }
    for (auto& [h, m] : all) Unload(std::move(m));
}

}  // namespace detail

HINSTANCE LoadModuleFile(const std::string& path) {
    struct stat st;
    if (path.empty() || stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return 2;
    std::string full = Canonical(path);
    Registry& r = reg();
    std::lock_guard guard(r.lock);
    if (Module* m = FindByPath(r, full)) {
        ++m->refCount;
        return m->hInstance;
    }
    // RTLD_NOW makes an unresolved function fail here instead of at its first call; RTLD_LOCAL
    // keeps one module's symbols from satisfying another's.
    void* dl = dlopen(full.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!dl) return 11;
    auto* def = static_cast<const W16MODULEDEF*>(dlsym(dl, W16_MODULE_SYMBOL));
    if (!def) {
        dlclose(dl);
        return 11;
    }
    auto m = std::make_unique<Module>();
    m->def = def;
    m->path = full;
    m->dl = dl;
    for (WORD i = 0; i < def->nExports; ++i) {
        // Index i here stays the index of the export's entry in lpExports; GetProcAddress relies
        // on that.
        m->exportAddress.push_back(reinterpret_cast<void*>(def->lpExports[i].lpfnAddress));
    }
    HINSTANCE h = Register(r, std::move(m));
    if (!h) {
        dlclose(dl);
        return 8;  // out of memory
    }
    return h;
}

HINSTANCE RegisterModuleDef(const W16MODULEDEF* def, std::string path) {
    if (!def) return 11;
    Registry& r = reg();
    std::lock_guard guard(r.lock);
    if (Module* m = FindByDef(r, def)) {
        ++m->refCount;
        return m->hInstance;
    }
    auto m = std::make_unique<Module>();
    m->def = def;
    m->path = std::move(path);
    for (WORD i = 0; i < def->nExports; ++i) {
        void* addr = reinterpret_cast<void*>(def->lpExports[i].lpfnAddress);
        // An export without an address is looked up by name among the global symbols; it stays
        // null when none is found.
        if (!addr && def->lpExports[i].lpszName) addr = dlsym(RTLD_DEFAULT, def->lpExports[i].lpszName);
        m->exportAddress.push_back(addr);
    }
    HINSTANCE h = Register(r, std::move(m));
    return h ? h : 8;
}

void ReleaseModule(HINSTANCE hInstance) {
    Registry& r = reg();
    std::unique_ptr<Module> gone;
    {
        std::lock_guard guard(r.lock);
        auto it = r.modules.find(hInstance);
        if (it == r.modules.end()) return;
        if (--it->second->refCount > 0) return;
        gone = std::move(it->second);
        r.modules.erase(it);
        // A later module may get this handle and must not become the task by accident.
        if (r.task == hInstance) r.task = 0;
    }
    Unload(std::move(gone));
}

Module* FindModule(HINSTANCE hInstance) {
    Registry& r = reg();
    std::lock_guard guard(r.lock);
    auto it = r.modules.find(hInstance);
    return it == r.modules.end() ? nullptr : it->second.get();
}

namespace detail {
void ForEachModule(const std::function<void(Module&)>& fn) {
    Registry& r = reg();
    std::lock_guard guard(r.lock);
    // fn must not drop the last use of the module it is given, since erasing that entry would
    // break this loop.
    for (auto& [h, m] : r.modules) fn(*m);
}
}  // namespace detail

void SetTaskModule(HINSTANCE hInstance) {
    Registry& r = reg();
    std::lock_guard guard(r.lock);
    r.task = hInstance;
}

HINSTANCE GetTaskModule() {
    Registry& r = reg();
    std::lock_guard guard(r.lock);
    return r.task;
}

std::string PlatformLibraryDir() {
    Dl_info info{};
    // Asks the loader which file holds this very function, so the answer does not depend on the
    // current directory.
    if (!dladdr(reinterpret_cast<void*>(&PlatformLibraryDir), &info) || !info.dli_fname) return {};
    std::string file = Canonical(info.dli_fname);
    auto slash = file.rfind('/');
    if (slash == std::string::npos) return {};
    return slash == 0 ? "/" : file.substr(0, slash);
}

// In the build tree the data is in build/share/zorbel beside build/bin;
// installed, the build names the way from the library's folder to the data
// (W16_DATA_FROM_LIBRARY, from dist/install.cmake).

std::string PlatformDataDir() {
    std::string lib = PlatformLibraryDir();
    if (lib.empty()) return {};
    std::string buildTree = lib + "/../share/zorbel";
    struct stat st;
    if (stat(buildTree.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return buildTree;
    return lib + "/" W16_DATA_FROM_LIBRARY;
}

const W16RESOURCE* FindModuleResource(HINSTANCE hInstance, LPCSTR lpszName, LPCSTR lpszType) {
    Module* m = FindModule(hInstance);
    if (!m || !m->def || !lpszName || !lpszType) return nullptr;
    for (WORD i = 0; i < m->def->nResources; ++i) {
        const W16RESOURCE& res = m->def->lpResources[i];
        // The first match wins. The result points into the module's own table and is good only
        // while the module stays loaded.
        if (NameMatches(res.lpszType, lpszType) && NameMatches(res.lpszName, lpszName)) return &res;
    }
    return nullptr;
}

}  // namespace w16
