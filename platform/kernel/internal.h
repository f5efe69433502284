// internal.h - what the kernel's own files share beyond core.h.
#pragma once

#include "win16.h"

namespace w16::detail {

// Drops the resource handles of a module that is being unloaded.
void ForgetModuleResources(HINSTANCE module);

}  // namespace w16::detail
