// edit_buffer.cpp - the wiping text buffer of edit fields.
#include "user/controls/edit_buffer.h"

#include <algorithm>
#include <cstring>

namespace w16::user::controls {

// Zeroes bytes through a volatile pointer, and edits text in a heap buffer where Replace first has
// Grow secure the room, then shifts the tail, copies the new bytes in and zeroes what a shorter
// text leaves behind.
void WipeBytes(void* p, std::size_t n) {
    if (!p || n == 0) return;
    auto* v = static_cast<volatile unsigned char*>(p);
    for (std::size_t i = 0; i < n; ++i) v[i] = 0;
}

EditBuffer::~EditBuffer() { WipeBytes(data_.get(), capacity_); }

void EditBuffer::Grow(std::size_t need) {
    if (need <= capacity_) return;
    // Doubling spares a reallocation per typed character: needing 33 bytes with 32 held gives 64.
    std::size_t cap = std::max<std::size_t>({need, capacity_ * 2, 32});
    auto fresh = std::make_unique<char[]>(cap);
    if (size_) std::memcpy(fresh.get(), data_.get(), size_);
    WipeBytes(data_.get(), capacity_);
    data_ = std::move(fresh);
    capacity_ = cap;
}

void EditBuffer::Replace(std::size_t pos, std::size_t count, std::string_view with) {
    pos = std::min(pos, size_);
    count = std::min(count, size_ - pos);
    std::size_t newSize = size_ - count + with.size();
    Grow(newSize);
    char* d = data_.get();
    std::size_t tail = size_ - pos - count;
    // The tail moves before the new bytes land, which could otherwise overwrite it; the two ranges
    // may overlap, hence memmove.
    if (tail) std::memmove(d + pos + with.size(), d + pos + count, tail);
    if (!with.empty()) std::memcpy(d + pos, with.data(), with.size());
    if (newSize < size_) WipeBytes(d + newSize, size_ - newSize);
    size_ = newSize;
}

}  // namespace w16::user::controls
