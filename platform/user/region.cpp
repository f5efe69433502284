// region.cpp - region arithmetic.
#include "user/region.h"

#include "gdi/device.h"

#include <algorithm>

namespace w16::user {

// Does the set arithmetic on areas held as lists of disjoint, non-empty rectangles. Each operation
// keeps that rule: additions are cut against what is already held, while subtraction and
// intersection only leave parts of existing rectangles. Neighbours are not joined again, so equal
// areas may be held as different lists.
Region::Region(const Rect& r) {
    if (!r.Empty()) rects_.push_back(r);
}

Rect Region::Bounds() const {
    if (rects_.empty()) return {};
    Rect b = rects_.front();
    for (const Rect& r : rects_) {
        b.left = std::min(b.left, r.left);
        b.top = std::min(b.top, r.top);
        b.right = std::max(b.right, r.right);
        b.bottom = std::max(b.bottom, r.bottom);
    }
    return b;
}

bool Region::Intersects(const Rect& r) const {
    return std::any_of(rects_.begin(), rects_.end(), [&](const Rect& x) { return x.Intersects(r); });
}

bool Region::Contains(int x, int y) const {
    return std::any_of(rects_.begin(), rects_.end(), [&](const Rect& r) { return r.Contains(x, y); });
}

// Only the parts not yet covered are appended. Adding 0,0-10,10 to a region that holds 0,0-5,10
// stores just 5,0-10,10.
void Region::Add(const Rect& r) {
    if (r.Empty()) return;
    std::vector<Rect> parts{r};
    for (const Rect& have : rects_) {
        std::vector<Rect> next;
        for (const Rect& p : parts) gdi::SubtractInto(p, have, next);
        parts.swap(next);
        if (parts.empty()) return;
    }
    rects_.insert(rects_.end(), parts.begin(), parts.end());
}

void Region::Add(const Region& r) {
    for (const Rect& x : r.rects_) Add(x);
}

void Region::Subtract(const Rect& r) {
    if (r.Empty() || !Intersects(r)) return;
    std::vector<Rect> next;
    // A hole in the middle of one rectangle leaves four pieces around it.
    next.reserve(rects_.size() + 4);
    for (const Rect& have : rects_) gdi::SubtractInto(have, r, next);
    rects_.swap(next);
}

void Region::Subtract(const Region& r) {
    for (const Rect& x : r.rects_) Subtract(x);
}

// In place: what is kept of each rectangle moves down over what is dropped.
void Region::Intersect(const Rect& r) {
    std::size_t kept = 0;
    for (const Rect& have : rects_) {
        const Rect x = have.Intersect(r);
        if (!x.Empty()) rects_[kept++] = x;
    }
    rects_.resize(kept);
}

void Region::Intersect(const Region& r) {
    // One rectangle may meet several of `r` and give several pieces, so this cannot be done in
    // place.
    std::vector<Rect> next;
    for (const Rect& a : rects_)
        for (const Rect& b : r.rects_) {
            Rect x = a.Intersect(b);
            if (!x.Empty()) next.push_back(x);
        }
    rects_.swap(next);
}

void Region::Offset(int dx, int dy) {
    for (Rect& r : rects_) r = r.Offset(dx, dy);
}

std::vector<RECT> Region::ToRECTs() const {
    std::vector<RECT> out;
    out.reserve(rects_.size());
    for (const Rect& r : rects_) out.push_back(r.ToRECT());
    return out;
}

}  // namespace w16::user
