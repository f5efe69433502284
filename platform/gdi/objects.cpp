// objects.cpp - the object table, stock objects, accounting and reset, and
// the calls that work on any GDI object (SelectObject, DeleteObject,
// GetObject, GetStockObject, UnrealizeObject).
#include "gdi/objects.h"

#include "kernel/placed_list.h"
#include "kernel/spare_list.h"

#include <cstdio>
#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

namespace w16::gdi {

namespace {

// Deleted objects kept for new ones of their kind, at most this many of
// each; and deleted display DCs parked with their handles.
constexpr std::size_t kSparePerKind = 8;
constexpr std::size_t kParkedDisplayDCs = 4;

// Empties a list that a kept object fills again. Its room is kept, so
// that filling it costs no allocation; except where kept objects are
// poisoned: the leak checker does not look for pointers in poisoned
// memory, so the room would be reported as leaked (the fuzzers check for
// leaks after every input), and it is freed.
template <class V>
void Empty(V& list) {
    if constexpr (kKeptArePoisoned)
        V().swap(list);
    else
        list.clear();
}

// Back to the state of a new object of its kind, keeping the room of the
// lists that drawing fills again (a palette's entries, a DC's clip); its
// size, or 0 for a kind that is not kept.
std::size_t Renew(Object& obj) {
    switch (obj.kind) {
    case HandleKind::DC: {
        auto& dc = static_cast<DC&>(obj);
        dc.display = false;
        dc.origin = POINT{0, 0};
        Empty(dc.clip);
        Empty(dc.hidden);
        dc.layer = 0;
        dc.st = DCState{};
        Empty(dc.saved);
        return sizeof(DC);
    }
    case HandleKind::Palette:
        Empty(static_cast<Palette&>(obj).entries);
        return sizeof(Palette);
    case HandleKind::Bitmap:
        // Its pixel store is either kept (KeepPixels) or goes now.
        static_cast<Bitmap&>(obj).surf = Surface{};
        return sizeof(Bitmap);
    case HandleKind::Brush: static_cast<Brush&>(obj) = Brush{}; return sizeof(Brush);
    case HandleKind::Pen: static_cast<Pen&>(obj) = Pen{}; return sizeof(Pen);
    case HandleKind::Font: static_cast<Font&>(obj) = Font{}; return sizeof(Font);
    default: return 0;
    }
}

// The fields that GetDC, ReleaseDC and every lookup touch come first and
// together: a tick starts after a sleep, and each further line of the
// table it touches is one more to fetch.
struct alignas(64) Table {
    // What is live, in no order (each object knows its place), and the DCs
    // among them: the checks of what is selected where look at DCs only, so
    // a select or a delete touches a few DCs rather than every object.
    PlacedList<Object> objects;
    std::vector<DC*> dcs;
    // Every drawing call looks up its DC and what is selected; a plain
    // array by handle keeps that cheap.
    std::vector<Object*> byHandle = std::vector<Object*>(0x10000, nullptr);
    // Display DCs parked with their handles still taken, and the one parked
    // last when it was parked with its clip (see ParkDisplayDC), else 0.
    SpareList<DC, kParkedDisplayDCs> parked;
    WORD parkedWithClip = 0;
    WORD stock[DEFAULT_PALETTE + 3] = {};
    WORD defaultBitmap = 0;
    bool stockMade = false;
    // By HandleKind.
    std::array<SpareList<Object, kSparePerKind>, static_cast<std::size_t>(HandleKind::Menu) + 1> spare;
};

// Every drawing call looks objects up here, many times a tick: made when
// the library loads, so that a lookup tests no guard and inlines. Nothing
// that runs as the process ends calls into GDI.
Table g_objects;

Table& ObjectTable() { return g_objects; }

bool Holds(const DCState& st, WORD h) {
    return st.bitmap == h || st.brush == h || st.pen == h || st.palette == h || st.font == h;
}

// The DCs that have `h` selected, lowest handle first.
std::vector<WORD> DCsHolding(WORD h) {
    std::vector<WORD> out;
    for (const DC* dc : ObjectTable().dcs)
        if (Holds(dc->st, h)) out.push_back(dc->handle);
    std::sort(out.begin(), out.end());
    return out;
}

std::string SelectedIn(WORD h) {
    std::string where;
    for (WORD dh : DCsHolding(h)) where += (where.empty() ? ", selected into DC " : ", ") + HandleText(dh);
    return where;
}

}  // namespace

// The table of parts lists and resets GDI through these two.
void ListLiveObjects(std::vector<LiveResource>& out) {
    char buf[96];
    for (const Object* obj : ObjectTable().objects.ByHandle()) {
        if (obj->stock || obj->kind == HandleKind::Icon) continue;
        const WORD h = obj->handle;
        LiveResource r;
        r.handle = h;
        switch (obj->kind) {
        case HandleKind::DC: {
            const auto& dc = static_cast<const DC&>(*obj);
            r.kind = "dc";
            if (dc.display)
                r.detail = "display DC at (" + std::to_string(dc.origin.x) + ", " +
                           std::to_string(dc.origin.y) + ")";
            else
                r.detail = "memory DC holding bitmap " + HandleText(dc.st.bitmap);
            break;
        }
        case HandleKind::Bitmap: {
            const auto& bm = static_cast<const Bitmap&>(*obj);
            r.kind = "bitmap";
            std::snprintf(buf, sizeof buf, "%dx%d, %d bpp", bm.surf.width, bm.surf.height,
                          bm.surf.bitsPerPixel);
            r.detail = buf;
            break;
        }
        case HandleKind::Brush: {
            const auto& br = static_cast<const Brush&>(*obj);
            r.kind = "brush";
            std::snprintf(buf, sizeof buf, "solid 0x%06X", static_cast<unsigned>(br.color));
            r.detail = br.hollow ? "hollow" : buf;
            break;
        }
        case HandleKind::Pen: {
            const auto& pen = static_cast<const Pen&>(*obj);
            r.kind = "pen";
            std::snprintf(buf, sizeof buf, "style %d width %d colour 0x%06X", pen.style, pen.width,
                          static_cast<unsigned>(pen.color));
            r.detail = buf;
            break;
        }
        case HandleKind::Palette:
            r.kind = "palette";
            r.detail = std::to_string(static_cast<const Palette&>(*obj).entries.size()) + " entries";
            break;
        case HandleKind::Font:
            r.kind = "font";
            r.detail = static_cast<const Font&>(*obj).lf.lfFaceName;
            break;
        default:
            r.kind = "gdi object";
            break;
        }
        r.detail += SelectedIn(h);
        out.push_back(std::move(r));
    }
}

void ResetGdi() {
    Table& t = ObjectTable();
    for (const auto& obj : t.objects) FreeHandle(obj->handle);
    t.objects.Clear();
    t.parked.ForEach([](DC& dc) { FreeHandle(dc.handle); });
    t.parked.Clear();
    t.parkedWithClip = 0;
    for (auto& kept : t.spare) kept.Clear();
    t.dcs.clear();
    std::fill(t.byHandle.begin(), t.byHandle.end(), nullptr);
    std::memset(t.stock, 0, sizeof t.stock);
    t.defaultBitmap = 0;
    t.stockMade = false;
    ForgetKeptPixels();
    DestroyScreen();
}

namespace {

WORD AddStock(std::unique_ptr<Object> obj) {
    obj->stock = true;
    return AddObject(std::move(obj));
}

WORD StockBrush(COLORREF c, bool hollow = false) {
    auto b = std::make_unique<Brush>();
    b->color = c;
    b->hollow = hollow;
    return AddStock(std::move(b));
}

WORD StockPen(int style, COLORREF c) {
    auto p = std::make_unique<Pen>();
    p->style = style;
    p->color = c;
    return AddStock(std::move(p));
}

// The twenty colours the system palette always holds.
const PALETTEENTRY kDefaultPalette[20] = {
    {0, 0, 0, 0},       {128, 0, 0, 0},     {0, 128, 0, 0},     {128, 128, 0, 0},
    {0, 0, 128, 0},     {128, 0, 128, 0},   {0, 128, 128, 0},   {192, 192, 192, 0},
    {192, 220, 192, 0}, {166, 202, 240, 0}, {255, 251, 240, 0}, {160, 160, 164, 0},
    {128, 128, 128, 0}, {255, 0, 0, 0},     {0, 255, 0, 0},     {255, 255, 0, 0},
    {0, 0, 255, 0},     {255, 0, 255, 0},   {0, 255, 255, 0},   {255, 255, 255, 0},
};

void MakeStock() {
    Table& t = ObjectTable();
    if (t.stockMade) return;
    t.stockMade = true;
    t.stock[WHITE_BRUSH] = StockBrush(RGB(255, 255, 255));
    t.stock[LTGRAY_BRUSH] = StockBrush(RGB(192, 192, 192));
    t.stock[GRAY_BRUSH] = StockBrush(RGB(128, 128, 128));
    t.stock[DKGRAY_BRUSH] = StockBrush(RGB(64, 64, 64));
    t.stock[BLACK_BRUSH] = StockBrush(RGB(0, 0, 0));
    t.stock[NULL_BRUSH] = StockBrush(0, true);
    t.stock[WHITE_PEN] = StockPen(PS_SOLID, RGB(255, 255, 255));
    t.stock[BLACK_PEN] = StockPen(PS_SOLID, RGB(0, 0, 0));
    t.stock[NULL_PEN] = StockPen(PS_NULL, 0);
    t.stock[SYSTEM_FONT] = AddStock(std::make_unique<Font>());
    auto pal = std::make_unique<Palette>();
    pal->entries.assign(std::begin(kDefaultPalette), std::end(kDefaultPalette));
    t.stock[DEFAULT_PALETTE] = AddStock(std::move(pal));
    auto bm = std::make_unique<Bitmap>();
    bm->surf.width = bm->surf.height = 1;
    bm->surf.bitsPerPixel = 1;
    bm->surf.mono.assign(1, 0);
    t.defaultBitmap = AddStock(std::move(bm));
}

template <class T_>
T_* Find(WORD h, HandleKind kind) {
    Object* o = ObjectTable().byHandle[h];
    return o && o->kind == kind ? static_cast<T_*>(o) : nullptr;
}

}  // namespace

WORD AddObject(std::unique_ptr<Object> obj) {
    Table& t = ObjectTable();
    for (;;) {
        WORD h = AllocHandle(obj->kind, obj.get());
        if (h == 0) return 0;
        // Brush values 1 to 21 stand for system colours wherever a brush is
        // taken, so no real brush may carry one. Handles go round, so the
        // next one is larger.
        if (obj->kind == HandleKind::Brush && h <= COLOR_BTNHIGHLIGHT + 1) {
            FreeHandle(h);
            continue;
        }
        obj->handle = h;
        Object* added = t.objects.Add(std::move(obj));
        t.byHandle[h] = added;
        if (added->kind == HandleKind::DC) t.dcs.push_back(static_cast<DC*>(added));
        return h;
    }
}

namespace {

// Takes live object `h` out of the table (its handle stays taken) and
// hands it back.
std::unique_ptr<Object> Unlist(WORD h) {
    Table& t = ObjectTable();
    Object* obj = t.byHandle[h];
    if (!obj) return nullptr;
    t.byHandle[h] = nullptr;
    if (obj->kind == HandleKind::DC) std::erase(t.dcs, static_cast<DC*>(obj));
    if (obj->kind == HandleKind::Bitmap) KeepPixels(static_cast<Bitmap*>(obj)->surf);
    return t.objects.Take(obj);
}

}  // namespace

void RemoveObject(WORD h) {
    std::unique_ptr<Object> obj = Unlist(h);
    if (!obj) return;
    FreeHandle(h);
    auto& spare = ObjectTable().spare[static_cast<std::size_t>(obj->kind)];
    if (obj->stock || spare.Full()) return;
    if (std::size_t size = Renew(*obj)) spare.Put(std::move(obj), size);
}

std::unique_ptr<Object> TakeSpareObject(HandleKind kind) {
    return ObjectTable().spare[static_cast<std::size_t>(kind)].Take();
}

DC* UnparkDisplayDC() {
    Table& t = ObjectTable();
    std::unique_ptr<DC> dc = t.parked.Take();
    if (!dc) return nullptr;
    t.parkedWithClip = 0;
    const WORD h = dc->handle;
    DC* back = static_cast<DC*>(t.objects.Add(std::move(dc)));
    t.byHandle[h] = back;
    t.dcs.push_back(back);
    return back;
}

DC* UnparkDisplayDCWithClip(WORD h) {
    if (h == 0 || ObjectTable().parkedWithClip != h) return nullptr;
    return UnparkDisplayDC();
}

void ParkDisplayDC(WORD h, bool keepClip) {
    Table& t = ObjectTable();
    if (t.parked.Full()) {
        RemoveObject(h);
        return;
    }
    std::unique_ptr<Object> obj = Unlist(h);
    if (!obj) return;
    auto dc = std::unique_ptr<DC>(static_cast<DC*>(obj.release()));
    // A kept clip is room the leak checker cannot see while the DC is
    // poisoned, so there it goes with the rest.
    keepClip = keepClip && !kKeptArePoisoned;
    std::vector<RECT> clip;
    if (keepClip) clip.swap(dc->clip);
    Renew(*dc);
    if (keepClip) clip.swap(dc->clip);
    dc->display = true;
    t.parked.Put(std::move(dc), sizeof(DC));
    t.parkedWithClip = keepClip ? h : 0;
}

Object* FindObject(WORD h) { return ObjectTable().byHandle[h]; }

DC* FindDC(HDC h) { return Find<DC>(h, HandleKind::DC); }
Bitmap* FindBitmap(HBITMAP h) { return Find<Bitmap>(h, HandleKind::Bitmap); }
Brush* FindBrush(HBRUSH h) { return Find<Brush>(h, HandleKind::Brush); }
Pen* FindPen(HPEN h) { return Find<Pen>(h, HandleKind::Pen); }
Palette* FindPalette(HPALETTE h) { return Find<Palette>(h, HandleKind::Palette); }
Font* FindFont(HFONT h) { return Find<Font>(h, HandleKind::Font); }
Icon* FindIcon(HICON h) { return Find<Icon>(h, HandleKind::Icon); }

HGDIOBJ Stock(int index) {
    MakeStock();
    return ObjectTable().stock[index];
}

HBITMAP DefaultBitmap() {
    MakeStock();
    return ObjectTable().defaultBitmap;
}

bool IsStockObject(HGDIOBJ h) {
    const Object* obj = FindObject(h);
    return obj && obj->stock;
}

BrushColor ResolveBrush(HBRUSH h) {
    BrushColor bc;
    if (h >= 1 && h <= COLOR_BTNHIGHLIGHT + 1) {
        bc.valid = true;
        bc.color = GetSysColor(static_cast<INT16>(h - 1));
        return bc;
    }
    if (Brush* b = FindBrush(h)) {
        bc.valid = true;
        bc.hollow = b->hollow;
        bc.color = b->color;
    }
    return bc;
}

}  // namespace w16::gdi

