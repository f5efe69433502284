// dc.cpp - device contexts: memory and display DCs, their attributes,
// SaveDC/RestoreDC and the mapping from logical to device coordinates.
#include "gdi/objects.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace w16::gdi {

namespace {

// A display DC starts with bitmap 0, since it draws on the screen and not on a bitmap of its own;
// a memory DC starts with the default bitmap. The other selected objects are stock ones, and
// DropDisplayDC compares against exactly these handles.
DCState DefaultState(bool display) {
    DCState st;
    st.bitmap = display ? 0 : DefaultBitmap();
    st.brush = Stock(WHITE_BRUSH);
    st.pen = Stock(BLACK_PEN);
    st.palette = Stock(DEFAULT_PALETTE);
    st.font = Stock(SYSTEM_FONT);
    return st;
}

// a * b / c rounded to the nearest, halves away from zero.
long long MulDivRound(long long a, long long b, long long c) {
    long long n = a * b;
    bool neg = (n < 0) != (c < 0);
    // Adding half the divisor before dividing does the rounding, with everything doubled so that
    // an odd divisor loses nothing: 5 * 1 / 2 gives (10 + 2) / 4 = 3. The sign is put back
    // afterwards, so -5 * 1 / 2 gives -3. c must not be zero.
    long long q = ((n < 0 ? -n : n) * 2 + (c < 0 ? -c : c)) / (2 * (c < 0 ? -c : c));
    return neg ? -q : q;
}

// x goes in the low word and y in the high word: (3, 5) becomes 0x00050003.
DWORD PackPoint(POINT p) { return static_cast<DWORD>(MAKELONG(p.x, p.y)); }

}  // namespace

namespace {
// Mapped points are kept within +-2^29, so that sizes and sums of them
// still fit an int.
int ClampDevice(long long v) { return static_cast<int>(std::clamp<long long>(v, -(1 << 29), 1 << 29)); }
}  // namespace

// Only MM_ANISOTROPIC scales; otherwise the point just moves from the window origin to the
// viewport origin, summed in 64 bits before the clamp. With both origins 0, a window extent of 100
// and a viewport extent of 50, x = 25 maps to 12.5, rounded to 13.
IPoint ToDevice(const DCState& st, int x, int y) {
    if (st.mapMode != MM_ANISOTROPIC)
        return {ClampDevice(1LL * x - st.winOrg.x + st.vpOrg.x), ClampDevice(1LL * y - st.winOrg.y + st.vpOrg.y)};
    return {ClampDevice(MulDivRound(x - st.winOrg.x, st.vpExt.x, st.winExt.x) + st.vpOrg.x),
            ClampDevice(MulDivRound(y - st.winOrg.y, st.vpExt.y, st.winExt.y) + st.vpOrg.y)};
}

// The inverse of ToDevice, with the two origins and the two extents swapped. Rounding means a
// scaled point need not come back exactly: in the example there, 13 maps back to 26, not 25.
IPoint ToLogical(const DCState& st, int x, int y) {
    if (st.mapMode != MM_ANISOTROPIC)
        return {ClampDevice(1LL * x - st.vpOrg.x + st.winOrg.x), ClampDevice(1LL * y - st.vpOrg.y + st.winOrg.y)};
    return {ClampDevice(MulDivRound(x - st.vpOrg.x, st.winExt.x, st.vpExt.x) + st.winOrg.x),
            ClampDevice(MulDivRound(y - st.vpOrg.y, st.winExt.y, st.vpExt.y) + st.winOrg.y)};
}

