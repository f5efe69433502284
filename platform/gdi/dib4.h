// dib4.h - rows of 4-bit DIBs decoded through a table of their sixteen
// colours, with the common raster operations folded into the decoding.
// Internal to platform/gdi.
#pragma once

#include <cstddef>
#include <cstdint>

namespace w16::gdi {

// The sixteen colours of a 4-bit DIB as 32-bit pixels, and each colour's
// bytes by channel for the byte shuffles. Two cache lines: a tick draws
// its sprites after a sleep, when every line it reads comes from memory.
struct alignas(64) ColourTable {
    std::uint32_t colour[16];
    std::uint8_t channel[3][16];  // blue, green, red of each colour
};

// The table for these sixteen colours. Tables are kept for the last few
// colour sets drawn, so a DIB drawn again builds none; the reference holds
// until the next call on the same thread.
const ColourTable& ColourTableFor(const std::uint32_t* colours);

// Whether Combine4 has a loop of its own for the operation.
bool Combines4(std::uint8_t rop3);

// For each of `rows` rows r: d[r * dstride + k] = rop(P, pixel x + k of
// the 4-bit row at row + r * sstride, d[r * dstride + k]) for k in [0, n),
// for an operation Combines4 takes. Reads only the bytes of those pixels.
void Combine4(const std::uint8_t* row, std::ptrdiff_t sstride, int rows, int x, int n, std::uint32_t* d,
              std::ptrdiff_t dstride, const ColourTable& t, std::uint8_t rop3, std::uint32_t pattern);

}  // namespace w16::gdi
