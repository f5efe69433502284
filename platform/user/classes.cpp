// classes.cpp - window classes: RegisterClass, UnregisterClass and the
// lookup CreateWindow uses (the instance's own classes, then global ones).
#include "user/classes.h"
#include "user/window.h"

#include "kernel/core.h"

#include <algorithm>
#include <memory>

namespace w16::user {

namespace {

// Keeps the table of window classes and finds entries by name or atom. Registering and finding
// both reduce a name to a key with ClassKey; the table keeps the name's own spelling, so Lookup
// folds it again for each comparison. Every class has its own heap block, so a WndClass pointer
// survives growth of the list and ends only when UnregisterClass or ResetClasses drops the entry.
struct Classes {
    std::vector<std::unique_ptr<WndClass>> list;
    UINT nextAtom = 0xC000;
};

Classes& ClassTable() {
    static Classes c;
    return c;
}

WndClass* Lookup(const std::string& key, HINSTANCE hinst, bool global) {
    for (auto& c : ClassTable().list) {
        if (ClassKey(c->name.c_str()) != key) continue;
        // A global search ignores the instance and a private one skips global classes, so an
        // instance may hold a class with the same name as a global one.
        if (global ? c->global : (!c->global && c->hInstance == hinst)) return c.get();
    }
    return nullptr;
}

WndClass* Add(const WNDCLASS& wc, bool global, std::string name) {
    auto c = std::make_unique<WndClass>();
    c->name = std::move(name);
    c->atom = ClassTable().nextAtom++;
    c->style = wc.style;
    c->proc = wc.lpfnWndProc;
    c->clsExtra = std::max<int>(0, wc.cbClsExtra);
    c->wndExtra = std::max<int>(0, wc.cbWndExtra);
    c->hInstance = wc.hInstance;
    c->hIcon = wc.hIcon;
    c->hCursor = wc.hCursor;
    c->hbrBackground = wc.hbrBackground;
    c->global = global;
    ClassTable().list.push_back(std::move(c));
    return ClassTable().list.back().get();
}

std::string DisplayName(LPCSTR name) {
    // The number 32770 becomes "#32770", so a class registered by number is also found by that
    // string.
    if (IS_INTRESOURCE(name)) return "#" + std::to_string(static_cast<unsigned>(reinterpret_cast<uintptr_t>(name)));
    return name;
}

}  // namespace

void FoldAnsi(std::string& s) { AnsiUpper(s.data()); }

std::string ClassKey(LPCSTR name) {
    // Null has to be caught here: it passes IS_INTRESOURCE and would turn into the key "#0".
    if (!name) return {};
    std::string key = DisplayName(name);
    FoldAnsi(key);
    return key;
}

WndClass* FindClass(LPCSTR name, HINSTANCE hinst) {
    std::string key = ClassKey(name);
    if (key.empty()) return nullptr;
    if (IS_INTRESOURCE(name)) {
        // A class atom names the class itself.
        auto atom = static_cast<UINT>(reinterpret_cast<uintptr_t>(name));
        // An atom matches whichever instance owns the class. A number that is no atom falls
        // through to the search for its "#" name.
        for (auto& c : ClassTable().list)
            if (c->atom == atom) return c.get();
    }
    if (WndClass* c = Lookup(key, hinst, false)) return c;
    return Lookup(key, 0, true);
}

WndClass* RegisterSystemClass(const WNDCLASS& wc) {
    if (!wc.lpszClassName || !wc.lpfnWndProc) return nullptr;
    std::string key = ClassKey(wc.lpszClassName);
    // Registering a system class again returns the existing entry unchanged instead of adding a
    // second.
    if (WndClass* c = Lookup(key, 0, true)) return c;
    return Add(wc, true, DisplayName(wc.lpszClassName));
}

void ResetClasses() { ClassTable().list.clear(); ClassTable().nextAtom = 0xC000; }

}  // namespace w16::user

using namespace w16;
using namespace w16::user;

UINT WINAPI RegisterClass(const WNDCLASS FAR* lpwc) {
    if (!lpwc || !lpwc->lpfnWndProc || !lpwc->lpszClassName) return 0;
    if (!IS_INTRESOURCE(lpwc->lpszClassName) && !*lpwc->lpszClassName) return 0;
    if (ShouldFail("RegisterClass")) return 0;
    bool global = (lpwc->style & CS_GLOBALCLASS) != 0;
    std::string key = ClassKey(lpwc->lpszClassName);
    // One class of a name per instance; a global class name only once.
    if (Lookup(key, lpwc->hInstance, global)) return 0;
    return Add(*lpwc, global, DisplayName(lpwc->lpszClassName))->atom;
}

BOOL WINAPI UnregisterClass(LPCSTR lpszClassName, HINSTANCE hinst) {
    std::string key = ClassKey(lpszClassName);
    if (key.empty()) return FALSE;
    auto& list = ClassTable().list;
    for (auto it = list.begin(); it != list.end(); ++it) {
        WndClass& c = **it;
        // Instance 0 matches nothing, so classes registered without an instance, as the controls
        // are, cannot be removed here.
        if (ClassKey(c.name.c_str()) != key || c.hInstance != hinst || hinst == 0) continue;
        // A class stays while windows of it live.
        if (c.windows > 0) return FALSE;
        list.erase(it);
        return TRUE;
    }
    return FALSE;
}
