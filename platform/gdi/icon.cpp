// icon.cpp - icons: made from RT_ICON resource images or drawn for the
// stock IDI_* pictures, drawn with their AND mask then their XOR image.
#include "gdi/objects.h"

#include <cstring>
#include <map>

namespace w16::gdi {

namespace {

constexpr int kStockSize = 32;

// The stock pictures, drawn by resources/art/draw_stock_icons.cpp.
constexpr std::uint32_t kStockColours[16] = {
#define STOCK_ICON_COLOURS
#include "gdi/stock_icons.inc"
#undef STOCK_ICON_COLOURS
};

// Each row string must have at least kStockSize characters, since DrawStock indexes that many
// without looking for the end.
struct StockPicture {
    WORD id;
    const char* rows[kStockSize];
};

constexpr StockPicture kStockPictures[] = {
#include "gdi/stock_icons.inc"
};

// Returns an icon of width 0 for an unknown id, which StockIcon takes as the sign of failure.
Icon DrawStock(WORD id) {
    for (const StockPicture& pic : kStockPictures) {
        if (pic.id != id) continue;
        Icon icon;
        icon.width = icon.height = kStockSize;
        // XOR 0 with AND 1 leaves the destination as it was, so the picture starts out fully
        // transparent and '.' can simply be skipped.
        icon.xorPx.assign(kStockSize * kStockSize, 0);
        icon.andMask.assign(kStockSize * kStockSize, 1);
        for (int y = 0; y < kStockSize; ++y)
            for (int x = 0; x < kStockSize; ++x) {
                const char c = pic.rows[y][x];
                if (c == '.') continue;
                // Digits give 0 to 9 and 'A' to 'F' give 10 to 15; the mask at the lookup keeps
                // the index inside the 16 colours.
                const int index = c <= '9' ? c - '0' : c - 'A' + 10;
                const std::size_t at = static_cast<std::size_t>(y) * kStockSize + x;
                icon.xorPx[at] = kStockColours[index & 15];
                icon.andMask[at] = 0;
            }
        return icon;
    }
    return Icon{};
}

}  // namespace

// Expects the header, colour table, XOR rows and AND rows one after another, and returns 0 for an
// image that does not fit this layout.
HICON CreateIconFromImage(const BYTE* image, DWORD size) {
    if (!image || size < sizeof(BITMAPINFOHEADER)) return 0;
    BITMAPINFOHEADER h;
    // Copied out because resource bytes need not be aligned for the structure.
    std::memcpy(&h, image, sizeof h);
    if (h.biSize < sizeof h || h.biSize > size || h.biCompression != BI_RGB) return 0;
    if (h.biWidth <= 0 || h.biWidth > 256 || h.biHeight <= 0 || h.biHeight > 512 || h.biHeight % 2) return 0;
    const int bpp = h.biBitCount;
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24 && bpp != 32) return 0;
    // The stored height covers the XOR and AND parts together, so the picture is half as tall.
    const int w = h.biWidth, ht = h.biHeight / 2;
    // A colour count of 0, or one too large for the depth, means a full table.
    std::size_t colors = bpp <= 8 ? (h.biClrUsed && h.biClrUsed < (1u << bpp) ? h.biClrUsed : 1u << bpp) : 0;
    // Rows are padded to 4 bytes: 32 pixels at 4 bits give 159 / 32 * 4 = 16.
    const std::size_t xorStride = static_cast<std::size_t>((w * bpp + 31) / 32 * 4);
    const std::size_t andStride = static_cast<std::size_t>((w + 31) / 32 * 4);
    // A 32 by 32 icon with 16 colours and a 40-byte header needs 40 + 64 + 512 + 128 = 744 bytes.
    // This is checked before the table or any pixel is read.
    const std::size_t need = h.biSize + colors * 4 + xorStride * ht + andStride * ht;
    if (need > size) return 0;
    // Entries beyond the stored table stay 0, so all 256 are initialised.
    std::uint32_t lut[256] = {};
    for (std::size_t i = 0; i < colors; ++i) lut[i] = PixelOfBgr(image + h.biSize + 4 * i);
    const BYTE* xorBits = image + h.biSize + colors * 4;
    const BYTE* andBits = xorBits + xorStride * ht;
    auto icon = std::make_unique<Icon>();
    icon->width = w;
    icon->height = ht;
    icon->xorPx.resize(static_cast<std::size_t>(w) * ht);
    icon->andMask.resize(static_cast<std::size_t>(w) * ht);
    for (int y = 0; y < ht; ++y) {
        // Rows are stored bottom row first.
        const BYTE* xr = xorBits + xorStride * (ht - 1 - y);
        const BYTE* ar = andBits + andStride * (ht - 1 - y);
        for (int x = 0; x < w; ++x) {
            std::size_t at = static_cast<std::size_t>(y) * w + x;
            icon->xorPx[at] = DibPixel(xr, bpp, x, lut);
            icon->andMask[at] = (ar[x >> 3] >> (7 - (x & 7))) & 1;
        }
    }
    icon->stock = true;  // icons belong to the platform, never listed
    return AddObject(std::move(icon));
}

