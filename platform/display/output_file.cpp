// output_file.cpp - the temporary file and the rename into place.
#include "display/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace w16::display {

// After a Commit that worked temp_ is empty and nothing is removed; after one that failed the
// temporary file goes here.
OutputFile::~OutputFile() {
    if (fd_ >= 0)
        close(fd_);
    if (!temp_.empty())
        unlink(temp_.c_str());
}

bool OutputFile::Create(const std::string& target, std::string& error) {
    target_ = target;
    std::size_t slash = target.rfind('/');
    std::string dir = slash == std::string::npos ? "." : target.substr(0, slash + 1);
    std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
    // For 'out/a.png' this is 'out/.a.png.XXXXXX'. It has to be the same folder because rename
    // cannot cross file systems.
    std::string tmpl = (slash == std::string::npos ? "" : dir) + "." + base + ".XXXXXX";
    std::vector<char> name(tmpl.begin(), tmpl.end());
    name.push_back('\0');
    int fd = mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) {
        error = target + ": cannot be written (" + std::strerror(errno) + ")";
        return false;
    }
    // The mode a new file gets from the user's umask, or the one the file
    // being replaced has.
    struct stat st;
    mode_t mode;
    if (stat(target.c_str(), &st) == 0) {
        mode = st.st_mode & 07777;
    } else {
        // The umask can only be read by setting it, so it is put back at once. With 022 a new file
        // gets 0644.
        mode_t mask = umask(0);
        umask(mask);
        mode = 0666 & ~mask;
    }
    fchmod(fd, mode);
    fd_ = fd;
    temp_ = name.data();
    return true;
}

// The caller owns the descriptor from here on; a second call returns -1.
int OutputFile::Release() {
    int fd = fd_;
    fd_ = -1;
    return fd;
}

bool OutputFile::Commit(std::string& error) {
    if (fd_ >= 0) {
        close(fd_);
        fd_ = -1;
    }
    if (temp_.empty() || rename(temp_.c_str(), target_.c_str()) != 0) {
        error = target_ + ": cannot be put in place (" + std::strerror(errno) + ")";
        return false;
    }
    // Keeps the destructor from unlinking a name that is no longer ours.
    temp_.clear();
    return true;
}

}  // namespace w16::display
