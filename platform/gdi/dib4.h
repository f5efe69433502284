// dib4.h - rows of 4-bit DIBs decoded two pixels per byte through a table
// of pixel pairs, with the common raster operations folded into the
// decoding. Internal to platform/gdi.
#pragma once

#include <cstddef>
#include <cstdint>

namespace w16::gdi {

// The sixteen colours of a 4-bit DIB as 32-bit pixels and, for each byte
// of bits, the two pixels it holds: pair[b] = {colour[b >> 4], colour[b & 15]}.
struct PairTable {
    std::uint32_t colour[16];
    alignas(16) std::uint32_t pair[256][2];
    alignas(16) std::uint8_t channel[3][16];  // blue, green, red of each colour
};

// The table for these sixteen colours. Tables are kept for the last few
// colour sets drawn, so a DIB drawn again builds none; the reference holds
// until the next call on the same thread.
const PairTable& PairsFor(const std::uint32_t* colours);

// Whether Combine4 has a loop of its own for the operation.
bool Combines4(std::uint8_t rop3);

// For each of `rows` rows r: d[r * dstride + k] = rop(P, pixel x + k of
// the 4-bit row at row + r * sstride, d[r * dstride + k]) for k in [0, n),
// for an operation Combines4 takes. Reads only the bytes of those pixels.
void Combine4(const std::uint8_t* row, std::ptrdiff_t sstride, int rows, int x, int n, std::uint32_t* d,
              std::ptrdiff_t dstride, const PairTable& t, std::uint8_t rop3, std::uint32_t pattern);

}  // namespace w16::gdi
