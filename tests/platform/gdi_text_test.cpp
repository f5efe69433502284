// GDI text: the dialog font and its metrics, TextOut against GetTextExtent,
// DrawText's lines (breaks, word wrap, prefixes, tabs, alignment and
// DT_CALCRECT), background modes, ExtTextOut's rectangle, clipping, the
// mask path against the raster operation it stands for, the ANSI code page,
// GrayString and the glyph cache.
#include "gdi_support.h"

#include "gdi/text_metrics.h"

#include <cstring>
#include <fstream>
#include <string>

using namespace gditest;

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);

// The dialog font of the module's templates: 8 points at 96 dpi.
HFONT DialogFont(const char* face = "MS Sans Serif", INT16 weight = FW_NORMAL, BYTE underline = 0) {
    return CreateFont(-11, 0, 0, 0, weight, 0, underline, 0, ANSI_CHARSET, 0, 0, 0, VARIABLE_PITCH | FF_SWISS, face);
}

// A white 32-bit memory DC with a font selected; puts everything back.
struct TextDC : MemDC {
    HFONT font;
    HGDIOBJ oldFont;
    explicit TextDC(int w = 200, int h = 60, HFONT f = DialogFont()) : MemDC(w, h, 32), font(f) {
        oldFont = SelectObject(hdc, font);
        Clear();
        SetBkMode(hdc, TRANSPARENT);
    }
    ~TextDC() {
        SelectObject(hdc, oldFont);
        DeleteObject(font);
    }
    void Clear() { PatBlt(hdc, 0, 0, static_cast<INT16>(w), static_cast<INT16>(h), WHITENESS); }
    std::vector<COLORREF> Pixels() const {
        std::vector<COLORREF> out;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) out.push_back(At(x, y));
        return out;
    }
    // The bounding box of the pixels that are not white; empty when none.
    RECT Ink() const {
        RECT r{32767, 32767, -1, -1};
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (At(x, y) != kWhite) {
                    r.left = std::min<INT16>(r.left, static_cast<INT16>(x));
                    r.top = std::min<INT16>(r.top, static_cast<INT16>(y));
                    r.right = std::max<INT16>(r.right, static_cast<INT16>(x + 1));
                    r.bottom = std::max<INT16>(r.bottom, static_cast<INT16>(y + 1));
                }
        if (r.right < 0) r = RECT{0, 0, 0, 0};
        return r;
    }
    int Width(const char* s) const { return LOWORD(GetTextExtent(hdc, s, static_cast<INT16>(std::strlen(s)))); }
    TEXTMETRIC Metrics() const {
        TEXTMETRIC tm{};
        GetTextMetrics(hdc, &tm);
        return tm;
    }
    std::vector<COLORREF> Drawn(const char* s, UINT fmt, RECT rc) {
        Clear();
        DrawText(hdc, s, -1, &rc, fmt);
        return Pixels();
    }
};

}  // namespace

class GdiText : public GdiTest {};

TEST_F(GdiText, ThePinnedPackageDrawsTheDialogFaces) {
    // With the pinned font package installed its files draw, whatever else
    // is installed (a later release of the same family included); without
    // it, fontconfig's nearest face does (the same tests run so as well).
    const std::string dir = "/usr/share/fonts/truetype/liberation/";
    if (!std::ifstream(dir + "LiberationSans-Regular.ttf")) GTEST_SKIP() << "fonts-liberation is not installed";
    struct Case {
        const char* face;
        INT16 weight;
        const char* file;
    } cases[] = {
        {"MS Sans Serif", FW_NORMAL, "LiberationSans-Regular.ttf"},
        {"Helv", FW_BOLD, "LiberationSans-Bold.ttf"},
        {"System", FW_NORMAL, "LiberationSans-Regular.ttf"},
        {"Courier", FW_NORMAL, "LiberationMono-Regular.ttf"},
    };
    for (const Case& c : cases) {
        HFONT f = DialogFont(c.face, c.weight);
        EXPECT_EQ(w16::gdi::FontFile(f), dir + c.file) << c.face;
        DeleteObject(f);
    }
    EXPECT_EQ(w16::gdi::FontFile(0), dir + "LiberationSans-Bold.ttf");  // the system font
}

