// GDI objects: DC defaults, selection, deletion rules, palettes, stock
// objects, system-colour brushes, SaveDC, accounting and injected faults.
#include "gdi_support.h"
#include "kernel/sanitizer.h"

#include <algorithm>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

using namespace gditest;

class GdiObjects : public GdiTest {};

namespace {

BITMAP Info(HBITMAP h) {
    BITMAP bm{};
    EXPECT_EQ(GetObject(h, sizeof bm, &bm), static_cast<INT16>(sizeof bm));
    return bm;
}

}  // namespace

TEST_F(GdiObjects, NewMemoryDCHoldsOneMonochromePixelAndCompatibleBitmapsFollowTheReference) {
    HDC mem = CreateCompatibleDC(0);
    ASSERT_NE(mem, 0);
    // A fresh memory DC is monochrome, so is a bitmap made compatible with it.
    HBITMAP mono = CreateCompatibleBitmap(mem, 8, 4);
    HBITMAP def = static_cast<HBITMAP>(SelectObject(mem, mono));
    BITMAP bm = Info(def);
    EXPECT_EQ(bm.bmWidth, 1);
    EXPECT_EQ(bm.bmHeight, 1);
    EXPECT_EQ(bm.bmBitsPixel, 1);
    EXPECT_EQ(Info(mono).bmBitsPixel, 1);
    EXPECT_EQ(Info(mono).bmWidthBytes, 2);
    // A window DC gives 32-bit colour, and so does a memory DC holding it.
    HDC screen = w16::gdi::CreateDisplayDC(POINT{0, 0}, {RECT{0, 0, 64, 48}});
    HBITMAP colour = CreateCompatibleBitmap(screen, 162, 65);
    EXPECT_EQ(Info(colour).bmBitsPixel, 32);
    EXPECT_EQ(Info(colour).bmWidth, 162);
    SelectObject(mem, colour);
    HBITMAP colour2 = CreateCompatibleBitmap(mem, 3, 3);
    EXPECT_EQ(Info(colour2).bmBitsPixel, 32);
    // A display DC takes no bitmap; an unknown DC makes none.
    EXPECT_EQ(SelectObject(screen, colour2), 0);
    EXPECT_EQ(CreateCompatibleBitmap(0x7777, 3, 3), 0);
    EXPECT_EQ(CreateCompatibleDC(0x7777), 0);
    EXPECT_EQ(SelectObject(mem, def), colour);
    DeleteObject(mono);
    DeleteObject(colour);
    DeleteObject(colour2);
    DeleteDC(mem);
    w16::gdi::DeleteDisplayDC(screen);
}

