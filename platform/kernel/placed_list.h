// placed_list.h - live objects kept in one vector in no order, each knowing
// its place in it: adding is a push, removing a swap with the last, and
// lookups go by handle through the handle table instead. Listings, which
// must not depend on the order of removals, take the objects sorted by
// handle. T has members `place` (std::size_t) and `handle`.
#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <vector>

namespace w16 {

template <class T>
class PlacedList {
public:
    T* Add(std::unique_ptr<T> item) {
        item->place = items_.size();
        items_.push_back(std::move(item));
        return items_.back().get();
    }
    // Takes `item` (one of this list's) out and frees it.
    void Remove(const T* item) { Take(item); }
    // Takes `item` out and hands it back, for a caller that keeps it.
    std::unique_ptr<T> Take(const T* item) {
        const std::size_t at = item->place;
        if (at + 1 != items_.size()) {
            std::swap(items_[at], items_.back());
            items_[at]->place = at;
        }
        std::unique_ptr<T> out = std::move(items_.back());
        items_.pop_back();
        return out;
    }
    void Clear() { items_.clear(); }
    std::size_t Size() const { return items_.size(); }
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

    // The live objects, lowest handle first.
    std::vector<const T*> ByHandle() const {
        std::vector<const T*> out;
        out.reserve(items_.size());
        for (const auto& item : items_) out.push_back(item.get());
        std::sort(out.begin(), out.end(), [](const T* a, const T* b) { return a->handle < b->handle; });
        return out;
    }

private:
    std::vector<std::unique_ptr<T>> items_;
};

}  // namespace w16
