// Raster operations: every ternary operation against its truth table,
// colour/monochrome conversion, clipping, stretching and screen damage.
#include "gdi_support.h"

#include <algorithm>
#include <cstring>

using namespace gditest;

namespace {

// The truth table of a ternary operation: bit P*4 + S*2 + D of the code.
std::uint32_t RefRop(std::uint8_t rop, std::uint32_t p, std::uint32_t s, std::uint32_t d, int bits) {
    std::uint32_t r = 0;
    for (int b = 0; b < bits; ++b) {
        int idx = static_cast<int>(((p >> b) & 1) * 4 + ((s >> b) & 1) * 2 + ((d >> b) & 1));
        r |= ((rop >> idx) & 1u) << b;
    }
    return r;
}

DWORD RopCode(int rop3) { return static_cast<DWORD>(rop3) << 16; }

// A packed 4-bit DIB: header, 16 colours, rows bottom first.
struct Dib4 {
    std::vector<std::uint8_t> block;
    int w, h;
    std::vector<int> index;  // top-down, w*h
    BITMAPINFO* Info() { return reinterpret_cast<BITMAPINFO*>(block.data()); }
    const std::uint8_t* Bits() const { return block.data() + 40 + 64; }
    COLORREF Color(int i) const {
        const std::uint8_t* q = block.data() + 40 + 4 * i;
        return RGB(q[2], q[1], q[0]);
    }
};

Dib4 RandomDib4(int w, int h, std::mt19937& rng) {
    Dib4 d{{}, w, h, {}};
    int stride = (w * 4 + 31) / 32 * 4;
    d.block.assign(40 + 64 + static_cast<std::size_t>(stride) * h, 0);
    BITMAPINFOHEADER hdr{};
    hdr.biSize = 40;
    hdr.biWidth = w;
    hdr.biHeight = h;
    hdr.biPlanes = 1;
    hdr.biBitCount = 4;
    std::memcpy(d.block.data(), &hdr, sizeof hdr);
    for (int i = 0; i < 64; ++i) d.block[40 + i] = static_cast<std::uint8_t>(i % 4 == 3 ? 0 : rng());
    d.index.resize(static_cast<std::size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int v = static_cast<int>(rng() % 16);
            d.index[static_cast<std::size_t>(y) * w + x] = v;
            std::uint8_t& b = d.block[40 + 64 + static_cast<std::size_t>(h - 1 - y) * stride + x / 2];
            b = static_cast<std::uint8_t>(x % 2 ? (b & 0xF0) | v : (b & 0x0F) | (v << 4));
        }
    return d;
}

}  // namespace

TEST(GdiRopTable, ReferenceFollowsTheMaskDefinition) {
    // f(P = 0xF0, S = 0xCC, D = 0xAA) is the code itself, and the codes the
    // module uses mean what their names say.
    for (int rop = 0; rop < 256; ++rop)
        ASSERT_EQ(RefRop(static_cast<std::uint8_t>(rop), 0xF0, 0xCC, 0xAA, 8), static_cast<std::uint32_t>(rop));
    EXPECT_EQ((SRCCOPY >> 16) & 0xFF, 0xCCu);
    EXPECT_EQ(0xAAu | (0xF0u & 0xCCu), 0xEAu);  // DPSao
}

class GdiRop : public GdiTest {};

