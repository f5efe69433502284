// options.cpp - reading the launcher's command line.
#include "start/options.h"

#include "display/numbers.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace w16::start {

namespace {

using display::LoadInputScript;
using display::ParseUnsigned;

// Turns the launcher's argv into a LauncherOptions and builds the argv for one saver run of the
// idle mode. ParseLauncherArguments walks the words from the left, splits options into name and
// value, and hands the values to ApplyValue, which checks them with the small parsers above it.
// Rules that involve two options are checked after the loop, so the order of the words does not
// matter to them. A failure returns false with a message in error, and the options may by then be
// partly filled. SaverRunArguments uses the same TakesValue table, so both walks agree on which
// words are values.
constexpr int kMaxScreenSide = 16384;

// Only s is folded to lower case, so suffix must be passed in lower case. With "Clip.GIF" and
// ".gif" the comparison starts at index 8 - 4 = 4.
bool EndsWithNoCase(const std::string& s, const char* suffix) {
    std::size_t n = std::strlen(suffix);
    // Without this test s.size() - n would wrap around for a string shorter than the suffix, and
    // the index would run outside it.
    if (s.size() < n)
        return false;
    for (std::size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(s[s.size() - n + i])) != suffix[i])
            return false;
    return true;
}

// Splits at the first x of either case, so "640x480" gives w 640 and h 480. The outputs are
// written only once both halves are valid, so a failed call leaves them alone.
bool ParseSize(const std::string& text, int& w, int& h) {
    std::size_t x = text.find_first_of("xX");
    if (x == std::string::npos)
        return false;
    std::uint64_t a = 0, b = 0;
    // Zero is refused for either side because a screenWidth of 0 in the options means that no size
    // was given; CheckHackOptions relies on that too.
    if (!ParseUnsigned(text.substr(0, x), kMaxScreenSide, a) ||
        !ParseUnsigned(text.substr(x + 1), kMaxScreenSide, b) || a == 0 || b == 0)
        return false;
    w = static_cast<int>(a);
    h = static_cast<int>(b);
    return true;
}

// Works like ParseSize, but 0 is valid here since it is the screen's edge. The limit 32767 is the
// largest INT16, so the casts below cannot change a value.
bool ParsePoint(const std::string& text, POINT& pt) {
    std::size_t comma = text.find(',');
    if (comma == std::string::npos)
        return false;
    std::uint64_t a = 0, b = 0;
    if (!ParseUnsigned(text.substr(0, comma), 32767, a) ||
        !ParseUnsigned(text.substr(comma + 1), 32767, b))
        return false;
    pt.x = static_cast<INT16>(a);
    pt.y = static_cast<INT16>(b);
    return true;
}

// An X window id as the daemon writes it (0x...) or in decimal; never 0.
bool ParseWindowId(const std::string& text, unsigned long& id) {
    // strtoull by itself skips leading blanks and accepts a sign, turning "-1" into a huge number.
    // Demanding a digit first shuts out both, and the empty string as well.
    if (text.empty() || !std::isdigit(static_cast<unsigned char>(text[0])))
        return false;
    // strtoull reports overflow through errno but does not clear it on success, so a value left by
    // an earlier call would look like a failure here.
    errno = 0;
    char* end = nullptr;
    // Base 0 lets the prefix choose the base: "0x1a00007" and "27262983" give the same id.
    unsigned long long v = std::strtoull(text.c_str(), &end, 0);
    // A character left at end means trailing text, as in "12ab". Ids are held to 32 bits, and 0 is
    // refused because hackWindow uses it for the root window.
    if (errno || *end || v == 0 || v > 0xFFFFFFFFull)
        return false;
    id = static_cast<unsigned long>(v);
    return true;
}

// Each run of blanks and tabs as one blank. The screen-saver daemon's
// settings wrap a long program line inside its quotes, and the daemon
// reads the wrapped line back with the next line's indent inside them.
std::string FoldBlanks(const std::string& text) {
    std::string out;
    for (char c : text) {
        // Tabs are written out as blanks, so out never holds a tab and looking for ' ' at its end
        // is enough to spot a run. "Screen \t Saver" becomes "Screen Saver"; a run at the start or
        // end shrinks to one blank but is not removed.
        bool blank = c == ' ' || c == '\t';
        if (!blank)
            out += c;
        else if (out.empty() || out.back() != ' ')
            out += ' ';
    }
    return out;
}

