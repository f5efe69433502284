// StretchDIBits: hand-made DIBs of each bit count in both row orders,
// source rectangles, stretching, monochrome targets and lying headers.
#include "gdi_support.h"

#include <climits>
#include <cstring>

using namespace gditest;

namespace {

// A packed DIB: header, colour table, rows as stored.
struct Dib {
    std::vector<std::uint8_t> block;
    std::size_t bitsAt = 0;
    BITMAPINFO* Info() { return reinterpret_cast<BITMAPINFO*>(block.data()); }
    BITMAPINFOHEADER& Header() { return *reinterpret_cast<BITMAPINFOHEADER*>(block.data()); }
    const std::uint8_t* Bits() const { return block.data() + bitsAt; }
};

Dib MakeDib(int w, int h, int bpp, std::vector<COLORREF> table, std::vector<std::uint8_t> stored,
            DWORD clrUsed = 0) {
    Dib d;
    BITMAPINFOHEADER hdr{};
    hdr.biSize = 40;
    hdr.biWidth = w;
    hdr.biHeight = h;
    hdr.biPlanes = 1;
    hdr.biBitCount = static_cast<WORD>(bpp);
    hdr.biClrUsed = clrUsed;
    d.block.resize(40);
    std::memcpy(d.block.data(), &hdr, 40);
    for (COLORREF c : table) {
        d.block.push_back(GetBValue(c));
        d.block.push_back(GetGValue(c));
        d.block.push_back(GetRValue(c));
        d.block.push_back(0);
    }
    d.bitsAt = d.block.size();
    d.block.insert(d.block.end(), stored.begin(), stored.end());
    return d;
}

// The same picture stored top row first.
Dib TopDown(const Dib& bottomUp, std::size_t stride) {
    Dib d = bottomUp;
    std::size_t rows = (d.block.size() - d.bitsAt) / stride;
    for (std::size_t r = 0; r < rows; ++r)
        std::memcpy(d.block.data() + d.bitsAt + r * stride, bottomUp.Bits() + (rows - 1 - r) * stride, stride);
    d.Header().biHeight = -d.Header().biHeight;
    return d;
}

const COLORREF kSentinel = RGB(1, 1, 1);

struct Fixture {
    const char* name;
    Dib dib;
    std::size_t stride;
    std::vector<std::vector<COLORREF>> picture;  // top row first
};

COLORREF Pal4(int i) { return RGB(i * 16, 255 - i * 16, i); }

std::vector<Fixture> Fixtures() {
    std::vector<Fixture> f;
    const COLORREF a = RGB(10, 20, 30), b = RGB(220, 160, 60);
    // 1 bit, 3x2: rows 101 / 011.
    f.push_back({"1 bpp", MakeDib(3, 2, 1, {a, b}, {0x60, 0, 0, 0, 0xA0, 0, 0, 0}), 4, {{b, a, b}, {a, b, b}}});
    // 4 bits, 5x3, odd width: 12345 / 6789A / FEDCB.
    std::vector<COLORREF> t16;
    for (int i = 0; i < 16; ++i) t16.push_back(Pal4(i));
    f.push_back({"4 bpp", MakeDib(5, 3, 4, t16, {0xFE, 0xDC, 0xB0, 0, 0x67, 0x89, 0xA0, 0, 0x12, 0x34, 0x50, 0}), 4,
                 {{Pal4(1), Pal4(2), Pal4(3), Pal4(4), Pal4(5)},
                  {Pal4(6), Pal4(7), Pal4(8), Pal4(9), Pal4(10)},
                  {Pal4(15), Pal4(14), Pal4(13), Pal4(12), Pal4(11)}}});
    // 8 bits, 3x2 with a 4-entry table; index 7 lies beyond it and is black.
    const COLORREF c0 = RGB(255, 0, 0), c1 = RGB(0, 255, 0), c2 = RGB(0, 0, 255), c3 = RGB(9, 8, 7);
    f.push_back({"8 bpp", MakeDib(3, 2, 8, {c0, c1, c2, c3}, {3, 7, 1, 0, 0, 1, 2, 0}, 4), 4,
                 {{c0, c1, c2}, {c3, RGB(0, 0, 0), c1}}});
    // 24 bits, 3x2, rows padded from 9 to 12 bytes.
    f.push_back({"24 bpp",
                 MakeDib(3, 2, 24, {},
                         {3, 2, 1, 6, 5, 4, 9, 8, 7, 0, 0, 0, 0, 0, 255, 0, 255, 0, 255, 0, 0, 0, 0, 0}),
                 12, {{RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255)}, {RGB(1, 2, 3), RGB(4, 5, 6), RGB(7, 8, 9)}}});
    return f;
}

}  // namespace

