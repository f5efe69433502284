// crawler_art_unit.cpp - the committed crawler bitmaps keep to the rules the
// animation relies on: file layout, colours, masks that match the images,
// the stretch-and-contract cycle and trail stamps around the tail.
#include "crawler_test.h"

#include <cstring>
#include <queue>

using namespace crawler_test;

namespace {

// The 118 bytes every crawler bitmap starts with.
Bytes ExpectedHead()
{
    Bytes b(118, 0);
    auto put = [&](std::size_t at, std::uint32_t v, int n) {
        for (int i = 0; i < n; ++i) b[at + i] = std::uint8_t(v >> (8 * i));
    };
    b[0] = 'B';
    b[1] = 'M';
    put(2, 5578, 4);
    put(10, 118, 4);
    put(14, 40, 4);
    put(18, 162, 4);
    put(22, 65, 4);
    put(26, 1, 2);
    put(28, 4, 2);
    const std::uint8_t rgb[16][3] = {
        {0, 0, 0},       {191, 0, 0},   {0, 191, 0},   {191, 191, 0},
        {0, 0, 191},     {191, 0, 191}, {0, 191, 191}, {192, 192, 192},
        {128, 128, 128}, {255, 0, 0},   {0, 255, 0},   {255, 255, 0},
        {0, 0, 255},     {255, 0, 255}, {0, 255, 255}, {255, 255, 255},
    };
    for (int i = 0; i < 16; ++i) {
        b[54 + 4 * i] = rgb[i][2];
        b[55 + 4 * i] = rgb[i][1];
        b[56 + 4 * i] = rgb[i][0];
    }
    return b;
}

struct Box {
    int left = 1000, top = 1000, right = -1, bottom = -1, count = 0;
    void Add(int x, int y)
    {
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
        ++count;
    }
};

template <class Pred>
Box BoxOf(Pred pred)
{
    Box b;
    for (int y = 0; y < kCy; ++y)
        for (int x = 0; x < kCx; ++x)
            if (pred(x, y)) b.Add(x, y);
    return b;
}

// The creature's silhouette as its outline encloses it: every pixel that
// black pixels do not connect to the border of the bitmap.
std::array<std::array<bool, kCx>, kCy> Enclosed(const Indices& image)
{
    std::array<std::array<bool, kCx>, kCy> outside{};
    std::queue<std::pair<int, int>> todo;
    auto visit = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= kCx || y >= kCy || outside[y][x] || image(x, y) != 0) return;
        outside[y][x] = true;
        todo.push({x, y});
    };
    for (int x = 0; x < kCx; ++x) {
        visit(x, 0);
        visit(x, kCy - 1);
    }
    for (int y = 0; y < kCy; ++y) {
        visit(0, y);
        visit(kCx - 1, y);
    }
    while (!todo.empty()) {
        auto [x, y] = todo.front();
        todo.pop();
        visit(x - 1, y);
        visit(x + 1, y);
        visit(x, y - 1);
        visit(x, y + 1);
    }
    std::array<std::array<bool, kCx>, kCy> inside{};
    for (int y = 0; y < kCy; ++y)
        for (int x = 0; x < kCx; ++x) inside[y][x] = !outside[y][x];
    return inside;
}

}  // namespace

TEST(CrawlerArt, EveryFileHasTheSameHeaderAndTable)
{
    const Bytes head = ExpectedHead();
    for (const char* kind : {"img", "mask", "trail"})
        for (int h = 0; h < 2; ++h)
            for (int f = 0; f < 4; ++f) {
                Bytes file = ReadFile(DibPath(kind, h, f));
                ASSERT_EQ(file.size(), 5578u) << DibPath(kind, h, f);
                EXPECT_TRUE(std::equal(head.begin(), head.end(), file.begin())) << DibPath(kind, h, f);
            }
}

// The module carries each file under its id: images 101 + 8h + 2f, masks
// one above, trail stamps 301 + 4h + f.
TEST(CrawlerArt, ResourcesCarryTheFilesUnderTheirIds)
{
    w16::ResetPlatform();
    HINSTANCE hInst = w16::RegisterModuleDef(&Win16ModuleDefinition, "zorbel.scr");
    ASSERT_NE(hInst, 0);
    auto resource = [&](int id) {
        const W16RESOURCE* r = w16::FindModuleResource(hInst, MAKEINTRESOURCE(id), "DIB");
        return r ? Bytes(r->lpData, r->lpData + r->cbData) : Bytes();
    };
    for (int h = 0; h < 2; ++h)
        for (int f = 0; f < 4; ++f) {
            int image = 101 + 8 * h + 2 * f;
            EXPECT_EQ(resource(image), ReadFile(DibPath("img", h, f))) << image;
            EXPECT_EQ(resource(image + 1), ReadFile(DibPath("mask", h, f))) << image + 1;
            EXPECT_EQ(resource(301 + 4 * h + f), ReadFile(DibPath("trail", h, f))) << 301 + 4 * h + f;
        }
    w16::ResetPlatform();
}

