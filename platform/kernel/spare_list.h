// spare_list.h - deleted objects kept for new ones, so that what a tick
// makes and deletes again costs no allocation. While kept, an object's
// memory is poisoned for AddressSanitizer: a use of a deleted object is
// still caught.
#pragma once

#include "kernel/sanitizer.h"

#include <sanitizer/asan_interface.h>

#include <cstddef>
#include <memory>
#include <vector>

namespace w16 {

// Whether kept objects are poisoned (built with AddressSanitizer).
inline constexpr bool kKeptArePoisoned = kAddressSanitizer;

// At most `Most` objects of T, or of types derived from it.
template <class T, std::size_t Most>
class SpareList {
public:
    SpareList() = default;
    SpareList(const SpareList&) = delete;
    SpareList& operator=(const SpareList&) = delete;
    ~SpareList() { Clear(); }

    bool Full() const { return items_.size() >= Most; }
    // Keeps `obj` (`size` bytes: its own type's, which may be derived from
    // T) unless the list is full, when it is freed.
    void Put(std::unique_ptr<T> obj, std::size_t size) {
        if (Full()) return;
        ASAN_POISON_MEMORY_REGION(obj.get(), size);
        items_.push_back({std::move(obj), size});
    }
    // The one kept last, or null.
    std::unique_ptr<T> Take() {
        if (items_.empty()) return nullptr;
        Item item = std::move(items_.back());
        items_.pop_back();
        ASAN_UNPOISON_MEMORY_REGION(item.obj.get(), item.size);
        return std::move(item.obj);
    }
    void Clear() {
        while (Take()) {
        }
    }
    // Calls f on each kept object.
    template <class F>
    void ForEach(F&& f) {
        for (Item& item : items_) {
            ASAN_UNPOISON_MEMORY_REGION(item.obj.get(), item.size);
            f(*item.obj);
            ASAN_POISON_MEMORY_REGION(item.obj.get(), item.size);
        }
    }

private:
    struct Item {
        std::unique_ptr<T> obj;
        std::size_t size = 0;
    };
    std::vector<Item> items_;
};

}  // namespace w16
