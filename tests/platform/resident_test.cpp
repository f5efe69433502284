// Giving back a library's start-up pages: what is only the file's copy
// leaves the process and reads back unchanged; a page the process wrote
// (as a relocation is, before its mapping is made read-only) stays.
#include "display/resident.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

namespace {

// The resident size of the mapping that starts at `at`, in kB (-1: not found).
long ResidentKb(const void* at) {
    std::FILE* f = std::fopen("/proc/self/smaps", "re");
    if (!f) return -1;
    char want[32];
    std::snprintf(want, sizeof want, "%lx-", reinterpret_cast<unsigned long>(at));
    char line[4096];
    bool in = false;
    long kb = -1;
    while (std::fgets(line, sizeof line, f)) {
        if (std::strncmp(line, want, std::strlen(want)) == 0) in = true;
        else if (in && std::sscanf(line, "Rss: %ld kB", &kb) == 1) break;
    }
    std::fclose(f);
    return kb;
}

TEST(ReleaseLibraryPages, DropsTheFilesCopiesAndKeepsWhatTheProcessWrote) {
    const std::size_t kSize = 16 * 4096;
    std::string path = ::testing::TempDir() + "resident_XXXXXX";
    int fd = mkstemp(path.data());
    ASSERT_GE(fd, 0);
    unlink(path.c_str());
    std::string content(kSize, '\0');
    for (std::size_t i = 0; i < kSize; ++i) content[i] = static_cast<char>('a' + i % 26);
    ASSERT_EQ(write(fd, content.data(), kSize), static_cast<ssize_t>(kSize));

    // Code and tables: read-only, private, only read.
    auto* code = static_cast<char*>(mmap(nullptr, kSize, PROT_READ, MAP_PRIVATE, fd, 0));
    // Relocated data: written, then made read-only.
    auto* relocated = static_cast<char*>(mmap(nullptr, kSize, PROT_READ | PROT_WRITE, MAP_PRIVATE, fd, 0));
    ASSERT_NE(code, MAP_FAILED);
    ASSERT_NE(relocated, MAP_FAILED);
    volatile char sum = 0;
    for (std::size_t i = 0; i < kSize; i += 4096) sum = static_cast<char>(sum + code[i]);
    std::memset(relocated, 'R', kSize);
    ASSERT_EQ(mprotect(relocated, kSize, PROT_READ), 0);
    ASSERT_EQ(ResidentKb(code), static_cast<long>(kSize / 1024));

    w16::display::ReleaseLibraryPages();

    EXPECT_EQ(ResidentKb(code), 0);
    EXPECT_EQ(std::memcmp(code, content.data(), kSize), 0) << "a released page reads back from the file";
    EXPECT_EQ(ResidentKb(relocated), static_cast<long>(kSize / 1024));
    EXPECT_EQ(relocated[0], 'R');
    EXPECT_EQ(relocated[kSize - 1], 'R');
    munmap(code, kSize);
    munmap(relocated, kSize);
    close(fd);
}

}  // namespace
