// hooks.cpp - the message-filter hook chain: SetWindowsHook,
// UnhookWindowsHook, DefHookProc and CallMsgFilter. Each installed hook has
// a 32-bit name; SetWindowsHook returns the name of the hook installed
// before, which the hook passes to DefHookProc to call it.
#include "user/queue.h"
#include "user/window.h"

#include "kernel/core.h"

#include <algorithm>

namespace w16::user {

namespace {

struct Hook {
    HHOOK name = 0;
    INT16 id = 0;
    HOOKPROC proc = nullptr;
};

struct Hooks {
    std::vector<Hook> chain;  // newest first
    HHOOK nextName = 1;
};

Hooks& HookChain() {
    static Hooks h;
    return h;
}

}  // namespace

void ListHooks(std::vector<LiveResource>& out) {
    for (const Hook& h : HookChain().chain) out.push_back({"hook", 0, h.id == WH_MSGFILTER ? "WH_MSGFILTER" : "hook"});
}

void ResetHooks() { HookChain() = Hooks{}; }

}  // namespace w16::user

using namespace w16;
using namespace w16::user;

HHOOK WINAPI SetWindowsHook(INT16 idHook, HOOKPROC hkprc) {
    if (!hkprc || idHook != WH_MSGFILTER) return 0;
    auto& chain = HookChain().chain;
    HHOOK before = 0;
    for (const Hook& h : chain)
        if (h.id == idHook) {
            before = h.name;
            break;
        }
    chain.insert(chain.begin(), Hook{HookChain().nextName++, idHook, hkprc});
    return before;
}

BOOL WINAPI UnhookWindowsHook(INT16 idHook, HOOKPROC hkprc) {
    auto& chain = HookChain().chain;
    auto it = std::find_if(chain.begin(), chain.end(), [&](const Hook& h) { return h.id == idHook && h.proc == hkprc; });
    if (it == chain.end()) return FALSE;
    chain.erase(it);
    return TRUE;
}

LRESULT WINAPI DefHookProc(INT16 code, WPARAM wParam, LPARAM lParam, HHOOK FAR* lphhook) {
    if (!lphhook || !*lphhook) return 0;
    for (const Hook& h : HookChain().chain)
        if (h.name == *lphhook) {
            HOOKPROC proc = h.proc;
            return proc(code, wParam, lParam);
        }
    return 0;
}

BOOL WINAPI CallMsgFilter(MSG FAR* lpmsg, INT16 nCode) {
    for (const Hook& h : HookChain().chain)
        if (h.id == WH_MSGFILTER) {
            HOOKPROC proc = h.proc;
            return proc(nCode, 0, reinterpret_cast<LPARAM>(lpmsg)) != 0;
        }
    return FALSE;
}