TEST(CrawlerArt, ImagesAndMasksAgreePixelForPixel)
{
    for (int h = 0; h < 2; ++h)
        for (int f = 0; f < 4; ++f) {
            SCOPED_TRACE("heading " + std::to_string(h) + " frame " + std::to_string(f));
            const Art& art = ArtOf(h, f);
            std::set<int> colours;
            auto inside = Enclosed(art.image);
            int mismatches = 0;
            for (int y = 0; y < kCy; ++y)
                for (int x = 0; x < kCx; ++x) {
                    colours.insert(art.image(x, y));
                    std::uint8_t m = art.mask(x, y);
                    EXPECT_TRUE(m == 0 || m == 15) << x << "," << y;
                    // black exactly over what the outline encloses, white elsewhere
                    if ((m == 0) != inside[y][x]) ++mismatches;
                }
            EXPECT_EQ(mismatches, 0);
            EXPECT_EQ(colours, (std::set<int>{0, 1, 3, 7}));
        }
}

// Heading 0 faces left: the head end draws in from the left by about 17
// pixels while the tail stays put; heading 1 is the other way round. The
// shell is striped in dark red, the foot speckled in dark yellow; facing
// right, the shell bulges below the body line, so dark red reaches lower
// than the foot's speckles.
TEST(CrawlerArt, HeadDrawsInWhileTheTailStaysPut)
{
    for (int h = 0; h < 2; ++h) {
        SCOPED_TRACE("heading " + std::to_string(h));
        Box first, last;
        for (int f = 0; f < 4; ++f) {
            const Art& art = ArtOf(h, f);
            Box body = BoxOf([&](int x, int y) { return art.mask(x, y) == 0; });
            Box red = BoxOf([&](int x, int y) { return art.image(x, y) == 1; });
            Box yellow = BoxOf([&](int x, int y) { return art.image(x, y) == 3; });
            if (h == 1)
                EXPECT_GT(red.bottom, yellow.bottom + 5) << "frame " << f;
            else
                EXPECT_LT(red.bottom, yellow.bottom) << "frame " << f;
            if (f == 0) first = body;
            last = body;
            // the shell sits between the two ends
            EXPECT_GT(red.left, body.left + 30);
            EXPECT_LT(red.right, body.right - 30);
        }
        int headIn = h == 0 ? last.left - first.left : first.right - last.right;
        int tailMoved = h == 0 ? last.right - first.right : last.left - first.left;
        EXPECT_GE(headIn, 15);
        EXPECT_LE(headIn, 19);
        EXPECT_LE(std::abs(tailMoved), 1);
        // the head end is at the edge of the bitmap it faces
        EXPECT_LE(h == 0 ? first.left : kCx - 1 - first.right, 4);
    }
}

TEST(CrawlerArt, TrailStampsLieAroundTheTailTip)
{
    for (int h = 0; h < 2; ++h) {
        double previousMeanRow = 1000, firstMeanRow = 0;
        for (int f = 0; f < 4; ++f) {
            SCOPED_TRACE("heading " + std::to_string(h) + " frame " + std::to_string(f));
            const Art& art = ArtOf(h, f);
            Box white = BoxOf([&](int x, int y) { return art.trail(x, y) == 15; });
            Box black = BoxOf([&](int x, int y) { return art.trail(x, y) == 0; });
            EXPECT_EQ(white.count + black.count, kCx * kCy);
            EXPECT_GE(white.count, 100);
            EXPECT_LE(white.count, 145);
            EXPECT_GE(white.left, h == 0 ? 129 : 0);
            EXPECT_LE(white.right, h == 0 ? 161 : 32);
            EXPECT_GE(white.right - white.left + 1, 30);
            EXPECT_GE(white.top, h == 0 ? 33 : 25);
            EXPECT_LE(white.bottom, h == 0 ? 60 : 48);
            EXPECT_GE(white.bottom - white.top + 1, 16);
            EXPECT_LE(white.bottom - white.top + 1, 20);

            int under = 0;
            double rows = 0;
            for (int y = 0; y < kCy; ++y)
                for (int x = 0; x < kCx; ++x)
                    if (art.trail(x, y) == 15) {
                        under += art.mask(x, y) == 0;
                        rows += y;
                    }
            EXPECT_GE(under * 10, white.count * 3) << under << " of " << white.count;
            EXPECT_LE(under * 10, white.count * 7) << under << " of " << white.count;

            // the tail tip, the creature's outermost pixel on the tail side,
            // lies inside the patch
            Box body = BoxOf([&](int x, int y) { return art.mask(x, y) == 0; });
            int tipX = h == 0 ? body.right : body.left;
            Box tip = BoxOf([&](int x, int y) { return x == tipX && art.mask(x, y) == 0; });
            EXPECT_GE(tip.top, white.top);
            EXPECT_LE(tip.bottom, white.bottom);

            double meanRow = rows / white.count;
            EXPECT_LT(meanRow, previousMeanRow + 0.5) << "the patch rises with the tail";
            previousMeanRow = meanRow;
            if (f == 0) firstMeanRow = meanRow;
        }
        EXPECT_LT(previousMeanRow, firstMeanRow - 1.0);
    }
}