// A new bitmap's pixels are all black whatever it is first used for, also
// when the store it is made in last held a deleted bitmap's pixels: a small
// store, and a large one (2 MB and more) kept on its own.
TEST_F(GdiObjects, ANewBitmapIsBlackWhateverItsFirstUse) {
    struct Size {
        int w, h;
    };
    for (const Size size : {Size{8, 6}, Size{1030, 520}}) {
        const int kW = size.w, kH = size.h;
        SCOPED_TRACE(kW);
        const COLORREF kWhite = RGB(255, 255, 255), kGrey = RGB(128, 128, 128), kRed = RGB(255, 0, 0);
        MemDC white(kW, kH, 32), grey(kW, kH, 32), corner(4, 3, 32), probe(kW, kH, 32);
        PatBlt(white.hdc, 0, 0, kW, kH, WHITENESS);
        SelectObject(grey.hdc, CreateSolidBrush(kGrey));
        PatBlt(grey.hdc, 0, 0, kW, kH, PATCOPY);
        DeleteObject(SelectObject(grey.hdc, GetStockObject(WHITE_BRUSH)));
        PatBlt(corner.hdc, 0, 0, 4, 3, WHITENESS);
        struct Case {
            const char* use;
            std::function<void(HDC)> first;
            std::function<COLORREF(int, int)> expect;
        };
        auto black = [](int, int) { return RGB(0, 0, 0); };
        const std::vector<Case> cases = {
            {"read", [](HDC) {}, black},
            {"a copy onto all of it", [&](HDC h) { BitBlt(h, 0, 0, kW, kH, white.hdc, 0, 0, SRCCOPY); },
             [&](int, int) { return kWhite; }},
            {"a copy onto part of it", [&](HDC h) { BitBlt(h, 1, 1, kW - 2, kH - 2, white.hdc, 0, 0, SRCCOPY); },
             [&](int x, int y) { return x >= 1 && x < kW - 1 && y >= 1 && y < kH - 1 ? kWhite : 0; }},
            {"a copy of all of it from a smaller source",
             [&](HDC h) { BitBlt(h, 0, 0, kW, kH, corner.hdc, 0, 0, SRCCOPY); },
             [&](int x, int y) { return x < 4 && y < 3 ? kWhite : 0; }},
            {"a copy of all of it from before a smaller source's corner",
             [&](HDC h) { BitBlt(h, 0, 0, kW, kH, corner.hdc, -2, -1, SRCCOPY); },
             [&](int x, int y) { return x >= 2 && x < 6 && y >= 1 && y < 4 ? kWhite : 0; }},
            {"an inversion of all of it", [&](HDC h) { PatBlt(h, 0, 0, kW, kH, DSTINVERT); },
             [&](int, int) { return kWhite; }},
            {"an OR onto all of it", [&](HDC h) { BitBlt(h, 0, 0, kW, kH, grey.hdc, 0, 0, SRCPAINT); },
             [&](int, int) { return kGrey; }},
            {"one pixel set", [&](HDC h) { SetPixel(h, 2, 3, kRed); },
             [&](int x, int y) { return x == 2 && y == 3 ? kRed : 0; }},
        };
        // Every pixel of a small bitmap; of a large one every pixel of the
        // rows and columns near its edges and the cases' corners, and of
        // every 97th row and column.
        auto looked = [&](int x, int y) {
            auto near = [](int v, int n) { return v < 8 || v >= n - 8 || v % 97 == 0; };
            return near(x, kW) || near(y, kH);
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.use);
            // The store a deleted bitmap leaves holds its pixels.
            HBITMAP old = CreateCompatibleBitmap(white.hdc, kW, kH);
            HDC dc = CreateCompatibleDC(0);
            HGDIOBJ def = SelectObject(dc, old);
            BitBlt(dc, 0, 0, kW, kH, grey.hdc, 0, 0, SRCCOPY);
            SelectObject(dc, def);
            DeleteObject(old);

            HBITMAP fresh = CreateCompatibleBitmap(white.hdc, kW, kH);
            SelectObject(dc, fresh);
            c.first(dc);
            // Read once in place and once as the source of a copy.
            PatBlt(probe.hdc, 0, 0, kW, kH, DSTINVERT);
            BitBlt(probe.hdc, 0, 0, kW, kH, dc, 0, 0, SRCCOPY);
            for (int y = 0; y < kH; ++y)
                for (int x = 0; x < kW; ++x) {
                    if (!looked(x, y)) continue;
                    ASSERT_EQ(GetPixel(dc, static_cast<INT16>(x), static_cast<INT16>(y)), c.expect(x, y)) << x << "," << y;
                    ASSERT_EQ(probe.At(x, y), c.expect(x, y)) << x << "," << y;
                }
            SelectObject(dc, def);
            DeleteObject(fresh);
            DeleteDC(dc);
        }
    }
}