TEST_F(GdiRop, EveryRopMatchesItsTruthTableInEveryPath) {
    std::mt19937 rng(1234);
    // Wide enough for whole vector steps and a tail in every row.
    const int w = 37, h = 3;
    for (int rop = 0; rop < 256; ++rop) {
        SCOPED_TRACE("rop 0x" + std::to_string(rop));
        // Colour to colour through BitBlt, with a random brush as pattern.
        {
            MemDC src(w, h, 32), dst(w, h, 32);
            std::vector<COLORREF> s(w * h), d(w * h);
            for (int i = 0; i < w * h; ++i) {
                s[i] = RandomColor(rng);
                d[i] = RandomColor(rng);
                src.Set(i % w, i / w, s[i]);
                dst.Set(i % w, i / w, d[i]);
            }
            COLORREF p = RandomColor(rng);
            HBRUSH br = CreateSolidBrush(p);
            HBRUSH old = static_cast<HBRUSH>(SelectObject(dst.hdc, br));
            ASSERT_TRUE(BitBlt(dst.hdc, 0, 0, w, h, src.hdc, 0, 0, RopCode(rop)));
            for (int i = 0; i < w * h; ++i)
                ASSERT_EQ(dst.At(i % w, i / w), RefRop(static_cast<std::uint8_t>(rop), p, s[i], d[i], 24)) << i;
            SelectObject(dst.hdc, old);
            DeleteObject(br);
        }
        // Monochrome to monochrome, with a black and then a white pattern.
        for (int stock : {BLACK_BRUSH, WHITE_BRUSH}) {
            MemDC src(w, h, 1), dst(w, h, 1);
            std::vector<std::uint32_t> s(w * h), d(w * h);
            for (int i = 0; i < w * h; ++i) {
                s[i] = rng() & 1;
                d[i] = rng() & 1;
                src.Set(i % w, i / w, s[i] ? RGB(255, 255, 255) : 0);
                dst.Set(i % w, i / w, d[i] ? RGB(255, 255, 255) : 0);
            }
            HGDIOBJ old = SelectObject(dst.hdc, GetStockObject(stock));
            ASSERT_TRUE(BitBlt(dst.hdc, 0, 0, w, h, src.hdc, 0, 0, RopCode(rop)));
            std::uint32_t p = stock == WHITE_BRUSH ? 1 : 0;
            for (int i = 0; i < w * h; ++i) {
                std::uint32_t want = RefRop(static_cast<std::uint8_t>(rop), p, s[i], d[i], 1);
                ASSERT_EQ(dst.At(i % w, i / w), want ? RGB(255, 255, 255) : 0u) << i;
            }
            SelectObject(dst.hdc, old);
        }
        // A 4-bit DIB into colour through StretchDIBits.
        {
            Dib4 dib = RandomDib4(w, h, rng);
            MemDC dst(w, h, 32);
            std::vector<COLORREF> d(w * h);
            for (int i = 0; i < w * h; ++i) {
                d[i] = RandomColor(rng);
                dst.Set(i % w, i / w, d[i]);
            }
            COLORREF p = RandomColor(rng);
            HBRUSH br = CreateSolidBrush(p);
            HBRUSH old = static_cast<HBRUSH>(SelectObject(dst.hdc, br));
            ASSERT_EQ(StretchDIBits(dst.hdc, 0, 0, w, h, 0, 0, w, h, dib.Bits(), dib.Info(), DIB_RGB_COLORS,
                                    RopCode(rop)),
                      h);
            for (int i = 0; i < w * h; ++i)
                ASSERT_EQ(dst.At(i % w, i / w),
                          RefRop(static_cast<std::uint8_t>(rop), p, dib.Color(dib.index[i]), d[i], 24))
                    << i;
            SelectObject(dst.hdc, old);
            DeleteObject(br);
        }
    }
}

TEST_F(GdiRop, PatBltTakesOnlyOperationsWithoutSource) {
    MemDC dst(4, 4, 32);
    dst.Fill(RGB(1, 2, 3));
    HBRUSH br = CreateSolidBrush(RGB(200, 100, 50));
    HGDIOBJ old = SelectObject(dst.hdc, br);
    EXPECT_FALSE(PatBlt(dst.hdc, 0, 0, 4, 4, SRCCOPY));
    EXPECT_EQ(dst.At(0, 0), RGB(1, 2, 3));
    EXPECT_TRUE(PatBlt(dst.hdc, 1, 1, 2, 2, PATINVERT));
    EXPECT_EQ(dst.At(1, 1), RGB(1 ^ 200, 2 ^ 100, 3 ^ 50));
    EXPECT_EQ(dst.At(3, 3), RGB(1, 2, 3));
    // A hollow brush paints nothing.
    SelectObject(dst.hdc, GetStockObject(NULL_BRUSH));
    EXPECT_TRUE(PatBlt(dst.hdc, 0, 0, 4, 4, PATCOPY));
    EXPECT_EQ(dst.At(0, 0), RGB(1, 2, 3));
    SelectObject(dst.hdc, old);
    DeleteObject(br);
}

