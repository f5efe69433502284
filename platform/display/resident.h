// resident.h - giving back the pages a window session's start touched in
// the libraries it loaded and no longer needs.
#pragma once

namespace w16::display {

// Unmaps from this process the pages of its libraries' read-only mappings
// that are still the file's own (none of them written by the process). A
// window session loads some sixty libraries through SDL; their start-up
// (relocation, symbol lookup, constructors) leaves megabytes of their code
// and tables resident that nothing reads again. A page that is read again
// is faulted back from the file, unchanged. Linux only; elsewhere nothing.
void ReleaseLibraryPages();

}  // namespace w16::display
