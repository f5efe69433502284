// resident.cpp - see resident.h.
#include "display/resident.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace w16::display {

#ifdef __linux__

namespace {

struct Mapping {
    std::uintptr_t from = 0;
    std::uintptr_t to = 0;
    bool candidate = false;  // read-only, private, backed by a file
    bool copied = true;      // holds pages the process wrote (or has not said)
};

// A mapping's header line of /proc/self/smaps: "FROM-TO PERMS OFFSET DEV INODE PATH".
bool ParseHeader(const char* line, Mapping& m) {
    unsigned long from = 0, to = 0, inode = 0;
    char perms[8] = {};
    int pathAt = 0;
    if (std::sscanf(line, "%lx-%lx %7s %*s %*s %lu %n", &from, &to, perms, &inode, &pathAt) < 4) return false;
    m.from = from;
    m.to = to;
    // Only what a file backs and the process cannot write: code, read-only
    // data and symbol tables. A writable mapping or one with no inode
    // (heap, stack, anonymous memory) holds what only the process has.
    m.candidate = inode != 0 && perms[0] == 'r' && perms[1] == '-' && perms[3] == 'p' && line[pathAt] == '/';
    m.copied = true;
    return true;
}

}  // namespace

void ReleaseLibraryPages() {
    std::FILE* f = std::fopen("/proc/self/smaps", "re");
    if (!f) return;
    // All of it is read before anything changes, so that the file does not
    // change under the reading.
    std::vector<Mapping> found;
    Mapping cur;
    bool inMapping = false;
    auto keep = [&] {
        if (inMapping && cur.candidate && !cur.copied) found.push_back(cur);
    };
    char line[4096];
    while (std::fgets(line, sizeof line, f)) {
        const char* space = std::strchr(line, ' ');
        if (space && space > line && space[-1] != ':') {  // a mapping's header, not "Field: value"
            keep();
            inMapping = ParseHeader(line, cur);
            continue;
        }
        // A page the process wrote (a relocation, made read-only once done)
        // is its own copy and would be lost: such a mapping stays.
        unsigned long kb = 0;
        if (inMapping && std::sscanf(line, "Anonymous: %lu kB", &kb) == 1) cur.copied = kb != 0;
    }
    keep();
    std::fclose(f);
    for (const Mapping& m : found) madvise(reinterpret_cast<void*>(m.from), m.to - m.from, MADV_DONTNEED);
}

#else

void ReleaseLibraryPages() {}

#endif

}  // namespace w16::display