TEST_F(GdiRop, MonochromeAndColourConvertThroughTheDCColours) {
    MemDC mono(4, 1, 1), colour(4, 1, 32);
    mono.Set(1, 0, RGB(255, 255, 255));
    mono.Set(3, 0, RGB(255, 255, 255));
    // Monochrome into colour: 0 bits take the text colour, 1 bits the
    // background colour of the destination.
    SetTextColor(colour.hdc, RGB(255, 0, 0));
    SetBkColor(colour.hdc, RGB(0, 0, 255));
    ASSERT_TRUE(BitBlt(colour.hdc, 0, 0, 4, 1, mono.hdc, 0, 0, SRCCOPY));
    EXPECT_EQ(colour.At(0, 0), RGB(255, 0, 0));
    EXPECT_EQ(colour.At(1, 0), RGB(0, 0, 255));
    // Colour into monochrome: the source's background colour becomes white,
    // everything else black.
    colour.Set(2, 0, RGB(10, 20, 30));
    SetBkColor(colour.hdc, RGB(10, 20, 30));
    ASSERT_TRUE(BitBlt(mono.hdc, 0, 0, 4, 1, colour.hdc, 0, 0, SRCCOPY));
    EXPECT_EQ(mono.At(0, 0), RGB(0, 0, 0));
    EXPECT_EQ(mono.At(2, 0), RGB(255, 255, 255));
    EXPECT_EQ(mono.At(3, 0), RGB(0, 0, 0));
}

// Random rectangles partly or wholly outside both bitmaps, against a model:
// a destination pixel changes only when it lies in the destination and its
// source pixel lies in the source.
TEST_F(GdiRop, ClipsToBothBitmapsAtEveryEdge) {
    std::mt19937 rng(99);
    const int sw = 11, sh = 7, dw = 9, dh = 13;
    MemDC src(sw, sh, 32), dst(dw, dh, 32);
    std::vector<COLORREF> s(sw * sh);
    for (int i = 0; i < sw * sh; ++i) src.Set(i % sw, i / sw, s[i] = RandomColor(rng));
    for (int iter = 0; iter < 400; ++iter) {
        std::vector<COLORREF> d(dw * dh);
        for (int i = 0; i < dw * dh; ++i) dst.Set(i % dw, i / dw, d[i] = RandomColor(rng));
        int x = static_cast<int>(rng() % 40) - 20, y = static_cast<int>(rng() % 40) - 20;
        int w = static_cast<int>(rng() % 25), h = static_cast<int>(rng() % 25);
        int xs = static_cast<int>(rng() % 40) - 20, ys = static_cast<int>(rng() % 40) - 20;
        DWORD rop = iter % 2 ? SRCCOPY : SRCINVERT;
        SCOPED_TRACE(testing::Message() << "dest " << x << "," << y << " " << w << "x" << h << " src " << xs
                                        << "," << ys);
        ASSERT_TRUE(BitBlt(dst.hdc, static_cast<INT16>(x), static_cast<INT16>(y), static_cast<INT16>(w),
                           static_cast<INT16>(h), src.hdc, static_cast<INT16>(xs), static_cast<INT16>(ys), rop));
        for (int py = 0; py < dh; ++py)
            for (int px = 0; px < dw; ++px) {
                COLORREF want = d[py * dw + px];
                int sx = xs + px - x, sy = ys + py - y;
                if (px >= x && px < x + w && py >= y && py < y + h && sx >= 0 && sx < sw && sy >= 0 && sy < sh)
                    want = rop == SRCCOPY ? s[sy * sw + sx] : want ^ s[sy * sw + sx];
                ASSERT_EQ(dst.At(px, py), want) << px << "," << py;
            }
    }
}

