// Global memory: movable blocks, lock counts, resizing, lookups by address.
#include "kernel_fixture.h"

#include <cstring>

using namespace w16;

// These tests take global blocks through allocation, locking, resizing and freeing, and check the
// handle, size, content and lock count at each step. Content is reached only through the address
// that GlobalLock gives, and a test fetches it again after a resize, since the block may have
// moved while unlocked. Wrong use does not stop the program: it leaves a record that TakeMisuse
// hands over and clears, so tests that cause it count the records at once.
TEST_F(KernelTest, MovableBlockLocksAndZeroFill) {
    HGLOBAL h = GlobalAlloc(GHND, 100);
    ASSERT_NE(h, 0);
    EXPECT_EQ(GlobalSize(h), 100u);
    // The low byte of the flags is the lock count.
    EXPECT_EQ(GlobalFlags(h) & 0xFF, 0u);
    auto* p = static_cast<BYTE*>(GlobalLock(h));
    ASSERT_NE(p, nullptr);
    for (int i = 0; i < 100; ++i) ASSERT_EQ(p[i], 0) << i;
    EXPECT_EQ(GlobalLock(h), p);  // the address stays while locked
    EXPECT_EQ(GlobalFlags(h) & 0xFF, 2u);
    // The result tells whether locks remain: the count goes from 2 to 1 (true), then from 1 to 0
    // (false).
    EXPECT_TRUE(GlobalUnlock(h));   // still locked once
    EXPECT_FALSE(GlobalUnlock(h));  // now unlocked
    EXPECT_EQ(GlobalFree(h), 0);
    // Asking the size of a freed handle gives 0 and, as the next line shows, is not misuse.
    EXPECT_EQ(GlobalSize(h), 0u);
    EXPECT_TRUE(TakeMisuse().empty());
}

TEST_F(KernelTest, BlockWithoutZeroInitIsNotZero) {
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, 16);
    auto* p = static_cast<BYTE*>(GlobalLock(h));
    int zeros = 0;
    for (int i = 0; i < 16; ++i) zeros += p[i] == 0;
    // Every byte must differ from zero, which chance leftovers would not ensure: the block has to
    // be filled on purpose.
    EXPECT_EQ(zeros, 0);
    GlobalUnlock(h);
    GlobalFree(h);
}

TEST_F(KernelTest, ReAllocKeepsHandleAndContentAndZeroFillsGrowth) {
    HGLOBAL h = GlobalAlloc(GHND, 40);
    auto* p = static_cast<BYTE*>(GlobalLock(h));
    // The values run from 1 to 40, so none can be mistaken for zero fill.
    for (int i = 0; i < 40; ++i) p[i] = static_cast<BYTE>(i + 1);
    // A locked movable block cannot move.
    EXPECT_EQ(GlobalReAlloc(h, 200000, GMEM_MOVEABLE | GMEM_ZEROINIT), 0);
    EXPECT_EQ(GlobalSize(h), 40u);
    GlobalUnlock(h);

    // Beyond 64 KB.
    ASSERT_EQ(GlobalReAlloc(h, 200000, GMEM_MOVEABLE | GMEM_ZEROINIT), h);
    EXPECT_EQ(GlobalSize(h), 200000u);
    p = static_cast<BYTE*>(GlobalLock(h));
    for (int i = 0; i < 40; ++i) ASSERT_EQ(p[i], i + 1);
    for (int i = 40; i < 200000; ++i) ASSERT_EQ(p[i], 0) << i;
    GlobalUnlock(h);

    // Shrinking keeps the front of the block: byte 9 still holds 10.
    ASSERT_EQ(GlobalReAlloc(h, 10, GMEM_MOVEABLE), h);
    EXPECT_EQ(GlobalSize(h), 10u);
    p = static_cast<BYTE*>(GlobalLock(h));
    EXPECT_EQ(p[9], 10);
    GlobalUnlock(h);
    GlobalFree(h);

    // A small block that grows a little: kept, zeroed when asked, else not.
    h = GlobalAlloc(GHND, 8);
    p = static_cast<BYTE*>(GlobalLock(h));
    for (int i = 0; i < 8; ++i) p[i] = static_cast<BYTE>(i + 1);
    GlobalUnlock(h);
    ASSERT_EQ(GlobalReAlloc(h, 100, GMEM_MOVEABLE | GMEM_ZEROINIT), h);
    // Without GMEM_ZEROINIT the added bytes 100 to 119 must not be zero, while 8 to 99, added by
    // the call before, stay zero.
    ASSERT_EQ(GlobalReAlloc(h, 120, GMEM_MOVEABLE), h);
    EXPECT_EQ(GlobalSize(h), 120u);
    p = static_cast<BYTE*>(GlobalLock(h));
    for (int i = 0; i < 8; ++i) ASSERT_EQ(p[i], i + 1);
    for (int i = 8; i < 100; ++i) ASSERT_EQ(p[i], 0) << i;
    for (int i = 100; i < 120; ++i) ASSERT_NE(p[i], 0) << i;
    GlobalUnlock(h);
    GlobalFree(h);
}