TEST_F(GdiText, TheDialogFaceHasTheClassicMetrics) {
    TextDC dc;
    TEXTMETRIC tm = dc.Metrics();
    // Classic 8-point dialog text: a cell of 13 rows, about 6 pixels a letter.
    EXPECT_GE(tm.tmHeight, 12);
    EXPECT_LE(tm.tmHeight, 14);
    EXPECT_GE(tm.tmAveCharWidth, 5);
    EXPECT_LE(tm.tmAveCharWidth, 7);
    EXPECT_EQ(tm.tmHeight, tm.tmAscent + tm.tmDescent);
    EXPECT_EQ(tm.tmInternalLeading, tm.tmHeight - 11);
    EXPECT_EQ(tm.tmPitchAndFamily & TMPF_FIXED_PITCH, TMPF_FIXED_PITCH);  // variable pitch
    // "Helv" draws as "MS Sans Serif" does.
    TextDC helv(200, 60, DialogFont("Helv"));
    EXPECT_EQ(helv.Metrics().tmHeight, tm.tmHeight);
    TextOut(dc.hdc, 0, 0, "Password Options", 16);
    TextOut(helv.hdc, 0, 0, "Password Options", 16);
    EXPECT_EQ(helv.Pixels(), dc.Pixels());
    DrawText(dc.hdc, "Password:", -1, nullptr, 0);  // no rectangle: nothing
    char face[LF_FACESIZE] = {};
    EXPECT_EQ(GetTextFace(dc.hdc, sizeof face, face), 13);
    EXPECT_STREQ(face, "MS Sans Serif");
    EXPECT_EQ(GetTextFace(dc.hdc, 4, face), 3);
    EXPECT_STREQ(face, "MS ");

    // The metrics USER takes for dialog units agree with GetTextMetrics.
    w16::gdi::FontMetrics fm;
    ASSERT_TRUE(w16::gdi::GetFontMetrics(dc.font, fm));
    EXPECT_EQ(fm.height, tm.tmHeight);
    EXPECT_EQ(fm.aveCharWidth, tm.tmAveCharWidth);
    EXPECT_FALSE(w16::gdi::GetFontMetrics(dc.hbm, fm));
    // A password field is 80 dialog units wide, one-pixel border, a pixel
    // of margin each side: twenty asterisks must fit in what is left.
    const int field = 80 * fm.aveCharWidth / 4;
    EXPECT_LE(dc.Width("********************"), field - 4);
}

TEST_F(GdiText, TheStockSystemFontIsWhatADCStartsWith) {
    HDC hdc = CreateCompatibleDC(0);
    HFONT f = DialogFont();
    EXPECT_EQ(SelectObject(hdc, f), GetStockObject(SYSTEM_FONT));
    EXPECT_FALSE(DeleteObject(f));  // selected
    EXPECT_EQ(w16::TakeMisuse().size(), 1u);
    EXPECT_EQ(SelectObject(hdc, GetStockObject(SYSTEM_FONT)), f);
    TEXTMETRIC tm{};
    ASSERT_TRUE(GetTextMetrics(hdc, &tm));
    EXPECT_EQ(tm.tmWeight, FW_BOLD);
    EXPECT_GE(tm.tmHeight, 14);
    EXPECT_LE(tm.tmHeight, 16);
    EXPECT_TRUE(DeleteObject(f));
    EXPECT_FALSE(DeleteObject(GetStockObject(SYSTEM_FONT)));
    EXPECT_EQ(CreateFontIndirect(nullptr), 0);
    // A face nobody has gives the nearest one, which still draws.
    HFONT odd = CreateFont(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "No Such Face Anywhere");
    ASSERT_NE(odd, 0);
    SelectObject(hdc, odd);
    EXPECT_GT(LOWORD(GetTextExtent(hdc, "abc", 3)), 0);
    SelectObject(hdc, GetStockObject(SYSTEM_FONT));
    DeleteObject(odd);
    DeleteDC(hdc);
}

