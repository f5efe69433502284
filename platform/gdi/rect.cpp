// rect.cpp - rectangle helpers. A rectangle holds left <= x < right and
// top <= y < bottom; arithmetic on the fields wraps in 16 bits.
#include "win16.h"

#include <algorithm>

namespace {

// Keeps the low 16 bits of an int sum and reads them as signed, so 32767 + 1 gives -32768.
INT16 Wrap(int v) { return static_cast<INT16>(static_cast<WORD>(v)); }

// An inverted rectangle counts as empty too, and one bad axis is enough.
bool Empty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

}  // namespace

void WINAPI SetRect(RECT FAR* lprc, INT16 l, INT16 t, INT16 r, INT16 b) {
    if (lprc) *lprc = RECT{l, t, r, b};
}

void WINAPI SetRectEmpty(RECT FAR* lprc) {
    if (lprc) *lprc = RECT{0, 0, 0, 0};
}

void WINAPI CopyRect(RECT FAR* lprcDst, const RECT FAR* lprcSrc) {
    if (lprcDst && lprcSrc) *lprcDst = *lprcSrc;
}

// Null counts as empty.
BOOL WINAPI IsRectEmpty(const RECT FAR* lprc) { return !lprc || Empty(*lprc); }

BOOL WINAPI PtInRect(const RECT FAR* lprc, POINT pt) {
    return lprc && pt.x >= lprc->left && pt.x < lprc->right && pt.y >= lprc->top && pt.y < lprc->bottom;
}

// An empty rectangle takes no part; when both are empty the result is empty
// and FALSE.
BOOL WINAPI UnionRect(RECT FAR* lprcDst, const RECT FAR* a, const RECT FAR* b) {
    if (!lprcDst || !a || !b) return FALSE;
    bool ea = Empty(*a), eb = Empty(*b);
    // Built in a local, so the destination may be the same rectangle as a or b.
    RECT r{0, 0, 0, 0};
    if (ea && eb) {
    } else if (ea) {
        r = *b;
    } else if (eb) {
        r = *a;
    } else {
        // The bounding box, which may cover points in neither: {0,0,2,2} and {5,5,6,6} give
        // {0,0,6,6}.
        r = RECT{std::min(a->left, b->left), std::min(a->top, b->top), std::max(a->right, b->right),
                 std::max(a->bottom, b->bottom)};
    }
    *lprcDst = r;
    return !Empty(r);
}

BOOL WINAPI IntersectRect(RECT FAR* lprcDst, const RECT FAR* a, const RECT FAR* b) {
    if (!lprcDst || !a || !b) return FALSE;
    RECT r{std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
           std::min(a->bottom, b->bottom)};
    // Disjoint inputs come out inverted, {0,0,2,2} and {5,5,6,6} as {5,5,2,2}; callers get zeros
    // instead.
    if (Empty(r)) r = RECT{0, 0, 0, 0};
    *lprcDst = r;
    return !Empty(r);
}

void WINAPI OffsetRect(RECT FAR* lprc, INT16 x, INT16 y) {
    if (!lprc) return;
    *lprc = RECT{Wrap(lprc->left + x), Wrap(lprc->top + y), Wrap(lprc->right + x), Wrap(lprc->bottom + y)};
}

// Negative amounts shrink and may invert the result: {0,0,4,4} by -3 becomes {3,3,1,1}, stored as
// it is.
void WINAPI InflateRect(RECT FAR* lprc, INT16 x, INT16 y) {
    if (!lprc) return;
    *lprc = RECT{Wrap(lprc->left - x), Wrap(lprc->top - y), Wrap(lprc->right + x), Wrap(lprc->bottom + y)};
}

BOOL WINAPI EqualRect(const RECT FAR* a, const RECT FAR* b) {
    // Compares fields, so empty rectangles with different coordinates are unequal; null equals
    // nothing, not even null.
    return a && b && a->left == b->left && a->top == b->top && a->right == b->right && a->bottom == b->bottom;
}