TEST_F(GdiObjects, SelectionReturnsWhatItDisplacesAndABitmapLivesInOneDC) {
    HDC a = CreateCompatibleDC(0), b = CreateCompatibleDC(0);
    HBRUSH br = CreateSolidBrush(RGB(1, 2, 3));
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(4, 5, 6));
    EXPECT_EQ(SelectObject(a, br), GetStockObject(WHITE_BRUSH));
    EXPECT_EQ(SelectObject(a, pen), GetStockObject(BLACK_PEN));
    EXPECT_EQ(SelectObject(b, br), GetStockObject(WHITE_BRUSH));  // brushes may be shared
    HBITMAP bm = CreateBitmap(4, 4, 1, 32, nullptr);
    HBITMAP defA = static_cast<HBITMAP>(SelectObject(a, bm));
    ASSERT_NE(defA, 0);
    EXPECT_EQ(SelectObject(b, bm), 0);
    EXPECT_EQ(SelectObject(a, 0), 0);
    EXPECT_EQ(SelectObject(a, 0x7777), 0);

    // Deleting what is selected fails and is reported; stock objects are
    // never deleted.
    EXPECT_FALSE(DeleteObject(br));
    EXPECT_FALSE(DeleteObject(bm));
    EXPECT_EQ(w16::TakeMisuse().size(), 2u);
    EXPECT_FALSE(DeleteObject(GetStockObject(BLACK_BRUSH)));
    EXPECT_TRUE(w16::TakeMisuse().empty());

    SelectObject(a, GetStockObject(WHITE_BRUSH));
    SelectObject(b, GetStockObject(WHITE_BRUSH));
    SelectObject(a, GetStockObject(BLACK_PEN));
    SelectObject(a, defA);
    EXPECT_TRUE(DeleteObject(br));
    EXPECT_TRUE(DeleteObject(pen));
    EXPECT_TRUE(DeleteObject(bm));
    EXPECT_FALSE(DeleteObject(bm));  // stale
    // Deleting a DC lets go of its bitmap, which can then be deleted.
    HBITMAP bm2 = CreateBitmap(2, 2, 1, 1, nullptr);
    SelectObject(b, bm2);
    EXPECT_TRUE(DeleteDC(b));
    EXPECT_TRUE(DeleteObject(bm2));
    EXPECT_TRUE(DeleteDC(a));
    EXPECT_FALSE(DeleteDC(a));
}

TEST_F(GdiObjects, PalettesSelectExactlyAndRoundTrip) {
    HDC hdc = CreateCompatibleDC(0);
    struct {
        LOGPALETTE head;
        PALETTEENTRY more[2];
    } lp{{0x300, 3, {{255, 0, 0, 0}}}, {{0, 255, 0, 0}, {0, 0, 255, 0}}};
    HPALETTE pal = CreatePalette(&lp.head);
    ASSERT_NE(pal, 0);
    LOGPALETTE none{0x300, 0, {}};
    HPALETTE empty = CreatePalette(&none);
    ASSERT_NE(empty, 0);
    HPALETTE def = SelectPalette(hdc, pal, FALSE);
    EXPECT_EQ(def, GetStockObject(DEFAULT_PALETTE));
    EXPECT_EQ(RealizePalette(hdc), 3);
    EXPECT_TRUE(UnrealizeObject(pal));
    EXPECT_EQ(SelectPalette(hdc, empty, FALSE), pal);
    EXPECT_EQ(RealizePalette(hdc), 0);
    EXPECT_EQ(SelectPalette(hdc, def, FALSE), empty);
    EXPECT_EQ(SelectPalette(hdc, 0x7777, FALSE), 0);
    WORD n = 0;
    EXPECT_EQ(GetObject(pal, sizeof n, &n), 2);
    EXPECT_EQ(n, 3);

    // The accounting says where a palette is selected.
    SelectPalette(hdc, pal, FALSE);
    auto live = w16::ListLive();
    auto it = std::find_if(live.begin(), live.end(), [&](const w16::LiveResource& r) { return r.handle == pal; });
    ASSERT_NE(it, live.end());
    EXPECT_EQ(it->kind, "palette");
    EXPECT_NE(it->detail.find("selected into DC"), std::string::npos) << it->detail;
    EXPECT_FALSE(DeleteObject(pal));
    EXPECT_EQ(w16::TakeMisuse().size(), 1u);
    SelectPalette(hdc, def, FALSE);
    EXPECT_TRUE(DeleteObject(pal));
    EXPECT_TRUE(DeleteObject(empty));
    DeleteDC(hdc);
}