TEST_F(GdiText, TextOutAdvancesExactlyWhatGetTextExtentMeasures) {
    for (const char* s : {"Password:", "The screen saver", "OK", "Wi", "&Help", "\xE9t\xE9 \x80 \x93quoted\x94"}) {
        TextDC whole, parts;
        const int n = static_cast<int>(std::strlen(s));
        TextOut(whole.hdc, 3, 2, s, static_cast<INT16>(n));
        // Drawing the text in two pieces, the second where GetTextExtent
        // says the first ends, gives the same pixels.
        const int cut = n / 2;
        TextOut(parts.hdc, 3, 2, s, static_cast<INT16>(cut));
        const int w = LOWORD(GetTextExtent(parts.hdc, s, static_cast<INT16>(cut)));
        TextOut(parts.hdc, static_cast<INT16>(3 + w), 2, s + cut, static_cast<INT16>(n - cut));
        EXPECT_EQ(parts.Pixels(), whole.Pixels()) << s;
        // With TA_UPDATECP the current position moves by the extent.
        TextDC cp;
        SetTextAlign(cp.hdc, TA_UPDATECP);
        MoveTo(cp.hdc, 3, 2);
        TextOut(cp.hdc, 0, 0, s, static_cast<INT16>(n));
        DWORD pos = MoveTo(cp.hdc, 0, 0);
        EXPECT_EQ(LOWORD(pos), 3 + cp.Width(s)) << s;
        EXPECT_EQ(cp.Pixels(), whole.Pixels()) << s;
        // The ink lies inside the cell.
        RECT ink = whole.Ink();
        EXPECT_GE(ink.top, 2);
        EXPECT_LE(ink.bottom, 2 + whole.Metrics().tmHeight);
        EXPECT_EQ(HIWORD(GetTextExtent(whole.hdc, s, static_cast<INT16>(n))), whole.Metrics().tmHeight);
    }
}

TEST_F(GdiText, BackgroundModesColoursAndAlignment) {
    TextDC dc;
    const int w = dc.Width("Hi"), h = dc.Metrics().tmHeight;
    SetBkMode(dc.hdc, OPAQUE);
    SetBkColor(dc.hdc, RGB(0, 0, 128));
    SetTextColor(dc.hdc, RGB(255, 255, 0));
    EXPECT_EQ(GetTextColor(dc.hdc), RGB(255, 255, 0));
    EXPECT_EQ(GetBkColor(dc.hdc), RGB(0, 0, 128));
    TextOut(dc.hdc, 10, 5, "Hi", 2);
    // The whole cell is filled, every pixel either ink or background.
    RECT ink = dc.Ink();
    EXPECT_EQ(ink.left, 10);
    EXPECT_EQ(ink.top, 5);
    EXPECT_EQ(ink.right, 10 + w);
    EXPECT_EQ(ink.bottom, 5 + h);
    int inkPixels = 0;
    for (int y = 5; y < 5 + h; ++y)
        for (int x = 10; x < 10 + w; ++x) {
            COLORREF c = dc.At(x, y);
            EXPECT_TRUE(c == RGB(255, 255, 0) || c == RGB(0, 0, 128));
            inkPixels += c == RGB(255, 255, 0);
        }
    EXPECT_GT(inkPixels, 10);
    // Transparent leaves the paper; right and bottom alignment put the
    // cell's far corner on the point.
    dc.Clear();
    SetBkMode(dc.hdc, TRANSPARENT);
    EXPECT_EQ(SetTextAlign(dc.hdc, TA_RIGHT | TA_BOTTOM), TA_LEFT | TA_TOP);
    TextOut(dc.hdc, 50, 40, "Hi", 2);
    ink = dc.Ink();
    EXPECT_LE(ink.right, 50);
    EXPECT_LE(ink.bottom, 40);
    EXPECT_GT(ink.right, 50 - 3);
    EXPECT_EQ(GetTextAlign(dc.hdc), TA_RIGHT | TA_BOTTOM);
}

