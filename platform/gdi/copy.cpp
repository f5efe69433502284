// copy.cpp - row copies and fills at the machine's best speed whatever the
// alignment or the length. The C library's memcpy copies rows of more than
// about 2 KB with `rep movsb`, which on many x86-64 machines runs several
// times slower when the two ends do not share an alignment, and the
// compiler turns a memcpy whose length it knows to be short into
// `rep movsq`, slow to start on every row; a loop of vector loads and
// stores runs at memory speed either way, for every row length.
#include "gdi/device.h"
#include "kernel/cpu.h"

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

// A fill in vector stores, as the copy: the compiler leaves std::fill of
// pixels to a loop of one store per pixel, which at a screen's size (the
// first erase of a full-screen window, the bits under it put back) is
// several times slower than memory. The last vector may overlap the one
// before it.
typedef std::uint32_t Pixels4 __attribute__((vector_size(16)));
typedef std::uint32_t Pixels8 __attribute__((vector_size(32)));

template <class Vec>
inline void FillLoop(std::uint32_t* d, std::uint32_t value, std::size_t n) {
    constexpr std::size_t kLanes = sizeof(Vec) / 4;
    if (n < kLanes) {
        for (std::size_t i = 0; i < n; ++i) d[i] = value;
        return;
    }
    const Vec v = Vec{} + value;
    std::size_t i = 0;
    for (; i + kLanes <= n; i += kLanes) std::memcpy(d + i, &v, sizeof v);
    if (i < n) std::memcpy(d + n - kLanes, &v, sizeof v);
}

// Whether n pixels all hold `value`: differences are gathered a vector at
// a time and looked at once per row.
template <class Vec>
inline bool AllLoop(const std::uint32_t* p, std::uint32_t value, std::size_t n) {
    constexpr std::size_t kLanes = sizeof(Vec) / 4;
    std::uint32_t rest = 0;
    std::size_t i = 0;
    if (n >= kLanes) {
        const Vec v = Vec{} + value;
        Vec diff{};
        for (; i + kLanes <= n; i += kLanes) {
            Vec x;
            std::memcpy(&x, p + i, sizeof x);
            diff |= x ^ v;
        }
        for (std::size_t k = 0; k < kLanes; ++k) rest |= diff[k];
    }
    for (; i < n; ++i) rest |= p[i] ^ value;
    return rest == 0;
}

void CopyVector(std::uint32_t* d, const std::uint32_t* s, std::size_t n) { CopyLoop<16>(d, s, n); }
void FillVector(std::uint32_t* d, std::uint32_t value, std::size_t n) { FillLoop<Pixels4>(d, value, n); }
bool AllVector(const std::uint32_t* p, std::uint32_t value, std::size_t n) { return AllLoop<Pixels4>(p, value, n); }

#if defined(__x86_64__)
__attribute__((target("avx2"))) void CopyAvx2(std::uint32_t* d, const std::uint32_t* s, std::size_t n) {
    CopyLoop<32>(d, s, n);
}
__attribute__((target("avx2"))) void FillAvx2(std::uint32_t* d, std::uint32_t value, std::size_t n) {
    FillLoop<Pixels8>(d, value, n);
}
__attribute__((target("avx2"))) bool AllAvx2(const std::uint32_t* p, std::uint32_t value, std::size_t n) {
    return AllLoop<Pixels8>(p, value, n);
}
bool HaveAvx2() { return kHaveAvx2; }
#else
constexpr auto CopyAvx2 = CopyVector;
constexpr auto FillAvx2 = FillVector;
constexpr auto AllAvx2 = AllVector;
bool HaveAvx2() { return false; }
#endif

// The loop for this machine, chosen once by each caller.
template <class Fn>
Fn Choose(Fn avx2, Fn plain) {
    return HaveAvx2() ? avx2 : plain;
}

}  // namespace

void CopyPixels(std::uint32_t* d, const std::uint32_t* s, std::size_t n) {
    static const auto copy = Choose(CopyAvx2, CopyVector);
    copy(d, s, n);
}

void FillPixels(std::uint32_t* d, std::uint32_t value, std::size_t n) {
    static const auto fill = Choose(FillAvx2, FillVector);
    fill(d, value, n);
}

bool PixelsAre(const std::uint32_t* p, std::uint32_t value, std::size_t n) {
    static const auto all = Choose(AllAvx2, AllVector);
    return all(p, value, n);
}

}  // namespace w16::gdi