namespace {

// A display DC back in the default state of a new one, at `origin`.
DC* AsNewDisplayDC(DC* dc, POINT origin) {
    // The clip is left alone here: CreateDisplayDC replaces it afterwards, and RemakeDisplayDC
    // depends on it surviving.
    dc->origin = origin;
    dc->st = DefaultState(true);
    return dc;
}

// A display DC in its default state: the one parked last, else a new one.
DC* NewDisplayDC(POINT origin) {
    DC* dc = UnparkDisplayDC();
    if (!dc) {
        auto made = NewObject<DC>();
        made->display = true;
        // AddObject takes the ownership, so the pointer is fetched again through the new handle.
        dc = FindDC(AddObject(std::move(made)));
        if (!dc) return nullptr;
    }
    return AsNewDisplayDC(dc, origin);
}

// Deletes a display DC; what the caller left selected in it is misuse.
// Most DCs go back holding the defaults, which are stock, so those are
// not looked up.
void DropDisplayDC(HDC hdc, bool keepClip) {
    // Misuse is only reported: the DC is parked whatever was left selected in it. A handle that
    // finds no DC, or a memory DC, is ignored.
    DC* dc = FindDC(hdc);
    if (!dc || !dc->display) return;
    const DCState& st = dc->st;
    const DCState defaults = DefaultState(true);
    for (auto [h, d] : {std::pair{st.brush, defaults.brush}, std::pair{st.pen, defaults.pen},
                        std::pair{st.palette, defaults.palette}, std::pair{st.font, defaults.font}}) {
        // The cheap comparison with the defaults comes first; a stock object other than the
        // default is no misuse either.
        if (h && h != d && !IsStockObject(h)) {
            ReportMisuse(std::string(HandleKindName(KindOf(h))) + " " + HandleText(h) +
                         " is still selected into window DC " + HandleText(hdc));
        }
    }
    ParkDisplayDC(hdc, keepClip);
}

void AssignClip(DC& dc, const Rect* clip, std::size_t n) {
    dc.clip.resize(n);
    for (std::size_t i = 0; i < n; ++i) dc.clip[i] = clip[i].ToRECT();
}

}  // namespace

HDC CreateDisplayDC(POINT origin, std::vector<RECT> clip) {
    DC* dc = NewDisplayDC(origin);
    if (!dc) return 0;
    // A DC that was parked may still hold an older clip, so it has to be replaced before the
    // handle goes out.
    dc->clip = std::move(clip);
    return dc->handle;
}

HDC CreateDisplayDC(POINT origin, const Rect* clip, std::size_t n) {
    DC* dc = NewDisplayDC(origin);
    if (!dc) return 0;
    AssignClip(*dc, clip, n);
    return dc->handle;
}

void SetDisplayDCClip(HDC hdc, POINT origin, std::vector<RECT> clip) {
    DC* dc = FindDC(hdc);
    if (!dc || !dc->display) return;
    dc->origin = origin;
    dc->clip = std::move(clip);
}

void SetDisplayDCClip(HDC hdc, POINT origin, const Rect* clip, std::size_t n) {
    DC* dc = FindDC(hdc);
    if (!dc || !dc->display) return;
    dc->origin = origin;
    AssignClip(*dc, clip, n);
}

// Replaces the whole list, so an empty vector ends the drawing into saved bits.
void SetDisplayDCHidden(HDC hdc, std::vector<HiddenPart> parts) {
    DC* dc = FindDC(hdc);
    if (!dc || !dc->display) return;
    dc->hidden = std::move(parts);
}

bool IsDisplayDC(HDC hdc) {
    DC* dc = FindDC(hdc);
    return dc && dc->display;
}

void DeleteDisplayDC(HDC hdc) { DropDisplayDC(hdc, false); }

void DeleteDisplayDCKeepingClip(HDC hdc) { DropDisplayDC(hdc, true); }

// The clip is the only thing carried over; origin and attributes are set afresh.
HDC RemakeDisplayDC(HDC hdc, POINT origin) {
    DC* dc = UnparkDisplayDCWithClip(hdc);
    return dc ? AsNewDisplayDC(dc, origin)->handle : 0;
}

}  // namespace w16::gdi

using namespace w16;
using namespace w16::gdi;