TEST_F(GdiRop, OverlappingCopyWithinOneBitmapReadsTheOldPicture) {
    MemDC bm(8, 8, 32);
    for (int i = 0; i < 64; ++i) bm.Set(i % 8, i / 8, static_cast<COLORREF>(i + 1));
    ASSERT_TRUE(BitBlt(bm.hdc, 2, 1, 6, 6, bm.hdc, 0, 0, SRCCOPY));
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x) ASSERT_EQ(bm.At(x + 2, y + 1), static_cast<COLORREF>(y * 8 + x + 1));
    EXPECT_EQ(bm.At(0, 0), 1u);
}

TEST_F(GdiRop, StretchBltTakesTheNearestPixelAndMirrors) {
    MemDC src(3, 2, 32), dst(6, 4, 32);
    for (int i = 0; i < 6; ++i) src.Set(i % 3, i / 3, static_cast<COLORREF>(0x10 * (i + 1)));
    ASSERT_TRUE(StretchBlt(dst.hdc, 0, 0, 6, 4, src.hdc, 0, 0, 3, 2, SRCCOPY));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x) ASSERT_EQ(dst.At(x, y), src.At(x / 2, y / 2)) << x << "," << y;
    // A negative source width mirrors.
    ASSERT_TRUE(StretchBlt(dst.hdc, 0, 0, 3, 2, src.hdc, 3, 0, -3, 2, SRCCOPY));
    for (int x = 0; x < 3; ++x) EXPECT_EQ(dst.At(x, 0), src.At(2 - x, 0));
    // Shrinking takes every other pixel.
    ASSERT_TRUE(StretchBlt(src.hdc, 0, 0, 3, 2, dst.hdc, 0, 0, 6, 4, SRCCOPY));
}

TEST_F(GdiRop, DisplayDCsDrawOnlyInTheirClipAndRecordWhatTheyWrite) {
    using namespace w16::gdi;
    HDC hdc = CreateDisplayDC(POINT{10, 5}, {RECT{12, 6, 30, 20}, RECT{40, 30, 80, 90}});
    ASSERT_TRUE(IsDisplayDC(hdc));
    ASSERT_TRUE(PatBlt(hdc, -10, -5, 200, 200, WHITENESS));
    Surface& s = Screen();
    auto at = [&](int x, int y) { return s.px[static_cast<std::size_t>(y) * s.width + x]; };
    for (int y = 0; y < s.height; ++y)
        for (int x = 0; x < s.width; ++x) {
            bool in = (x >= 12 && x < 30 && y >= 6 && y < 20) || (x >= 40 && y >= 30);
            ASSERT_EQ(at(x, y), in ? 0xFFFFFFu : 0u) << x << "," << y;
        }
    std::vector<RECT> damage = TakeScreenDamage();
    ASSERT_EQ(damage.size(), 2u);
    std::sort(damage.begin(), damage.end(), [](const RECT& a, const RECT& b) { return a.left < b.left; });
    RECT first{12, 6, 30, 20}, second{40, 30, 64, 48};
    EXPECT_TRUE(EqualRect(&damage[0], &first));
    EXPECT_TRUE(EqualRect(&damage[1], &second));

    // Coordinates are the DC's own: (2, 1) is screen (12, 6). A copy from a
    // memory bitmap damages only what it wrote.
    MemDC mem(4, 4, 32);
    mem.Fill(RGB(0, 255, 0));
    SetDisplayDCClip(hdc, POINT{10, 5}, {RECT{0, 0, 64, 48}});
    ASSERT_TRUE(BitBlt(hdc, 2, 1, 4, 4, mem.hdc, 0, 0, SRCCOPY));
    EXPECT_EQ(at(12, 6), 0x00FF00u);
    EXPECT_EQ(at(11, 6), 0u);
    damage = TakeScreenDamage();
    ASSERT_EQ(damage.size(), 1u);
    RECT written{12, 6, 16, 10};
    EXPECT_TRUE(EqualRect(&damage[0], &written));
    // An empty clip shows nothing.
    SetDisplayDCClip(hdc, POINT{0, 0}, {});
    ASSERT_TRUE(PatBlt(hdc, 0, 0, 64, 48, BLACKNESS));
    EXPECT_EQ(at(12, 6), 0x00FF00u);
    EXPECT_TRUE(TakeScreenDamage().empty());
    DeleteDisplayDC(hdc);
}

