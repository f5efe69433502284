// region.h - regions made of disjoint rectangles, the geometry USER
// computes visible areas and update regions with.
#pragma once

#include "win16.h"
#include "gdi/device.h"

#include <vector>

namespace w16::user {

// USER's rectangles are GDI's (plain ints, right and bottom outside).
using gdi::Rect;

class Region {
public:
    Region() = default;
    explicit Region(const Rect& r);

    bool Empty() const { return rects_.empty(); }
    const std::vector<Rect>& Rects() const { return rects_; }
    Rect Bounds() const;
    bool Intersects(const Rect& r) const;
    bool Contains(int x, int y) const;

    void Clear() { rects_.clear(); }
    // Becomes `r` alone, in the room it already has.
    void Set(const Rect& r) {
        rects_.clear();
        if (!r.Empty()) rects_.push_back(r);
    }
    void Add(const Rect& r);
    void Add(const Region& r);
    void Subtract(const Rect& r);
    void Subtract(const Region& r);
    void Intersect(const Rect& r);
    void Intersect(const Region& r);
    void Offset(int dx, int dy);

    std::vector<RECT> ToRECTs() const;

private:
    std::vector<Rect> rects_;  // disjoint, none empty
};

}  // namespace w16::user