using namespace w16;
using namespace w16::gdi;

HGDIOBJ WINAPI GetStockObject(INT16 fnObject) {
    switch (fnObject) {
    case WHITE_BRUSH: case LTGRAY_BRUSH: case GRAY_BRUSH: case DKGRAY_BRUSH:
    case BLACK_BRUSH: case NULL_BRUSH: case WHITE_PEN: case BLACK_PEN: case NULL_PEN:
    case SYSTEM_FONT: case DEFAULT_PALETTE:
        return Stock(fnObject);
    case 10: case 11: case 12: case 14: case 16: case 17:
        // The other stock fonts are the system font until text arrives.
        return Stock(SYSTEM_FONT);
    default:
        return 0;
    }
}

HGDIOBJ WINAPI SelectObject(HDC hdc, HGDIOBJ h) {
    DC* dc = FindDC(hdc);
    if (!dc || h == 0) return 0;
    DCState& st = dc->st;
    Object* obj = FindObject(h);
    switch (obj ? obj->kind : HandleKind::None) {
    case HandleKind::Brush:
        if (!FindBrush(h)) return 0;
        return std::exchange(st.brush, h);
    case HandleKind::Pen:
        if (!FindPen(h)) return 0;
        return std::exchange(st.pen, h);
    case HandleKind::Font:
        if (!FindFont(h)) return 0;
        return std::exchange(st.font, h);
    case HandleKind::Bitmap: {
        Bitmap* bm = FindBitmap(h);
        if (!bm || dc->display) return 0;
        if (h == st.bitmap) return h;
        // A bitmap lives in one memory DC at a time; the shared default
        // bitmap of new memory DCs is the exception.
        if (!bm->stock) {
            for (const DC* other : ObjectTable().dcs)
                if (other->st.bitmap == h) return 0;
        }
        return std::exchange(st.bitmap, h);
    }
    default:
        return 0;
    }
}

