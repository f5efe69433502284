// Offscreen surfaces, sprite pairs and the save-under move.
#include "sprite/sprite.h"
#include "sprite_test.h"

// RECT lives in the global namespace, so its comparison and printing do.
inline bool operator==(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
inline std::ostream& operator<<(std::ostream& os, const RECT& r) {
    return os << "(" << r.left << "," << r.top << ")-(" << r.right << "," << r.bottom << ")";
}

#include <dlfcn.h>

namespace sprite_test {
namespace {

// Every BitBlt while tracing, with the DCs named by what they belong to:
// the target, the background surface given, the first other DC seen (the
// move's work surface, which the grab fills), or another.
struct BlitTrace {
    bool on = false;
    HDC hdcTarget = 0, hdcBackground = 0, hdcWork = 0;
    std::vector<std::string> calls;
    std::string Name(HDC hdc) {
        if (hdc == hdcTarget) return "target";
        if (hdc == hdcBackground) return "background";
        if (!hdcWork) hdcWork = hdc;
        return hdc == hdcWork ? "work" : "other";
    }
} g_blits;

std::string Blit(const std::string& dest, int x, int y, int cx, int cy, const std::string& src, int xs, int ys) {
    return dest + " " + std::to_string(x) + "," + std::to_string(y) + " " + std::to_string(cx) + "x" +
           std::to_string(cy) + " <- " + src + " " + std::to_string(xs) + "," + std::to_string(ys);
}

}  // namespace
}  // namespace sprite_test

extern "C" BOOL BitBlt(HDC hdcDest, INT16 x, INT16 y, INT16 cx, INT16 cy, HDC hdcSrc, INT16 xs, INT16 ys,
                       DWORD dwRop) {
    using namespace sprite_test;
    static auto real = reinterpret_cast<BOOL (*)(HDC, INT16, INT16, INT16, INT16, HDC, INT16, INT16, DWORD)>(
        dlsym(RTLD_NEXT, "BitBlt"));
    if (g_blits.on) {
        std::string call = Blit(g_blits.Name(hdcDest), x, y, cx, cy, g_blits.Name(hdcSrc), xs, ys);
        if (dwRop != SRCCOPY) call += " rop " + std::to_string(dwRop);
        g_blits.calls.push_back(call);
    }
    return real(hdcDest, x, y, cx, cy, hdcSrc, xs, ys, dwRop);
}

namespace sprite_test {
namespace {

constexpr int kCx = 162;
constexpr int kCy = 65;

// A crawler-sized sprite: an ellipse of colours on black, and its mask,
// white outside the ellipse and black on it. The second frame has a
// smaller ellipse in other colours.
struct SpriteArt {
    Image4 image, mask;
    std::vector<bool> silhouette;
    explicit SpriteArt(int frame) {
        const double scale = frame ? 0.7 : 1.0;
        image.w = mask.w = kCx;
        image.h = mask.h = kCy;
        std::copy(std::begin(kVgaPalette), std::end(kVgaPalette), image.palette);
        std::copy(std::begin(kVgaPalette), std::end(kVgaPalette), mask.palette);
        for (int y = 0; y < kCy; ++y)
            for (int x = 0; x < kCx; ++x) {
                double u = (x + 0.5 - kCx / 2.0) / (kCx / 2.0), v = (y + 0.5 - kCy / 2.0) / (kCy / 2.0);
                bool on = u * u + v * v < scale * scale;
                silhouette.push_back(on);
                image.index.push_back(on ? static_cast<std::uint8_t>(1 + (x / 8 + y / 4 + 5 * frame) % 14) : 0);
                mask.index.push_back(on ? 0 : 15);
            }
    }
};

class MoveSpriteTest : public SpriteTest {
protected:
    void SetUp() override {
        SpriteTest::SetUp();
        FillScreenWithPattern();
        picture = ScreenPixels();
    }
    HGLOBAL MakePair(bool fMask = true, bool fImage = true, const SpriteArt* lpArt = nullptr) {
        const SpriteArt& a = lpArt ? *lpArt : art;
        return CreateSpritePair(fImage ? BlockFromBmp(EncodeBmp4(a.image)) : 0,
                                fMask ? BlockFromBmp(EncodeBmp4(a.mask)) : 0, kCx, kCy, FALSE);
    }
    // The screen as it must look: the picture behind, the sprite at (x0, y0).
    std::vector<std::uint32_t> Expected(int x0, int y0, bool fMask = true, bool fImage = true,
                                        const SpriteArt* lpArt = nullptr) const {
        const SpriteArt& art = lpArt ? *lpArt : this->art;
        std::vector<std::uint32_t> want = picture;
        for (int y = std::max(0, y0); y < std::min(kScreenH, y0 + kCy); ++y)
            for (int x = std::max(0, x0); x < std::min(kScreenW, x0 + kCx); ++x) {
                int i = (y - y0) * kCx + (x - x0);
                std::uint32_t& px = want[y * kScreenW + x];
                if (fMask && art.silhouette[i]) px = 0;
                if (fImage) px |= art.image.Pixel(x - x0, y - y0);
            }
        return want;
    }
    void ExpectScreen(const std::vector<std::uint32_t>& want) const {
        auto px = ScreenPixels();
        for (std::size_t i = 0; i < px.size(); ++i)
            ASSERT_EQ(px[i], want[i]) << "at " << i % kScreenW << "," << i / kScreenW;
    }
    // Everything written to the screen since the last look, as one box.
    static RECT Written() {
        RECT rc = {0, 0, 0, 0};
        for (const RECT& r : w16::gdi::TakeScreenDamage()) UnionRect(&rc, &rc, &r);
        return rc;
    }
    static RECT OnScreen(RECT rc) {
        RECT screen = {0, 0, kScreenW, kScreenH};
        if (!IntersectRect(&rc, &rc, &screen)) SetRectEmpty(&rc);
        return rc;
    }
    // The background surface must hold the picture under (x0, y0), where
    // that lies on the screen.
    void ExpectBackground(HGLOBAL hBg, int x0, int y0) const {
        auto got = DcPixels(GetSurfaceDC(hBg), kCx, kCy);
        for (int y = 0; y < kCy; ++y)
            for (int x = 0; x < kCx; ++x) {
                int sx = x0 + x, sy = y0 + y;
                if (sx < 0 || sy < 0 || sx >= kScreenW || sy >= kScreenH) continue;
                ASSERT_EQ(got[y * kCx + x], picture[sy * kScreenW + sx]) << "at " << x << "," << y;
            }
    }
    SpriteArt art{0};
    SpriteArt art2{1};
    std::vector<std::uint32_t> picture;
};

TEST_F(MoveSpriteTest, FirstMoveSavesThePictureAndDrawsTheSprite) {
    HGLOBAL hPair = MakePair();
    HGLOBAL hBg = MoveSprite(hdcScreen, hPair, 100, 50, 0, 400, 300);
    ASSERT_NE(hBg, 0);
    EXPECT_EQ(GetSurfaceSize(hBg), static_cast<DWORD>(MAKELONG(kCx, kCy)));
    ExpectBackground(hBg, 100, 50);
    ExpectScreen(Expected(100, 50));
    EXPECT_EQ(Written(), (RECT{100, 50, 100 + kCx, 50 + kCy}));
    // The work surface is gone: one surface with its DC and bitmap remains.
    EXPECT_EQ(LiveOf("bitmap").size(), 1u);
    EXPECT_EQ(LiveOf("global").size(), 4u);  // pair, its two bitmaps, the surface
    EXPECT_EQ(GlobalFlags(hPair) & 0xFF, 0u);
    DestroySurface(hBg);
    DestroySpritePair(hPair);
}

// A walk of moves: each writes exactly the union of the two places, the
// screen shows the picture with the sprite at its new place, and the
// background surface holds the clean picture under it.
TEST_F(MoveSpriteTest, EachMoveRewritesOnlyTheUnionOfOldAndNewPlaces) {
    // The second frame on a move of 0 pixels shows no trace of the first.
    struct Step {
        const char* name;
        int x, y;
        int frame;
    } steps[] = {
        {"first", 100, 50, 0},          {"3 right", 103, 50, 0},           {"none, other frame", 103, 50, 1},
        {"none", 103, 50, 0},           {"far and lower", 420, 300, 0},    {"1 up and left", 419, 299, 1},
        {"partly off the right", 560, 380, 0}, {"respawn at the left", -4, 100, 0},
        {"wholly off", -400, -200, 0},  {"back on", 10, 10, 1},
    };
    HGLOBAL ahPair[2] = {MakePair(), MakePair(true, true, &art2)};
    HGLOBAL hBg = 0;
    int xOld = 0, yOld = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        HGLOBAL hNext = MoveSprite(hdcScreen, ahPair[s.frame], static_cast<INT16>(s.x), static_cast<INT16>(s.y), hBg,
                                   static_cast<INT16>(xOld), static_cast<INT16>(yOld));
        ASSERT_NE(hNext, 0);
        if (hBg) {
            EXPECT_EQ(hNext, hBg);
        }
        RECT rcNew = {static_cast<INT16>(s.x), static_cast<INT16>(s.y), static_cast<INT16>(s.x + kCx),
                      static_cast<INT16>(s.y + kCy)};
        RECT rcUnion = rcNew;
        if (hBg) {
            RECT rcOld = {static_cast<INT16>(xOld), static_cast<INT16>(yOld), static_cast<INT16>(xOld + kCx),
                          static_cast<INT16>(yOld + kCy)};
            UnionRect(&rcUnion, &rcNew, &rcOld);
        }
        EXPECT_EQ(Written(), OnScreen(rcUnion));
        ExpectScreen(Expected(s.x, s.y, true, true, s.frame ? &art2 : &art));
        ExpectBackground(hNext, s.x, s.y);
        hBg = hNext;
        xOld = s.x;
        yOld = s.y;
    }
    EXPECT_EQ(LiveOf("bitmap").size(), 1u);
    DestroySurface(hBg);
    DestroySpritePair(ahPair[0]);
    DestroySpritePair(ahPair[1]);
}

// The target is read once, by the grab, and written once, by the show,
// both at the union's corner, which is the lesser of the two positions;
// restoring and saving happen in the work surface, restoring first.
TEST_F(MoveSpriteTest, MoveReadsAndWritesTheTargetOnceEach) {
    HGLOBAL hPair = MakePair();
    g_blits = BlitTrace{};
    g_blits.hdcTarget = hdcScreen;
    g_blits.on = true;
    HGLOBAL hBg = MoveSprite(hdcScreen, hPair, 5, 10, 0, 300, 200);
    ASSERT_NE(hBg, 0);
    // At the first move the background surface is new: "other".
    EXPECT_EQ(g_blits.calls, (std::vector<std::string>{Blit("work", 0, 0, kCx, kCy, "target", 5, 10),
                                                       Blit("other", 0, 0, kCx, kCy, "work", 0, 0),
                                                       Blit("target", 5, 10, kCx, kCy, "work", 0, 0)}));

    g_blits.calls.clear();
    g_blits.hdcWork = 0;
    g_blits.hdcBackground = GetSurfaceDC(hBg);
    ASSERT_EQ(MoveSprite(hdcScreen, hPair, -4, -3, hBg, 5, 10), hBg);
    g_blits.on = false;
    const int cxU = 5 + kCx + 4, cyU = 10 + kCy + 3;
    EXPECT_EQ(g_blits.calls, (std::vector<std::string>{Blit("work", 0, 0, cxU, cyU, "target", -4, -3),
                                                       Blit("work", 9, 13, kCx, kCy, "background", 0, 0),
                                                       Blit("background", 0, 0, kCx, kCy, "work", 0, 0),
                                                       Blit("target", -4, -3, cxU, cyU, "work", 0, 0)}));
    ExpectScreen(Expected(-4, -3));
    DestroySurface(hBg);
    DestroySpritePair(hPair);
}

TEST_F(MoveSpriteTest, PairsWithoutMaskOrImageDrawWhatTheyHave) {
    for (auto [fMask, fImage] : {std::pair{false, true}, {true, false}, {false, false}}) {
        SCOPED_TRACE(testing::Message() << "mask " << fMask << " image " << fImage);
        FillScreenWithPattern();
        HGLOBAL hPair = MakePair(fMask, fImage);
        HGLOBAL hBg = MoveSprite(hdcScreen, hPair, 30, 40, 0, 0, 0);
        ASSERT_NE(hBg, 0);
        ExpectScreen(Expected(30, 40, fMask, fImage));
        ASSERT_EQ(MoveSprite(hdcScreen, hPair, 36, 44, hBg, 30, 40), hBg);
        ExpectScreen(Expected(36, 44, fMask, fImage));
        ExpectBackground(hBg, 36, 44);
        DestroySurface(hBg);
        DestroySpritePair(hPair);
    }
}

TEST_F(MoveSpriteTest, MarkInTheBackgroundShowsOnlyOnceTheSpriteMovesOn) {
    HGLOBAL hPair = MakePair();
    HGLOBAL hBg = MoveSprite(hdcScreen, hPair, 100, 50, 0, 0, 0);
    ASSERT_NE(hBg, 0);
    // A white 3 by 3 mark at the background's top-left corner, which the
    // sprite's silhouette covers and the next move uncovers.
    HDC hdcBg = GetSurfaceDC(hBg);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) SetPixel(hdcBg, static_cast<INT16>(x), static_cast<INT16>(y), RGB(255, 255, 255));
    w16::gdi::TakeScreenDamage();
    ExpectScreen(Expected(100, 50));
    EXPECT_EQ(Written(), (RECT{0, 0, 0, 0}));

    ASSERT_EQ(MoveSprite(hdcScreen, hPair, 103, 50, hBg, 100, 50), hBg);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) picture[(50 + y) * kScreenW + 100 + x] = 0xFFFFFF;
    ExpectScreen(Expected(103, 50));
    DestroySurface(hBg);
    DestroySpritePair(hPair);
}

