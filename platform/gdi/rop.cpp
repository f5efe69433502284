// rop.cpp - the per-row raster-operation kernels: fast loops for the common
// operations, the folded-mask evaluator for all others.
#include "gdi/blit.h"

#include <algorithm>
#include <cstring>

namespace w16::gdi {

RopMasks MakeRopMasks(std::uint8_t rop3, std::uint32_t pattern, std::uint32_t ones) {
    RopMasks m;
    m.pattern = pattern & ones;
    m.ones = ones;
    for (int k = 0; k < 4; ++k) {
        std::uint32_t withP = ((rop3 >> (4 + k)) & 1) ? m.pattern : 0;
        std::uint32_t withoutP = ((rop3 >> k) & 1) ? (~m.pattern & ones) : 0;
        m.m[k] = withP | withoutP;
    }
    return m;
}

namespace {

// Rows are combined sixteen bytes at a time with the compiler's vector
// types (plain SSE2 on x86-64), then pixel by pixel for the rest. Loads and
// stores go through memcpy, so rows need no alignment.
typedef std::uint32_t Vec32 __attribute__((vector_size(16)));
typedef std::uint8_t Vec8 __attribute__((vector_size(16)));
template <class T>
struct VecOf;
template <>
struct VecOf<std::uint32_t> {
    using type = Vec32;
};
template <>
struct VecOf<std::uint8_t> {
    using type = Vec8;
};
template <class T>
using Vec = typename VecOf<T>::type;
static_assert(sizeof(Vec32) == 16 && sizeof(Vec8) == 16);

template <class T, class Op>
inline void RowOp(T* d, const T* s, int n, Op op) {
    constexpr int kLanes = static_cast<int>(16 / sizeof(T));
    int i = 0;
    for (; i + 2 * kLanes <= n; i += 2 * kLanes) {
        Vec<T> d0, d1, s0, s1;
        std::memcpy(&d0, d + i, 16);
        std::memcpy(&d1, d + i + kLanes, 16);
        std::memcpy(&s0, s + i, 16);
        std::memcpy(&s1, s + i + kLanes, 16);
        d0 = op(d0, s0);
        d1 = op(d1, s1);
        std::memcpy(d + i, &d0, 16);
        std::memcpy(d + i + kLanes, &d1, 16);
    }
    for (; i < n; ++i) d[i] = static_cast<T>(op(d[i], s[i]));
}

// The same without a source.
template <class T, class Op>
inline void RowOpD(T* d, int n, Op op) {
    constexpr int kLanes = static_cast<int>(16 / sizeof(T));
    int i = 0;
    for (; i + kLanes <= n; i += kLanes) {
        Vec<T> d0;
        std::memcpy(&d0, d + i, 16);
        d0 = op(d0);
        std::memcpy(d + i, &d0, 16);
    }
    for (; i < n; ++i) d[i] = static_cast<T>(op(d[i]));
}

template <class T>
void Apply(T* d, const T* s, int n, std::uint8_t rop3, const RopMasks& m) {
    const T ones = static_cast<T>(m.ones);
    const T p = static_cast<T>(m.pattern);
    const T m0 = static_cast<T>(m.m[0]), m1 = static_cast<T>(m.m[1]);
    const T m2 = static_cast<T>(m.m[2]), m3 = static_cast<T>(m.m[3]);
    switch (rop3) {
    case 0xCC:  // SRCCOPY
        if constexpr (sizeof(T) == 4) CopyPixels(d, s, static_cast<std::size_t>(n));
        else std::memcpy(d, s, static_cast<std::size_t>(n));
        return;
    case 0x88:  // SRCAND
        RowOp(d, s, n, [](auto dv, auto sv) { return dv & sv; });
        return;
    case 0xEE:  // SRCPAINT
        RowOp(d, s, n, [](auto dv, auto sv) { return dv | sv; });
        return;
    case 0x66:  // SRCINVERT
        RowOp(d, s, n, [](auto dv, auto sv) { return dv ^ sv; });
        return;
    case 0xEA:  // DPSao, the crawler's trail stamp
        RowOp(d, s, n, [p](auto dv, auto sv) { return dv | (sv & p); });
        return;
    case 0x33:  // NOTSRCCOPY
        RowOp(d, s, n, [ones](auto, auto sv) { return ~sv & ones; });
        return;
    case 0xF0:  // PATCOPY
        std::fill(d, d + n, p);
        return;
    case 0x00:  // BLACKNESS
        std::fill(d, d + n, T(0));
        return;
    case 0xFF:  // WHITENESS
        std::fill(d, d + n, ones);
        return;
    case 0x55:  // DSTINVERT
        RowOpD(d, n, [ones](auto dv) { return dv ^ ones; });
        return;
    case 0x5A:  // PATINVERT
        RowOpD(d, n, [p](auto dv) { return dv ^ p; });
        return;
    case 0xAA:  // the destination as it is
        return;
    default:
        break;
    }
    // Any other operation through its four folded masks.
    if (!RopUsesSource(rop3)) {
        RowOpD(d, n, [m0, m1](auto dv) { return (m0 & ~dv) | (m1 & dv); });
        return;
    }
    RowOp(d, s, n, [m0, m1, m2, m3](auto dv, auto sv) {
        return (m0 & ~sv & ~dv) | (m1 & ~sv & dv) | (m2 & sv & ~dv) | (m3 & sv & dv);
    });
}

}  // namespace

void ApplyRow32(std::uint32_t* d, const std::uint32_t* s, int n, std::uint8_t rop3, const RopMasks& m) {
    Apply(d, s, n, rop3, m);
}

void ApplyRow1(std::uint8_t* d, const std::uint8_t* s, int n, std::uint8_t rop3, const RopMasks& m) {
    Apply(d, s, n, rop3, m);
}

}  // namespace w16::gdi
