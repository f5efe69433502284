// dib4.cpp - 4-bit DIB rows through a table of their colours: the table
// cache and the decoding loops with the operation folded in.
#include "gdi/dib4.h"
#include "kernel/cpu.h"

#include <cstring>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

namespace w16::gdi {

namespace {

constexpr int kTables = 8;

struct TableCache {
    ColourTable tables[kTables];
    int used = 0;
    int next = 0;
};

void Build(ColourTable& t, const std::uint32_t* colours) {
    std::memcpy(t.colour, colours, sizeof t.colour);
    for (int i = 0; i < 16; ++i)
        for (int c = 0; c < 3; ++c) t.channel[c][i] = static_cast<std::uint8_t>(colours[i] >> (8 * c));
}

// Eight pixels at a time, each looked up by its nibble. On x86-64 the four
// pixels of two bytes go into one register (SSE2); elsewhere the two of
// one byte are one 64-bit word. Loads and stores of rows go through
// memcpy, so nothing needs alignment.
#if defined(__SSE2__)
using Wide = __m128i;
constexpr int kWide = 4;  // pixels per Wide

inline Wide Pixels(const ColourTable& t, const std::uint8_t* p) {
    const std::uint32_t* c = t.colour;
    return _mm_setr_epi32(static_cast<int>(c[p[0] >> 4]), static_cast<int>(c[p[0] & 15]),
                          static_cast<int>(c[p[1] >> 4]), static_cast<int>(c[p[1] & 15]));
}
inline Wide Broadcast(std::uint32_t v) { return _mm_set1_epi32(static_cast<int>(v)); }

// Where the processor has byte shuffles (SSSE3, checked when running), the
// sixteen colours are looked up sixteen pixels at a time, one channel per
// shuffle, from eight bytes of bits.
inline bool HaveShuffle() { return kHaveSsse3; }

// d[0..3] = op(d[0..3], v)
template <class Op>
inline void Put(std::uint32_t* d, Wide v, Op op) {
    Wide dv;
    std::memcpy(&dv, d, sizeof dv);
    dv = op(dv, v);
    std::memcpy(d, &dv, sizeof dv);
}

// Sixteen pixels from eight bytes of bits, one channel per shuffle.
template <class Op>
__attribute__((target("ssse3"))) inline void Shuffled16(const std::uint8_t* p, std::uint32_t* d, const Wide* tab,
                                                        Op op) {
    const Wide lowNibbles = _mm_set1_epi8(0x0F);
    const Wide zero = _mm_setzero_si128();
    const Wide bits = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
    const Wide hi = _mm_and_si128(_mm_srli_epi16(bits, 4), lowNibbles);
    const Wide lo = _mm_and_si128(bits, lowNibbles);
    const Wide idx = _mm_unpacklo_epi8(hi, lo);  // the sixteen indices in order
    const Wide b = _mm_shuffle_epi8(tab[0], idx);
    const Wide g = _mm_shuffle_epi8(tab[1], idx);
    const Wide r = _mm_shuffle_epi8(tab[2], idx);
    const Wide bg0 = _mm_unpacklo_epi8(b, g), bg1 = _mm_unpackhi_epi8(b, g);
    const Wide r0 = _mm_unpacklo_epi8(r, zero), r1 = _mm_unpackhi_epi8(r, zero);
    Put(d, _mm_unpacklo_epi16(bg0, r0), op);
    Put(d + 4, _mm_unpackhi_epi16(bg0, r0), op);
    Put(d + 8, _mm_unpacklo_epi16(bg1, r1), op);
    Put(d + 12, _mm_unpackhi_epi16(bg1, r1), op);
}

template <class Op>
__attribute__((target("ssse3"))) int RunShuffled(const std::uint8_t* p, int k, int n, std::uint32_t* d,
                                                  const ColourTable& t, Op op) {
    Wide tab[3];
    std::memcpy(tab, t.channel, sizeof tab);
    for (; k + 16 <= n; k += 16, p += 8) Shuffled16(p, d + k, tab, op);
    return k;
}

// Where the processor has AVX2 (checked when running), thirty-two pixels a
// step from sixteen bytes of bits: each half of a register looks up sixteen
// as above, then the quads go out in order. Half the instructions a pixel,
// and the 4-bit sprites are most of what a tick computes.
inline bool HaveWideShuffle() { return kHaveAvx2; }

template <class Op>
__attribute__((target("avx2"))) inline void Shuffled32(const std::uint8_t* p, std::uint32_t* d, const __m256i* tab,
                                                       Op op) {
    const Wide lowNibbles = _mm_set1_epi8(0x0F);
    const Wide bits = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const Wide hi = _mm_and_si128(_mm_srli_epi16(bits, 4), lowNibbles);
    const Wide lo = _mm_and_si128(bits, lowNibbles);
    // Pixels 0 to 15 in the low half, 16 to 31 in the high half.
    const __m256i idx = _mm256_set_m128i(_mm_unpackhi_epi8(hi, lo), _mm_unpacklo_epi8(hi, lo));
    const __m256i zero = _mm256_setzero_si256();
    const __m256i b = _mm256_shuffle_epi8(tab[0], idx);
    const __m256i g = _mm256_shuffle_epi8(tab[1], idx);
    const __m256i r = _mm256_shuffle_epi8(tab[2], idx);
    const __m256i bg0 = _mm256_unpacklo_epi8(b, g), bg1 = _mm256_unpackhi_epi8(b, g);
    const __m256i r0 = _mm256_unpacklo_epi8(r, zero), r1 = _mm256_unpackhi_epi8(r, zero);
    // Each holds a quad of the low sixteen pixels and the same quad of the high.
    const __m256i q0 = _mm256_unpacklo_epi16(bg0, r0), q1 = _mm256_unpackhi_epi16(bg0, r0);
    const __m256i q2 = _mm256_unpacklo_epi16(bg1, r1), q3 = _mm256_unpackhi_epi16(bg1, r1);
    Put(d, _mm256_castsi256_si128(q0), op);
    Put(d + 4, _mm256_castsi256_si128(q1), op);
    Put(d + 8, _mm256_castsi256_si128(q2), op);
    Put(d + 12, _mm256_castsi256_si128(q3), op);
    Put(d + 16, _mm256_extracti128_si256(q0, 1), op);
    Put(d + 20, _mm256_extracti128_si256(q1, 1), op);
    Put(d + 24, _mm256_extracti128_si256(q2, 1), op);
    Put(d + 28, _mm256_extracti128_si256(q3, 1), op);
}

template <class Op>
__attribute__((target("avx2"))) int RunWideShuffled(const std::uint8_t* p, int k, int n, std::uint32_t* d,
                                                     const ColourTable& t, Op op) {
    __m256i tab[3];
    for (int c = 0; c < 3; ++c)
        tab[c] = _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(t.channel[c])));
    for (; k + 32 <= n; k += 32, p += 16) Shuffled32(p, d + k, tab, op);
    return k;
}
#else
using Wide = std::uint64_t;
constexpr int kWide = 2;

