// copy.cpp - row copies at the machine's best copy speed whatever the
// alignment or the length. The C library's memcpy copies rows of more than
// about 2 KB with `rep movsb`, which on many x86-64 machines runs several
// times slower when the two ends do not share an alignment, and the
// compiler turns a memcpy whose length it knows to be short into
// `rep movsq`, slow to start on every row; a loop of vector loads and
// stores runs at memory speed either way, for every row length.
#include "gdi/device.h"

#include <cstring>

namespace w16::gdi {

namespace {

template <int kBytes>
inline void CopyVec(std::uint32_t* d, const std::uint32_t* s) {
    typedef std::uint32_t Vec __attribute__((vector_size(kBytes)));
    Vec v;
    std::memcpy(&v, s, kBytes);  // constant sizes: plain vector moves
    std::memcpy(d, &v, kBytes);
}

// Two vectors loaded, then both stored: on the x86-64 machines measured
// (bench/gdi_bench) this runs about 20% faster than four loads before four
// stores. The row's last vector may overlap the one before it (the ends
// never overlap each other), so no row needs a byte-by-byte tail.
template <int kBytes>
inline void CopyLoop(std::uint32_t* d, const std::uint32_t* s, std::size_t n) {
    constexpr std::size_t kLanes = kBytes / 4;
    if (n < kLanes) {
        // Shorter than one vector: at most two overlapping half-vectors.
        if constexpr (kBytes > 16) {
            if (n >= 4) {
                CopyVec<16>(d, s);
                CopyVec<16>(d + n - 4, s + n - 4);
                return;
            }
        }
        for (std::size_t i = 0; i < n; ++i) d[i] = s[i];
        return;
    }
    typedef std::uint32_t Vec __attribute__((vector_size(kBytes)));
    std::size_t i = 0;
    for (; i + 2 * kLanes <= n; i += 2 * kLanes) {
        Vec a, b;
        std::memcpy(&a, s + i, kBytes);
        std::memcpy(&b, s + i + kLanes, kBytes);
        std::memcpy(d + i, &a, kBytes);
        std::memcpy(d + i + kLanes, &b, kBytes);
    }
    if (i + kLanes <= n) {
        CopyVec<kBytes>(d + i, s + i);
        i += kLanes;
    }
    if (i < n) CopyVec<kBytes>(d + n - kLanes, s + n - kLanes);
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
    static const CopyFn copy = ChooseCopy();
    copy(d, s, n);
}

}  // namespace w16::gdi