TEST_F(GdiRop, ScreenDamageStaysShort) {
    using namespace w16::gdi;
    for (int i = 0; i < 500; ++i) Screen().AddDamage(RECT{static_cast<INT16>(i % 60), static_cast<INT16>(i % 40),
                                                          static_cast<INT16>(i % 60 + 3), static_cast<INT16>(i % 40 + 2)});
    std::vector<RECT> damage = TakeScreenDamage();
    EXPECT_LE(damage.size(), 8u);
    // Everything added is still covered.
    for (int i = 0; i < 500; ++i) {
        POINT p{static_cast<INT16>(i % 60), static_cast<INT16>(i % 40)};
        EXPECT_TRUE(std::any_of(damage.begin(), damage.end(), [&](const RECT& r) { return PtInRect(&r, p); }));
    }
    EXPECT_TRUE(TakeScreenDamage().empty());
}

// A host keeps one list from frame to frame: each take replaces what the
// list held, and what it held never comes back as the screen's damage.
TEST_F(GdiRop, ScreenDamageIntoAKeptList) {
    using namespace w16::gdi;
    TakeScreenDamage();
    std::vector<RECT> kept{RECT{1, 1, 2, 2}, RECT{3, 3, 4, 4}};  // the last frame's
    RECT added{5, 6, 9, 10};
    Screen().AddDamage(added);
    TakeScreenDamage(kept);
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_TRUE(EqualRect(&kept[0], &added));
    TakeScreenDamage(kept);
    EXPECT_TRUE(kept.empty());
    Screen().AddDamage(added);
    TakeScreenDamage(kept);
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_TRUE(EqualRect(&kept[0], &added));
}

// Rows longer than the placements below reach: 4-bit rows go thirty-two or
// sixteen pixels a step where the machine can, then in pairs, and an odd
// start takes one pixel first. From every start and at every length that
// splits differently among them, exactly the pixels asked for are drawn,
// each from its own index.
TEST_F(GdiRop, FourBitRowsDrawExactlyFromEveryStartAndLength) {
    std::mt19937 rng(77);
    const int w = 104, h = 2;
    Dib4 dib = RandomDib4(w, h, rng);
    MemDC dst(w, h, 32);
    for (int x0 : {0, 1, 2, 3})
        for (int n : {1, 2, 3, 15, 16, 17, 31, 32, 33, 34, 47, 48, 49, 63, 64, 65, 96, 101}) {
            if (x0 + n > w) continue;
            SCOPED_TRACE("from " + std::to_string(x0) + ", " + std::to_string(n) + " pixels");
            std::vector<COLORREF> d(w * h);
            for (int i = 0; i < w * h; ++i) dst.Set(i % w, i / w, d[i] = RandomColor(rng));
            ASSERT_EQ(StretchDIBits(dst.hdc, 0, 0, n, h, x0, 0, n, h, dib.Bits(), dib.Info(), DIB_RGB_COLORS,
                                    SRCINVERT),
                      h);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    const COLORREF was = d[y * w + x];
                    const COLORREF want = x < n ? was ^ dib.Color(dib.index[y * w + x0 + x]) : was;
                    ASSERT_EQ(dst.At(x, y), want) << x << "," << y;
                }
        }
}

