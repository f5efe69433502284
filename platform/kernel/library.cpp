// library.cpp - LoadLibrary, FreeLibrary, GetProcAddress, GetModuleHandle
// and GetModuleFileName.
//
// A bare file name is looked for in the folder of the task's module and
// then in the platform's library folder, never in the current directory,
// so a file planted there cannot be loaded in place of the real one.
#include "kernel/ansi.h"
#include "kernel/core.h"
#include "kernel/internal.h"

#include <cstring>
#include <map>
#include <mutex>

namespace w16 {
namespace {

// Error codes of LoadLibrary.
constexpr HINSTANCE kFileNotFound = 2, kOutOfMemory = 8;

// Uses of each library through LoadLibrary, for accounting; the module
// registry keeps the real reference count.
struct Libraries {
    std::mutex lock;
    std::map<HINSTANCE, unsigned> uses;
};

Libraries& libraries() {
    static Libraries l;
    return l;
}

std::string BaseName(const std::string& path) {
    auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string Locate(const std::string& name) {
    std::vector<std::string> dirs;
    if (Module* task = FindModule(GetTaskModule())) {
        std::string d = detail::DirName(task->path);
        if (!d.empty()) dirs.push_back(d);
    }
    std::string lib = PlatformLibraryDir();
    if (!lib.empty()) dirs.push_back(lib);
    for (const std::string& d : dirs) {
        std::string found = detail::FindInDir(d, name);
        if (!found.empty()) return found;
    }
    return {};
}

Module* ModuleOrTask(HINSTANCE h) { return FindModule(h ? h : GetTaskModule()); }

}  // namespace

namespace detail {

void ListLibraries(std::vector<LiveResource>& out) {
    Libraries& l = libraries();
    std::lock_guard guard(l.lock);
    for (auto& [h, n] : l.uses) {
        Module* m = FindModule(h);
        out.push_back({"library", h, (m ? BaseName(m->path) : std::string("?")) + ", uses " + std::to_string(n)});
    }
}

void ResetLibraries() {
    Libraries& l = libraries();
    std::lock_guard guard(l.lock);
    l.uses.clear();  // the module registry unloads them
}

}  // namespace detail
}  // namespace w16

using namespace w16;

HINSTANCE WINAPI LoadLibrary(LPCSTR lpszLibFileName) {
    if (!lpszLibFileName || !*lpszLibFileName) return kFileNotFound;
    if (ShouldFail("LoadLibrary")) return kOutOfMemory;
    std::string name = lpszLibFileName;
    std::string path;
    if (name[0] == '/') {
        path = name;
    } else if (name.find('/') != std::string::npos) {
        // A relative path would depend on the current directory.
        return kFileNotFound;
    } else {
        // The classic default extension.
        if (name.find('.') == std::string::npos) name += ".dll";
        path = Locate(name);
        if (path.empty()) return kFileNotFound;
    }
    HINSTANCE h = LoadModuleFile(path);
    if (h <= 32) return h;
    Libraries& l = libraries();
    std::lock_guard guard(l.lock);
    ++l.uses[h];
    return h;
}

void WINAPI FreeLibrary(HINSTANCE hinst) {
    {
        Libraries& l = libraries();
        std::lock_guard guard(l.lock);
        auto it = l.uses.find(hinst);
        if (it == l.uses.end()) {
            if (hinst > 32) ReportMisuse("FreeLibrary of an instance that LoadLibrary did not give (" + std::to_string(hinst) + ")");
            return;
        }
        if (--it->second == 0) l.uses.erase(it);
    }
    ReleaseModule(hinst);
}

FARPROC WINAPI GetProcAddress(HINSTANCE hinst, LPCSTR lpszProcName) {
    Module* m = ModuleOrTask(hinst);
    if (!m || !m->def || !lpszProcName) return nullptr;
    for (WORD i = 0; i < m->def->nExports && i < m->exportAddress.size(); ++i) {
        const W16EXPORTENTRY& e = m->def->lpExports[i];
        bool match = IS_INTRESOURCE(lpszProcName)
                         ? e.wOrdinal == static_cast<WORD>(reinterpret_cast<std::uintptr_t>(lpszProcName))
                         : (e.lpszName && ansi::EqualNoCase(e.lpszName, lpszProcName));
        if (match) return reinterpret_cast<FARPROC>(m->exportAddress[i]);
    }
    return nullptr;
}

HMODULE WINAPI GetModuleHandle(LPCSTR lpszModuleName) {
    if (!lpszModuleName) return 0;
    std::string want = lpszModuleName;
    HMODULE found = 0;
    detail::ForEachModule([&](Module& m) {
        if (found || !m.def) return;
        if ((m.def->lpszName && ansi::EqualNoCase(m.def->lpszName, want)) ||
            (want.find('.') != std::string::npos && ansi::EqualNoCase(BaseName(m.path), BaseName(want))))
            found = m.hInstance;
    });
    return found;
}

INT16 WINAPI GetModuleFileName(HINSTANCE hinst, LPSTR lpszFilename, INT16 cbFileName) {
    if (!lpszFilename || cbFileName <= 0) return 0;
    Module* m = ModuleOrTask(hinst);
    if (!m) {
        lpszFilename[0] = '\0';
        return 0;
    }
    std::size_t n = std::min<std::size_t>(m->path.size(), static_cast<std::size_t>(cbFileName) - 1);
    std::memcpy(lpszFilename, m->path.data(), n);
    lpszFilename[n] = '\0';
    return static_cast<INT16>(n);
}