TEST_F(GdiText, ExtTextOutFillsAndClipsToItsRectangle) {
    TextDC dc;
    RECT rc{12, 4, 30, 14};
    SetBkColor(dc.hdc, RGB(0, 128, 0));
    ExtTextOut(dc.hdc, 10, 2, ETO_OPAQUE | ETO_CLIPPED, &rc, "Wander", 6, nullptr);
    RECT ink = dc.Ink();
    EXPECT_EQ(ink.left, rc.left);
    EXPECT_EQ(ink.top, rc.top);
    EXPECT_EQ(ink.right, rc.right);
    EXPECT_EQ(ink.bottom, rc.bottom);
    EXPECT_EQ(dc.At(rc.left, rc.top), RGB(0, 128, 0));
    // Without ETO_CLIPPED the text runs out of the filled rectangle;
    // lpDx sets each advance.
    dc.Clear();
    const INT16 dx[3] = {10, 10, 10};
    ExtTextOut(dc.hdc, 0, 0, 0, nullptr, "iii", 3, dx);
    TextDC apart;
    for (int i = 0; i < 3; ++i) TextOut(apart.hdc, static_cast<INT16>(10 * i), 0, "i", 1);
    EXPECT_EQ(dc.Pixels(), apart.Pixels());
}

TEST_F(GdiText, GlyphsClipToAWindowsVisibleRegionAndTakeTheRasterEngineRule) {
    // A display DC whose visible part is the screen's left half.
    HDC scr = w16::gdi::CreateDisplayDC(POINT{4, 4}, {RECT{0, 0, 32, 48}});
    HFONT f = DialogFont();
    HGDIOBJ old = SelectObject(scr, f);
    SetBkMode(scr, TRANSPARENT);
    SetTextColor(scr, kWhite);
    TextOut(scr, 0, 0, "MMMMMMMMMM", 10);
    w16::gdi::Surface& s = w16::gdi::Screen();
    int left = 0, right = 0;
    for (int y = 0; y < s.height; ++y)
        for (int x = 0; x < s.width; ++x)
            if (s.px[static_cast<std::size_t>(y) * s.width + x]) (x < 32 ? left : right)++;
    EXPECT_GT(left, 20);
    EXPECT_EQ(right, 0);
    SelectObject(scr, old);
    DeleteObject(f);
    w16::gdi::DeleteDisplayDC(scr);

    // Transparent text is DSPDxax: the glyphs as a monochrome source, the
    // text colour as the pattern, on any background. The same picture comes
    // from BitBlt of the glyphs drawn into a monochrome bitmap, through that
    // operation (the engine's mask loop) and through PSDPxax from the
    // inverted bitmap (its general loop).
    const COLORREF ink = RGB(200, 10, 90);
    auto noise = [&](TextDC& t) {
        std::mt19937 r(7);
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 60; ++x) t.Set(x, y, RandomColor(r));
    };
    TextDC text;
    noise(text);
    SetTextColor(text.hdc, ink);
    TextOut(text.hdc, 1, 1, "Rop&g", 5);
    for (bool inverted : {false, true}) {
        TextDC byRop, mask;
        noise(byRop);
        HDC monoDC = CreateCompatibleDC(0);
        HBITMAP mono = CreateBitmap(60, 20, 1, 1, nullptr);
        HGDIOBJ oldMono = SelectObject(monoDC, mono);
        HGDIOBJ oldFont = SelectObject(monoDC, mask.font);
        PatBlt(monoDC, 0, 0, 60, 20, inverted ? WHITENESS : BLACKNESS);
        SetBkMode(monoDC, TRANSPARENT);
        SetTextColor(monoDC, inverted ? kBlack : kWhite);
        TextOut(monoDC, 1, 1, "Rop&g", 5);
        HBRUSH br = CreateSolidBrush(ink);
        HGDIOBJ oldBr = SelectObject(byRop.hdc, br);
        SetTextColor(byRop.hdc, kBlack);  // mono 0 -> black, 1 -> white
        SetBkColor(byRop.hdc, kWhite);
        BitBlt(byRop.hdc, 0, 0, 60, 20, monoDC, 0, 0, inverted ? 0x00B8074A : 0x00E20746);
        EXPECT_EQ(text.Pixels(), byRop.Pixels()) << inverted;
        SelectObject(byRop.hdc, oldBr);
        DeleteObject(br);
        SelectObject(monoDC, oldFont);
        SelectObject(monoDC, oldMono);
        DeleteObject(mono);
        DeleteDC(monoDC);
    }
}