TEST_F(GdiObjects, AccountingListsWhatIsMadeAndNothingStock) {
    for (int i : {WHITE_BRUSH, LTGRAY_BRUSH, GRAY_BRUSH, DKGRAY_BRUSH, BLACK_BRUSH, NULL_BRUSH, WHITE_PEN, BLACK_PEN,
                  NULL_PEN, SYSTEM_FONT, DEFAULT_PALETTE})
        EXPECT_TRUE(w16::gdi::IsStockObject(GetStockObject(static_cast<INT16>(i)))) << i;
    EXPECT_EQ(GetStockObject(99), 0);
    EXPECT_TRUE(w16::ListLive().empty());
    HDC hdc = CreateCompatibleDC(0);
    HBRUSH br = CreateSolidBrush(RGB(192, 192, 192));
    SelectObject(hdc, br);
    std::vector<w16::LiveResource> live = w16::ListLive();
    ASSERT_EQ(live.size(), 2u);
    std::sort(live.begin(), live.end(), [](auto& x, auto& y) { return x.kind < y.kind; });
    EXPECT_EQ(live[0].kind, "brush");
    EXPECT_NE(live[0].detail.find("selected into DC"), std::string::npos);
    EXPECT_EQ(live[1].kind, "dc");
    SelectObject(hdc, GetStockObject(WHITE_BRUSH));
    DeleteObject(br);
    DeleteDC(hdc);
}

TEST_F(GdiObjects, InjectedFaultsFailTheirCall) {
    struct Case {
        const char* call;
        bool (*make)();
    } cases[] = {
        {"CreateCompatibleDC", [] { HDC h = CreateCompatibleDC(0); return h && DeleteDC(h); }},
        {"CreateCompatibleBitmap",
         [] {
             HDC dc = CreateCompatibleDC(0);
             HBITMAP h = CreateCompatibleBitmap(dc, 2, 2);
             DeleteDC(dc);
             return h && DeleteObject(h);
         }},
        {"CreateSolidBrush", [] { HBRUSH h = CreateSolidBrush(0); return h && DeleteObject(h); }},
        {"CreatePen", [] { HPEN h = CreatePen(PS_SOLID, 1, 0); return h && DeleteObject(h); }},
        {"CreatePalette",
         [] {
             LOGPALETTE lp{0x300, 1, {{1, 2, 3, 0}}};
             HPALETTE h = CreatePalette(&lp);
             return h && DeleteObject(h);
         }},
    };
    for (const Case& c : cases) {
        w16::FailNext(c.call);
        EXPECT_FALSE(c.make()) << c.call;
        EXPECT_TRUE(c.make()) << c.call;
    }
}

TEST_F(GdiObjects, SystemColourBrushValuesFillWithTheColour) {
    EXPECT_EQ(GetSysColor(COLOR_BTNFACE), RGB(192, 192, 192));
    EXPECT_EQ(GetSysColor(COLOR_BTNTEXT), RGB(0, 0, 0));
    EXPECT_EQ(GetSysColor(COLOR_WINDOW), RGB(255, 255, 255));
    EXPECT_EQ(GetSysColor(COLOR_BTNSHADOW), RGB(128, 128, 128));
    MemDC dc(4, 1, 32);
    RECT rc{0, 0, 2, 1};
    ASSERT_TRUE(FillRect(dc.hdc, &rc, static_cast<HBRUSH>(COLOR_BTNFACE + 1)));
    EXPECT_EQ(dc.At(0, 0), RGB(192, 192, 192));
    ASSERT_TRUE(FillRect(dc.hdc, &rc, static_cast<HBRUSH>(COLOR_WINDOW + 1)));
    EXPECT_EQ(dc.At(1, 0), RGB(255, 255, 255));
    EXPECT_EQ(dc.At(2, 0), RGB(0, 0, 0));
    EXPECT_FALSE(FillRect(dc.hdc, &rc, 0x7777));
}