// FILE[SECTION]KEY=VALUE, as the line would stand in the file; blanks in
// SECTION are folded. FILE is a
// file name in the Windows directory, not a path.
bool ParseSetting(const std::string& text, ProfileSetting& out) {
    // Takes the first of each bracket, so a section name cannot contain ']'. For "a.ini[My
    // Part]Key=x=y" the parts are file "a.ini", section "My Part", key "Key" and value "x=y".
    std::size_t open = text.find('['), close = text.find(']');
    if (open == std::string::npos || close == std::string::npos || close < open)
        return false;
    // The search starts at the closing bracket so that an '=' inside the section name does not
    // split the line. Later ones stay in the value, which may also be empty.
    std::size_t eq = text.find('=', close);
    if (eq == std::string::npos)
        return false;
    out.file = text.substr(0, open);
    out.section = FoldBlanks(text.substr(open + 1, close - open - 1));
    out.key = text.substr(close + 1, eq - close - 1);
    out.value = text.substr(eq + 1);
    // A setting stands for one line of a profile file, so a line break in any part would make it
    // something no single line could say.
    auto lineBreak = [](const std::string& s) { return s.find_first_of("\r\n") != std::string::npos; };
    // The key is tested for being empty before its first character is read. A leading ';' is
    // refused because it marks a comment line in such files, and the '/', "." and ".." tests keep
    // file a plain name.
    return !out.file.empty() && out.file.find('/') == std::string::npos && out.file != "." &&
           out.file != ".." && !out.section.empty() && !out.key.empty() && out.key[0] != ';' &&
           !lineBreak(out.file) && !lineBreak(out.section) && !lineBreak(out.key) && !lineBreak(out.value);
}

// Options that take a value; the rest are flags.
bool TakesValue(const std::string& name) {
    // A new option with a value needs an entry here and a branch in ApplyValue. With only the
    // entry, ApplyValue would fall through to its final return and accept the option without
    // storing anything.
    static const char* const kWithValue[] = {
        "--screen", "--windows-dir",      "--record",  "--for",    "--input", "--start-ticks",
        "--timer-resolution", "--desktop", "--cursor", "--module", "--setting",
        "--window-id", "-window-id",
    };
    for (const char* n : kWithValue)
        if (name == n)
            return true;
    return false;
}

// Expects a name that TakesValue has accepted. A repeated option overwrites its earlier value,
// except --setting, which adds to a list, and --input, whose events are left to LoadInputScript.
bool ApplyValue(const std::string& name, const std::string& value, LauncherOptions& o,
                std::string& error) {
    // Sets the message and returns false in one step, so each branch can end with return bad(...).
    // For --for with the value abc it gives "--for: 'abc' is not a time in milliseconds".
    auto bad = [&](const char* what) {
        error = name + ": '" + value + "' is not " + what;
        return false;
    };
    std::uint64_t n = 0;
    if (name == "--screen") {
        if (!ParseSize(value, o.screenWidth, o.screenHeight))
            return bad("a screen size WxH (1 to 16384 each)");
    } else if (name == "--windows-dir") {
        if (value.empty())
            return bad("a folder");
        o.windowsDir = value;
    } else if (name == "--record") {
        // The ending selects the kind of recording, an animation for .gif and the last frame for
        // .png, so a name with neither is refused before the run starts.
        if (!EndsWithNoCase(value, ".gif") && !EndsWithNoCase(value, ".png"))
            return bad("a .gif or .png file name");
        o.recordPath = value;
    } else if (name == "--for") {
        if (!ParseUnsigned(value, UINT32_MAX, n))
            return bad("a time in milliseconds");
        // runFor is an optional, so --for 0 is stored as a given time of 0 and stays distinct from
        // no --for at all.
        o.runFor = n;
    } else if (name == "--input") {
        o.inputPath = value;
        // The loader gets error directly and bad() is not used, so the message it leaves there is
        // not overwritten.
        if (!LoadInputScript(value, o.input, error))
            return false;
    } else if (name == "--start-ticks") {
        if (!ParseUnsigned(value, UINT32_MAX, n))
            return bad("a tick count (0 to 4294967295)");
        o.startTicks = static_cast<std::uint32_t>(n);
    } else if (name == "--timer-resolution") {
        if (!ParseUnsigned(value, 1000, n) || n == 0)
            return bad("a resolution in milliseconds (1 to 1000)");
        o.timerResolution = static_cast<unsigned>(n);
    } else if (name == "--desktop") {
        if (!EndsWithNoCase(value, ".png"))
            return bad("a .png picture");
        o.desktopPath = value;
    } else if (name == "--cursor") {
        POINT pt{};
        if (!ParsePoint(value, pt))
            return bad("a position X,Y");
        // Stored in an optional because 0,0 is a valid position and could not double as "not
        // given".
        o.cursor = pt;
    } else if (name == "--module") {
        if (value.empty())
            return bad("a module file");
        o.modulePath = value;
    } else if (name == "--setting") {
        ProfileSetting setting;
        if (!ParseSetting(value, setting))
            return bad("a setting FILE[SECTION]KEY=VALUE (FILE a name such as control.ini)");
        o.settings.push_back(std::move(setting));
    } else if (name == "--window-id" || name == "-window-id") {
        if (!ParseWindowId(value, o.hackWindow))
            return bad("an X window id (0x... or decimal)");
        // Set only after the id has parsed. Both spellings lead here, and ParseLauncherArguments
        // later runs CheckHackOptions because of this flag.
        o.hack = true;
    }
    return true;
}

