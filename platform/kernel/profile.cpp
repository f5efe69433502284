// profile.cpp - the profile calls over files in the Windows directory.
//
// A write is a read-modify-write under an exclusive flock on a side lock
// file (NAME.lock), so that writers in other processes never lose each
// other's keys. The new text goes to a temporary file in the same folder,
// is synced, and is renamed over the old one: a reader, or a crash at any
// point, sees either the old file or the new one, never a torn one.
#include "kernel/ansi.h"
#include "kernel/core.h"
#include "kernel/internal.h"
#include "kernel/profile_text.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

namespace w16 {
namespace {

std::string ProfilePath(LPCSTR file) {
    std::string name = file ? file : "";
    if (name.find('/') != std::string::npos) return name;
    std::string dir = GetWindowsDir();
    std::string found = detail::FindInDir(dir, name);
    return found.empty() ? dir + "/" + name : found;
}

// The file's bytes; empty when it does not exist. False when it exists but
// cannot be read: no permission, not a regular file, too big, a read error.
bool ReadAll(const std::string& path, std::string& out) {
    out.clear();
    UINT error = 0;
    int fd = detail::OpenRegularForRead(path, error);
    if (fd < 0) return detail::IsMissing(error);
    char buf[65536];
    for (;;) {
        ssize_t n = read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            close(fd);
            return false;
        }
        if (n == 0) break;
        out.append(buf, static_cast<std::size_t>(n));
        if (static_cast<long long>(out.size()) > detail::kMaxReadBytes) {
            close(fd);
            return false;
        }
    }
    close(fd);
    return true;
}

// Where a write goes: through symbolic links to the file they name, so a
// link stays a link and its target is what changes. The target need not
// exist yet.
std::string WriteTarget(std::string path) {
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st;
        if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
        std::vector<char> buf(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 255) + 1);
        ssize_t n = readlink(path.c_str(), buf.data(), buf.size());
        if (n <= 0 || static_cast<std::size_t>(n) >= buf.size()) return path;
        std::string link(buf.data(), static_cast<std::size_t>(n));
        std::string dir = detail::DirName(path);
        path = (link[0] == '/' || dir.empty()) ? link : dir + "/" + link;
    }
    return path;  // a loop of links: the rename below then fails on it
}

bool WriteAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

std::string TempPrefix(const std::string& path) { return ".~" + path.substr(path.rfind('/') + 1) + "."; }

// Temporary files exist only while a writer holds the lock, so one found by
// the holder was left by a writer that died half way.
void RemoveStaleTemps(const std::string& path) {
    std::string dir = detail::DirName(path);
    std::string prefix = TempPrefix(path);
    DIR* d = opendir(dir.empty() ? "." : dir.c_str());
    if (!d) return;
    while (dirent* e = readdir(d)) {
        std::string name = e->d_name;
        if (name.size() == prefix.size() + 6 && name.compare(0, prefix.size(), prefix) == 0)
            unlink(((dir.empty() ? std::string(".") : dir) + "/" + name).c_str());
    }
    closedir(d);
}

bool Replace(const std::string& path, const std::string& text) {
    std::string dir = detail::DirName(path);
    if (dir.empty()) dir = ".";
    std::string tmpl = dir + "/" + TempPrefix(path) + "XXXXXX";
    std::vector<char> name(tmpl.begin(), tmpl.end());
    name.push_back('\0');
    int fd = mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st;
    // A file keeps its mode (and, where we may, its owner); a new one is the
    // user's alone, since control.ini holds the screen-saver password.
    bool existed = stat(path.c_str(), &st) == 0;
    mode_t mode = existed ? (st.st_mode & 07777) : 0600;
    if (existed) (void)!fchown(fd, st.st_uid, st.st_gid);
    bool ok = fchmod(fd, mode) == 0 && WriteAll(fd, text) && fsync(fd) == 0;
    ok = (close(fd) == 0) && ok;
    if (ok && rename(name.data(), path.c_str()) != 0) ok = false;
    if (!ok) {
        unlink(name.data());
        return false;
    }
    int dfd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        fsync(dfd);
        close(dfd);
    }
    return true;
}