class GdiDib : public GdiTest {};

TEST_F(GdiDib, EachBitCountAndRowOrderDrawsThePicture) {
    for (Fixture& fx : Fixtures()) {
        for (bool topDown : {false, true}) {
            SCOPED_TRACE(std::string(fx.name) + (topDown ? " top-down" : " bottom-up"));
            Dib dib = topDown ? TopDown(fx.dib, fx.stride) : fx.dib;
            int w = static_cast<int>(fx.picture[0].size()), h = static_cast<int>(fx.picture.size());
            // At (1, 1), and at (-1, -1) where the top row and left column fall off.
            for (int at : {1, -1}) {
                MemDC dst(8, 6, 32);
                dst.Fill(kSentinel);
                EXPECT_EQ(StretchDIBits(dst.hdc, static_cast<INT16>(at), static_cast<INT16>(at), static_cast<INT16>(w),
                                        static_cast<INT16>(h), 0, 0, static_cast<INT16>(w), static_cast<INT16>(h),
                                        dib.Bits(), dib.Info(), DIB_RGB_COLORS, SRCCOPY),
                          h);
                for (int y = 0; y < 6; ++y)
                    for (int x = 0; x < 8; ++x) {
                        int px = x - at, py = y - at;
                        COLORREF want = px >= 0 && px < w && py >= 0 && py < h ? fx.picture[py][px] : kSentinel;
                        ASSERT_EQ(dst.At(x, y), want) << x << "," << y << " at " << at;
                    }
            }
        }
    }
}

TEST_F(GdiDib, SourceRectangleCountsFromTheFirstStoredRow) {
    // Bottom-up: y counts from the bottom row; top-down: from the top row.
    Fixture fx = std::move(Fixtures()[1]);
    struct Case {
        bool topDown;
        COLORREF want[2][2];
    } cases[] = {
        {false, {{Pal4(7), Pal4(8)}, {Pal4(14), Pal4(13)}}},
        {true, {{Pal4(2), Pal4(3)}, {Pal4(7), Pal4(8)}}},
    };
    for (const Case& c : cases) {
        Dib dib = c.topDown ? TopDown(fx.dib, fx.stride) : fx.dib;
        MemDC dst(2, 2, 32);
        EXPECT_EQ(StretchDIBits(dst.hdc, 0, 0, 2, 2, 1, 0, 2, 2, dib.Bits(), dib.Info(), DIB_RGB_COLORS, SRCCOPY), 2);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 2; ++x) EXPECT_EQ(dst.At(x, y), c.want[y][x]) << c.topDown << " " << x << "," << y;
    }
    // A source rectangle reaching beyond the DIB draws only what is inside:
    // bottom rows 1 to 4 are picture rows 1 to -2, top first.
    MemDC dst(4, 4, 32);
    dst.Fill(kSentinel);
    EXPECT_EQ(StretchDIBits(dst.hdc, 0, 0, 4, 4, 3, 1, 4, 4, fx.dib.Bits(), fx.dib.Info(), DIB_RGB_COLORS, SRCCOPY), 2);
    EXPECT_EQ(dst.At(0, 1), kSentinel);  // picture row -1 does not exist
    EXPECT_EQ(dst.At(0, 2), Pal4(4));    // picture row 0, column 3
    EXPECT_EQ(dst.At(1, 3), Pal4(10));   // picture row 1, column 4
    EXPECT_EQ(dst.At(2, 2), kSentinel);  // column 5 does not exist
}

TEST_F(GdiDib, StretchesToAnySizeAndConvertsForMonochromeTargets) {
    // Every bit count doubled in both directions.
    for (Fixture& f : Fixtures()) {
        int w = static_cast<int>(f.picture[0].size()), h = static_cast<int>(f.picture.size());
        MemDC big(2 * w, 2 * h, 32);
        ASSERT_EQ(StretchDIBits(big.hdc, 0, 0, static_cast<INT16>(2 * w), static_cast<INT16>(2 * h), 0, 0,
                                static_cast<INT16>(w), static_cast<INT16>(h), f.dib.Bits(), f.dib.Info(),
                                DIB_RGB_COLORS, SRCCOPY),
                  h);
        for (int y = 0; y < 2 * h; ++y)
            for (int x = 0; x < 2 * w; ++x) ASSERT_EQ(big.At(x, y), f.picture[y / 2][x / 2]) << f.name << " " << x << "," << y;
    }
    Fixture fx = std::move(Fixtures()[0]);  // 1 bpp 3x2
    MemDC small(2, 1, 32);
    ASSERT_EQ(StretchDIBits(small.hdc, 0, 0, 2, 1, 0, 0, 3, 2, fx.dib.Bits(), fx.dib.Info(), DIB_RGB_COLORS, SRCCOPY), 2);
    // Shrinking samples the source at the centres of the destination pixels.
    EXPECT_EQ(small.At(0, 0), fx.picture[1][0]);
    EXPECT_EQ(small.At(1, 0), fx.picture[1][2]);

    // Into a monochrome bitmap the colours go to the nearer of black and
    // white: RGB(10, 20, 30) black, RGB(220, 160, 60) white.
    MemDC mono(3, 2, 1);
    ASSERT_EQ(StretchDIBits(mono.hdc, 0, 0, 3, 2, 0, 0, 3, 2, fx.dib.Bits(), fx.dib.Info(), DIB_RGB_COLORS, SRCCOPY), 2);
    EXPECT_EQ(mono.At(0, 0), RGB(255, 255, 255));
    EXPECT_EQ(mono.At(1, 0), RGB(0, 0, 0));
    EXPECT_EQ(mono.At(0, 1), RGB(0, 0, 0));
}

