// paths.cpp - file name helpers shared by profiles, files and libraries.
#include "kernel/ansi.h"
#include "kernel/internal.h"

#include <dirent.h>
#include <sys/stat.h>

namespace w16::detail {

// Turns a folder and a name into the path of an existing entry, trying the exact spelling before
// scanning the folder, and cuts a path back to its folder.
std::string FindInDir(const std::string& dir, const std::string& name) {
    if (dir.empty() || name.empty()) return {};
    std::string exact = dir + "/" + name;
    struct stat st;
    if (stat(exact.c_str(), &st) == 0) return exact;
    DIR* d = opendir(dir.c_str());
    if (!d) return {};
    std::string found;
    while (dirent* e = readdir(d)) {
        // With several spellings present, the first that readdir returns wins.
        if (ansi::EqualNoCase(e->d_name, name)) {
            found = dir + "/" + e->d_name;
            break;
        }
    }
    closedir(d);
    return found;
}

std::string DirName(const std::string& path) {
    auto slash = path.rfind('/');
    if (slash == std::string::npos) return {};
    // For "/a.dll" the folder is the root, not an empty string.
    return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace w16::detail