TEST_F(GdiRop, FourBitDibsCombineAtEveryOffsetEdgeAndRowOrder) {
    // Random placements of a 41x9 DIB (whole sixteen-pixel steps, pairs and
    // a lone pixel in each row, odd and even first columns) into a bitmap
    // and through a clipped display DC, for the operations with loops of
    // their own and one without.
    using namespace w16::gdi;
    std::mt19937 rng(4242);
    const int sw = 41, sh = 9, dw = 50, dh = 14;
    const int stride = (sw * 4 + 31) / 32 * 4;
    const std::uint8_t rops[] = {0xCC, 0x88, 0xEE, 0x66, 0xEA, 0xB8};
    struct DisplayDC {
        HDC hdc = CreateDisplayDC(POINT{3, 2}, {RECT{5, 4, 30, 40}, RECT{30, 10, 64, 13}});
        ~DisplayDC() { DeleteDisplayDC(hdc); }
    } display;
    const HDC screen = display.hdc;
    for (bool topDown : {false, true}) {
        Dib4 dib = RandomDib4(sw, sh, rng);
        if (topDown) {
            // The same picture stored top row first, in a block of its own
            // size, so that reading past the rows is caught.
            std::vector<std::uint8_t> rows(dib.block.begin() + 104, dib.block.end());
            for (int r = 0; r < sh; ++r)
                std::memcpy(dib.block.data() + 104 + static_cast<std::size_t>(r) * stride,
                            rows.data() + static_cast<std::size_t>(sh - 1 - r) * stride, stride);
            dib.Info()->bmiHeader.biHeight = -sh;
        }
        for (int iter = 0; iter < 300; ++iter) {
            const std::uint8_t rop = rops[iter % 6];
            const bool onScreen = iter % 3 == 2;
            int x = static_cast<int>(rng() % 70) - 25, y = static_cast<int>(rng() % 24) - 8;
            int w = static_cast<int>(rng() % 48), h = static_cast<int>(rng() % 12) + 1;
            int xs = static_cast<int>(rng() % 50) - 5, ys = static_cast<int>(rng() % 14) - 3;
            SCOPED_TRACE(testing::Message() << (topDown ? "top-down" : "bottom-up") << " rop " << int(rop)
                                            << (onScreen ? " screen" : " bitmap") << " dest " << x << "," << y << " "
                                            << w << "x" << h << " src " << xs << "," << ys);
            MemDC mem(dw, dh, 32);
            Surface& scr = Screen();
            std::vector<COLORREF> d(dw * dh);
            for (int i = 0; i < dw * dh; ++i) {
                d[i] = RandomColor(rng);
                if (onScreen) scr.px[static_cast<std::size_t>(i / dw + 2) * scr.width + i % dw + 3] = ToPixel(d[i]);
                else mem.Set(i % dw, i / dw, d[i]);
            }
            HDC hdc = onScreen ? screen : mem.hdc;
            COLORREF p = RandomColor(rng);
            HBRUSH br = CreateSolidBrush(p);
            HGDIOBJ old = SelectObject(hdc, br);
            StretchDIBits(hdc, static_cast<INT16>(x), static_cast<INT16>(y), static_cast<INT16>(w),
                          static_cast<INT16>(h), static_cast<INT16>(xs), static_cast<INT16>(ys), static_cast<INT16>(w),
                          static_cast<INT16>(h), dib.Bits(), dib.Info(), DIB_RGB_COLORS, RopCode(rop));
            SelectObject(hdc, old);
            DeleteObject(br);
            // The source rectangle's top as a picture row.
            const int top = topDown ? ys : sh - ys - h;
            for (int py = 0; py < dh; ++py)
                for (int px = 0; px < dw; ++px) {
                    COLORREF want = d[py * dw + px];
                    const int sx = xs + px - x, sy = top + py - y;
                    bool shown = px >= x && px < x + w && py >= y && py < y + h && sx >= 0 && sx < sw && sy >= 0 &&
                                 sy < sh;
                    POINT at{static_cast<INT16>(px + 3), static_cast<INT16>(py + 2)};
                    if (onScreen) {
                        const RECT a{5, 4, 30, 40}, b{30, 10, 64, 13};
                        shown = shown && (PtInRect(&a, at) || PtInRect(&b, at));
                    }
                    if (shown) want = RefRop(rop, p, dib.Color(dib.index[static_cast<std::size_t>(sy) * sw + sx]), want, 24);
                    COLORREF got = onScreen ? ToColorRef(scr.px[static_cast<std::size_t>(at.y) * scr.width + at.x])
                                            : mem.At(px, py);
                    ASSERT_EQ(got, want) << px << "," << py;
                }
            TakeScreenDamage();
        }
        // Stretched only downwards, each row combined twice over.
        MemDC mem(sw, 2 * sh, 32);
        std::vector<COLORREF> d(sw * 2 * sh);
        for (int i = 0; i < sw * 2 * sh; ++i) mem.Set(i % sw, i / sw, d[i] = RandomColor(rng));
        ASSERT_EQ(StretchDIBits(mem.hdc, 0, 0, sw, 2 * sh, 0, 0, sw, sh, dib.Bits(), dib.Info(), DIB_RGB_COLORS,
                                SRCINVERT),
                  sh);
        for (int py = 0; py < 2 * sh; ++py)
            for (int px = 0; px < sw; ++px)
                ASSERT_EQ(mem.At(px, py), d[py * sw + px] ^ dib.Color(dib.index[static_cast<std::size_t>(py / 2) * sw + px]))
                    << px << "," << py;
    }
}

