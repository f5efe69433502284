// packed_rows.h - rows of the desktop picture's packed 24-bit pixels (blue,
// green, red: three bytes each) to and from the screen's 0x00RRGGBB pixels.
#pragma once

#include <cstddef>
#include <cstdint>

namespace w16::user {

// n pixels from `from` into 3 * n bytes at `to`.
void PackRow(const std::uint32_t* from, std::uint8_t* to, std::size_t n);
// 3 * n bytes from `from` into n pixels at `to`.
void UnpackRow(const std::uint8_t* from, std::uint32_t* to, std::size_t n);
// Whether the 3 * n bytes at `p` are the n pixels at `s`.
bool SameRow(const std::uint8_t* p, const std::uint32_t* s, std::size_t n);

}  // namespace w16::user