// What a daemon's program cannot have: a display of its own, a screen of
// another size, input, a recording.
bool CheckHackOptions(LauncherOptions& o, std::string& error) {
    // The first match in this order is the one reported, even when several options clash. Options
    // left out of the chain, such as --for, --module and --setting, remain allowed in this mode.
    const char* clash = o.idle                                 ? "--idle"
                        : o.display == DisplayChoice::Window   ? "--window"
                        : o.display == DisplayChoice::Headless ? "--headless"
                        : o.screenWidth                        ? "--screen"
                        : !o.desktopPath.empty()               ? "--desktop"
                        : o.cursor                             ? "--cursor"
                        : !o.recordPath.empty()                ? "--record"
                        : !o.inputPath.empty()                 ? "--input"
                                                               : nullptr;
    if (clash) {
        error = std::string(clash) + " cannot be used with -root, -window-id or $XSCREENSAVER_WINDOW";
        return false;
    }
    // The daemon may start the program without any command line, so an empty one is filled in
    // here; this is why the options are passed by non-const reference.
    if (o.commandLine.empty())
        o.commandLine = "/s";
    // The comparison is exact, so "/S" or "/s" followed by further words is refused.
    if (o.commandLine != "/s") {
        error = "the screen-saver daemon's window shows the saver (/s), not '" + o.commandLine + "'";
        return false;
    }
    return true;
}

}  // namespace

bool ParseLauncherArguments(int argc, char** argv, LauncherOptions& o, std::string& error) {
    int i = 1;
    for (; i < argc; ++i) {
        std::string arg = argv[i];
        // A bare "--" ends the options and is itself dropped; i moves past it so that the joining
        // loop below starts at the next word.
        if (arg == "--") {
            ++i;
            break;
        }
        if (arg == "-root" || arg == "--root") {
            o.hack = true;
            continue;
        }
        // rfind with position 0 is a prefix test. The single-dash -window-id has to be recognised
        // here, or the next test would take it for the start of the command line.
        bool daemonOption = arg == "-window-id" || arg.rfind("-window-id=", 0) == 0;
        if (arg.rfind("--", 0) != 0 && !daemonOption)
            break;  // the command line starts here
        std::string name = arg, value;
        bool inlineValue = false;
        // Splits at the first '=' only, so "--setting=a.ini[S]K=V" gives the name "--setting" and
        // the value "a.ini[S]K=V".
        if (std::size_t eq = arg.find('='); eq != std::string::npos) {
            name = arg.substr(0, eq);
            value = arg.substr(eq + 1);
            inlineValue = true;
        }
        if (name == "--help" || name == "--window" || name == "--headless" || name == "--idle") {
            if (inlineValue) {
                error = name + " takes no value";
                return false;
            }
            // These flags only record a choice and parsing goes on, so errors in later words are
            // still reported with --help. Between --window and --headless the last one given wins.
            if (name == "--help")
                o.help = true;
            else if (name == "--idle")
                o.idle = true;
            else
                o.display = name == "--window" ? DisplayChoice::Window : DisplayChoice::Headless;
            continue;
        }
        if (!TakesValue(name)) {
            error = "unknown option " + name + " (see zorbel --help)";
            return false;
        }
        if (!inlineValue) {
            if (i + 1 >= argc) {
                error = name + " needs a value";
                return false;
            }
            // The next word is taken whatever it looks like, even if it begins with dashes.
            // Advancing i keeps the loop from reading it again as an option.
            value = argv[++i];
        }
        if (!ApplyValue(name, value, o, error))
            return false;
    }
    // The rest is the module's command line, words joined by single blanks.
    o.commandLine.clear();
    // For "--for 500 -- /c 12" i stands at "/c" and the result is "/c 12". When no words are left,
    // the command line stays empty.
    for (int j = i; j < argc; ++j) {
        if (j > i)
            o.commandLine += ' ';
        o.commandLine += argv[j];
    }
    if (o.idle && o.display == DisplayChoice::Headless) {
        error = "--idle watches the X display for input, so it cannot be --headless";
        return false;
    }
    if (o.idle && !o.commandLine.empty()) {
        error = "--idle runs the saver (/s) and takes no command line";
        return false;
    }
    // ParseWindowId never yields 0, so a nonzero id proves that a window was named on the command
    // line. After -root alone it is still 0, and the environment's window is used.
    bool windowGiven = o.hackWindow != 0;
    // An empty variable counts as unset. With a window already given the variable is not even
    // parsed, so a bad value in it does no harm then.
    if (const char* env = std::getenv("XSCREENSAVER_WINDOW"); env && *env && !windowGiven) {
        if (!ParseWindowId(env, o.hackWindow)) {
            error = "$XSCREENSAVER_WINDOW: '" + std::string(env) + "' is not an X window id";
            return false;
        }
        o.hack = true;
    }
    // Comes last because the environment alone can turn this mode on, and because the check needs
    // the finished command line.
    return !o.hack || CheckHackOptions(o, error);
}

