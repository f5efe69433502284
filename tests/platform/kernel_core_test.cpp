// Handles, accounting, faults, the clock and the reset.
#include "kernel_fixture.h"

#include <set>

using namespace w16;

// These tests drive the state that the whole platform shares: the handle table, the list of live
// resources, injected faults, the misuse log, the clocks and the Windows directory. Each test
// starts on a virtual clock at 0 and calls the platform directly, with no task running. Several
// checks read state that the read itself changes: TakeMisuse empties the log and ShouldFail uses
// up a step of the armed fault, so the order of the lines matters. ResetPlatform is tested as the
// one call that clears handles, resources, faults, misuse and timer resolution together.
TEST_F(KernelTest, HandlesAreRoundRobinAndKeepTheirKind) {
    int a = 0, b = 0;
    WORD ha = AllocHandle(HandleKind::Bitmap, &a);
    WORD hb = AllocHandle(HandleKind::Brush, &b);
    ASSERT_GT(ha, 32);  // never one of the error codes
    EXPECT_NE(ha, hb);
    EXPECT_EQ(Lookup<int>(ha, HandleKind::Bitmap), &a);
    // A lookup must match the kind as well as the value: ha is live, but as a Bitmap.
    EXPECT_EQ(LookupHandle(ha, HandleKind::Brush), nullptr);
    EXPECT_EQ(KindOf(hb), HandleKind::Brush);

    // A freed value does not come back until the space has wrapped.
    FreeHandle(ha);
    EXPECT_EQ(LookupHandle(ha, HandleKind::Bitmap), nullptr);
    std::set<WORD> seen;
    // A thousand allocations stay far below the 65503 values there are, so the search cannot come
    // round to ha again.
    for (int i = 0; i < 1000; ++i) {
        WORD h = AllocHandle(HandleKind::Pen, &a);
        ASSERT_NE(h, ha);
        seen.insert(h);
    }
    for (WORD h : seen) FreeHandle(h);
    FreeHandle(hb);
    // Zero is what a failed AllocHandle returns, so it must never name an object, not even for a
    // lookup of kind None.
    EXPECT_EQ(LookupHandle(0, HandleKind::None), nullptr);
    EXPECT_EQ(AllocHandle(HandleKind::None, &a), 0);
}

TEST_F(KernelTest, HandleSpaceFillsUpAndWraps) {
    int x = 0;
    std::vector<WORD> all;
    for (;;) {
        WORD h = AllocHandle(HandleKind::Region, &x);
        if (!h) break;
        all.push_back(h);
    }
    // Values 0 to 32 are held back, which leaves 33 to 65535: 65536 - 33 = 65503 handles.
    EXPECT_EQ(all.size(), 0x10000u - 33u);
    FreeHandle(all[100]);
    // The only free value is found again after the wrap.
    EXPECT_EQ(AllocHandle(HandleKind::Region, &x), all[100]);
    ResetPlatform();
    // all[5] was live until the reset, so None here shows that the table was emptied.
    EXPECT_EQ(KindOf(all[5]), HandleKind::None);
}

TEST_F(KernelTest, LiveObjectsListedPartByPartAndFormatted) {
    // A zero handle and an empty detail are left out along with their spaces, so the second entry
    // prints as the bare kind.
    EXPECT_EQ(FormatLive({{"thing", 0x1234, "size 3"}, {"timer", 0, ""}}), "thing 0x1234 size 3\ntimer\n");
    // The kernel's parts come before GDI's, whatever order they were made in.
    HBRUSH hbr = CreateSolidBrush(RGB(1, 2, 3));
    HGLOBAL hglb = GlobalAlloc(GHND, 16);
    std::vector<LiveResource> live = ListLive();
    ASSERT_EQ(live.size(), 2u);
    EXPECT_EQ(live[0].kind, "global");
    EXPECT_EQ(live[0].handle, hglb);
    EXPECT_EQ(live[1].kind, "brush");
    EXPECT_EQ(live[1].handle, hbr);
    GlobalFree(hglb);
    DeleteObject(hbr);
    EXPECT_TRUE(ListLive().empty());
}

TEST_F(KernelTest, FaultsSkipThenFailThenStop) {
    // The first number is how many calls fail, the second how many pass before that: with 2 and 1,
    // call 1 passes, calls 2 and 3 fail, and 4 and 5 pass.
    FailNext("GlobalAlloc", 2, 1);
    std::vector<bool> got;
    for (int i = 0; i < 5; ++i) got.push_back(ShouldFail("GlobalAlloc"));
    EXPECT_EQ(got, (std::vector<bool>{false, true, true, false, false}));
    EXPECT_FALSE(ShouldFail("GetDC"));
    FailNext("GetDC");
    ClearFaults();
    EXPECT_FALSE(ShouldFail("GetDC"));
}

