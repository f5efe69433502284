// w16rc on scripts and definitions it cannot read: "file:line: message" on
// standard error, a nonzero exit, and no output left behind.
#include "platform/kernel_fixture.h"

#include <sys/wait.h>

#include <cstdio>
#include <fstream>

namespace {

// Runs the w16rc program as a child process and judges it only by its exit status, its printed
// text and the files it writes. RunRc starts the program and gathers the first two. The two
// table-driven tests hold one input good and rewrite the other for each case in one temporary
// directory, so a message can only be about the file being varied. The last test takes the path
// where both inputs are good and reads back the generated source and the dependency file.
struct RcRun {
    int status = -1;
    std::string output;
};

// The status stays -1 when the pipe cannot be opened or the child dies from a signal, so neither
// can pass for a real exit code of 0 or 1. The shell splits args at blanks, so the paths in it
// must contain none.
RcRun RunRc(const std::string& args) {
    RcRun r;
    // popen reads only standard output, so the messages on standard error are merged into it here.
    std::string cmd = std::string(W16RC_PATH) + " " + args + " 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    char buf[512];
    while (std::size_t n = fread(buf, 1, sizeof buf, p)) r.output.append(buf, n);
    // pclose returns a wait status, not the exit code, which is why the next line has to unpack
    // it.
    int st = pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
}

// The temporary stream is destroyed at the end of the statement, so the file is flushed and closed
// before w16rc is started on it. Opening it truncates, which lets the loops reuse one name.
void Write(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

const char* kGoodDef = "NAME X\nEXPORTS\n";
const char* kGoodRc = "STRINGTABLE BEGIN 1, \"a\" END\n";

}  // namespace

TEST(RcErrors, BrokenScriptsNameTheFileAndLine) {
    struct Case {
        const char* rc;
        const char* message;  // after "script.rc:"
    };
    const Case cases[] = {
        {"STRINGTABLE\nBEGIN\n  1, \"open\nEND\n", "3: string is not closed"},
        {"STRINGTABLE\nBEGIN\n  1, \"a\"\n", "1: STRINGTABLE has no END"},
        {"STRINGTABLE BEGIN\n 1, \"a\"\n 1, \"b\"\nEND\n", "3: string 1 is defined twice"},
        {"\n#include \"nothere.h\"\n", "2: cannot find include file 'nothere.h'"},
        {"1 DIB \"missing.bin\"\n", "1: cannot open '"},
        {"1 DIB\n", "1: expected a file name or BEGIN for resource 1"},
        {"1 DIALOG 0, 0, 10, 10\nSTYLE WS_POPUP | WS_NOSUCH\nBEGIN\nEND\n", "2: unknown name 'WS_NOSUCH'"},
        {"1 DIALOG 0, 0, 10, 10\nBEGIN\n  BUTTONISH \"x\", 1, 0, 0, 1, 1\nEND\n", "3: unknown control 'BUTTONISH'"},
        {"1 DIALOG 0, 0, 10\nBEGIN\nEND\n", "2: expected ',', found 'BEGIN'"},
        {"1 DIALOG 0, 0, 10, 10\nBEGIN\n  LTEXT \"x\", 1, 0, 0, 1, 1\n", "3: DIALOG has no END"},
        {"1 ICON \"script.rc\"\n", "1: 'script.rc' is not an icon file"},
        {"\n#ifdef X\n", "2: #if without #endif"},
        {"#endif\n", "1: #endif without #if"},
        {"70000 DIB \"script.rc\"\n", "1: resource name 70000 is out of range"},
        {"STRINGTABLE BEGIN 1, \"a\" END\n}\n", "2: unexpected '}'"},
    };
    TempDir dir;
    Write(dir.File("module.def"), kGoodDef);
    for (const Case& c : cases) {
        Write(dir.File("script.rc"), c.rc);
        std::string out = dir.File("out.cpp");
        RcRun r = RunRc("-o " + out + " " + dir.File("script.rc") + " " + dir.File("module.def"));
        EXPECT_EQ(r.status, 1) << c.rc;
        // rfind with position 0 matches only at the very start, so nothing may be printed before
        // the script's full path.
        EXPECT_EQ(r.output.rfind(dir.File("script.rc") + ":", 0), 0u) << r.output;
        EXPECT_NE(r.output.find(std::string("script.rc:") + c.message), std::string::npos)
            << "script:\n" << c.rc << "gave: " << r.output;
        // All cases share this output name, so a file left by one case would also fail the cases
        // after it.
        EXPECT_FALSE(std::filesystem::exists(out)) << c.rc;
    }
}

TEST(RcErrors, BrokenDefinitions) {
    struct Case {
        const char* def;
        const char* message;  // after "module.def:"
    };
    const Case cases[] = {
        {"DESCRIPTION 'x'\n", "1: no NAME or LIBRARY statement"},
        {"NAME A\nLIBRARY B\n", "2: a second NAME or LIBRARY statement"},
        {"NAME A\nEXPORTS\n  F @0\n", "3: export F needs an ordinal from 1 to 65535 after @"},
        {"NAME A\nEXPORTS\n  F @1\n  G @1\n", "4: ordinal 1 is used by F and G"},
        {"NAME A\nEXPORTS\n  F-G @1\n", "3: bad export name 'F-G'"},
        {"NAME A\nCODE PRELOAD SOMETIMES\n", "2: unknown CODE attribute 'SOMETIMES'"},
        {"NAME A\nHEAPSIZE 70000\n", "2: HEAPSIZE needs a size from 0 to 65535"},
        {"NAME A\nDESCRIPTION 'open\n", "2: quoted text is not closed"},
        {"NAME A\nEXETYPE OS2\n", "2: EXETYPE must be WINDOWS"},
        {"NAME A\nFROBNICATE\n", "2: unknown statement 'FROBNICATE'"},
    };
    TempDir dir;
    Write(dir.File("script.rc"), kGoodRc);
    for (const Case& c : cases) {
        Write(dir.File("module.def"), c.def);
        RcRun r = RunRc("-o " + dir.File("out.cpp") + " " + dir.File("script.rc") + " " + dir.File("module.def"));
        EXPECT_EQ(r.status, 1) << c.def;
        EXPECT_NE(r.output.find(std::string("module.def:") + c.message), std::string::npos)
            << "definition:\n" << c.def << "gave: " << r.output;
    }
}

TEST(RcErrors, GoodInputWritesSourceAndDepfile) {
    TempDir dir;
    // The C declaration is no resource statement, yet the run must succeed: w16rc has to use the
    // define and pass over the rest of a header.
    Write(dir.File("ids.h"), "#define ID_ONE 1\nint not_for_rc(void);\n");
    Write(dir.File("blob.bin"), "xyz");
    Write(dir.File("script.rc"), "#include \"ids.h\"\nID_ONE DIB \"blob.bin\"\n");
    Write(dir.File("module.def"), "NAME APP\nEXPORTS\n  ONE\n  TWO @5\n  THREE\n");
    RcRun r = RunRc("-o " + dir.File("gen/out.cpp") + " --depfile " + dir.File("gen/out.d") + " " +
                  dir.File("script.rc") + " " + dir.File("module.def"));
    ASSERT_EQ(r.status, 0) << r.output;
    std::ifstream src(dir.File("gen/out.cpp"));
    std::string text((std::istreambuf_iterator<char>(src)), std::istreambuf_iterator<char>());
    // Exports without an ordinal take the next free ones after the highest.
    EXPECT_NE(text.find("{6, \"ONE\", (FARPROC)&ONE}"), std::string::npos) << text;
    // TWO's 5 is the only ordinal given, so ONE gets 6 and THREE 7, although ONE is listed before
    // TWO.
    EXPECT_NE(text.find("{5, \"TWO\", (FARPROC)&TWO}"), std::string::npos);
    EXPECT_NE(text.find("{7, \"THREE\", (FARPROC)&THREE}"), std::string::npos);
    EXPECT_NE(text.find("(FARPROC)&WinMain"), std::string::npos);
    EXPECT_NE(text.find("Win16ModuleDefinition"), std::string::npos);
    std::ifstream dep(dir.File("gen/out.d"));
    std::string deps((std::istreambuf_iterator<char>(dep)), std::istreambuf_iterator<char>());
    // ids.h and blob.bin are named only inside the script, so this checks that files read
    // indirectly are recorded too.
    for (const char* f : {"script.rc", "ids.h", "module.def", "blob.bin"}) {
        EXPECT_NE(deps.find(dir.File(f)), std::string::npos) << f << " missing from\n" << deps;
    }
    // The dependency file has the form of a make rule, with the output as its target.
    EXPECT_EQ(deps.rfind(dir.File("gen/out.cpp") + ":", 0), 0u);
}
