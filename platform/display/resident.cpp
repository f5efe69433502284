// resident.cpp - see resident.h.
#include "display/resident.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <vector>

#ifdef __linux__
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace w16::display {

#ifdef __linux__

namespace {

struct Range {
    std::uintptr_t from = 0;
    std::uintptr_t to = 0;
};

// The read-only private mappings of files, from /proc/self/maps: code,
// read-only data and symbol tables. A writable mapping, a shared one or
// one no file backs (heap, stack, anonymous memory) is left out.
std::vector<Range> ReadOnlyFileMappings() {
    std::vector<Range> out;
    std::FILE* f = std::fopen("/proc/self/maps", "re");
    if (!f) return out;
    char line[4096];
    while (std::fgets(line, sizeof line, f)) {
        unsigned long from = 0, to = 0, inode = 0;
        char perms[8] = {};
        int pathAt = 0;
        if (std::sscanf(line, "%lx-%lx %7s %*s %*s %lu %n", &from, &to, perms, &inode, &pathAt) < 4) continue;
        if (inode != 0 && perms[0] == 'r' && perms[1] == '-' && perms[3] == 'p' && line[pathAt] == '/')
            out.push_back({from, to});
    }
    std::fclose(f);
    return out;
}

// Whether every resident page of the range is still the file's: a page the
// process wrote (a relocation, its mapping made read-only once done) is an
// anonymous copy, and releasing it would lose what was written. Page map
// entries: bit 63 present, 62 swapped, 61 a file's page.
bool OnlyFilePages(int pagemap, const Range& r, std::size_t page) {
    constexpr std::uint64_t kPresent = 1ull << 63, kSwapped = 1ull << 62, kFilePage = 1ull << 61;
    std::uint64_t entries[512];
    for (std::uintptr_t at = r.from; at < r.to;) {
        std::size_t n = std::min<std::size_t>(512, (r.to - at) / page);
        ssize_t got = pread(pagemap, entries, n * sizeof entries[0],
                            static_cast<off_t>(at / page * sizeof entries[0]));
        if (got <= 0) return false;
        std::size_t read = static_cast<std::size_t>(got) / sizeof entries[0];
        for (std::size_t i = 0; i < read; ++i) {
            if (entries[i] & kSwapped) return false;
            if ((entries[i] & kPresent) && !(entries[i] & kFilePage)) return false;
        }
        at += read * page;
    }
    return true;
}

}  // namespace

void ReleaseLibraryPages() {
    int pagemap = open("/proc/self/pagemap", O_RDONLY | O_CLOEXEC);
    if (pagemap < 0) return;
    const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    // Neighbouring mappings (a library's headers, code and read-only data)
    // go in one call: each call stops every thread's view of the memory.
    Range pending;
    auto release = [&] {
        if (pending.to > pending.from)
            madvise(reinterpret_cast<void*>(pending.from), pending.to - pending.from, MADV_DONTNEED);
        pending = {};
    };
    for (const Range& r : ReadOnlyFileMappings()) {
        if (!OnlyFilePages(pagemap, r, page)) {
            release();
            continue;
        }
        if (r.from != pending.to) release();
        if (pending.to == 0) pending.from = r.from;
        pending.to = r.to;
    }
    release();
    close(pagemap);
}

#else

void ReleaseLibraryPages() {}

#endif

}  // namespace w16::display
