// parts.cpp - the platform's parts, in order: the one table that says what
// is listed as live and what is reset, and in which order. Listing follows
// the table; a reset runs it backwards, so what builds on a part goes before
// it (windows hold display DCs, DCs hold bitmaps, resources belong to
// modules); a module's unloading runs it backwards too. No part registers itself: each builds its own state on first use,
// and this table is the only place that knows them all.
#include "gdi/objects.h"
#include "kernel/core.h"
#include "kernel/internal.h"
#include "user/queue.h"
#include "user/window.h"

#include <iterator>

namespace w16 {

namespace {

struct Part {
    const char* name;
    void (*list)(std::vector<LiveResource>& out);  // null: holds nothing a module made
    void (*reset)();                               // null: reset with the part before it
    void (*forget)(HINSTANCE module) = nullptr;    // drops what a module being unloaded left
};

constexpr Part kParts[] = {
    // kernel
    {"core", nullptr, detail::ResetCore},
    {"file", detail::ListOpenFiles, detail::ResetFiles},
    {"library", detail::ListLibraries, detail::ResetLibraries},
    {"global", detail::ListGlobalBlocks, detail::ResetGlobalBlocks},
    {"modules", nullptr, detail::ResetModules},
    {"procinstance", detail::ListProcInstances, detail::ResetProcInstances},
    {"resource", detail::ListResources, detail::ResetResources, detail::ForgetModuleResources},
    // gdi
    {"gdi", gdi::ListLiveObjects, gdi::ResetGdi},
    // user: windows, classes, the queue, timers and hooks reset as one
    {"window", user::ListWindows, user::ResetAll},
    {"timer", user::ListTimers, nullptr},
    {"hook", user::ListHooks, nullptr},
    {"cursor", nullptr, nullptr, user::ForgetModuleCursors},
};

}  // namespace

std::vector<LiveResource> ListLive() {
    std::vector<LiveResource> live;
    for (const Part& part : kParts)
        if (part.list) part.list(live);
    return live;
}

namespace detail {
// Backwards, like a reset: what was made from a resource goes before it.
void ForgetModule(HINSTANCE module) {
    for (auto it = std::rbegin(kParts); it != std::rend(kParts); ++it)
        if (it->forget) it->forget(module);
}
}  // namespace detail

void ResetPlatform() {
    for (auto it = std::rbegin(kParts); it != std::rend(kParts); ++it)
        if (it->reset) it->reset();
}

}  // namespace w16
