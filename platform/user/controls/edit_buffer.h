// edit_buffer.h - the text of an edit field. The buffer never leaves a copy
// of its text behind in freed memory: every byte it stops holding (a
// shorter text, a reallocation, its end) is overwritten first, so a
// password typed into a field does not linger on the heap.
#pragma once

#include <cstddef>
#include <memory>
#include <string_view>

namespace w16::user::controls {

class EditBuffer {
public:
    EditBuffer() = default;
    ~EditBuffer();
    EditBuffer(const EditBuffer&) = delete;
    EditBuffer& operator=(const EditBuffer&) = delete;

    std::string_view View() const { return {data_.get(), size_}; }
    std::size_t Size() const { return size_; }

    void Assign(std::string_view text) { Replace(0, size_, text); }
    // Replaces `count` bytes at `pos` (both clamped to the text) with `with`.
    void Replace(std::size_t pos, std::size_t count, std::string_view with);
    void Clear() { Replace(0, size_, {}); }

private:
    void Grow(std::size_t need);

    std::unique_ptr<char[]> data_;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};

// Overwrites memory so that the compiler cannot drop the stores.
void WipeBytes(void* p, std::size_t n);

}  // namespace w16::user::controls
