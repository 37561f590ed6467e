/*
 * Takes write access to a file away in the constructor and gives it back in the destructor,
 * judging the result by really opening the file.
 */
#include "support/ReadOnlyFile.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace keloserver::testing {
namespace {

bool writable(const std::string& path) {
    // Without O_TRUNC the trial open leaves the content as it is.
    const int fd = ::open(path.c_str(), O_WRONLY);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

// Sets or clears the immutable attribute; false when the file system or the process cannot.
bool setImmutable(const std::string& path, bool on) {
    const int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0) return false;
    int flags = 0;
    bool done = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (done) {
        // The other attributes of the file are read first and kept.
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        done = ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return done;
}

}  // namespace

ReadOnlyFile::ReadOnlyFile(std::string path) : path_(std::move(path)) {
    struct stat status {};
    if (::stat(path_.c_str(), &status) != 0) {
        // mode_ is still 0 here, so the destructor leaves the path alone.
        why_ = path_ + ": " + std::strerror(errno);
        return;
    }
    mode_ = status.st_mode & 07777;
    ::chmod(path_.c_str(), mode_ & ~0222u);
    if (!writable(path_)) return;
    immutable_ = setImmutable(path_, true);
    if (!immutable_ || writable(path_)) why_ = path_ + " stays writable to this process (no immutable attribute here)";
}

ReadOnlyFile::~ReadOnlyFile() {
    // The attribute has to go first, since an immutable file refuses a change of mode.
    if (immutable_) setImmutable(path_, false);
    if (mode_) ::chmod(path_.c_str(), mode_);
}

}  // namespace keloserver::testing