// The given DC is only checked to exist; nothing is copied from it, and 0 is accepted too.
HDC WINAPI CreateCompatibleDC(HDC hdc) {
    if (hdc != 0 && !FindDC(hdc)) return 0;
    if (ShouldFail("CreateCompatibleDC")) return 0;
    auto dc = NewObject<DC>();
    dc->st = DefaultState(false);
    return AddObject(std::move(dc));
}

BOOL WINAPI DeleteDC(HDC hdc) {
    DC* dc = FindDC(hdc);
    if (!dc) return FALSE;
    if (dc->display) {
        ReportMisuse("DeleteDC on a window DC; it is given back with ReleaseDC or EndPaint");
        return FALSE;
    }
    // What is still selected stays alive and is simply no longer selected.
    RemoveObject(hdc);
    return TRUE;
}

// Returns the new depth of the stack, which is the level RestoreDC takes. Only `st` is saved:
// origin, clip and hidden parts lie outside it, so a restore leaves them as they are.
INT16 WINAPI SaveDC(HDC hdc) {
    DC* dc = FindDC(hdc);
    if (!dc || dc->saved.size() >= 1000) return 0;
    dc->saved.push_back(dc->st);
    return static_cast<INT16>(dc->saved.size());
}

BOOL WINAPI RestoreDC(HDC hdc, INT16 nSavedDC) {
    DC* dc = FindDC(hdc);
    if (!dc || dc->saved.empty()) return FALSE;
    // Negative levels count back from the newest: with three saved states, -1 gives 3 and -3 gives
    // 1. Zero, and anything beyond the stack, is refused below before the DC changes.
    long level = nSavedDC < 0 ? static_cast<long>(dc->saved.size()) + nSavedDC + 1 : nSavedDC;
    if (level < 1 || level > static_cast<long>(dc->saved.size())) return FALSE;
    // Copied out first, because the resize drops this level along with all those above it.
    DCState st = dc->saved[static_cast<std::size_t>(level - 1)];
    dc->saved.resize(static_cast<std::size_t>(level - 1));
    // Objects deleted since the save are not brought back.
    if (!FindBrush(st.brush)) st.brush = dc->st.brush;
    if (!FindPen(st.pen)) st.pen = dc->st.pen;
    if (!FindPalette(st.palette)) st.palette = dc->st.palette;
    if (!FindFont(st.font)) st.font = dc->st.font;
    // A different bitmap goes through SelectObject instead of a plain assignment of the handle.
    // The current bitmap is kept in the state until then, so it simply stays selected if the saved
    // one no longer exists.
    if (!dc->display && st.bitmap != dc->st.bitmap) {
        HBITMAP want = st.bitmap;
        st.bitmap = dc->st.bitmap;
        dc->st = st;
        if (FindBitmap(want)) SelectObject(hdc, want);
    } else {
        dc->st = st;
    }
    return TRUE;
}

// 0 is also the value of black, so the result alone does not tell a bad handle from a previous
// black.
COLORREF WINAPI SetTextColor(HDC hdc, COLORREF c) {
    DC* dc = FindDC(hdc);
    return dc ? std::exchange(dc->st.text, c) : 0;
}

COLORREF WINAPI SetBkColor(HDC hdc, COLORREF c) {
    DC* dc = FindDC(hdc);
    return dc ? std::exchange(dc->st.bk, c) : 0;
}

COLORREF WINAPI GetTextColor(HDC hdc) {
    DC* dc = FindDC(hdc);
    return dc ? dc->st.text : 0;
}

COLORREF WINAPI GetBkColor(HDC hdc) {
    DC* dc = FindDC(hdc);
    return dc ? dc->st.bk : 0;
}

// An unknown mode returns 0 and leaves the current one in place.
INT16 WINAPI SetBkMode(HDC hdc, INT16 mode) {
    DC* dc = FindDC(hdc);
    if (!dc || (mode != TRANSPARENT && mode != OPAQUE)) return 0;
    return static_cast<INT16>(std::exchange(dc->st.bkMode, mode));
}

