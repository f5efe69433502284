// internal.h - what the kernel's own files share beyond core.h.
#pragma once

#include "kernel/core.h"

#include <functional>
#include <string>

namespace w16::detail {

// Drops the resource handles of a module that is being unloaded.
void ForgetModuleResources(HINSTANCE module);

// Tells every part of the platform that a module is being unloaded, so that
// nothing made from its resources outlives it (the parts table runs it).
void ForgetModule(HINSTANCE module);

// `dir`/`name`, or the entry of `dir` whose name matches `name` without
// regard to case when there is no exact match (names from modules are
// written as on a case-blind file system). Empty when neither exists.
std::string FindInDir(const std::string& dir, const std::string& name);

// The folder part of a path ("" when it has none).
std::string DirName(const std::string& path);

// Classic DOS error codes, as OpenFile reports them in nErrCode.
constexpr UINT kErrFileNotFound = 2, kErrPathNotFound = 3, kErrAccessDenied = 5,
               kErrNotEnoughMemory = 8;

// Nothing the kernel reads is bigger; a larger file is refused, not loaded.
constexpr long long kMaxReadBytes = 16 * 1024 * 1024;

// Opens a file for reading without ever blocking: a FIFO or a device never
// holds the caller up, because only a regular file (or a link to one) of at
// most kMaxReadBytes is opened. A descriptor, or -1 with the reason in
// `error` (one of the codes above). Not-found means the file is missing;
// every other code means that it is there but cannot be read.
int OpenRegularForRead(const std::string& path, UINT& error);

// Whether a code from OpenRegularForRead means that there is no such file.
inline bool IsMissing(UINT error) { return error == kErrFileNotFound || error == kErrPathNotFound; }

// Calls fn for every loaded module, under the registry's lock.
void ForEachModule(const std::function<void(Module&)>& fn);

// The kernel's parts, as the platform's table of parts (parts/parts.cpp)
// lists and resets them: what each holds for a module, and its state put
// back to the state at load.
void ListOpenFiles(std::vector<LiveResource>& out);
void ResetFiles();
void ListLibraries(std::vector<LiveResource>& out);
void ResetLibraries();
void ListGlobalBlocks(std::vector<LiveResource>& out);
void ResetGlobalBlocks();
void ResetModules();
void ListProcInstances(std::vector<LiveResource>& out);
void ResetProcInstances();
void ListResources(std::vector<LiveResource>& out);
void ResetResources();
// The core: the handle table, armed faults, recorded misuse and the timer
// resolution.
void ResetCore();
void ClearProfileSettings();

}  // namespace w16::detail
