// Shapes, mapping modes, rectangle helpers and icons.
#include "gdi_support.h"

#include <cstring>

using namespace gditest;

class GdiShapes : public GdiTest {};

namespace {

// The spin-arrow control's picture: its paint steps on a client rectangle
// of w x h.
void PaintSpinArrow(HDC hdc, int w, int h) {
    static const POINT up[] = {{7, 1}, {3, 5}, {11, 5}};
    static const POINT down[] = {{7, 13}, {3, 9}, {11, 9}};
    RECT rc{0, 0, static_cast<INT16>(w), static_cast<INT16>(h)};
    HBRUSH face = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
    FillRect(hdc, &rc, face);
    DeleteObject(face);
    HBRUSH text = CreateSolidBrush(GetSysColor(COLOR_BTNTEXT));
    HGDIOBJ oldBrush = SelectObject(hdc, text);
    SetMapMode(hdc, MM_ANISOTROPIC);
    SetViewportOrg(hdc, 0, 0);
    SetViewportExt(hdc, static_cast<INT16>(w), static_cast<INT16>(h));
    SetWindowOrg(hdc, 0, 0);
    SetWindowExt(hdc, 15, 15);
    MoveTo(hdc, 0, 7);
    LineTo(hdc, 15, 7);
    HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNTEXT));
    HGDIOBJ oldPen = SelectObject(hdc, pen);
    Polygon(hdc, up, 3);
    Polygon(hdc, down, 3);
    SelectObject(hdc, oldBrush);
    SelectObject(hdc, oldPen);
    DeleteObject(pen);
    DeleteObject(text);
    SetMapMode(hdc, MM_TEXT);  // so that the test reads pixels one to one
}

std::vector<std::string> Picture(MemDC& dc) {
    std::vector<std::string> rows;
    for (int y = 0; y < dc.h; ++y) {
        std::string r;
        for (int x = 0; x < dc.w; ++x) {
            COLORREF c = dc.At(x, y);
            r += c == 0 ? '#' : c == RGB(192, 192, 192) ? '.' : '?';
        }
        rows.push_back(r);
    }
    return rows;
}

}  // namespace

TEST_F(GdiShapes, SpinArrowPixelsAtItsOwnSize) {
    MemDC dc(15, 15, 32);
    PaintSpinArrow(dc.hdc, 15, 15);
    const std::vector<std::string> want = {
        "...............",  //
        ".......#.......",  // apex of the up arrow
        "......###......",  //
        ".....#####.....",  //
        "....#######....",  //
        "...#########...",  // its base, (3, 5) to (11, 5)
        "...............",  //
        "###############",  // the middle line: x 0 to 14, the end point left out
        "...............",  //
        "...#########...",  // base of the down arrow
        "....#######....",  //
        ".....#####.....",  //
        "......###......",  //
        ".......#.......",  // its apex (7, 13)
        "...............",  //
    };
    EXPECT_EQ(Picture(dc), want);
}

TEST_F(GdiShapes, SpinArrowScalesIndependentlyInXAndY) {
    MemDC dc(30, 15, 32);
    PaintSpinArrow(dc.hdc, 30, 15);
    std::vector<std::string> pic = Picture(dc);
    EXPECT_EQ(pic[7], std::string(30, '#'));
    EXPECT_EQ(pic[1].find('#'), 14u);  // apex (7, 1) lands on (14, 1)
    EXPECT_EQ(pic[5].find('#'), 6u);   // base from (6, 5) ...
    EXPECT_EQ(pic[5].rfind('#'), 22u); // ... to (22, 5)
    EXPECT_EQ(pic[0], std::string(30, '.'));
    EXPECT_EQ(pic[6], std::string(30, '.'));
    EXPECT_EQ(pic[13].find('#'), 14u);
    // Device and logical points convert both ways.
    SetMapMode(dc.hdc, MM_ANISOTROPIC);
    SetWindowExt(dc.hdc, 15, 15);
    SetViewportExt(dc.hdc, 30, 15);
    SetViewportOrg(dc.hdc, 3, 4);
    POINT pts[2] = {{7, 1}, {15, 15}};
    ASSERT_TRUE(LPtoDP(dc.hdc, pts, 2));
    EXPECT_EQ(pts[0].x, 17);
    EXPECT_EQ(pts[0].y, 5);
    EXPECT_EQ(pts[1].x, 33);
    ASSERT_TRUE(DPtoLP(dc.hdc, pts, 2));
    EXPECT_EQ(pts[0].x, 7);
    EXPECT_EQ(pts[0].y, 1);
    // Back to MM_TEXT: extents are one to one again.
    SetMapMode(dc.hdc, MM_TEXT);
    POINT p{5, 5};
    LPtoDP(dc.hdc, &p, 1);
    EXPECT_EQ(p.x, 8);
    EXPECT_EQ(p.y, 9);
}