INT16 WINAPI SetStretchBltMode(HDC hdc, INT16 mode) {
    DC* dc = FindDC(hdc);
    if (!dc || mode < BLACKONWHITE || mode > COLORONCOLOR) return 0;
    return static_cast<INT16>(std::exchange(dc->st.stretchMode, mode));
}

INT16 WINAPI GetStretchBltMode(HDC hdc) {
    DC* dc = FindDC(hdc);
    return dc ? static_cast<INT16>(dc->st.stretchMode) : 0;
}

INT16 WINAPI SetMapMode(HDC hdc, INT16 mode) {
    DC* dc = FindDC(hdc);
    if (!dc || (mode != MM_TEXT && mode != MM_ANISOTROPIC)) return 0;
    INT16 old = static_cast<INT16>(dc->st.mapMode);
    dc->st.mapMode = mode;
    // Going back to MM_TEXT discards the extents, so a later switch to MM_ANISOTROPIC starts at
    // one to one. The origins are kept.
    if (mode == MM_TEXT) dc->st.winExt = dc->st.vpExt = POINT{1, 1};
    return old;
}

INT16 WINAPI GetMapMode(HDC hdc) {
    DC* dc = FindDC(hdc);
    return dc ? static_cast<INT16>(dc->st.mapMode) : 0;
}

// The origins, unlike the extents, take effect in both mapping modes.
DWORD WINAPI SetWindowOrg(HDC hdc, INT16 x, INT16 y) {
    DC* dc = FindDC(hdc);
    return dc ? PackPoint(std::exchange(dc->st.winOrg, POINT{x, y})) : 0;
}

DWORD WINAPI SetViewportOrg(HDC hdc, INT16 x, INT16 y) {
    DC* dc = FindDC(hdc);
    return dc ? PackPoint(std::exchange(dc->st.vpOrg, POINT{x, y})) : 0;
}

// Extents count only in MM_ANISOTROPIC; a zero extent is refused.
// Sets one of the two extents; only MM_ANISOTROPIC lets them change, and never to zero.
static DWORD SetExt(HDC hdc, POINT DCState::*ext, INT16 x, INT16 y) {
    DC* dc = FindDC(hdc);
    if (!dc) return 0;
    // The old extent is returned even when the new one is refused, so the result does not show
    // whether anything changed.
    DWORD old = PackPoint(dc->st.*ext);
    if (dc->st.mapMode == MM_ANISOTROPIC && x != 0 && y != 0) dc->st.*ext = POINT{x, y};
    return old;
}

DWORD WINAPI SetWindowExt(HDC hdc, INT16 x, INT16 y) { return SetExt(hdc, &DCState::winExt, x, y); }

DWORD WINAPI SetViewportExt(HDC hdc, INT16 x, INT16 y) { return SetExt(hdc, &DCState::vpExt, x, y); }

// Converts in place. A count of zero or less succeeds without touching the array, which may then
// be null.
BOOL WINAPI LPtoDP(HDC hdc, POINT FAR* lppt, INT16 cPoints) {
    DC* dc = FindDC(hdc);
    if (!dc || (!lppt && cPoints > 0)) return FALSE;
    for (int i = 0; i < cPoints; ++i) {
        IPoint p = ToDevice(dc->st, lppt[i].x, lppt[i].y);
        // The mapped value can exceed 16 bits, so it is held at the limit instead of wrapping to
        // the other sign.
        lppt[i] = POINT{Clamp16(p.x), Clamp16(p.y)};
    }
    return TRUE;
}

BOOL WINAPI DPtoLP(HDC hdc, POINT FAR* lppt, INT16 cPoints) {
    DC* dc = FindDC(hdc);
    if (!dc || (!lppt && cPoints > 0)) return FALSE;
    for (int i = 0; i < cPoints; ++i) {
        IPoint p = ToLogical(dc->st, lppt[i].x, lppt[i].y);
        lppt[i] = POINT{Clamp16(p.x), Clamp16(p.y)};
    }
    return TRUE;
}