TEST_F(GdiText, DrawTextLinesBreakAtLineBreaksAndWrapAtBlanks) {
    TextDC dc(200, 100);
    const int lh = dc.Metrics().tmHeight;
    const UINT kw = DT_WORDBREAK | DT_NOCLIP;
    struct Case {
        const char* text;
        int width;
        const char* same;  // drawn with explicit breaks
        int lines;
    };
    const int two = dc.Width("one two") + 1;
    const Case cases[] = {
        {"one two three", two, "one two\nthree", 2},
        {"one two  three", two, "one two\nthree", 2},                  // the blanks at the break go
        {"a verylongwordindeed b", 20, "a\nverylongwordindeed\nb", 3},  // a long word has a line of its own
        {"one\ntwo three", 200, "one\ntwo three", 2},
        {"one\r\ntwo", 200, "one\ntwo", 2},
        {"Incorrect password;\n\nCheck", 200, "Incorrect password;\n\nCheck", 3},
        {"trailing\n", 200, "trailing", 1},
    };
    for (const Case& c : cases) {
        RECT rc{2, 1, static_cast<INT16>(2 + c.width), 99};
        std::vector<COLORREF> wrapped = dc.Drawn(c.text, kw, rc);
        RECT big{2, 1, 198, 99};
        EXPECT_EQ(wrapped, dc.Drawn(c.same, DT_NOCLIP, big)) << c.text;
        // DT_CALCRECT gives the height of exactly those lines, and the last
        // one's ink lies within it.
        RECT calc = rc;
        EXPECT_EQ(DrawText(dc.hdc, c.text, -1, &calc, kw | DT_CALCRECT), c.lines * lh) << c.text;
        EXPECT_EQ(calc.bottom - calc.top, c.lines * lh) << c.text;
        dc.Drawn(c.text, kw, rc);
        RECT ink = dc.Ink();
        EXPECT_LE(ink.bottom, calc.bottom) << c.text;
        EXPECT_GT(ink.bottom, calc.bottom - lh) << c.text;
        EXPECT_LE(ink.right, calc.right) << c.text;
    }
    // DT_SINGLELINE keeps a line break on the line.
    RECT one{0, 0, 200, 100};
    EXPECT_EQ(DrawText(dc.hdc, "a\nb", -1, &one, DT_SINGLELINE | DT_CALCRECT), lh);
}

TEST_F(GdiText, ThePromptLabelWrapsIntoItsRectangle) {
    // The get-password dialog's label: 140 by 40 dialog units.
    TextDC dc(260, 100);
    w16::gdi::FontMetrics fm;
    w16::gdi::GetFontMetrics(dc.font, fm);
    const char* label =
        "The screen saver you are using is password protected.  You must type in the screen saver password to turn off "
        "the screen saver.";
    ASSERT_EQ(std::strlen(label), 127u);
    RECT rc{0, 0, static_cast<INT16>(140 * fm.aveCharWidth / 4), static_cast<INT16>(40 * fm.height / 8)};
    RECT calc = rc;
    const int h = DrawText(dc.hdc, label, -1, &calc, DT_WORDBREAK | DT_CALCRECT);
    EXPECT_LE(h, rc.bottom) << "the label must fit its rectangle";
    EXPECT_LE(calc.right, rc.right);
    EXPECT_GE(h, 2 * fm.height);
}

