// internal.h - what the kernel's own files share beyond core.h.
#pragma once

#include "win16.h"

#include <functional>
#include <string>

namespace w16 {
struct Module;
}

namespace w16::detail {

// Drops the resource handles of a module that is being unloaded.
void ForgetModuleResources(HINSTANCE module);

// `dir`/`name`, or the entry of `dir` whose name matches `name` without
// regard to case when there is no exact match (names from modules are
// written as on a case-blind file system). Empty when neither exists.
std::string FindInDir(const std::string& dir, const std::string& name);

// The folder part of a path ("" when it has none).
std::string DirName(const std::string& path);

// Calls fn for every loaded module, under the registry's lock.
void ForEachModule(const std::function<void(Module&)>& fn);

}  // namespace w16::detail