// Row copies at every length a vector loop splits differently (shorter
// than a vector, between one and two, the overlapping last vector, long
// rows) and at every alignment of either end: exactly the row, nothing
// before or after it.
// Every length the vector loops split differently.
const std::size_t kRowLengths[] = {0, 1, 2, 3, 4, 5, 7, 8, 9, 15, 16, 17, 23, 24, 25, 31, 33, 63, 162, 511, 512, 513, 1920};

TEST(GdiCopyPixels, CopiesEveryLengthAndAlignmentExactly) {
    const auto& lengths = kRowLengths;
    constexpr std::uint32_t kUntouched = 0xDEADBEEF;
    for (std::size_t n : lengths)
        for (std::size_t from = 0; from < 4; ++from)
            for (std::size_t to = 0; to < 4; ++to) {
                std::vector<std::uint32_t> src(n + 8), dst(n + 8, kUntouched);
                for (std::size_t i = 0; i < src.size(); ++i) src[i] = static_cast<std::uint32_t>(i * 2654435761u);
                w16::gdi::CopyPixels(dst.data() + to, src.data() + from, n);
                for (std::size_t i = 0; i < dst.size(); ++i) {
                    std::uint32_t want = i >= to && i < to + n ? src[i - to + from] : kUntouched;
                    ASSERT_EQ(dst[i], want) << "n " << n << ", source +" << from << ", target +" << to << ", at " << i;
                }
            }
}

TEST(GdiCopyPixels, FillsAndComparesEveryLengthAndAlignmentExactly) {
    constexpr std::uint32_t kUntouched = 0xDEADBEEF, kFill = 0x00A0B0C0;
    for (std::size_t n : kRowLengths)
        for (std::size_t to = 0; to < 8; ++to) {
            std::vector<std::uint32_t> dst(n + 16, kUntouched);
            w16::gdi::FillPixels(dst.data() + to, kFill, n);
            for (std::size_t i = 0; i < dst.size(); ++i)
                ASSERT_EQ(dst[i], i >= to && i < to + n ? kFill : kUntouched) << "n " << n << ", target +" << to << ", at " << i;
            // The run alone is looked at (its neighbours differ), and one pixel off anywhere in it is seen.
            ASSERT_TRUE(w16::gdi::PixelsAre(dst.data() + to, kFill, n)) << "n " << n;
            for (std::size_t i = 0; i < n; ++i) {
                dst[to + i] ^= 0x010000;
                ASSERT_FALSE(w16::gdi::PixelsAre(dst.data() + to, kFill, n)) << "n " << n << ", off at " << i;
                dst[to + i] ^= 0x010000;
            }
        }
}
