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

template <class T>
void Generic(T* d, const T* s, int n, const RopMasks& rm) {
    const T m0 = static_cast<T>(rm.m[0]), m1 = static_cast<T>(rm.m[1]);
    const T m2 = static_cast<T>(rm.m[2]), m3 = static_cast<T>(rm.m[3]);
    if (!s) {
        for (int i = 0; i < n; ++i) {
            T dv = d[i];
            d[i] = static_cast<T>((m0 & ~dv) | (m1 & dv));
        }
        return;
    }
    for (int i = 0; i < n; ++i) {
        T dv = d[i], sv = s[i];
        d[i] = static_cast<T>((m0 & ~sv & ~dv) | (m1 & ~sv & dv) | (m2 & sv & ~dv) | (m3 & sv & dv));
    }
}

template <class T>
void Apply(T* d, const T* s, int n, std::uint8_t rop3, const RopMasks& m) {
    const T ones = static_cast<T>(m.ones);
    const T p = static_cast<T>(m.pattern);
    switch (rop3) {
    case 0xCC:  // SRCCOPY
        std::memcpy(d, s, sizeof(T) * static_cast<std::size_t>(n));
        return;
    case 0x88:  // SRCAND
        for (int i = 0; i < n; ++i) d[i] &= s[i];
        return;
    case 0xEE:  // SRCPAINT
        for (int i = 0; i < n; ++i) d[i] |= s[i];
        return;
    case 0x66:  // SRCINVERT
        for (int i = 0; i < n; ++i) d[i] ^= s[i];
        return;
    case 0x33:  // NOTSRCCOPY
        for (int i = 0; i < n; ++i) d[i] = static_cast<T>(~s[i] & ones);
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
        for (int i = 0; i < n; ++i) d[i] ^= ones;
        return;
    case 0x5A:  // PATINVERT
        for (int i = 0; i < n; ++i) d[i] ^= p;
        return;
    case 0xAA:  // the destination as it is
        return;
    default:
        Generic(d, RopUsesSource(rop3) ? s : nullptr, n, m);
        return;
    }
}

}  // namespace

void ApplyRow32(std::uint32_t* d, const std::uint32_t* s, int n, std::uint8_t rop3, const RopMasks& m) {
    Apply(d, s, n, rop3, m);
}

void ApplyRow1(std::uint8_t* d, const std::uint8_t* s, int n, std::uint8_t rop3, const RopMasks& m) {
    Apply(d, s, n, rop3, m);
}

}  // namespace w16::gdi
