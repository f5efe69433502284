// files.cpp - OpenFile and the _l calls over file descriptors. HFILE
// numbers are the platform's own, so that an HFILE that was closed is not
// somebody else's descriptor.
#include "kernel/core.h"
#include "kernel/internal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>

namespace w16 {
namespace {

struct OpenedFile {
    int fd = -1;
    std::string path;
};

struct Files {
    std::mutex lock;
    std::map<HFILE, OpenedFile> open;
    int next = 5;  // 0-4 were the standard handles of the classic system
};

Files& files() {
    static Files f;
    return f;
}

int FdOf(HFILE hf) {
    Files& f = files();
    std::lock_guard guard(f.lock);
    auto it = f.open.find(hf);
    return it == f.open.end() ? -1 : it->second.fd;
}

using detail::kErrAccessDenied;
using detail::kErrFileNotFound;

UINT ErrCode(int err) {
    switch (err) {
    case ENOENT: return detail::kErrFileNotFound;
    case ENOTDIR: return detail::kErrPathNotFound;
    default: return detail::kErrAccessDenied;
    }
}

// Opens without blocking, so that a FIFO or a device never holds the caller
// up, and keeps only a regular file; then back to ordinary blocking reads.
int OpenRegular(const std::string& path, int flags, UINT& error) {
    int fd = open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        error = ErrCode(errno);
        return -1;
    }
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        error = kErrAccessDenied;
        return -1;
    }
    if ((flags & O_ACCMODE) == O_RDONLY && st.st_size > detail::kMaxReadBytes) {
        close(fd);
        error = detail::kErrNotEnoughMemory;
        return -1;
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    error = 0;
    return fd;
}

// A backslash separates folders, as on the classic system; a name with no
// exact match in its folder is looked up there without regard to case.
std::string NativePath(const char* name) {
    std::string path = name;
    for (char& c : path)
        if (c == '\\') c = '/';
    if (path.find('/') == std::string::npos || access(path.c_str(), F_OK) == 0) return path;
    std::size_t slash = path.rfind('/');
    std::string dir = slash == 0 ? "/" : path.substr(0, slash);
    std::string found = detail::FindInDir(dir, path.substr(slash + 1));
    return found.empty() ? path : found;
}

void Fill(OFSTRUCT* ofs, const std::string& path, UINT err) {
    if (!ofs) return;
    std::memset(ofs, 0, sizeof *ofs);
    ofs->cBytes = static_cast<BYTE>(sizeof *ofs);
    ofs->fFixedDisk = 1;
    ofs->nErrCode = err;
    std::strncpy(ofs->szPathName, path.c_str(), OFS_MAXPATHNAME - 1);
}

std::string FullPath(const std::string& path) {
    char buf[PATH_MAX];
    return realpath(path.c_str(), buf) ? std::string(buf) : path;
}

}  // namespace

namespace detail {

int OpenRegularForRead(const std::string& path, UINT& error) { return OpenRegular(path, O_RDONLY, error); }

void ListOpenFiles(std::vector<LiveResource>& out) {
    Files& f = files();
    std::lock_guard guard(f.lock);
    for (auto& [hf, of] : f.open) out.push_back({"file", 0, "HFILE " + std::to_string(hf) + " " + of.path});
}

void ResetFiles() {
    Files& f = files();
    std::lock_guard guard(f.lock);
    for (auto& [hf, of] : f.open) close(of.fd);
    f.open.clear();
    f.next = 5;
}

}  // namespace detail
}  // namespace w16

using namespace w16;

HFILE WINAPI OpenFile(LPCSTR lpszFileName, OFSTRUCT FAR* lpOpenBuff, UINT fuMode) {
    if (!lpszFileName || !*lpszFileName) {
        Fill(lpOpenBuff, "", kErrFileNotFound);
        return HFILE_ERROR;
    }
    if (ShouldFail("OpenFile")) {
        Fill(lpOpenBuff, lpszFileName, kErrFileNotFound);
        return HFILE_ERROR;
    }
    std::string path = NativePath(lpszFileName);
    // A bare name that is not here may be in the Windows directory.
    if (path.find('/') == std::string::npos && access(path.c_str(), F_OK) != 0) {
        std::string w = detail::FindInDir(GetWindowsDir(), path);
        if (!w.empty()) path = w;
    }
    int flags = 0;
    switch (fuMode & 0x3) {
    case OF_WRITE: flags = O_WRONLY; break;
    case OF_READWRITE: flags = O_RDWR; break;
    default: flags = O_RDONLY; break;
    }
    UINT error = 0;
    int fd = OpenRegular(path, flags, error);
    if (fd < 0) {
        Fill(lpOpenBuff, path, error);
        return HFILE_ERROR;
    }
    std::string full = FullPath(path);
    Fill(lpOpenBuff, full, 0);
    Files& f = files();
    std::lock_guard guard(f.lock);
    // The next free number, round-robin over the positive 16-bit range.
    HFILE hf = 0;
    for (int tries = 0; tries < 0x7FFF; ++tries) {
        int n = f.next;
        f.next = n >= 0x7FFF ? 5 : n + 1;
        if (!f.open.count(static_cast<HFILE>(n))) {
            hf = static_cast<HFILE>(n);
            break;
        }
    }
    if (!hf) {
        close(fd);
        return HFILE_ERROR;
    }
    if (fuMode & OF_EXIST) {
        // Only asks whether the file is there; it is closed again at once.
        close(fd);
        return hf;
    }
    f.open[hf] = OpenedFile{fd, full};
    return hf;
}

LONG WINAPI _hread(HFILE hf, void FAR* hpvBuffer, LONG cbBuffer) {
    int fd = FdOf(hf);
    if (fd < 0 || cbBuffer < 0 || (!hpvBuffer && cbBuffer > 0)) return HFILE_ERROR;
    auto* p = static_cast<char*>(hpvBuffer);
    LONG done = 0;
    while (done < cbBuffer) {
        ssize_t n = read(fd, p + done, static_cast<std::size_t>(cbBuffer - done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return HFILE_ERROR;
        if (n == 0) break;
        done += static_cast<LONG>(n);
    }
    return done;
}

UINT WINAPI _lread(HFILE hf, void FAR* hpvBuffer, UINT cbBuffer) {
    LONG n = _hread(hf, hpvBuffer, cbBuffer);
    return n < 0 ? static_cast<UINT>(HFILE_ERROR) : static_cast<UINT>(n);
}

LONG WINAPI _llseek(HFILE hf, LONG lOffset, INT16 nOrigin) {
    int fd = FdOf(hf);
    if (fd < 0) return HFILE_ERROR;
    int whence = nOrigin == 0 ? SEEK_SET : nOrigin == 1 ? SEEK_CUR : nOrigin == 2 ? SEEK_END : -1;
    if (whence < 0) return HFILE_ERROR;
    off_t pos = lseek(fd, lOffset, whence);
    if (pos < 0 || pos > 0x7FFFFFFF) return HFILE_ERROR;
    return static_cast<LONG>(pos);
}

HFILE WINAPI _lclose(HFILE hf) {
    Files& f = files();
    std::lock_guard guard(f.lock);
    auto it = f.open.find(hf);
    if (it == f.open.end()) {
        ReportMisuse("_lclose of HFILE " + std::to_string(hf) + ", which is not open");
        return HFILE_ERROR;
    }
    close(it->second.fd);
    f.open.erase(it);
    return 0;
}
