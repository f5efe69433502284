// The shared-memory ring the window's frames go through: its puts draw
// what was asked where it was asked, across laps and in bands, and it waits
// for the server only when nothing read since shows the server done with
// the half it is about to write again.
// The test framework's and the platform's headers first: X11's macros
// (None, Bool) would clash.
#include <gtest/gtest.h>

#include "display/framebuffer.h"
#include "display/x11_shm.h"

#include "e2e/x_client.h"

#include <algorithm>

#include <memory>

namespace launcher_test {
namespace {

using w16::display::LoadXLib;
using w16::display::Patch;
using w16::display::ShmRing;
using w16::display::XLib;

int g_syncs = 0;
int CountedSync(Display* d, Bool discard) {
    ++g_syncs;
    return XSync(d, discard);
}

constexpr int kSide = 200;
constexpr std::size_t kRingBytes = 64 * 1024;  // halves of 32 KB: five 40x40 patches each

class XRingTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(server_.Display().empty()) << ReadFile(box_.Path("xvfb.log"));
        const XLib* real = LoadXLib();
        ASSERT_NE(real, nullptr);
        x_ = *real;
        x_.sync = CountedSync;
        d_ = XOpenDisplay(server_.Display().c_str());
        ASSERT_NE(d_, nullptr);
        to_ = XCreatePixmap(d_, DefaultRootWindow(d_), kSide, kSide, 24);
        gc_ = XCreateGC(d_, to_, 0, nullptr);
        ring_ = ShmRing::Open(x_, d_, kRingBytes);
        ASSERT_NE(ring_, nullptr) << "the server shares no memory with this process";
        screen_.width = screen_.height = kSide;
        screen_.px.assign(static_cast<std::size_t>(kSide) * kSide, 0);
        g_syncs = 0;
    }
    void TearDown() override {
        ring_.reset();
        if (d_) {
            XFreeGC(d_, gc_);
            XFreePixmap(d_, to_);
            XCloseDisplay(d_);
        }
    }

    // Paints the screen's rectangle in `colour` and puts it at (wx, wy).
    void PutPatch(int sx, int sy, int wx, int wy, int width, int height, std::uint32_t colour) {
        for (int y = sy; y < sy + height; ++y)
            std::fill_n(screen_.Row(y) + sx, width, colour);
        ASSERT_TRUE(ring_->Put(to_, gc_, screen_, Patch{sx, sy, wx, wy, width, height}));
    }
    // One tick's change: a 40x40 patch, the nth cell of the pixmap.
    void PutCell(int n) { PutPatch(0, 0, n % 5 * 40, n / 5 % 5 * 40, 40, 40, 0x010203u * static_cast<unsigned>(n + 1)); }

    std::uint32_t At(XImage* image, int x, int y) { return static_cast<std::uint32_t>(XGetPixel(image, x, y)) & 0xFFFFFFu; }

    Sandbox box_;
    PrivateX server_{box_};
    XLib x_;
    Display* d_ = nullptr;
    Pixmap to_ = 0;
    GC gc_ = nullptr;
    std::unique_ptr<ShmRing> ring_;
    w16::gdi::Surface screen_;
};

TEST_F(XRingTest, PutsDrawWhatWasAskedAcrossLapsAndInBands) {
    // Taller than a half: it goes in bands.
    PutPatch(0, 0, 0, 0, 100, 120, 0x00FF8040u);
    XImage* image = XGetImage(d_, to_, 0, 0, kSide, kSide, AllPlanes, ZPixmap);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(At(image, 0, 0), 0x00FF8040u);
    EXPECT_EQ(At(image, 99, 119), 0x00FF8040u);
    EXPECT_EQ(At(image, 100, 0), 0u);
    EXPECT_EQ(At(image, 0, 120), 0u);
    XDestroyImage(image);
    // Five laps of the ring, each cell in its own colour.
    for (int n = 0; n < 25; ++n)
        PutCell(n);
    image = XGetImage(d_, to_, 0, 0, kSide, kSide, AllPlanes, ZPixmap);
    ASSERT_NE(image, nullptr);
    for (int n = 0; n < 25; ++n) {
        int x = n % 5 * 40, y = n / 5 * 40;
        EXPECT_EQ(At(image, x, y), 0x010203u * static_cast<unsigned>(n + 1)) << n;
        EXPECT_EQ(At(image, x + 39, y + 39), 0x010203u * static_cast<unsigned>(n + 1)) << n;
    }
    XDestroyImage(image);
}

// A dialog's window of an odd number of pixels makes a ring whose halves
// are not a whole number of pixels: the server takes a put only from a
// place in the segment that is, so the second half's bands must still go.
TEST_F(XRingTest, BandsOfARingOfAnOddNumberOfPixelsAllDraw) {
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });  // a refused put is seen in the pixels
    ring_ = ShmRing::Open(x_, d_, std::size_t{101} * 101 * 4);
    ASSERT_NE(ring_, nullptr);
    PutPatch(0, 0, 0, 0, 100, kSide, 0x00123456u);  // four bands, two in each half
    XImage* image = XGetImage(d_, to_, 0, 0, kSide, kSide, AllPlanes, ZPixmap);
    ASSERT_NE(image, nullptr);
    for (int y = 0; y < kSide; y += 25)
        EXPECT_EQ(At(image, 99, y), 0x00123456u) << "row " << y;
    EXPECT_EQ(At(image, 99, kSide - 1), 0x00123456u);
    XDestroyImage(image);
}

TEST_F(XRingTest, WaitsOnlyWhenNothingReadShowsTheServerDoneWithTheHalf) {
    for (int n = 0; n < 10; ++n)  // both halves filled once: nothing to wait for
        PutCell(n);
    EXPECT_EQ(g_syncs, 0);
    PutCell(10);  // back into the first half, with nothing read since its puts
    EXPECT_EQ(g_syncs, 1);
    for (int n = 11; n < 16; ++n)  // the round trip covered the second half too
        PutCell(n);
    EXPECT_EQ(g_syncs, 1);
    // A reply the connection reads for other work (the grab's, say) covers
    // the first half's puts since.
    for (int n = 16; n < 20; ++n)
        PutCell(n);
    XSync(d_, False);
    PutCell(20);
    EXPECT_EQ(g_syncs, 1);
    // It covered the second half too; after that, with nothing read, the
    // move back into the first half waits again.
    for (int n = 21; n < 30; ++n)
        PutCell(n);
    EXPECT_EQ(g_syncs, 1);
    PutCell(30);
    EXPECT_EQ(g_syncs, 2);
}

}  // namespace
}  // namespace launcher_test
