// copy.cpp - row copies at the machine's best copy speed whatever the
// alignment. The C library's memcpy copies rows of more than about 2 KB
// with `rep movsb`, which on many x86-64 machines runs several times slower
// when the two ends do not share an alignment; a loop of 32-byte loads and
// stores runs at memory speed either way. Short rows stay with memcpy.
#include "gdi/device.h"

#include <cstring>

namespace w16::gdi {

namespace {

// Rows of at least this many pixels go through the loop.
constexpr std::size_t kLoopFrom = 512;

// Two vectors loaded, then both stored: on the x86-64 machines measured
// (bench/gdi_bench) this runs about 20% faster than four loads before four
// stores, whatever the alignment of either end.
template <int kBytes>
inline void CopyLoop(std::uint32_t* d, const std::uint32_t* s, std::size_t n) {
    typedef std::uint32_t Vec __attribute__((vector_size(kBytes)));
    constexpr std::size_t kLanes = kBytes / 4;
    std::size_t i = 0;
    for (; i + 2 * kLanes <= n; i += 2 * kLanes) {
        Vec a, b;
        std::memcpy(&a, s + i, kBytes);
        std::memcpy(&b, s + i + kLanes, kBytes);
        std::memcpy(d + i, &a, kBytes);
        std::memcpy(d + i + kLanes, &b, kBytes);
    }
    std::memcpy(d + i, s + i, (n - i) * 4);
}

#if defined(__x86_64__)
__attribute__((target("avx2"))) void CopyAvx2(std::uint32_t* d, const std::uint32_t* s, std::size_t n) {
    CopyLoop<32>(d, s, n);
}
#endif

void CopyVector(std::uint32_t* d, const std::uint32_t* s, std::size_t n) { CopyLoop<16>(d, s, n); }

using CopyFn = void (*)(std::uint32_t*, const std::uint32_t*, std::size_t);

CopyFn ChooseCopy() {
#if defined(__x86_64__)
    if (__builtin_cpu_supports("avx2")) return CopyAvx2;
#endif
    return CopyVector;
}

}  // namespace

void CopyPixels(std::uint32_t* d, const std::uint32_t* s, std::size_t n) {
    if (n < kLoopFrom) {
        std::memcpy(d, s, n * sizeof(std::uint32_t));
        return;
    }
    static const CopyFn copy = ChooseCopy();
    copy(d, s, n);
}

}  // namespace w16::gdi
