// row_copy.h - the benches' copy baselines: an image of w by h pixels
// copied row by row, with the C library's memcpy or a row copy of the
// bench's own, as a blit would copy it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace benchcopy {

inline void MemcpyRow(std::uint32_t* d, const std::uint32_t* s, std::size_t n) { std::memcpy(d, s, n * 4); }

template <class RowCopy>
inline void CopyRows(std::uint32_t* d, const std::uint32_t* s, int w, int h, RowCopy copyRow) {
    for (int y = 0; y < h; ++y)
        copyRow(d + static_cast<std::size_t>(y) * w, s + static_cast<std::size_t>(y) * w, static_cast<std::size_t>(w));
}

}  // namespace benchcopy