BOOL WINAPI DeleteObject(HGDIOBJ h) {
    const Object* obj = FindObject(h);
    if (!obj) return FALSE;
    if (obj->stock) return FALSE;  // stock objects are never deleted
    switch (obj->kind) {
    case HandleKind::Bitmap: case HandleKind::Brush: case HandleKind::Pen:
    case HandleKind::Palette: case HandleKind::Font:
        break;
    default:
        return FALSE;  // DCs go through DeleteDC, icons are the platform's
    }
    for (const DC* dc : ObjectTable().dcs) {
        if (!Holds(dc->st, h)) continue;
        ReportMisuse(std::string("DeleteObject: ") + HandleKindName(obj->kind) + " " + HandleText(h) +
                     " is still selected into DC " + HandleText(DCsHolding(h).front()));
        return FALSE;
    }
    RemoveObject(h);
    return TRUE;
}

INT16 WINAPI GetObject(HGDIOBJ h, INT16 cbBuffer, void FAR* lpvObject) {
    if (Bitmap* bm = FindBitmap(h)) {
        BITMAP info{};
        info.bmType = 0;
        info.bmWidth = static_cast<INT16>(bm->surf.width);
        info.bmHeight = static_cast<INT16>(bm->surf.height);
        info.bmWidthBytes = static_cast<INT16>(bm->surf.bitsPerPixel == 1 ? (bm->surf.width + 15) / 16 * 2
                                                                          : bm->surf.width * 4);
        info.bmPlanes = 1;
        info.bmBitsPixel = static_cast<BYTE>(bm->surf.bitsPerPixel);
        info.bmBits = nullptr;
        if (!lpvObject) return sizeof info;
        int n = cbBuffer < static_cast<int>(sizeof info) ? cbBuffer : static_cast<int>(sizeof info);
        if (n <= 0) return 0;
        std::memcpy(lpvObject, &info, static_cast<std::size_t>(n));
        return static_cast<INT16>(n);
    }
    if (Palette* pal = FindPalette(h)) {
        // A palette answers with its number of entries.
        if (!lpvObject) return sizeof(WORD);
        if (cbBuffer < static_cast<int>(sizeof(WORD))) return 0;
        WORD n = static_cast<WORD>(pal->entries.size());
        std::memcpy(lpvObject, &n, sizeof n);
        return sizeof(WORD);
    }
    return 0;
}

BOOL WINAPI UnrealizeObject(HGDIOBJ h) {
    return (FindPalette(h) || FindBrush(h)) ? TRUE : FALSE;
}
