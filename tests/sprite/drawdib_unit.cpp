// Drawing packed DIBs: raster operations, the palette made for each call,
// and blocks that do not hold what their header says.
#include "sprite/sprite.h"
#include "sprite_test.h"

#include <cstring>
#include <dlfcn.h>

namespace sprite_test {
namespace {

// What the platform was handed: the palette description of each call and
// the palette selected while the bits were drawn. The spy sits in front
// of the platform's own calls and forwards to them.
struct PaletteSpy {
    bool on = false;
    std::vector<Bytes> descriptions;
    std::vector<DWORD> descriptionBlockSizes;
    std::vector<HPALETTE> created;
    std::vector<HPALETTE> selectedWhileDrawing;
    std::vector<HGLOBAL> descriptionBlocks;
    // The palette calls, the freeing of blocks and the drawing, in order.
    std::vector<std::string> calls;
    bool inside = false;  // the spy's own calls are not recorded
} g_spy;

std::string Call(const char* name, unsigned arg = 0, unsigned result = 0) {
    return std::string(name) + "(" + std::to_string(arg) + ")=" + std::to_string(result);
}

void Record(const char* name, unsigned arg = 0, unsigned result = 0) {
    if (g_spy.on && !g_spy.inside) g_spy.calls.push_back(Call(name, arg, result));
}

template <class F>
F Next(const char* name) {
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

}  // namespace
}  // namespace sprite_test

extern "C" HPALETTE CreatePalette(const LOGPALETTE* lplgpl) {
    using namespace sprite_test;
    static auto real = Next<HPALETTE (*)(const LOGPALETTE*)>("CreatePalette");
    HPALETTE h = real(lplgpl);
    if (g_spy.on && lplgpl) {
        HGLOBAL hBlock = GlobalHandle(lplgpl);
        DWORD cb = hBlock ? GlobalSize(hBlock) : 0;
        const auto* p = reinterpret_cast<const std::uint8_t*>(lplgpl);
        g_spy.descriptions.emplace_back(p, p + cb);
        g_spy.descriptionBlockSizes.push_back(cb);
        g_spy.created.push_back(h);
        g_spy.descriptionBlocks.push_back(hBlock);
    }
    Record("CreatePalette", 0, h);
    return h;
}

extern "C" BOOL UnrealizeObject(HGDIOBJ hgdiobj) {
    using namespace sprite_test;
    static auto real = Next<BOOL (*)(HGDIOBJ)>("UnrealizeObject");
    Record("UnrealizeObject", hgdiobj);
    return real(hgdiobj);
}

extern "C" HPALETTE SelectPalette(HDC hdc, HPALETTE hpal, BOOL fPalBack) {
    using namespace sprite_test;
    static auto real = Next<HPALETTE (*)(HDC, HPALETTE, BOOL)>("SelectPalette");
    HPALETTE hPrev = real(hdc, hpal, fPalBack);
    Record(fPalBack ? "SelectPalette background" : "SelectPalette", hpal, hPrev);
    return hPrev;
}

extern "C" UINT RealizePalette(HDC hdc) {
    using namespace sprite_test;
    static auto real = Next<UINT (*)(HDC)>("RealizePalette");
    Record("RealizePalette");
    return real(hdc);
}

extern "C" BOOL DeleteObject(HGDIOBJ hgdiobj) {
    using namespace sprite_test;
    static auto real = Next<BOOL (*)(HGDIOBJ)>("DeleteObject");
    Record("DeleteObject", hgdiobj);
    return real(hgdiobj);
}

extern "C" HGLOBAL GlobalFree(HGLOBAL hglb) {
    using namespace sprite_test;
    static auto real = Next<HGLOBAL (*)(HGLOBAL)>("GlobalFree");
    Record("GlobalFree", hglb);
    return real(hglb);
}

extern "C" INT16 StretchDIBits(HDC hdc, INT16 XDest, INT16 YDest, INT16 cxDest, INT16 cyDest,
                               INT16 XSrc, INT16 YSrc, INT16 cxSrc, INT16 cySrc,
                               const void* lpvBits, const BITMAPINFO* lpbmi, UINT fuColorUse,
                               DWORD dwRop) {
    using namespace sprite_test;
    static auto real = Next<INT16 (*)(HDC, INT16, INT16, INT16, INT16, INT16, INT16, INT16, INT16,
                                      const void*, const BITMAPINFO*, UINT, DWORD)>("StretchDIBits");
    if (g_spy.on) {
        g_spy.inside = true;
        HPALETTE hpal = SelectPalette(hdc, static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE)), FALSE);
        SelectPalette(hdc, hpal, FALSE);
        g_spy.inside = false;
        g_spy.selectedWhileDrawing.push_back(hpal);
    }
    Record("StretchDIBits");
    return real(hdc, XDest, YDest, cxDest, cyDest, XSrc, YSrc, cxSrc, cySrc, lpvBits, lpbmi,
                fuColorUse, dwRop);
}