HICON StockIcon(WORD id) {
    // This map outlives ResetGdi, which frees the handles. A remembered handle may then be dead or
    // belong to another icon, so the stock id is checked before reuse.
    static std::map<WORD, HICON> made;
    auto it = made.find(id);
    if (it != made.end()) {
        Icon* ic = FindIcon(it->second);
        if (ic && ic->stockId == id) return it->second;
    }
    Icon pic = DrawStock(id);
    if (pic.width == 0) return 0;
    auto icon = std::make_unique<Icon>(std::move(pic));
    icon->stockId = id;
    icon->stock = true;
    HICON h = AddObject(std::move(icon));
    if (h) made[id] = h;
    return h;
}

void FreeIcon(HICON hicon) {
    Icon* ic = FindIcon(hicon);
    // Stock icons are shared through StockIcon and stay; the others are removed.
    if (ic && ic->stockId == 0) RemoveObject(hicon);
}

bool DecodeIcon(HICON hicon, IconImage& out) {
    Icon* ic = FindIcon(hicon);
    if (!ic) return false;
    out.width = ic->width;
    out.height = ic->height;
    out.argb.resize(ic->xorPx.size());
    // A set AND bit gives a fully transparent pixel whatever its XOR colour, so pixels that
    // DrawIcon would invert are left out here.
    for (std::size_t i = 0; i < ic->xorPx.size(); ++i)
        out.argb[i] = ic->andMask[i] ? 0 : 0xFF000000u | ic->xorPx[i];
    return true;
}

}  // namespace w16::gdi

using namespace w16;
using namespace w16::gdi;

BOOL WINAPI DrawIcon(HDC hdc, INT16 x, INT16 y, HICON hicon) {
    DC* dc = FindDC(hdc);
    Icon* ic = FindIcon(hicon);
    if (!dc || !ic) return FALSE;
    if (!TargetOf(*dc).surf) return FALSE;
    IPoint p = ToDevice(dc->st, x, y);
    ForEachLayer(*dc, [&] {
        // Looked up again for each layer, as the surface and its offset can differ.
        Target t = TargetOf(*dc);
        if (!t.surf) return;
        const int bx = p.x + t.ox, by = p.y + t.oy;
        Surface& s = *t.surf;
        for (const Rect& pc : ClipPieces(t, {bx, by, bx + ic->width, by + ic->height})) {
            for (int yy = pc.top; yy < pc.bottom; ++yy)
                for (int xx = pc.left; xx < pc.right; ++xx) {
                    // Measured from the icon's unclipped corner, so a clipped piece still takes
                    // the right pixels: with bx = 10, column 15 reads icon column 5.
                    std::size_t src = static_cast<std::size_t>(yy - by) * ic->width + (xx - bx);
                    std::size_t dst = static_cast<std::size_t>(yy) * s.width + xx;
                    // AND 0 replaces the destination with the XOR colour; AND 1 keeps it, and a
                    // white XOR pixel then inverts it.
                    std::uint32_t keep = ic->andMask[src] ? 0xFFFFFFu : 0u;
                    if (s.bitsPerPixel == 1)
                        s.mono[dst] = static_cast<std::uint8_t>(((s.mono[dst] & keep) ^ MonoOf(ToColorRef(ic->xorPx[src]))) & 1);
                    else
                        s.px[dst] = (s.px[dst] & keep) ^ ic->xorPx[src];
                }
            Damage(s, pc);
        }
    });
    return TRUE;
}