TEST_F(GdiObjects, RestoreDCBringsBackTheSavedState) {
    HDC hdc = CreateCompatibleDC(0);
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(9, 9, 9));
    int level = SaveDC(hdc);
    EXPECT_EQ(level, 1);
    SelectObject(hdc, pen);
    SetMapMode(hdc, MM_ANISOTROPIC);
    SetTextColor(hdc, RGB(1, 2, 3));
    EXPECT_EQ(SaveDC(hdc), 2);
    EXPECT_TRUE(RestoreDC(hdc, -1));
    EXPECT_EQ(GetTextColor(hdc), RGB(1, 2, 3));
    EXPECT_TRUE(RestoreDC(hdc, level));
    EXPECT_EQ(GetMapMode(hdc), MM_TEXT);
    EXPECT_EQ(GetTextColor(hdc), RGB(0, 0, 0));
    EXPECT_EQ(SelectObject(hdc, GetStockObject(BLACK_PEN)), GetStockObject(BLACK_PEN));
    EXPECT_FALSE(RestoreDC(hdc, 1));
    EXPECT_TRUE(DeleteObject(pen));
    DeleteDC(hdc);
}

TEST_F(GdiObjects, WindowDCsReportWhatIsLeftSelectedAndRefuseDeleteDC) {
    HDC hdc = w16::gdi::CreateDisplayDC(POINT{0, 0}, {});
    HBRUSH br = CreateSolidBrush(RGB(5, 5, 5));
    SelectObject(hdc, br);
    EXPECT_FALSE(DeleteDC(hdc));
    EXPECT_EQ(w16::TakeMisuse().size(), 1u);
    w16::gdi::DeleteDisplayDC(hdc);
    EXPECT_EQ(w16::TakeMisuse().size(), 1u);
    EXPECT_FALSE(w16::gdi::IsDisplayDC(hdc));
    EXPECT_TRUE(DeleteObject(br));
}

namespace {

// Every attribute of a DC away from its default, with stock objects only,
// and a level saved.
void ChangeEveryAttribute(HDC hdc) {
    SelectObject(hdc, GetStockObject(BLACK_BRUSH));
    SelectObject(hdc, GetStockObject(NULL_PEN));
    SetTextColor(hdc, RGB(1, 2, 3));
    SetBkColor(hdc, RGB(4, 5, 6));
    SetBkMode(hdc, TRANSPARENT);
    SetTextAlign(hdc, TA_RIGHT | TA_BOTTOM);
    SetStretchBltMode(hdc, COLORONCOLOR);
    SetMapMode(hdc, MM_ANISOTROPIC);
    SetWindowExt(hdc, 3, 3);
    SetViewportExt(hdc, 2, 2);
    SetWindowOrg(hdc, 5, 6);
    SetViewportOrg(hdc, 7, 8);
    MoveTo(hdc, 9, 10);
    SaveDC(hdc);
}

void ExpectDefaultAttributes(HDC hdc) {
    EXPECT_EQ(SelectObject(hdc, GetStockObject(WHITE_BRUSH)), GetStockObject(WHITE_BRUSH));
    EXPECT_EQ(SelectObject(hdc, GetStockObject(BLACK_PEN)), GetStockObject(BLACK_PEN));
    EXPECT_EQ(SelectObject(hdc, GetStockObject(SYSTEM_FONT)), GetStockObject(SYSTEM_FONT));
    HPALETTE def = static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE));
    EXPECT_EQ(SelectPalette(hdc, def, FALSE), def);
    EXPECT_EQ(GetTextColor(hdc), RGB(0, 0, 0));
    EXPECT_EQ(GetBkColor(hdc), RGB(255, 255, 255));
    EXPECT_EQ(SetBkMode(hdc, OPAQUE), OPAQUE);
    EXPECT_EQ(GetTextAlign(hdc), static_cast<UINT>(TA_LEFT | TA_TOP));
    EXPECT_EQ(GetStretchBltMode(hdc), BLACKONWHITE);
    EXPECT_EQ(GetMapMode(hdc), MM_TEXT);
    POINT p{1, 1};
    EXPECT_TRUE(LPtoDP(hdc, &p, 1));
    EXPECT_EQ(p.x, 1) << "no window or viewport origin or extent left behind";
    EXPECT_EQ(p.y, 1);
    EXPECT_EQ(MoveTo(hdc, 0, 0), 0u);
    EXPECT_FALSE(RestoreDC(hdc, -1)) << "no saved level left behind";
}

}  // namespace