class FileLock {
public:
    explicit FileLock(const std::string& path) {
        // Never blocks in open, and locks only a regular file.
        fd_ = open((path + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW, 0600);
        if (fd_ < 0) return;
        struct stat st;
        if (fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
            close(fd_);
            fd_ = -1;
            return;
        }
        while (flock(fd_, LOCK_EX) != 0) {
            if (errno != EINTR) {
                close(fd_);
                fd_ = -1;
                return;
            }
        }
    }
    ~FileLock() {
        if (fd_ >= 0) close(fd_);  // releases the lock
    }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    bool Held() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

bool HasLineBreak(std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; }

std::string_view TrimBlanks(std::string_view s) {
    std::size_t b = s.find_first_not_of(" \t");
    if (b == std::string_view::npos) return {};
    return s.substr(b, s.find_last_not_of(" \t") - b + 1);
}

// Copies a list of names, each zero-terminated, with one more zero at the
// end; a list that does not fit is cut and ends in two zeros.
INT16 CopyList(const std::vector<std::string>& names, LPSTR buf, INT16 size) {
    std::string all;
    for (const std::string& n : names) {
        all += n;
        all += '\0';
    }
    all += '\0';
    auto cap = static_cast<std::size_t>(size);
    if (all.size() <= cap) {
        std::memcpy(buf, all.data(), all.size());
        return static_cast<INT16>(all.size() - 1);
    }
    if (cap < 2) {
        buf[0] = '\0';
        return 0;
    }
    std::memcpy(buf, all.data(), cap - 2);
    buf[cap - 2] = '\0';
    buf[cap - 1] = '\0';
    return static_cast<INT16>(cap - 2);
}

INT16 CopyCut(std::string_view text, LPSTR buf, INT16 size) {
    auto n = std::min<std::size_t>(text.size(), static_cast<std::size_t>(size) - 1);
    // A value holding a zero byte ends there, as a C string does.
    auto z = text.find('\0');
    if (z != std::string_view::npos && z < n) n = z;
    std::memcpy(buf, text.data(), n);
    buf[n] = '\0';
    return static_cast<INT16>(n);
}

}  // namespace

namespace {

struct Setting {
    std::string file, section, key, value;
};

struct Settings {
    std::mutex lock;
    std::vector<Setting> list;
};

Settings& settings() {
    static Settings s;
    return s;
}

// The run's own values laid over what the file holds, matched by the
// file's place without regard to case, as the profile calls find files.
void ApplySettings(const std::string& path, profile::Document& doc) {
    Settings& s = settings();
    std::lock_guard guard(s.lock);
    for (const Setting& one : s.list)
        if (ansi::EqualNoCase(ProfilePath(one.file.c_str()), path)) doc.Set(one.section, one.key, one.value);
}

}  // namespace

void SetProfileSetting(const std::string& file, const std::string& section, const std::string& key,
                       const std::string& value) {
    Settings& s = settings();
    std::lock_guard guard(s.lock);
    s.list.push_back({file, section, key, value});
}

namespace detail {
profile::Document ReadProfile(LPCSTR file) {
    std::string bytes;
    std::string path = file ? ProfilePath(file) : std::string();
    if (!file || !ReadAll(path, bytes)) bytes.clear();
    profile::Document doc = profile::Document::Parse(bytes);
    if (file) ApplySettings(path, doc);
    return doc;
}

void ClearProfileSettings() {
    Settings& s = settings();
    std::lock_guard guard(s.lock);
    s.list.clear();
}
}  // namespace detail

}  // namespace w16

using namespace w16;

INT16 WINAPI GetPrivateProfileString(LPCSTR lpszSection, LPCSTR lpszEntry, LPCSTR lpszDefault,
                                     LPSTR lpszReturnBuffer, INT16 cbReturnBuffer, LPCSTR lpszFilename) {
    if (!lpszReturnBuffer || cbReturnBuffer <= 0) return 0;
    profile::Document doc = detail::ReadProfile(lpszFilename);
    if (!lpszSection) return CopyList(doc.Sections(), lpszReturnBuffer, cbReturnBuffer);
    std::string_view section = TrimBlanks(lpszSection);
    if (!lpszEntry) return CopyList(doc.Keys(section), lpszReturnBuffer, cbReturnBuffer);
    std::optional<std::string> value = doc.Get(section, TrimBlanks(lpszEntry));
    if (value) return CopyCut(*value, lpszReturnBuffer, cbReturnBuffer);
    return CopyCut(lpszDefault ? lpszDefault : "", lpszReturnBuffer, cbReturnBuffer);
}

