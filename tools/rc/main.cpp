// main.cpp - w16rc: compiles a resource script and a module definition into
// a C++ source that carries both.
//
//   w16rc -o OUT.cpp [--depfile DEP] [-I DIR]... SCRIPT.rc MODULE.def
//
// A script or definition it cannot read gives "file:line: message" on
// standard error and exit status 1; no output is left behind then.
#include "rc.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>

namespace {

// Exit status 2 marks a bad command line; main gives 1 for an rc::Error.
int Usage() {
    std::cerr << "usage: w16rc -o OUT.cpp [--depfile DEP] [-I DIR]... SCRIPT.rc MODULE.def\n";
    return 2;
}

// A file in the root gives "/", since cutting at slash 0 would leave nothing: "/a.rc" gives "/",
// "res/a.rc" gives "res" and "a.rc" gives ".".
std::string DirOf(const std::string& path) {
    auto slash = path.rfind('/');
    return slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
}

std::string BaseName(const std::string& path) {
    auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string MakeEscape(const std::string& path) {
    std::string out;
    for (char c : path) {
        if (c == ' ' || c == '#' || c == '\\') out += '\\';
        if (c == '$') out += '$';
        out += c;
    }
    return out;
}

// Writes beside the target and renames, so a build never sees half a file.
void WriteAtomically(const std::string& path, const std::string& text) {
    std::error_code ec;
    std::filesystem::path parent = std::filesystem::path(path).parent_path();
    // The error code is not looked at: if the folder could not be made, opening the temporary file
    // fails next and reports it.
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    std::string tmp = path + ".tmp";
    {
        // The stream lives in its own block so that it is closed before the rename.
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) throw rc::Error(path + ": cannot write file");
        out << text;
        // Flushing here brings a late failure, such as a full disk, into the stream state tested
        // below; the destructor would drop it.
        out.flush();
        if (!out) throw rc::Error(path + ": cannot write file");
    }
    if (std::rename(tmp.c_str(), path.c_str()) != 0) {
        std::remove(tmp.c_str());
        throw rc::Error(path + ": cannot write file");
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::string out, depfile, script, moddef;
    std::vector<std::string> includeDirs;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // An option that is the last argument has no value, fails this test and ends in Usage()
        // through the '-' branch.
        if ((a == "-o" || a == "--depfile" || a == "-I") && i + 1 < argc) {
            // Only a -I reaches emplace_back(), so the other two options add no empty folder.
            std::string v = argv[++i];
            (a == "-o" ? out : a == "--depfile" ? depfile : includeDirs.emplace_back()) = v;
        } else if (a.size() > 2 && a.compare(0, 2, "-I") == 0) {
            includeDirs.push_back(a.substr(2));
        } else if (!a.empty() && a[0] == '-') {
            return Usage();
        } else if (script.empty()) {
            script = a;
        } else if (moddef.empty()) {
            moddef = a;
        } else {
            return Usage();
        }
    }
    if (out.empty() || script.empty() || moddef.empty()) return Usage();

    try {
        rc::Preprocessor pp(includeDirs);
        std::vector<rc::Token> toks = pp.Run(script);
        rc::Script parsed = rc::ParseScript(toks, DirOf(script));
        rc::ModuleDef def = rc::ParseModuleDef(moddef);
        // Both inputs are parsed and the source text is built before anything is written, so an
        // error in either leaves an existing output as it was.
        WriteAtomically(out, rc::WriteSource(def, parsed, BaseName(script), BaseName(moddef)));
        if (!depfile.empty()) {
            std::string dep = MakeEscape(out) + ":";
            // Files() is still filled after Run, which gives away only the tokens.
            std::vector<std::string> inputs = pp.Files();
            inputs.push_back(moddef);
            inputs.insert(inputs.end(), parsed.dataFiles.begin(), parsed.dataFiles.end());
            for (const std::string& f : inputs) dep += " \\\n  " + MakeEscape(f);
            WriteAtomically(depfile, dep + "\n");
        }
    } catch (const rc::Error& e) {
        std::cerr << e.what() << "\n";
        return 1;
    }
    return 0;
}