TEST_F(KernelTest, FaultsLeaveBlocksAsTheyWere) {
    FailNext("GlobalAlloc");
    EXPECT_EQ(GlobalAlloc(GHND, 10), 0);
    HGLOBAL h = GlobalAlloc(GHND, 10);
    ASSERT_NE(h, 0);
    FailNext("GlobalReAlloc");
    EXPECT_EQ(GlobalReAlloc(h, 20, GHND), 0);
    // A failed resize must leave the old block usable, since the caller still holds its handle.
    EXPECT_EQ(GlobalSize(h), 10u);
    // Sizes past the classic ceiling are refused, not attempted.
    EXPECT_EQ(GlobalAlloc(GHND, 0xFFFFFFFFu), 0);
    // The injected fault is spent by now, so it is the size that is refused.
    EXPECT_EQ(GlobalReAlloc(h, 0x7FFFFFFFu, GHND), 0);
    GlobalFree(h);
}

TEST_F(KernelTest, GlobalHandleFindsTheBlockOfAnyAddressInIt) {
    HGLOBAL a = GlobalAlloc(GHND, 64);
    // A fixed block also gets a handle here, and its address comes from GlobalLock.
    HGLOBAL b = GlobalAlloc(GMEM_FIXED, 64);
    auto* pa = static_cast<BYTE*>(GlobalLock(a));
    auto* pb = static_cast<BYTE*>(GlobalLock(b));
    EXPECT_EQ(GlobalHandle(pa), a);
    // 63 is the last byte of the 64.
    EXPECT_EQ(GlobalHandle(pa + 63), a);
    EXPECT_EQ(GlobalHandle(pb + 10), b);
    int local = 0;
    EXPECT_EQ(GlobalHandle(&local), 0);
    EXPECT_EQ(GlobalHandle(nullptr), 0);
    GlobalUnlock(a);
    GlobalUnlock(b);
    GlobalFree(a);
    GlobalFree(b);
    // pa is only compared as an address, never read, since its block is gone.
    EXPECT_EQ(GlobalHandle(pa), 0);
}

TEST_F(KernelTest, LiveBlocksAreListedWithSizeAndLocks) {
    HGLOBAL h = GlobalAlloc(GHND, 1234);
    GlobalLock(h);
    std::vector<LiveResource> live = ListLive();
    ASSERT_EQ(live.size(), 1u);
    EXPECT_EQ(live[0].kind, "global");
    EXPECT_EQ(live[0].handle, h);
    EXPECT_NE(live[0].detail.find("size 1234"), std::string::npos);
    EXPECT_NE(live[0].detail.find("locks 1"), std::string::npos);
    GlobalUnlock(h);
    GlobalFree(h);
    EXPECT_TRUE(ListLive().empty());

    // The reset frees what is left.
    GlobalAlloc(GHND, 5);
    ResetPlatform();
    EXPECT_TRUE(ListLive().empty());
}

TEST_F(KernelTest, MisuseOfBlocksIsRecorded) {
    ExpectLeftovers();
    HGLOBAL h = GlobalAlloc(GHND, 8);
    // There is no lock to take away, so the call returns false and is recorded.
    EXPECT_FALSE(GlobalUnlock(h));  // never locked
    EXPECT_EQ(TakeMisuse().size(), 1u);

    GlobalLock(h);
    EXPECT_EQ(GlobalFree(h), 0);  // freed anyway
    EXPECT_EQ(TakeMisuse().size(), 1u);
    EXPECT_TRUE(ListLive().empty());
    // The next block may be made in what the freed one left: it is unlocked.
    HGLOBAL next = GlobalAlloc(GHND, 8);
    EXPECT_EQ(GlobalFlags(next) & 0xFF, 0u);
    EXPECT_EQ(GlobalFree(next), 0);
    EXPECT_TRUE(TakeMisuse().empty());

    // A stale handle: nothing happens but the record.
    EXPECT_EQ(GlobalFree(h), h);
    EXPECT_EQ(GlobalLock(h), nullptr);
    // One record each for the free and the lock. GlobalFree shows failure by returning the handle
    // it was given, where success gives 0.
    EXPECT_EQ(TakeMisuse().size(), 2u);
    // Freeing the zero handle does nothing and is not misuse.
    EXPECT_EQ(GlobalFree(0), 0);
    EXPECT_TRUE(TakeMisuse().empty());
}

TEST_F(KernelTest, HmemcpyCopiesLargeAndOverlappingRanges) {
    // 150000 bytes is more than a 16-bit count can hold.
    std::vector<BYTE> src(150000), dst(150000, 0);
    for (std::size_t i = 0; i < src.size(); ++i) src[i] = static_cast<BYTE>(i * 7);
    hmemcpy(dst.data(), src.data(), static_cast<LONG>(src.size()));
    EXPECT_EQ(dst, src);
    // The ranges overlap by 99 bytes, with the target one byte higher. A plain copy from the front
    // would spread dst[0] over them all and leave 0 in dst[100]; the right value is src[99], 99 *
    // 7 = 693, which is 181 as a byte.
    hmemcpy(dst.data() + 1, dst.data(), 100);
    EXPECT_EQ(dst[1], src[0]);
    EXPECT_EQ(dst[100], src[99]);
    hmemcpy(dst.data(), src.data(), -5);  // nothing
}