TEST_F(GdiText, MnemonicsUnderlineOneLetterAndADoubleAmpersandIsOne) {
    TextDC dc;
    RECT rc{0, 0, 200, 60};
    std::vector<COLORREF> plain = dc.Drawn("Old", DT_NOPREFIX, rc);
    std::vector<COLORREF> marked = dc.Drawn("&Old", 0, rc);
    const int wO = dc.Width("O") - 1;
    // The only difference is one row under the O, as wide as its advance
    // less the gap to the next letter.
    int row = -1;
    for (int y = 0; y < dc.h; ++y)
        for (int x = 0; x < dc.w; ++x) {
            std::size_t i = static_cast<std::size_t>(y) * dc.w + x;
            if (plain[i] == marked[i]) continue;
            EXPECT_EQ(marked[i], kBlack);
            EXPECT_LT(x, wO);
            if (row < 0) row = y;
            EXPECT_EQ(y, row);
        }
    ASSERT_GE(row, dc.Metrics().tmAscent);
    EXPECT_LT(row, dc.Metrics().tmHeight);
    for (int x = 0; x < wO; ++x) EXPECT_EQ(dc.At(x, row), kBlack) << x;
    // "&&" is one "&", "A&&B" measures as "A&B"; a last "&" shows nothing.
    EXPECT_EQ(dc.Drawn("A&&B", 0, rc), dc.Drawn("A&B", DT_NOPREFIX, rc));
    EXPECT_EQ(dc.Drawn("AB&", 0, rc), dc.Drawn("AB", 0, rc));
    RECT calc = rc;
    DrawText(dc.hdc, "&Help", -1, &calc, DT_CALCRECT | DT_SINGLELINE);
    EXPECT_EQ(calc.right, dc.Width("Help"));
}

TEST_F(GdiText, DrawTextPlacesLinesInItsRectangle) {
    TextDC dc(120, 40);
    const int w = dc.Width("OK"), h = dc.Metrics().tmHeight;
    RECT rc{10, 5, 110, 35};
    RECT in = {10, 5, static_cast<INT16>(10 + w), static_cast<INT16>(5 + h)};
    dc.Drawn("OK", DT_SINGLELINE, rc);
    RECT left = dc.Ink();
    dc.Drawn("OK", DT_SINGLELINE | DT_CENTER | DT_VCENTER, rc);
    RECT centred = dc.Ink();
    EXPECT_EQ(centred.left - left.left, (100 - w) / 2);
    EXPECT_EQ(centred.top - left.top, (30 - h) / 2);
    dc.Drawn("OK", DT_SINGLELINE | DT_RIGHT | DT_BOTTOM, rc);
    RECT far = dc.Ink();
    EXPECT_EQ(far.left - left.left, 100 - w);
    EXPECT_EQ(far.top - left.top, 30 - h);
    EXPECT_GE(left.left, in.left);
    // Tabs expand to stops eight average widths apart.
    TEXTMETRIC tm = dc.Metrics();
    EXPECT_EQ(dc.Drawn("a\tb", DT_EXPANDTABS | DT_NOCLIP, rc), [&] {
        dc.Clear();
        TextOut(dc.hdc, 10, 5, "a", 1);
        TextOut(dc.hdc, static_cast<INT16>(10 + 8 * tm.tmAveCharWidth), 5, "b", 1);
        return dc.Pixels();
    }());
    // The text is cut to the rectangle unless DT_NOCLIP.
    RECT tiny{0, 0, 5, 5};
    dc.Drawn("Wide text", 0, tiny);
    RECT cut = dc.Ink();
    EXPECT_LE(cut.right, 5);
    EXPECT_LE(cut.bottom, 5);
}

TEST_F(GdiText, AnsiBytesDrawTheirCodePageCharacters) {
    TextDC dc;
    auto drawn = [&](const char* s) {
        dc.Clear();
        TextOut(dc.hdc, 0, 0, s, static_cast<INT16>(std::strlen(s)));
        return dc.Pixels();
    };
    // e with an acute accent (Latin-1), the euro sign and curly quotes
    // (the Windows range) each have ink of their own.
    std::vector<COLORREF> e = drawn("e"), eAcute = drawn("\xE9"), euro = drawn("\x80"), quote = drawn("\x93");
    EXPECT_NE(e, eAcute);
    EXPECT_NE(dc.Ink().right, 0);
    EXPECT_NE(euro, drawn("C"));
    EXPECT_NE(quote, drawn("\""));
    // A byte the code page leaves undefined draws the default glyph, as a
    // control character does.
    EXPECT_EQ(drawn("\x81"), drawn("\x01"));
}

