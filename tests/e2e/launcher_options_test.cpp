// The launcher's command line: options refused before anything starts, the
// timed input file checked line by line, and the module's command line
// handed over as typed.
#include "e2e/launcher_run.h"

#include <gtest/gtest.h>

#include <fstream>

using launcher_test::CountLines;
using launcher_test::ReadFile;
using launcher_test::Sandbox;
using launcher_test::WriteFile;

namespace {

// One launcher run that must be refused. A case needs at least one word, since the trace below
// reads the first.
struct BadCase {
    // Placed after --module and --windows-dir, with "/s" added at the end. A lone {"--screen"}
    // therefore runs as --screen /s, and {"--idle"} meets a command line.
    std::vector<std::string> args;
    std::string named;  // the option the message must name
};

TEST(LauncherOptions, BadOptionOrValueIsOneLineAndExitTwoAndNothingStarts) {
    // Where two options are given, each is well formed and the combination is what gets refused:
    // 320x200 is a usable size, but not together with -root. In the last case "--" ends the
    // options, so "/c" and the added "/s" join into the command line '/c /s' that the message
    // quotes.
    const BadCase cases[] = {
        {{"--bogus"}, "--bogus"},
        {{"--screen", "0x10"}, "--screen"},
        {{"--screen", "800"}, "--screen"},
        {{"--screen", "99999x10"}, "--screen"},
        {{"--screen"}, "--screen"},
        {{"--for", "-5"}, "--for"},
        {{"--for", "1s"}, "--for"},
        {{"--timer-resolution", "0"}, "--timer-resolution"},
        {{"--start-ticks", "99999999999"}, "--start-ticks"},
        {{"--record", "out.bmp"}, "--record"},
        {{"--record", "/no/such/folder/out.gif"}, "--record"},
        {{"--cursor", "3"}, "--cursor"},
        {{"--desktop", "/no/such/picture.png"}, "--desktop"},
        {{"--input", "/no/such/input.txt"}, "/no/such/input.txt"},
        {{"--help=yes"}, "--help"},
        {{"--window"}, "--window"},  // the sandbox has no display
        {{"--idle", "--headless"}, "--idle"},
        {{"--idle"}, "--idle"},  // with a command line
        {{"--setting", "control.ini"}, "--setting"},
        {{"--setting", "control.ini[Saver]"}, "--setting"},
        {{"--setting", "../control.ini[Saver]Clear=0"}, "--setting"},
        {{"--setting", "control.ini[]Clear=0"}, "--setting"},
        {{"--setting", "control.ini[Saver]=0"}, "--setting"},
        {{"-window-id", "0"}, "-window-id"},
        {{"-window-id", "0x1z"}, "-window-id"},
        {{"-window-id", "-5"}, "-window-id"},
        {{"--window-id"}, "--window-id"},
        {{"-root", "--headless"}, "--headless"},
        {{"-root", "--idle"}, "--idle"},
        {{"-root", "--screen", "320x200"}, "--screen"},
        {{"-window-id", "0x400001", "--record", "out.gif"}, "--record"},
        {{"-root", "--", "/c"}, "'/c /s'"},
    };
    for (const BadCase& c : cases) {
        Sandbox box;
        // The test module writes this file when it runs, so its absence shows that nothing was
        // started. A new sandbox per case keeps an earlier report from being mistaken for this
        // one.
        box.SetEnv("TESTSAVER_REPORT", box.Path("report"));
        std::vector<std::string> args = c.args;
        args.push_back("/s");
        launcher_test::Result r = box.Run(box.Args(args));
        SCOPED_TRACE(c.args.front());
        EXPECT_EQ(r.status, 2);
        // Newline characters are counted, so the message must also end with one.
        EXPECT_EQ(CountLines(r.err), 1) << r.err;
        EXPECT_NE(r.err.find(c.named), std::string::npos) << r.err;
        EXPECT_FALSE(std::filesystem::exists(box.Path("report"))) << "the module was started";
    }
}

TEST(LauncherOptions, MalformedInputLineIsRefusedWithItsLineNumber) {
    // Each entry breaks one rule: an unknown key, a modifier with no key after it, a missing or
    // non-numeric coordinate, an unknown or incomplete action. In the last only the time is at
    // fault, being too large for 32 bits.
    const std::string bad[] = {
        "abc key SPACE", "500 key NOSUCHKEY", "500 key ALT+", "500 move 10",
        "500 move 10 x", "500 click up 1 2", "500 jump", "500 type", "500 down",
        "99999999999 key SPACE",
    };
    for (const std::string& line : bad) {
        Sandbox box;
        box.SetEnv("TESTSAVER_REPORT", box.Path("report"));
        WriteFile(box.Path("input.txt"), "# timed input\n\n100 move 5 5\n" + line + "\n200 key SPACE\n");
        launcher_test::Result r = box.Run(box.Args({"--input", box.Path("input.txt"), "/s"}));
        SCOPED_TRACE(line);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(CountLines(r.err), 1) << r.err;
        EXPECT_NE(r.err.find("input.txt:4:"), std::string::npos) << r.err;
        EXPECT_FALSE(std::filesystem::exists(box.Path("report")));
    }
}

TEST(LauncherOptions, HelpAndReadmeListEveryOption) {
    Sandbox box;
    // Run without Args(), so help has to work with neither a module nor a Windows folder given.
    launcher_test::Result r = box.Run({ZORBEL_LAUNCHER, "--help"});
    EXPECT_EQ(r.status, 0);
    // A README that cannot be read gives an empty string, and then every option is reported as
    // lacking.
    std::string readme = ReadFile(std::string(ZORBEL_SOURCE_DIR) + "/README.md");
    // Kept by hand: a new option is checked only once it is added here.
    for (const char* option : {"--window", "--headless", "--screen", "--windows-dir", "--record",
                               "--for", "--input", "--start-ticks", "--timer-resolution",
                               "--desktop", "--cursor", "--idle", "--setting", "-root", "-window-id",
                               "--help"}) {
        EXPECT_NE(r.out.find(option), std::string::npos) << option;
        EXPECT_NE(readme.find(option), std::string::npos) << "README.md lacks " << option;
    }
}

TEST(LauncherOptions, CommandLineReachesTheModuleAsTyped) {
    std::string longLine(6000, 'x');
    // Bytes that are not valid UTF-8, a control character, a space and a valid two-byte character:
    // 6006 bytes in all, which must arrive neither cut short nor re-encoded.
    longLine += "\xE9\xFF\x01 \xC3\xA4";
    // Words are joined by one space each, so the empty word in a, "", b leaves two. A leading "--"
    // is dropped, and after the first word of the command line even --for is plain text.
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"/s"}, "/s"},
        {{"-S"}, "-S"},
        {{"/s "}, "/s "},
        {{}, ""},
        {{"--", "/c", "7"}, "/c 7"},
        {{"--", "--for"}, "--for"},
        {{"/c", "--for", "1"}, "/c --for 1"},
        {{"a", "", "b"}, "a  b"},
        {{longLine}, longLine},
    };
    for (const auto& [words, expected] : cases) {
        Sandbox box;
        box.SetEnv("TESTSAVER_REPORT", box.Path("report"));
        // The options come first because anything after the command line's first word would be
        // handed to the module. --for ends the run without a key.
        std::vector<std::string> args{"--headless", "--screen", "160x120", "--for", "100"};
        args.insert(args.end(), words.begin(), words.end());
        launcher_test::Result r = box.Run(box.Args(args));
        // Shortened so that the 6006-byte case does not flood a failure message.
        SCOPED_TRACE(expected.substr(0, 20));
        EXPECT_EQ(r.status, 0) << r.err;
        // The whole report is compared, so an extra or missing byte fails. The cursor starts at
        // the middle of the 160x120 screen: 80,60.
        EXPECT_EQ(ReadFile(box.Path("report")), "prev=0\ncursor=80,60\ncmd=" + expected + "\n");
    }
}

}  // namespace