TEST_F(GdiDib, HeadersThatLieAreRefusedBeforeAnyPixelIsRead) {
    struct Case {
        const char* what;
        void (*lie)(BITMAPINFOHEADER&);
    } cases[] = {
        {"huge width", [](BITMAPINFOHEADER& h) { h.biWidth = 0x7FFFFFFF; }},
        {"negative width", [](BITMAPINFOHEADER& h) { h.biWidth = -3; }},
        {"zero height", [](BITMAPINFOHEADER& h) { h.biHeight = 0; }},
        {"most negative height", [](BITMAPINFOHEADER& h) { h.biHeight = INT32_MIN; }},
        {"huge height", [](BITMAPINFOHEADER& h) { h.biHeight = 1000000; }},
        {"bits too many in all", [](BITMAPINFOHEADER& h) { h.biWidth = 30000; h.biHeight = 30000; h.biBitCount = 24; }},
        {"odd bit count", [](BITMAPINFOHEADER& h) { h.biBitCount = 3; }},
        {"short header", [](BITMAPINFOHEADER& h) { h.biSize = 12; }},
        {"compressed", [](BITMAPINFOHEADER& h) { h.biCompression = BI_RLE4; }},
    };
    for (const Case& c : cases) {
        Dib dib = Fixtures()[1].dib;
        c.lie(dib.Header());
        MemDC dst(4, 4, 32);
        dst.Fill(kSentinel);
        EXPECT_EQ(StretchDIBits(dst.hdc, 0, 0, 4, 4, 0, 0, 4, 4, dib.Bits(), dib.Info(), DIB_RGB_COLORS, SRCCOPY), 0)
            << c.what;
        EXPECT_EQ(dst.At(0, 0), kSentinel) << c.what;
    }
    Dib dib = Fixtures()[1].dib;
    MemDC dst(4, 4, 32);
    EXPECT_EQ(StretchDIBits(dst.hdc, 0, 0, 4, 4, 0, 0, 4, 4, nullptr, dib.Info(), DIB_RGB_COLORS, SRCCOPY), 0);
    EXPECT_EQ(StretchDIBits(dst.hdc, 0, 0, 4, 4, 0, 0, 4, 4, dib.Bits(), nullptr, DIB_RGB_COLORS, SRCCOPY), 0);
    EXPECT_EQ(StretchDIBits(0, 0, 0, 4, 4, 0, 0, 4, 4, dib.Bits(), dib.Info(), DIB_RGB_COLORS, SRCCOPY), 0);
    // A colour count beyond the bit count reads only the table that can be used.
    dib.Header().biClrUsed = 0xFFFFFFFF;
    EXPECT_EQ(StretchDIBits(dst.hdc, 0, 0, 5, 3, 0, 0, 5, 3, dib.Bits(), dib.Info(), DIB_RGB_COLORS, SRCCOPY), 3);
    EXPECT_EQ(dst.At(0, 0), Pal4(1));
}

TEST_F(GdiDib, SetDIBitsToDeviceDrawsABandOfRows) {
    // The bits hold stored rows 1 and 2 of the 4-bit picture (its two top
    // rows, as it is bottom-up).
    Fixture fx = std::move(Fixtures()[1]);
    MemDC dst(5, 3, 32);
    dst.Fill(kSentinel);
    EXPECT_EQ(SetDIBitsToDevice(dst.hdc, 0, 0, 5, 3, 0, 0, 1, 2, fx.dib.Bits() + fx.stride, fx.dib.Info(),
                                DIB_RGB_COLORS),
              2);
    EXPECT_EQ(dst.At(0, 0), Pal4(1));
    EXPECT_EQ(dst.At(4, 1), Pal4(10));
    EXPECT_EQ(dst.At(0, 2), kSentinel);
}