TEST_F(GdiShapes, RectanglesFillWithoutTheirRightAndBottomEdges) {
    MemDC dc(8, 8, 32);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    RECT rc{1, 1, 4, 3};
    FillRect(dc.hdc, &rc, red);
    EXPECT_EQ(dc.At(1, 1), RGB(255, 0, 0));
    EXPECT_EQ(dc.At(3, 2), RGB(255, 0, 0));
    EXPECT_EQ(dc.At(4, 2), 0u);
    EXPECT_EQ(dc.At(3, 3), 0u);
    // Inverting twice restores.
    RECT all{0, 0, 8, 8};
    InvertRect(dc.hdc, &all);
    EXPECT_EQ(dc.At(1, 1), RGB(0, 255, 255));
    InvertRect(dc.hdc, &all);
    EXPECT_EQ(dc.At(1, 1), RGB(255, 0, 0));
    // A frame is one pixel inside the rectangle.
    FillRect(dc.hdc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    RECT fr{2, 2, 6, 6};
    FrameRect(dc.hdc, &fr, red);
    EXPECT_EQ(dc.At(2, 2), RGB(255, 0, 0));
    EXPECT_EQ(dc.At(5, 5), RGB(255, 0, 0));
    EXPECT_EQ(dc.At(3, 3), 0u);
    EXPECT_EQ(dc.At(6, 6), 0u);
    // Rectangle: the pen on the outer pixels, the brush inside.
    HGDIOBJ oldBrush = SelectObject(dc.hdc, GetStockObject(WHITE_BRUSH));
    Rectangle(dc.hdc, 0, 0, 5, 4);
    EXPECT_EQ(dc.At(0, 0), 0u);
    EXPECT_EQ(dc.At(4, 3), 0u);
    EXPECT_EQ(dc.At(1, 1), RGB(255, 255, 255));
    EXPECT_EQ(dc.At(3, 2), RGB(255, 255, 255));
    EXPECT_EQ(dc.At(5, 0), 0u);
    SelectObject(dc.hdc, oldBrush);
    DeleteObject(red);
}

TEST_F(GdiShapes, LinesLeaveOutTheirLastPixelAndNullPensDrawNothing) {
    MemDC dc(6, 6, 32);
    dc.Fill(RGB(255, 255, 255));
    MoveTo(dc.hdc, 0, 0);
    LineTo(dc.hdc, 4, 2);
    EXPECT_EQ(dc.At(0, 0), 0u);
    EXPECT_EQ(dc.At(4, 2), RGB(255, 255, 255));
    EXPECT_EQ(dc.At(2, 1), 0u);
    EXPECT_EQ(MoveTo(dc.hdc, 1, 5), static_cast<DWORD>(MAKELONG(4, 2)));
    HGDIOBJ old = SelectObject(dc.hdc, GetStockObject(NULL_PEN));
    LineTo(dc.hdc, 5, 5);
    EXPECT_EQ(dc.At(1, 5), RGB(255, 255, 255));
    SelectObject(dc.hdc, old);
    // Lines far outside are clipped, not wrapped.
    MoveTo(dc.hdc, -30000, 3);
    LineTo(dc.hdc, 30000, 3);
    EXPECT_EQ(dc.At(5, 3), 0u);
}

TEST_F(GdiShapes, RectangleHelpers) {
    RECT a, b, r;
    SetRect(&a, 0, 0, 10, 10);
    SetRect(&b, 5, 5, 20, 8);
    EXPECT_TRUE(UnionRect(&r, &a, &b));
    RECT u{0, 0, 20, 10};
    EXPECT_TRUE(EqualRect(&r, &u));
    // An empty rectangle takes no part in a union.
    RECT empty{50, 50, 50, 60};
    EXPECT_TRUE(UnionRect(&r, &a, &empty));
    EXPECT_TRUE(EqualRect(&r, &a));
    EXPECT_FALSE(UnionRect(&r, &empty, &empty));
    EXPECT_TRUE(IsRectEmpty(&r));
    EXPECT_TRUE(IntersectRect(&r, &a, &b));
    RECT i{5, 5, 10, 8};
    EXPECT_TRUE(EqualRect(&r, &i));
    RECT far{30, 30, 40, 40};
    EXPECT_FALSE(IntersectRect(&r, &a, &far));
    EXPECT_TRUE(IsRectEmpty(&r));
    EXPECT_TRUE(PtInRect(&a, POINT{0, 0}));
    EXPECT_TRUE(PtInRect(&a, POINT{9, 9}));
    EXPECT_FALSE(PtInRect(&a, POINT{10, 5}));
    EXPECT_FALSE(PtInRect(&a, POINT{5, 10}));
    OffsetRect(&a, 3, -2);
    RECT o{3, -2, 13, 8};
    EXPECT_TRUE(EqualRect(&a, &o));
    InflateRect(&a, 1, 2);
    RECT in{2, -4, 14, 10};
    EXPECT_TRUE(EqualRect(&a, &in));
    CopyRect(&b, &a);
    EXPECT_TRUE(EqualRect(&a, &b));
    SetRectEmpty(&b);
    EXPECT_TRUE(IsRectEmpty(&b));
}

TEST_F(GdiShapes, IconsDrawTheirMaskThenTheirImage) {
    // A 32x32 4-bit RT_ICON image: header of double height, 16 colours,
    // XOR bits, AND bits. Left half opaque with colour 1 (red), right half
    // transparent, except that the XOR image inverts on the mask at (31, 0).
    std::vector<BYTE> img(40 + 64 + 32 * 16 + 32 * 4, 0);
    BITMAPINFOHEADER h{};
    h.biSize = 40;
    h.biWidth = 32;
    h.biHeight = 64;
    h.biPlanes = 1;
    h.biBitCount = 4;
    std::memcpy(img.data(), &h, 40);
    img[40 + 4 * 1 + 2] = 255;                      // colour 1: red
    img[40 + 4 * 15 + 0] = img[40 + 4 * 15 + 1] = img[40 + 4 * 15 + 2] = 255;  // colour 15: white
    BYTE* xorBits = img.data() + 40 + 64;
    BYTE* andBits = xorBits + 32 * 16;
    for (int row = 0; row < 32; ++row) {
        for (int b = 0; b < 8; ++b) xorBits[row * 16 + b] = 0x11;  // left 16 pixels colour 1
        andBits[row * 4 + 2] = andBits[row * 4 + 3] = 0xFF;       // right 16 pixels transparent
    }
    xorBits[31 * 16 + 15] = 0x0F;  // top row (stored last), pixel 31: colour 15
    HICON icon = w16::gdi::CreateIconFromImage(img.data(), static_cast<DWORD>(img.size()));
    ASSERT_NE(icon, 0);
    EXPECT_EQ(w16::gdi::CreateIconFromImage(img.data(), 100), 0);  // cut short

    MemDC dc(40, 40, 32);
    dc.Fill(RGB(0, 0, 255));
    ASSERT_TRUE(DrawIcon(dc.hdc, 4, 4, icon));
    EXPECT_EQ(dc.At(4, 4), RGB(255, 0, 0));
    EXPECT_EQ(dc.At(19, 35), RGB(255, 0, 0));
    EXPECT_EQ(dc.At(20, 4 + 1), RGB(0, 0, 255));
    EXPECT_EQ(dc.At(35, 4), RGB(255, 255, 0));  // blue inverted by white
    EXPECT_EQ(dc.At(3, 3), RGB(0, 0, 255));

    w16::gdi::IconImage out;
    ASSERT_TRUE(w16::gdi::DecodeIcon(icon, out));
    EXPECT_EQ(out.width, 32);
    EXPECT_EQ(out.argb[0], 0xFFFF0000u);
    EXPECT_EQ(out.argb[20] >> 24, 0u);

    // Stock pictures exist, are made once and draw.
    HICON hand = w16::gdi::StockIcon(32513);
    ASSERT_NE(hand, 0);
    EXPECT_EQ(w16::gdi::StockIcon(32513), hand);
    EXPECT_NE(w16::gdi::StockIcon(32512), 0);
    EXPECT_EQ(w16::gdi::StockIcon(1), 0);
    ASSERT_TRUE(DrawIcon(dc.hdc, 0, 0, hand));
    EXPECT_EQ(dc.At(16, 8), RGB(255, 0, 0));
}

// A mapping that blows everything up to millions of pixels still draws
// only what lands on the bitmap, and quickly.
TEST_F(GdiShapes, ExtremeMappingsDrawOnlyWhatShows) {
    MemDC dc(8, 8, 32), src(2, 2, 32);
    src.Fill(RGB(0, 255, 0));
    SetMapMode(dc.hdc, MM_ANISOTROPIC);
    SetWindowExt(dc.hdc, 1, 1);
    SetViewportExt(dc.hdc, 32767, 32767);
    SetWindowOrg(dc.hdc, -16000, -16000);
    EXPECT_TRUE(StretchBlt(dc.hdc, -16000, -16000, 32767, 32767, src.hdc, 0, 0, 2, 2, SRCCOPY));
    EXPECT_TRUE(PatBlt(dc.hdc, -32000, -32000, 32767, 32767, PATINVERT));
    RECT huge{-32768, -32768, 32767, 32767};
    EXPECT_TRUE(FillRect(dc.hdc, &huge, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH))));
    MoveTo(dc.hdc, -32768, -32768);
    EXPECT_TRUE(LineTo(dc.hdc, 32767, 32767));
    const POINT tri[] = {{-32768, -32768}, {32767, -32768}, {0, 32767}};
    EXPECT_TRUE(Polygon(dc.hdc, tri, 3));
    SetMapMode(dc.hdc, MM_TEXT);
    SetWindowOrg(dc.hdc, 0, 0);
    EXPECT_EQ(dc.At(7, 7), RGB(255, 255, 255));  // inside the polygon, filled with the white brush
}