// A deleted display DC is parked: its handle finds nothing, and the next
// display DC made has it again, with the new origin and clip and every
// attribute as in a new DC. A new memory DC is as new whatever the deleted
// one it may be made in held, its bitmap included.
TEST_F(GdiObjects, ANewDCIsInTheDefaultStateAlsoInWhatADeletedOneLeft) {
    HDC first = w16::gdi::CreateDisplayDC(POINT{10, 5}, {RECT{10, 5, 20, 15}});
    ChangeEveryAttribute(first);
    w16::gdi::DeleteDisplayDC(first);
    EXPECT_FALSE(w16::gdi::IsDisplayDC(first));
    EXPECT_EQ(GetBkColor(first), 0u) << "a parked DC's handle finds nothing";
    EXPECT_FALSE(PatBlt(first, 0, 0, 64, 48, WHITENESS));
    EXPECT_EQ(SelectObject(first, GetStockObject(BLACK_BRUSH)), 0);

    HDC again = w16::gdi::CreateDisplayDC(POINT{30, 20}, {RECT{30, 20, 40, 30}});
    EXPECT_EQ(again, first) << "the parked DC is made again";
    ExpectDefaultAttributes(again);
    EXPECT_TRUE(PatBlt(again, -30, -20, 64, 48, WHITENESS));
    const auto& screen = w16::gdi::Screen();
    auto at = [&](int x, int y) { return screen.px[static_cast<std::size_t>(y) * 64 + x]; };
    EXPECT_EQ(at(30, 20), 0xFFFFFFu);
    EXPECT_EQ(at(39, 29), 0xFFFFFFu);
    EXPECT_EQ(at(40, 29), 0u) << "the new clip, not the old one";
    EXPECT_EQ(at(10, 5), 0u);
    HDC second = w16::gdi::CreateDisplayDC(POINT{0, 0}, {});
    EXPECT_NE(second, again) << "a DC in use is not handed out twice";
    w16::gdi::DeleteDisplayDC(second);
    w16::gdi::DeleteDisplayDC(again);

    HBITMAP bm = CreateBitmap(4, 4, 1, 32, nullptr);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        HDC mem = CreateCompatibleDC(0);
        ExpectDefaultAttributes(mem);
        EXPECT_EQ(Info(static_cast<HBITMAP>(SelectObject(mem, bm))).bmBitsPixel, 1)
            << "the bitmap of a new memory DC is the 1x1 monochrome one";
        ChangeEveryAttribute(mem);
        DeleteDC(mem);  // bm stays alive, in no DC
    }
    EXPECT_TRUE(DeleteObject(bm));
}