inline Wide Pixels(const ColourTable& t, const std::uint8_t* p) {
    return t.colour[p[0] >> 4] | (static_cast<std::uint64_t>(t.colour[p[0] & 15]) << 32);
}
inline Wide Broadcast(std::uint32_t v) { return v | (static_cast<std::uint64_t>(v) << 32); }
#endif

template <class Op>
inline void Run(const std::uint8_t* row, int x, int n, std::uint32_t* d, const ColourTable& t, Op op) {
    if (n <= 0) return;
    int k = 0;
    if (x & 1) {
        d[0] = op(d[0], t.colour[row[x >> 1] & 15]);
        k = 1;
        ++x;
    }
    const std::uint8_t* p = row + (x >> 1);
#if defined(__SSE2__)
    if (n - k >= 32 && HaveWideShuffle()) {
        const int done = RunWideShuffled(p, k, n, d, t, op);
        p += (done - k) / 2;
        k = done;
    }
    if (n - k >= 16 && HaveShuffle()) {
        const int done = RunShuffled(p, k, n, d, t, op);
        p += (done - k) / 2;
        k = done;
    }
#endif
    for (; k + 2 * kWide <= n; k += 2 * kWide, p += kWide) {
        Wide d0, d1;
        std::memcpy(&d0, d + k, sizeof d0);
        std::memcpy(&d1, d + k + kWide, sizeof d1);
        d0 = op(d0, Pixels(t, p));
        d1 = op(d1, Pixels(t, p + kWide / 2));
        std::memcpy(d + k, &d0, sizeof d0);
        std::memcpy(d + k + kWide, &d1, sizeof d1);
    }
    for (; k + 2 <= n; k += 2, ++p) {
        d[k] = op(d[k], t.colour[*p >> 4]);
        d[k + 1] = op(d[k + 1], t.colour[*p & 15]);
    }
    if (k < n) d[k] = op(d[k], t.colour[*p >> 4]);
}

}  // namespace

const ColourTable& ColourTableFor(const std::uint32_t* colours) {
    thread_local TableCache cache;
    for (int i = 0; i < cache.used; ++i)
        if (std::memcmp(cache.tables[i].colour, colours, sizeof cache.tables[i].colour) == 0)
            return cache.tables[i];
    ColourTable& t = cache.tables[cache.next];
    Build(t, colours);
    cache.next = (cache.next + 1) % kTables;
    if (cache.used < kTables) ++cache.used;
    return t;
}

bool Combines4(std::uint8_t rop3) {
    switch (rop3) {
    case 0xCC: case 0x88: case 0xEE: case 0x66: case 0xEA: return true;
    default: return false;
    }
}

void Combine4(const std::uint8_t* row, std::ptrdiff_t sstride, int rows, int x, int n, std::uint32_t* d,
              std::ptrdiff_t dstride, const ColourTable& t, std::uint8_t rop3, std::uint32_t pattern) {
    auto each = [&](auto op) {
        for (int r = 0; r < rows; ++r) Run(row + r * sstride, x, n, d + r * dstride, t, op);
    };
    switch (rop3) {
    case 0xCC:  // SRCCOPY
        each([](auto, auto s) { return s; });
        return;
    case 0x88:  // SRCAND
        each([](auto dv, auto s) { return dv & s; });
        return;
    case 0xEE:  // SRCPAINT
        each([](auto dv, auto s) { return dv | s; });
        return;
    case 0x66:  // SRCINVERT
        each([](auto dv, auto s) { return dv ^ s; });
        return;
    case 0xEA:  // DPSao
        each([pattern, p = Broadcast(pattern)](auto dv, auto s) {
            if constexpr (sizeof dv == sizeof pattern) return dv | (s & pattern);
            else return dv | (s & p);
        });
        return;
    default:
        return;
    }
}

}  // namespace w16::gdi