TEST_F(MoveSpriteTest, FailedMoveLeavesTargetPairAndBackgroundAsTheyWere) {
    struct Case {
        const char* name;
        const char* call;
        int skip;
        bool first;  // fails the first move rather than a later one
    } cases[] = {
        {"work surface record", "GlobalAlloc", 0, false},
        {"work surface DC", "CreateCompatibleDC", 0, false},
        {"work surface record, first move", "GlobalAlloc", 0, true},
        {"background record, first move", "GlobalAlloc", 1, true},
        {"background DC, first move", "CreateCompatibleDC", 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FillScreenWithPattern();
        HGLOBAL hPair = MakePair();
        HGLOBAL hBg = c.first ? 0 : MoveSprite(hdcScreen, hPair, 100, 50, 0, 0, 0);
        std::vector<std::uint32_t> screen = ScreenPixels();
        std::vector<std::uint32_t> bg = hBg ? DcPixels(GetSurfaceDC(hBg), kCx, kCy) : std::vector<std::uint32_t>{};
        Bytes pair = BlockBytes(hPair);
        auto liveBefore = w16::ListLive().size();
        w16::gdi::TakeScreenDamage();

        w16::FailNext(c.call, 1, c.skip);
        EXPECT_EQ(MoveSprite(hdcScreen, hPair, 200, 60, hBg, 100, 50), 0);
        w16::ClearFaults();

        EXPECT_EQ(Written(), (RECT{0, 0, 0, 0}));
        EXPECT_EQ(ScreenPixels(), screen);
        EXPECT_EQ(BlockBytes(hPair), pair);
        EXPECT_EQ(GlobalFlags(hPair) & 0xFF, 0u);
        EXPECT_EQ(w16::ListLive().size(), liveBefore);
        if (hBg) {
            EXPECT_EQ(DcPixels(GetSurfaceDC(hBg), kCx, kCy), bg);
        }
        DestroySurface(hBg);
        DestroySpritePair(hPair);
    }
    EXPECT_EQ(MoveSprite(hdcScreen, 0, 10, 10, 0, 0, 0), 0);
    EXPECT_TRUE(w16::gdi::TakeScreenDamage().empty());
}

TEST_F(MoveSpriteTest, SurfaceQueriesTakeZeroAndEmptySurfacesAreNotMade) {
    DestroySurface(0);
    EXPECT_EQ(GetSurfaceDC(0), 0);
    EXPECT_EQ(GetSurfaceSize(0), 0u);
    CopyDCToSurface(hdcScreen, 0, 0, 0);
    CopySurfaceToDC(hdcScreen, 0, 0, 0);
    EXPECT_EQ(CreateSurface(hdcScreen, 0, 10), 0);
    EXPECT_EQ(CreateSurface(hdcScreen, 10, -1), 0);
    // A pair of no size has nothing to move.
    HGLOBAL hPair = CreateSpritePair(0, 0, 0, 0, FALSE);
    EXPECT_EQ(MoveSprite(hdcScreen, hPair, 10, 10, 0, 0, 0), 0);
    DestroySpritePair(hPair);
    EXPECT_TRUE(w16::gdi::TakeScreenDamage().empty());
}

TEST_F(MoveSpriteTest, PairOwnsCopiesOrTheHandlesItWasGiven) {
    HGLOBAL hImage = BlockFromBmp(EncodeBmp4(art.image));
    HGLOBAL hMask = BlockFromBmp(EncodeBmp4(art.mask));

    // With copies: the given blocks stay the caller's, and the pair draws
    // from its own even once they are gone.
    HGLOBAL hPair = CreateSpritePair(hImage, hMask, kCx, kCy, TRUE);
    ASSERT_NE(hPair, 0);
    EXPECT_EQ(LiveOf("global").size(), 5u);
    FreeDib(hImage);
    FreeDib(hMask);
    HGLOBAL hBg = MoveSprite(hdcScreen, hPair, 20, 30, 0, 0, 0);
    ExpectScreen(Expected(20, 30));
    DestroySurface(hBg);
    DestroySpritePair(hPair);
    EXPECT_TRUE(LiveOf("global").empty());

    // Without copies: destroying the pair frees what it was given.
    hPair = CreateSpritePair(BlockFromBmp(EncodeBmp4(art.image)), BlockFromBmp(EncodeBmp4(art.mask)), kCx,
                             kCy, FALSE);
    EXPECT_EQ(LiveOf("global").size(), 3u);
    DestroySpritePair(hPair);
    EXPECT_TRUE(LiveOf("global").empty());

    // A copy that cannot be made leaves its field empty: the mask here.
    hImage = BlockFromBmp(EncodeBmp4(art.image));
    w16::FailNext("GlobalAlloc", 1, 1);
    hPair = CreateSpritePair(hImage, hImage, kCx, kCy, TRUE);
    ASSERT_NE(hPair, 0);
    FreeDib(hImage);
    FillScreenWithPattern();
    hBg = MoveSprite(hdcScreen, hPair, 20, 30, 0, 0, 0);
    ExpectScreen(Expected(20, 30, false, true));
    DestroySurface(hBg);
    DestroySpritePair(hPair);

    // No record, no pair: the handles stay the caller's.
    hImage = BlockFromBmp(EncodeBmp4(art.image));
    w16::FailNext("GlobalAlloc");
    EXPECT_EQ(CreateSpritePair(hImage, 0, kCx, kCy, FALSE), 0);
    EXPECT_EQ(LiveOf("global").size(), 1u);
    FreeDib(hImage);
}

}  // namespace
}  // namespace sprite_test