// The result is meant to go through ParseLauncherArguments again. Leaving out --idle matters
// there, since --idle together with the /s added at the end would be refused.
std::vector<std::string> SaverRunArguments(int argc, char** argv) {
    std::vector<std::string> args;
    if (argc > 0)
        args.push_back(argv[0]);
    // On the display or not at all: a saver that cannot open its window
    // must not run on unseen, headless.
    args.push_back("--window");
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--")
            break;
        if (arg == "--idle")
            continue;
        args.push_back(arg);
        // Copies a separate value along with its option, so a value that happens to read "--idle"
        // or "--" is not mistaken for the word itself. The form --name=value does not match the
        // table and is already complete.
        if (TakesValue(arg) && i + 1 < argc)
            args.push_back(argv[++i]);
    }
    args.push_back("--");
    args.push_back("/s");
    return args;
}

// The defaults in this text are typed by hand, such as 55 for the timer, which LauncherOptions
// sets in options.h. Change both together.
std::string LauncherUsage() {
    return "Usage: zorbel [options] [--] [command line]\n"
           "Runs the screen saver; the command line after the options goes to it as typed\n"
           "(/s shows the saver, /c or anything else its settings).\n"
           "\n"
           "Options:\n"
           "  --window               show the screen in a window (the default when a display\n"
           "                         can be opened)\n"
           "  --headless             run without a display, on a virtual clock\n"
           "  --screen WxH           the size of the screen (headless 1024x768; in a window\n"
           "                         the box that spans every display; given in a window,\n"
           "                         one screen centred on the pointer's display)\n"
           "  --windows-dir DIR      the folder that holds control.ini and win.ini\n"
           "  --record FILE          record the screen: FILE.gif an animated GIF of every\n"
           "                         change, FILE.png the last frame\n"
           "  --for MS               end the saver after MS milliseconds, as the system does\n"
           "  --input FILE           play timed input from FILE, one event a line:\n"
           "                           500 key SPACE | 520 key ALT+F4 | 530 down SHIFT\n"
           "                           800 move 400 300 | 900 click left 400 300\n"
           "                           910 down left 400 300 | 920 up left 400 300\n"
           "                           1200 type secret\n"
           "                         times in ms since the start; '#' starts a comment\n"
           "  --start-ticks N        the tick count at start (seeds the animation)\n"
           "  --timer-resolution MS  the system timer tick (default 55)\n"
           "  --desktop IMAGE.png    the picture the screen shows before the saver starts\n"
           "  --cursor X,Y           where the pointer starts (headless; default the centre)\n"
           "  --idle                 start the saver whenever the X display has had no input\n"
           "                         for ScreenSaveTimeOut seconds ([windows] of win.ini,\n"
           "                         default 120), until ended by SIGTERM or Ctrl-C\n"
           "  --module FILE          run that module instead of zorbel.scr\n"
           "  --setting FILE[SECTION]KEY=VALUE\n"
           "                         read KEY of SECTION in FILE (control.ini) as VALUE for\n"
           "                         this run; the file itself is left as it is\n"
           "  -root, -window-id ID   run as a program of the X11 screen-saver daemon: draw\n"
           "                         the saver into the root window or window ID (also\n"
           "                         taken from $XSCREENSAVER_WINDOW), take no input, end\n"
           "                         on SIGTERM; Zorbel's password is not used there\n"
           "  --help                 show this text\n"
           "\n"
           "SIGTERM or Ctrl-C ends the run as --for does; a second one ends it at once.\n"
           "Exit status: the saver's own result; 2 for a bad option; 70 when the saver left\n"
           "something it made alive; 124 when it did not end when asked to.\n";
}

}  // namespace w16::start