// Pixel blocks below 2 MB come from the heap, larger ones from their own
// mapping on a 2 MB boundary; a block that grows or shrinks across that
// size keeps its pixels, and each is given back the way it came.
TEST(PixelRoom, BlocksKeepTheirPixelsAcrossSizesAndLargeOnesStartOnALargePage) {
    constexpr std::size_t kLarge = std::size_t(2) << 20;
    for (std::size_t n : {std::size_t(100), kLarge / 4 - 1, kLarge / 4, std::size_t(1920) * 1080, std::size_t(2219580)}) {
        SCOPED_TRACE(n);
        w16::gdi::PixelVector px(n);
        for (std::size_t i = 0; i < n; ++i) px[i] = static_cast<std::uint32_t>(i * 2654435761u);
        if (!w16::kAddressSanitizer && n * 4 >= kLarge) {
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(px.data()) % kLarge, 0u);
        }
        px.resize(n * 2, 0x123456);
        px.resize(n / 3 + 1);
        px.shrink_to_fit();
        w16::gdi::PixelVector copy = px;
        for (std::size_t i = 0; i < copy.size(); ++i)
            ASSERT_EQ(copy[i], static_cast<std::uint32_t>(i * 2654435761u)) << i;
    }
}

namespace {

// This process's resident size, exact: the kernel counts it from the page
// tables when asked.
long ResidentKb() {
    std::ifstream in("/proc/self/smaps_rollup");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("Rss:", 0) == 0) return std::stol(line.substr(4));
    ADD_FAILURE() << "no Rss in /proc/self/smaps_rollup";
    return 0;
}

// A 32-bit bitmap written whole, in no DC.
HBITMAP WrittenBitmap(int w, int h) {
    HDC dc = CreateCompatibleDC(0);
    HBITMAP bm = CreateBitmap(static_cast<INT16>(w), static_cast<INT16>(h), 1, 32, nullptr);
    HGDIOBJ def = SelectObject(dc, bm);
    PatBlt(dc, 0, 0, w, h, WHITENESS);
    SelectObject(dc, def);
    DeleteDC(dc);
    return bm;
}

}  // namespace

// The large store a deleted bitmap leaves stays in memory and serves the
// next large bitmap it holds; one it cannot hold is given back before the
// bigger bitmap is made, so the two are never in memory together; and a
// new store straight from the kernel is not written before it is used.
TEST_F(GdiObjects, ALargeKeptStoreServesTheNextAndGoesBeforeABiggerOne) {
    if (w16::kAddressSanitizer) GTEST_SKIP() << "large stores come from the sanitizer's heap, which holds what is freed";
    constexpr long kSlackKb = 2048;  // one large page, whatever else moves
    DeleteObject(WrittenBitmap(1920, 540));  // 4 MB, kept
    const long withKept = ResidentKb();
    HBITMAP bigger = CreateBitmap(1920, 1200, 1, 32, nullptr);  // 9 MB
    const long withBigger = ResidentKb();
    EXPECT_LT(withBigger, withKept - kSlackKb) << "the kept 4 MB went, and the new 9 MB are not yet touched";

    HDC dc = CreateCompatibleDC(0);
    HGDIOBJ def = SelectObject(dc, bigger);
    PatBlt(dc, 0, 0, 1920, 1200, BLACKNESS);
    SelectObject(dc, def);
    DeleteDC(dc);
    DeleteObject(bigger);  // kept
    const long keptBigger = ResidentKb();
    HBITMAP screenSized = WrittenBitmap(1920, 1080);
    EXPECT_LT(ResidentKb(), keptBigger + kSlackKb) << "the 8 MB bitmap took the kept 9 MB";
    DeleteObject(screenSized);
}

// A screen made from a picture shorter than itself is black past the
// picture, even where its room held other pixels before.
TEST_F(GdiObjects, AScreenPastItsPictureIsBlack) {
    { w16::gdi::PixelVector used(12, 0xABCDEF); }  // freed: its room may serve the screen
    w16::gdi::CreateScreen(4, 3, w16::gdi::PixelVector{1, 2, 3});
    const w16::gdi::PixelVector& px = w16::gdi::Screen().px;
    EXPECT_EQ(std::vector<std::uint32_t>(px.begin(), px.end()),
              (std::vector<std::uint32_t>{1, 2, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
}
