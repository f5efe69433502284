// Whole headless runs of the test saver through the zorbel program: the
// recording, timed input, the end of a run, the leak check and the
// one-copy lock.
#include "e2e/recording.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>

using launcher_test::PlayGif;
using launcher_test::Playback;
using launcher_test::Picture;
using launcher_test::ReadFile;
using launcher_test::ReadPngFile;
using launcher_test::SaverRun;
using launcher_test::WritePngFile;
using launcher_test::Result;
using launcher_test::Sandbox;
using launcher_test::WriteFile;

namespace {


TEST(LauncherHeadless, RecordingIsTheSameOnEveryRunAndShowsTheScreenExactly) {
    Sandbox box;
    Result a = box.Run(SaverRun(box, "a.gif", {"--for", "1000"}), "a");
    Result b = box.Run(SaverRun(box, "b.gif", {"--for", "1000"}), "b");
    Result png = box.Run(SaverRun(box, "last.png", {"--for", "1000"}), "png");
    ASSERT_EQ(a.status, 0) << a.err;
    ASSERT_EQ(b.status, 0) << b.err;
    ASSERT_EQ(png.status, 0) << png.err;
    std::string gifA = ReadFile(box.Path("a.gif"));
    ASSERT_FALSE(gifA.empty());
    EXPECT_TRUE(gifA == ReadFile(box.Path("b.gif"))) << "two runs recorded differently";

    Playback pb = PlayGif(box.Path("a.gif"));
    ASSERT_GE(pb.frames.size(), 5u);
    EXPECT_EQ(pb.width, 320);
    EXPECT_EQ(pb.height, 240);
    // The first frame is the whole screen, the later ones only what changed.
    EXPECT_EQ(pb.frames[0].Left, 0);
    EXPECT_EQ(pb.frames[0].Top, 0);
    EXPECT_EQ(pb.frames[0].Width, 320);
    EXPECT_EQ(pb.frames[0].Height, 240);
    for (std::size_t i = 1; i < pb.frames.size(); ++i)
        EXPECT_LT(pb.frames[i].Width * pb.frames[i].Height, 320 * 240) << "frame " << i;
    EXPECT_TRUE(pb.everyFrameHasOwnPalette);
    // Each frame is held for the time that passed: a second in all.
    EXPECT_EQ(pb.totalDelay, 100);

    // Played to its end the GIF is exactly the last frame.
    Picture last = ReadPngFile(box.Path("last.png"));
    ASSERT_EQ(last.width, 320);
    ASSERT_EQ(last.height, 240);
    EXPECT_TRUE(pb.last.px == last.px) << "the GIF's colours are not the screen's";
    EXPECT_EQ(last.At(10, 10), 0xFF00FFu);  // the saver's mark
}

TEST(LauncherHeadless, StartTicksSeedTheRun) {
    Sandbox box;
    Result a = box.Run(SaverRun(box, "a.png", {"--for", "500", "--start-ticks", "0"}), "a");
    Result b = box.Run(SaverRun(box, "b.png", {"--for", "500", "--start-ticks", "777"}), "b");
    ASSERT_EQ(a.status, 0) << a.err;
    ASSERT_EQ(b.status, 0) << b.err;
    EXPECT_FALSE(ReadPngFile(box.Path("a.png")).px == ReadPngFile(box.Path("b.png")).px);
}

TEST(LauncherHeadless, TimerResolutionSetsTheSystemTick) {
    // The test saver's 50 ms timer ticks every 55 ms on the classic tick and
    // every 50 ms on a 10 ms one.
    for (const auto& [resolution, tick] : {std::pair{"55", 55}, std::pair{"10", 50}}) {
        Sandbox box;
        Result r = box.Run(SaverRun(box, "run.gif", {"--for", "1000", "--timer-resolution", resolution}));
        ASSERT_EQ(r.status, 0) << r.err;
        Playback pb = PlayGif(box.Path("run.gif"));
        ASSERT_GE(pb.delays.size(), 3u);
        // Each frame between the first and the last is one tick, held for it
        // to the centisecond.
        for (std::size_t i = 1; i + 1 < pb.delays.size(); ++i)
            EXPECT_LE(std::abs(pb.delays[i] * 10 - tick), 5) << resolution << " frame " << i;
    }
}

TEST(LauncherHeadless, TimedInputEndsTheSaverAtItsTime) {
    const char* scripts[] = {
        "# the saver ends on a key\n500 key SPACE\n",
        "500 click left 5 5\n",
        "300 move 20 20\n500 down right 7 7\n600 up right 7 7\n",
    };
    for (const char* script : scripts) {
        Sandbox box;
        WriteFile(box.Path("input.txt"), script);
        Result r = box.Run(SaverRun(box, "run.gif", {"--input", box.Path("input.txt")}));
        SCOPED_TRACE(script);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(PlayGif(box.Path("run.gif")).totalDelay, 50);
    }
}

TEST(LauncherHeadless, LeftoverBlockMakesStatusSeventy) {
    Sandbox box;
    Result r = box.Run(box.Args({"--headless", "/leak"}));
    EXPECT_EQ(r.status, 70);
    EXPECT_NE(r.err.find("global"), std::string::npos) << r.err;
}

TEST(LauncherHeadless, TaskThatWaitsForNothingEndsWithAMessage) {
    Sandbox box;
    Result r = box.Run(box.Args({"--headless", "/idle"}));
    EXPECT_EQ(r.status, 124);
    EXPECT_NE(r.err.find("nothing more can happen"), std::string::npos) << r.err;
}

// A display named but not there: the run goes headless and says so, rather
// than running on unseen without a word.
TEST(LauncherHeadless, DisplayThatCannotBeOpenedIsNamedAndTheRunIsHeadless) {
    Sandbox box;
    box.SetEnv("DISPLAY", ":65000");
    IgnoreSessionBusLeak(box);  // the failed try to open it loads the library
    Result r = box.Run(box.Args({"--for", "500", "/s"}));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("no display can be opened"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("headless"), std::string::npos) << r.err;
}

// The window system's library and the sixty it brings are loaded only when
// a window is asked for: a headless run starts without them.
TEST(LauncherHeadless, RunLoadsNoWindowLibrary) {
    Sandbox box;
    box.SetEnv("LD_DEBUG", "files");
    Result r = box.Run(box.Args({"--headless", "--for", "100", "/s"}));
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_NE(r.err.find("libwin16.so"), std::string::npos) << "the loader's report is missing";
    EXPECT_EQ(r.err.find("libSDL2"), std::string::npos) << "a headless run loaded SDL";
}

TEST(LauncherHeadless, DesktopPictureCoversTheScreen) {
    Sandbox box;
    // 4x2: red on the left, blue on the right; on a 320x240 screen it is
    // scaled to 480x240 and cropped equally on both sides.
    std::vector<std::uint32_t> px{0xFF0000, 0xFF0000, 0x0000FF, 0x0000FF,
                                  0xFF0000, 0xFF0000, 0x0000FF, 0x0000FF};
    WritePngFile(box.Path("desk.png"), 4, 2, px);
    Result r = box.Run(box.Args({"--headless", "--screen", "320x240", "--desktop", box.Path("desk.png"),
                                 "--record", box.Path("shot.png"), "/idle"}));
    EXPECT_EQ(r.status, 124) << r.err;
    Picture shot = ReadPngFile(box.Path("shot.png"));
    ASSERT_EQ(shot.width, 320);
    EXPECT_EQ(shot.At(0, 0), 0xFF0000u);
    EXPECT_EQ(shot.At(159, 120), 0xFF0000u);
    EXPECT_EQ(shot.At(160, 120), 0x0000FFu);
    EXPECT_EQ(shot.At(319, 239), 0x0000FFu);
}

TEST(LauncherHeadless, FrameOfManyColoursIsReducedCloseToTheScreen) {
    Sandbox box;
    // 4096 colours: more than a GIF frame can hold exactly.
    std::vector<std::uint32_t> px;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            px.push_back(static_cast<std::uint32_t>(x * 4) << 16 | static_cast<std::uint32_t>(y * 4) << 8 |
                         static_cast<std::uint32_t>((x ^ y) * 4));
    WritePngFile(box.Path("desk.png"), 64, 64, px);
    Result r = box.Run(box.Args({"--headless", "--screen", "64x64", "--desktop", box.Path("desk.png"),
                                 "--record", box.Path("run.gif"), "/idle"}));
    EXPECT_EQ(r.status, 124) << r.err;
    Playback pb = PlayGif(box.Path("run.gif"));
    ASSERT_EQ(pb.last.px.size(), px.size());
    int worst = 0;
    for (std::size_t i = 0; i < px.size(); ++i)
        for (int shift : {0, 8, 16}) {
            int a = static_cast<int>(px[i] >> shift & 0xFF), b = static_cast<int>(pb.last.px[i] >> shift & 0xFF);
            worst = std::max(worst, std::abs(a - b));
        }
    EXPECT_LE(worst, 26);  // half a step of a 6-level channel, rounded up
}

TEST(LauncherHeadless, CursorStartsWhereAsked) {
    Sandbox box;
    box.SetEnv("TESTSAVER_REPORT", box.Path("report"));
    ASSERT_EQ(box.Run(box.Args({"--headless", "--screen", "320x240", "--cursor", "10,20", "/c"})).status, 0);
    EXPECT_EQ(ReadFile(box.Path("report")), "prev=0\ncursor=10,20\ncmd=/c\n");
}

TEST(LauncherHeadless, SecondCopySeesThePreviousInstance) {
    Sandbox box;
    std::string fifo = box.Path("hold");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // The first copy waits inside WinMain until the FIFO is closed.
    box.SetEnv("TESTSAVER_REPORT", box.Path("first"));
    box.SetEnv("TESTSAVER_WAIT", fifo);
    pid_t first = box.Start(box.Args({"--headless", "/c"}), "first");
    ASSERT_GT(first, 0);
    int hold = open(fifo.c_str(), O_WRONLY);  // returns once the first copy is in WinMain
    ASSERT_GE(hold, 0);

    box.SetEnv("TESTSAVER_REPORT", box.Path("second"));
    box.SetEnv("TESTSAVER_WAIT", std::nullopt);
    Result second = box.Run(box.Args({"--headless", "/c"}), "second");
    close(hold);
    Result one = box.Wait(first, "first");

    EXPECT_EQ(one.status, 0) << one.err;
    EXPECT_EQ(second.status, 0) << second.err;
    // The second copy says why it may show nothing, in one line.
    EXPECT_EQ(launcher_test::CountLines(second.err), 1) << second.err;
    EXPECT_NE(second.err.find("another copy of TESTSAVER is running"), std::string::npos) << second.err;
    EXPECT_EQ(one.err, "");
    EXPECT_EQ(ReadFile(box.Path("first")), "prev=0\ncursor=512,384\ncmd=/c\n");
    std::string report = ReadFile(box.Path("second"));
    EXPECT_EQ(report.rfind("prev=", 0), 0u);
    EXPECT_NE(report.rfind("prev=0\n", 0), 0u) << report;

    // With the first copy gone the lock is free again.
    box.SetEnv("TESTSAVER_REPORT", box.Path("third"));
    EXPECT_EQ(box.Run(box.Args({"--headless", "/c"}), "third").status, 0);
    EXPECT_EQ(ReadFile(box.Path("third")), "prev=0\ncursor=512,384\ncmd=/c\n");
}

}  // namespace