namespace sprite_test {
namespace {

class DrawDibTest : public SpriteTest {
protected:
    void SetUp() override {
        SpriteTest::SetUp();
        g_spy = PaletteSpy{};
        img.w = 8;
        img.h = 4;
        std::copy(std::begin(kVgaPalette), std::end(kVgaPalette), img.palette);
        for (int i = 0; i < img.w * img.h; ++i) img.index.push_back(static_cast<std::uint8_t>((i * 5 + 3) % 16));
        hDib = BlockFromBmp(EncodeBmp4(img));
        FillScreenWithPattern();
    }
    void TearDown() override {
        g_spy.on = false;
        FreeDib(hDib);
        SpriteTest::TearDown();
    }
    // The screen after drawing img at (x, y) with f(dst, src) inside.
    template <class F>
    void ExpectDrawn(int x0, int y0, F combine) {
        auto px = ScreenPixels();
        for (int y = 0; y < kScreenH; ++y)
            for (int x = 0; x < kScreenW; ++x) {
                bool inside = x >= x0 && x < x0 + img.w && y >= y0 && y < y0 + img.h;
                std::uint32_t want = inside ? combine(Pattern(x, y), img.Pixel(x - x0, y - y0)) : Pattern(x, y);
                ASSERT_EQ(px[y * kScreenW + x], want) << "at " << x << "," << y;
            }
    }
    HPALETTE SelectedPalette() {
        HPALETTE h = SelectPalette(hdcScreen, static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE)), FALSE);
        SelectPalette(hdcScreen, h, FALSE);
        return h;
    }
    Image4 img;
    HGLOBAL hDib = 0;
};

TEST_F(DrawDibTest, RasterOperationReachesThePlatformUnchanged) {
    struct Case {
        const char* name;
        DWORD rop;
        std::uint32_t (*combine)(std::uint32_t d, std::uint32_t s);
    } cases[] = {
        {"SRCCOPY", SRCCOPY, [](std::uint32_t, std::uint32_t s) { return s; }},
        {"SRCAND", SRCAND, [](std::uint32_t d, std::uint32_t s) { return d & s; }},
        {"SRCPAINT", SRCPAINT, [](std::uint32_t d, std::uint32_t s) { return d | s; }},
        {"SRCINVERT", SRCINVERT, [](std::uint32_t d, std::uint32_t s) { return d ^ s; }},
        {"DPSao", 0x00EA02E9, [](std::uint32_t d, std::uint32_t s) { return d | (0xC0C0C0 & s); }},
    };
    HBRUSH hbr = CreateSolidBrush(RGB(0xC0, 0xC0, 0xC0));
    HGDIOBJ hbrOld = SelectObject(hdcScreen, hbr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FillScreenWithPattern();
        DrawDib(hdcScreen, hDib, 30, 20, c.rop);
        ExpectDrawn(30, 20, c.combine);
    }
    SelectObject(hdcScreen, hbrOld);
    DeleteObject(hbr);
}

