// region.h - integer rectangles and regions made of disjoint rectangles,
// the geometry USER computes visible areas and update regions with.
#pragma once

#include "win16.h"

#include <vector>

namespace w16::user {

// A rectangle in plain ints (right and bottom are outside), so that sums
// of window positions never wrap in 16 bits.
struct Rect {
    int left = 0, top = 0, right = 0, bottom = 0;

    bool Empty() const { return right <= left || bottom <= top; }
    bool Contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
    bool Intersects(const Rect& o) const;
    Rect Intersect(const Rect& o) const;
    Rect Offset(int dx, int dy) const { return {left + dx, top + dy, right + dx, bottom + dy}; }
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool operator==(const Rect&) const = default;

    static Rect From(const RECT& r) { return {r.left, r.top, r.right, r.bottom}; }
    // Clamped to the 16-bit range of RECT.
    RECT ToRECT() const;
};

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