TEST_F(KernelTest, MisuseIsTakenOnce) {
    ReportMisuse("one");
    ReportMisuse("two");
    EXPECT_EQ(TakeMisuse(), (std::vector<std::string>{"one", "two"}));
    EXPECT_TRUE(TakeMisuse().empty());
}

TEST_F(KernelTest, VirtualClockMovesOnlyForward) {
    // The start lies 0x10 below a multiple of 2^32, so advancing by 0x20 carries into the high
    // part and leaves 0x10 in the low 32 bits.
    SetClockMode(ClockMode::Virtual, 0x1FFFFFFF0ull);
    EXPECT_EQ(Now(), 0x1FFFFFFF0ull);
    AdvanceClock(0x20);
    SetClock(5);  // backwards: ignored
    EXPECT_EQ(Now(), 0x200000010ull);
    // The tick count is the low 32 bits.
    EXPECT_EQ(GetTickCount(), 0x10u);
    EXPECT_EQ(GetCurrentTime(), 0x10u);
    SetClock(0x200000100ull);
    EXPECT_EQ(GetTickCount(), 0x100u);
}

TEST_F(KernelTest, RealClockStartsAtTheStartTicks) {
    SetClockMode(ClockMode::Real, 5000);
    EXPECT_EQ(GetClockMode(), ClockMode::Real);
    EXPECT_GE(Now(), 5000u);
    AdvanceClock(100000);  // means nothing for the real clock
    // Had the advance counted, Now() would be at least 105000.
    EXPECT_LT(Now(), 100000u);
}

TEST_F(KernelTest, SteppedClockMovesOnlyWhenSetAndNeverBack) {
    SetClockMode(ClockMode::Stepped, 5000);
    EXPECT_EQ(Now(), 5000u);
    AdvanceClock(100);  // the host steps it, nothing else
    EXPECT_EQ(Now(), 5000u);
    SetClock(5030);
    SetClock(5010);  // backwards: ignored
    EXPECT_EQ(Now(), 5030u);
    // The wall clock goes on whatever the task is shown.
    EXPECT_GE(WallNow(), 5000u);
    EXPECT_LT(WallNow(), 100000u);
}

TEST_F(KernelTest, TimerResolutionAndReset) {
    EXPECT_EQ(GetTimerResolution(), 55u);
    SetTimerResolution(10);
    EXPECT_EQ(GetTimerResolution(), 10u);
    FailNext("X");
    ReportMisuse("m");
    // Both handles are dropped, so only the reset can free the block and the brush.
    GlobalAlloc(GHND, 16);
    CreateSolidBrush(RGB(1, 2, 3));
    ResetPlatform();
    EXPECT_TRUE(ListLive().empty());
    EXPECT_FALSE(ShouldFail("X"));
    EXPECT_TRUE(TakeMisuse().empty());
    EXPECT_EQ(GetTimerResolution(), 55u);
}

TEST_F(KernelTest, WindowsDirectory) {
    SetWindowsDir("/tmp/some/where/");
    EXPECT_EQ(GetWindowsDir(), "/tmp/some/where");
    char buf[64];
    EXPECT_EQ(GetWindowsDirectory(buf, sizeof buf), 15);
    EXPECT_STREQ(buf, "/tmp/some/where");
    // On success the result leaves out the terminator (15); when the buffer is too small it counts
    // it (16).
    EXPECT_EQ(GetWindowsDirectory(buf, 10), 16);  // too small: the size needed
    SetWindowsDir("");
    EXPECT_NE(GetWindowsDir().find("zorbel/windows"), std::string::npos);
}

namespace {
void CALLBACK SomeCallback(void) {}
}  // namespace

TEST_F(KernelTest, ProcInstancesAreCountedUntilFreed) {
    ExpectLeftovers();
    FARPROC p = MakeProcInstance(&SomeCallback, 100);
    EXPECT_EQ(p, &SomeCallback);  // callable as the procedure itself
    FARPROC q = MakeProcInstance(&SomeCallback, 100);
    std::vector<LiveResource> live = ListLive();
    // Each MakeProcInstance adds its own entry, even for the same procedure and instance, so each
    // needs its own FreeProcInstance.
    ASSERT_EQ(live.size(), 2u);
    EXPECT_EQ(live[0].kind, "procinstance");
    FreeProcInstance(p);
    FreeProcInstance(q);
    EXPECT_TRUE(ListLive().empty());
    EXPECT_TRUE(TakeMisuse().empty());

    FailNext("MakeProcInstance");
    EXPECT_EQ(MakeProcInstance(&SomeCallback, 100), nullptr);
    // The injected fault was used up by the call before, so this null comes from the null
    // procedure itself.
    EXPECT_EQ(MakeProcInstance(nullptr, 100), nullptr);
    EXPECT_TRUE(ListLive().empty());
    FreeProcInstance(&SomeCallback);  // one too many
    EXPECT_EQ(TakeMisuse().size(), 1u);
}