TEST_F(DrawDibTest, PaletteFromTheColourTableIsSelectedOnlyWhileDrawing) {
    LOGPALETTE lp = {0x300, 1, {{1, 2, 3, 0}}};
    HPALETTE hpalMine = CreatePalette(&lp);
    HPALETTE hpalDefault = SelectPalette(hdcScreen, hpalMine, FALSE);

    g_spy.on = true;
    DrawDib(hdcScreen, hDib, 0, 0, SRCCOPY);
    g_spy.on = false;

    ASSERT_EQ(g_spy.descriptions.size(), 1u);
    ASSERT_NE(g_spy.created[0], 0);
    EXPECT_EQ(g_spy.selectedWhileDrawing, std::vector<HPALETTE>{g_spy.created[0]});
    EXPECT_EQ(SelectedPalette(), hpalMine);
    // Deleted: the only palette alive is the caller's own.
    auto live = LiveOf("palette");
    ASSERT_EQ(live.size(), 1u);
    EXPECT_EQ(live[0].handle, hpalMine);

    // Version, count, one entry per colour reordered to red-green-blue with
    // no flags, and a spare entry that is zero: 72 bytes in all.
    Bytes want = {0x00, 0x03, 16, 0};
    for (std::uint32_t rgb : kVgaPalette) {
        want.push_back(static_cast<std::uint8_t>(rgb >> 16));
        want.push_back(static_cast<std::uint8_t>(rgb >> 8));
        want.push_back(static_cast<std::uint8_t>(rgb));
        want.push_back(0);
    }
    want.insert(want.end(), 4, 0);
    EXPECT_EQ(g_spy.descriptionBlockSizes[0], 72u);
    EXPECT_EQ(g_spy.descriptions[0], want);
    EXPECT_TRUE(LiveOf("global").size() == 1u) << "description block left behind";

    // The palette is made, mapped afresh, selected and realized; the
    // description goes once the palette is up; after drawing, the previous
    // palette is mapped afresh and selected back, the palette that this
    // deselects is deleted, and the DC is realized again.
    HPALETTE hpalNew = g_spy.created[0];
    std::vector<std::string> calls = {
        Call("CreatePalette", 0, hpalNew),
        Call("UnrealizeObject", hpalNew),
        Call("SelectPalette", hpalNew, hpalMine),
        Call("RealizePalette"),
        Call("GlobalFree", g_spy.descriptionBlocks[0]),
        Call("StretchDIBits"),
        Call("UnrealizeObject", hpalMine),
        Call("SelectPalette", hpalMine, hpalNew),
        Call("DeleteObject", hpalNew),
        Call("RealizePalette"),
    };
    EXPECT_EQ(g_spy.calls, calls);

    SelectPalette(hdcScreen, hpalDefault, FALSE);
    DeleteObject(hpalMine);
}

TEST_F(DrawDibTest, WithoutAPaletteTheBitmapIsStillDrawn) {
    for (const char* call : {"CreatePalette", "GlobalAlloc"}) {
        SCOPED_TRACE(call);
        FillScreenWithPattern();
        g_spy = PaletteSpy{};
        g_spy.on = true;
        w16::FailNext(call);
        DrawDib(hdcScreen, hDib, 5, 6, SRCCOPY);
        g_spy.on = false;
        ExpectDrawn(5, 6, [](std::uint32_t, std::uint32_t s) { return s; });
        EXPECT_EQ(g_spy.selectedWhileDrawing,
                  std::vector<HPALETTE>{static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE))});
        EXPECT_EQ(SelectedPalette(), GetStockObject(DEFAULT_PALETTE));
        EXPECT_TRUE(LiveOf("palette").empty());
        EXPECT_EQ(LiveOf("global").size(), 1u);
    }
}

TEST_F(DrawDibTest, NothingIsDrawnForNoBitmap) {
    g_spy.on = true;
    DrawDib(hdcScreen, 0, 0, 0, SRCCOPY);
    DrawDibStretched(hdcScreen, 0, 0, 0, 10, 10, SRCCOPY);
    EXPECT_TRUE(g_spy.descriptions.empty());
    EXPECT_TRUE(g_spy.selectedWhileDrawing.empty());
    EXPECT_TRUE(w16::gdi::TakeScreenDamage().empty());
}

// A DC that was never made (GetDC failed) takes no palette: the one made
// for the call is deleted at once instead of being left behind.
TEST_F(DrawDibTest, NoDCLeavesNoPaletteBehind) {
    DrawDib(0, hDib, 0, 0, SRCCOPY);
    EXPECT_TRUE(LiveOf("palette").empty());
    EXPECT_EQ(LiveOf("global").size(), 1u);
    EXPECT_EQ(GlobalFlags(hDib) & 0xFF, 0u);
}