TEST_F(GdiText, GrayStringDrawsTheTextInTheGreyOfTheSystem) {
    TextDC normal, grey;
    TextOut(normal.hdc, 2, 3, "Disabled", 8);
    ASSERT_TRUE(GrayString(grey.hdc, 0, nullptr, reinterpret_cast<LPARAM>("Disabled"), 0, 2, 3, 0, 0));
    const COLORREF g = GetSysColor(COLOR_GRAYTEXT);
    std::vector<COLORREF> a = normal.Pixels(), b = grey.Pixels();
    for (std::size_t i = 0; i < a.size(); ++i) EXPECT_EQ(b[i], a[i] == kBlack ? g : kWhite);
    EXPECT_FALSE(GrayString(grey.hdc, 0, nullptr, 0, 0, 0, 0, 0, 0));
}

TEST_F(GdiText, NoGlyphIsRasterisedTwice) {
    TextDC dc;
    RECT rc{0, 0, 200, 60};
    DrawText(dc.hdc, "Password Options", -1, &rc, DT_WORDBREAK);
    const std::size_t after = w16::gdi::RasterisedGlyphs();
    DrawText(dc.hdc, "Password Options", -1, &rc, DT_WORDBREAK);
    TextOut(dc.hdc, 0, 20, "Pass", 4);
    EXPECT_EQ(w16::gdi::RasterisedGlyphs(), after);
    // A second font asking for the same face and size shares the glyphs.
    TextDC again;
    DrawText(again.hdc, "Options Password", -1, &rc, 0);
    EXPECT_EQ(w16::gdi::RasterisedGlyphs(), after);
}

TEST_F(GdiText, WeightItalicUnderlineAndStrikeOutTakeEffect) {
    auto font = [](INT16 weight, BYTE italic, BYTE underline, BYTE strike) {
        return CreateFont(-11, 0, 0, 0, weight, italic, underline, strike, ANSI_CHARSET, 0, 0, 0, 0, "MS Sans Serif");
    };
    TextDC regular, bold(200, 60, font(FW_BOLD, 0, 0, 0)), italic(200, 60, font(FW_NORMAL, 1, 0, 0)),
        under(200, 60, font(FW_NORMAL, 0, 1, 0)), strike(200, 60, font(FW_NORMAL, 0, 0, 1));
    const char* s = "Password";
    EXPECT_GT(bold.Width(s), regular.Width(s));
    EXPECT_EQ(bold.Metrics().tmWeight, FW_BOLD);
    EXPECT_EQ(italic.Metrics().tmItalic, 1);
    EXPECT_EQ(under.Metrics().tmUnderlined, 1);
    EXPECT_EQ(strike.Metrics().tmStruckOut, 1);
    for (TextDC* dc : {&regular, &italic, &under, &strike}) TextOut(dc->hdc, 0, 0, s, 8);
    EXPECT_NE(italic.Pixels(), regular.Pixels());
    // The underline and the strike-out are rows of ink across the whole
    // advance, below the baseline and through the letters.
    const int w = regular.Width(s), ascent = regular.Metrics().tmAscent;
    auto fullRows = [&](const TextDC& dc, int from, int to) {
        int rows = 0;
        for (int y = from; y < to; ++y) {
            bool full = true;
            for (int x = 0; x < w && full; ++x) full = dc.At(x, y) == kBlack;
            rows += full;
        }
        return rows;
    };
    EXPECT_EQ(fullRows(regular, 0, regular.h), 0);
    EXPECT_GE(fullRows(under, ascent, under.Metrics().tmHeight), 1);
    EXPECT_GE(fullRows(strike, 0, ascent), 1);
    EXPECT_EQ(under.Width(s), regular.Width(s));
}