UINT WINAPI GetPrivateProfileInt(LPCSTR lpszSection, LPCSTR lpszEntry, INT16 nDefault, LPCSTR lpszFilename) {
    if (!lpszSection || !lpszEntry) return static_cast<UINT>(nDefault);
    profile::Document doc = detail::ReadProfile(lpszFilename);
    std::optional<std::string> value = doc.Get(TrimBlanks(lpszSection), TrimBlanks(lpszEntry));
    if (!value) return static_cast<UINT>(nDefault);
    // The leading decimal digits; a value that does not start with one is 0.
    unsigned v = 0;
    for (char c : *value) {
        if (c < '0' || c > '9') break;
        v = (v * 10 + static_cast<unsigned>(c - '0')) & 0xFFFF;
    }
    return static_cast<UINT>(v);
}

BOOL WINAPI WritePrivateProfileString(LPCSTR lpszSection, LPCSTR lpszEntry, LPCSTR lpszString,
                                      LPCSTR lpszFilename) {
    if (!lpszFilename || !*lpszFilename) return FALSE;
    // A write that fails as a full disk or a lost permission would: the
    // file stays as it was.
    if (ShouldFail("WritePrivateProfileString")) return FALSE;
    // All three null asks to flush a cache; there is none.
    if (!lpszSection) return (!lpszEntry && !lpszString) ? TRUE : FALSE;
    std::string_view section = TrimBlanks(lpszSection);
    std::string_view key = lpszEntry ? TrimBlanks(lpszEntry) : std::string_view();
    std::string_view value = lpszString ? std::string_view(lpszString) : std::string_view();
    // What would not read back as written is refused rather than written:
    // line breaks would split the line, "]" ends a section name, "=" ends a
    // key, and a key starting with ";" or "[" reads as a comment or a header.
    if (HasLineBreak(section) || section.find(']') != std::string_view::npos) return FALSE;
    if (lpszEntry && (key.empty() || HasLineBreak(key) || key.find('=') != std::string_view::npos ||
                      key[0] == ';' || key[0] == '['))
        return FALSE;
    if (lpszString && HasLineBreak(value)) return FALSE;

    std::string named = ProfilePath(lpszFilename);
    std::string dir = detail::DirName(named);
    if (!dir.empty() && dir == GetWindowsDir()) {
        std::error_code ec;
        std::filesystem::create_directories(dir, ec);
    }
    std::string path = WriteTarget(named);
    // The file's own write permission holds, although replacing it would
    // need only the folder's.
    if (access(path.c_str(), F_OK) == 0 && faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0)
        return FALSE;
    FileLock lock(path);
    if (!lock.Held()) return FALSE;
    RemoveStaleTemps(path);
    std::string bytes;
    if (!ReadAll(path, bytes)) return FALSE;
    profile::Document doc = profile::Document::Parse(bytes);
    bool changed = !lpszEntry ? doc.DeleteSection(section)
                   : !lpszString ? doc.DeleteKey(section, key)
                                 : doc.Set(section, key, value);
    if (!changed) return TRUE;
    return Replace(path, doc.Serialize()) ? TRUE : FALSE;
}

UINT WINAPI GetProfileInt(LPCSTR lpszSection, LPCSTR lpszEntry, INT16 nDefault) {
    return GetPrivateProfileInt(lpszSection, lpszEntry, nDefault, "win.ini");
}

INT16 WINAPI GetProfileString(LPCSTR lpszSection, LPCSTR lpszEntry, LPCSTR lpszDefault, LPSTR lpszReturnBuffer,
                              INT16 cbReturnBuffer) {
    return GetPrivateProfileString(lpszSection, lpszEntry, lpszDefault, lpszReturnBuffer, cbReturnBuffer,
                                   "win.ini");
}

UINT WINAPI GetWindowsDirectory(LPSTR lpBuffer, UINT cbBuffer) {
    std::string dir = GetWindowsDir();
    // Too small a buffer gets nothing; the result is then the size needed.
    if (!lpBuffer || cbBuffer <= dir.size()) return static_cast<UINT>(dir.size() + 1);
    std::memcpy(lpBuffer, dir.c_str(), dir.size() + 1);
    return static_cast<UINT>(dir.size());
}