TEST_F(DrawDibTest, StretchedDrawingKeepsThePaletteAlone) {
    LOGPALETTE lp = {0x300, 1, {{1, 2, 3, 0}}};
    HPALETTE hpalMine = CreatePalette(&lp);
    HPALETTE hpalDefault = SelectPalette(hdcScreen, hpalMine, FALSE);
    g_spy.on = true;
    DrawDibStretched(hdcScreen, hDib, 10, 10, 16, 8, SRCCOPY);
    g_spy.on = false;
    EXPECT_TRUE(g_spy.descriptions.empty());
    EXPECT_EQ(g_spy.selectedWhileDrawing, std::vector<HPALETTE>{hpalMine});
    EXPECT_EQ(SelectedPalette(), hpalMine);
    auto px = ScreenPixels();
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x)
            ASSERT_EQ(px[(10 + y) * kScreenW + 10 + x], img.Pixel(x / 2, y / 2)) << x << "," << y;
    SelectPalette(hdcScreen, hpalDefault, FALSE);
    DeleteObject(hpalMine);
}

TEST_F(DrawDibTest, BitmapWithoutColourTableIsDrawn) {
    Bytes bmp = MakeBmp(2, 2, 24, 0);
    // Bottom row first: blue, green, red order per pixel.
    const std::uint8_t bits[] = {0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 0, 0,
                                 0x70, 0x80, 0x90, 0xA0, 0xB0, 0xC0, 0, 0};
    std::copy(std::begin(bits), std::end(bits), bmp.begin() + 54);
    HGLOBAL h = BlockFromBmp(bmp);
    DrawDib(hdcScreen, h, 0, 0, SRCCOPY);
    auto px = ScreenPixels();
    EXPECT_EQ(px[0], 0x908070u);
    EXPECT_EQ(px[1], 0xC0B0A0u);
    EXPECT_EQ(px[kScreenW], 0x302010u);
    EXPECT_EQ(px[kScreenW + 1], 0x605040u);
    EXPECT_TRUE(LiveOf("palette").empty());
    FreeDib(h);
}

// Blocks made by hand whose header claims more than the block holds:
// drawing them reads nothing beyond the block and draws nothing.
TEST_F(DrawDibTest, BlockThatDoesNotHoldItsHeaderIsNotDrawn) {
    struct Case {
        const char* name;
        DWORD cbBlock;
        LONG w, h;
        WORD bits;
        DWORD clrUsed, sizeImage;
        DWORD biSize = 40;
    } cases[] = {
        {"rows beyond the bits", 40 + 1024 + 16, 100, 100, 8, 256, 16},
        {"top-down rows beyond the bits", 40 + 1024 + 16, 100, -100, 8, 256, 16},
        {"bits beyond the block", 40 + 64 + 16, 8, 4, 4, 16, 4000},
        {"table beyond the block", 40 + 64 + 16, 8, 4, 4, 0x10000, 16},
        {"shorter than a header", 20, 8, 4, 4, 0, 0},
        // A longer header puts the table where the block has none.
        {"header longer than 40", 40 + 64 + 16, 8, 4, 4, 16, 16, 2048},
        // A count of 0 stands for a full table that the block lacks.
        {"no colour count", 40 + 16, 4, 4, 4, 0, 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, c.cbBlock);
        auto* p = static_cast<std::uint8_t*>(GlobalLock(h));
        if (c.cbBlock >= 40) {
            BITMAPINFOHEADER bi = {c.biSize, c.w, c.h, 1, c.bits, BI_RGB, c.sizeImage, 0, 0, c.clrUsed, 0};
            std::memcpy(p, &bi, sizeof bi);
        }
        GlobalUnlock(h);
        DrawDib(hdcScreen, h, 0, 0, SRCCOPY);
        DrawDibStretched(hdcScreen, h, 0, 0, 50, 50, SRCCOPY);
        EXPECT_TRUE(w16::gdi::TakeScreenDamage().empty());
        EXPECT_EQ(GlobalFlags(h) & 0xFF, 0u);
        GlobalFree(h);
    }
}

}  // namespace
}  // namespace sprite_test
