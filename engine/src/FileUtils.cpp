/*
 * Finds asset files under a list of roots and reads and writes whole files. Names are resolved by
 * fullPathForFilename, while readFile and writeFileAtomically take a path as it is. Writing goes
 * through a temporary file and a rename, so a reader sees either the old content or the new. A
 * process-wide hook can make single steps fail with EIO, which sends them down the same error
 * paths as a real failure.
 */
#include "engine/FileUtils.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <utility>

#include "engine/Log.h"

namespace engine {
namespace {
std::string withSlash(std::string dir) {
    if (!dir.empty() && dir.back() != '/') dir += '/';
    return dir;
}

// Makes each prefix that ends in a slash: "/a/b/" creates "/a/" and then "/a/b/". The last part
// needs its trailing slash, or it is not created. Directories that exist already are fine.
bool makeDirectories(const std::string& dir) {
    std::string partial;
    for (size_t i = 0; i < dir.size(); ++i) {
        partial += dir[i];
        if (dir[i] == '/' && partial.size() > 1) {
            if (mkdir(partial.c_str(), 0755) != 0 && errno != EEXIST) return false;
        }
    }
    return true;
}

// "save/x.dat" gives "save"; a bare name gives ".", the current directory.
std::string directoryOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

FileFaultHook& faultHook() {
    static FileFaultHook hook;
    return hook;
}

// True (with errno set as for a failed system call) when the hook fails this step.
bool faultInjected(FileStep step, const std::string& path) {
    if (!faultHook() || !faultHook()(step, path)) return false;
    errno = EIO;
    return true;
}
}  // namespace

FileUtils& FileUtils::getInstance() {
    static FileUtils instance;
    return instance;
}

void FileUtils::setAssetRoots(std::vector<std::string> roots) {
    roots_.clear();
    for (auto& root : roots) roots_.push_back(withSlash(std::move(root)));
}

void FileUtils::setSearchPaths(std::vector<std::string> paths) {
    searchPaths_.clear();
    for (auto& path : paths) searchPaths_.push_back(withSlash(std::move(path)));
}

// The first match wins: for each root in turn, its search paths in order and then the root itself.
// Absolute names bypass the roots. An empty result means not found.
std::string FileUtils::fullPathForFilename(const std::string& name) const {
    if (name.empty()) return "";
    if (name.front() == '/') return fileExists(name) ? name : "";
    for (const auto& root : roots_) {
        for (const auto& search : searchPaths_) {
            std::string candidate = root + search + name;
            if (fileExists(candidate)) return candidate;
        }
        std::string candidate = root + name;
        if (fileExists(candidate)) return candidate;
    }
    return "";
}

bool FileUtils::isFileExist(const std::string& name) const { return !fullPathForFilename(name).empty(); }

std::optional<std::string> FileUtils::getStringFromFile(const std::string& name) const {
    const std::string path = fullPathForFilename(name);
    if (path.empty()) return std::nullopt;
    return readFile(path);
}

void FileUtils::setWritablePath(const std::string& dir) { writablePath_ = withSlash(dir); }

std::string FileUtils::getWritablePath() const {
    std::string dir = writablePath_;
    if (dir.empty()) dir = "./";
    makeDirectories(dir);
    return dir;
}

std::optional<std::string> FileUtils::readFile(const std::string& path) {
    if (faultInjected(FileStep::READ, path)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream content;
    content << in.rdbuf();
    if (in.bad()) return std::nullopt;
    // An empty file gives an empty string, not nullopt: copying no characters sets the fail bit on
    // content, which is not tested.
    return content.str();
}

bool FileUtils::writeFileAtomically(const std::string& path, const std::string& content) {
    // Kept beside the target because a rename is atomic only within one file system; the process
    // id keeps two processes from sharing a temporary file.
    const std::string temporary = path + ".tmp" + std::to_string(getpid());
    const int fd = faultInjected(FileStep::CREATE, temporary)
                       ? -1
                       : ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        log("FILEIO: [%s] cannot create: %s", temporary.c_str(), std::strerror(errno));
        return false;
    }
    size_t written = 0;
    bool ok = true;
    // write may accept fewer bytes than asked, so the loop goes on from where it stopped; an
    // interrupted call is simply repeated.
    while (written < content.size()) {
        const ssize_t n = faultInjected(FileStep::WRITE, temporary)
                              ? -1
                              : ::write(fd, content.data() + written, content.size() - written);
        if (n < 0) {
            if (errno == EINTR) continue;
            ok = false;
            break;
        }
        written += static_cast<size_t>(n);
    }
    // The data must reach the disk before the rename, or a crash could leave the final name on
    // incomplete content.
    ok = ok && !faultInjected(FileStep::SYNC, temporary) && ::fsync(fd) == 0;
    // close stands first in the expression so that the descriptor is closed even after an earlier
    // failure.
    ok = (::close(fd) == 0) && ok;
    if (!ok || faultInjected(FileStep::RENAME, path) || std::rename(temporary.c_str(), path.c_str()) != 0) {
        log("FILEIO: [%s] write failed: %s", path.c_str(), std::strerror(errno));
        ::unlink(temporary.c_str());
        return false;
    }
    // The rename is durable only once the directory entry is on disk too.
    const int dirFd = ::open(directoryOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // A failure here does not change the result, since the new file is already in place.
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return true;
}

// Follows symbolic links and accepts regular files only, so a directory does not count.
bool FileUtils::fileExists(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// Does not follow links, so a dangling link counts as taken. So does a path that cannot be
// examined, for example for lack of permission.
bool FileUtils::pathTaken(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 || (errno != ENOENT && errno != ENOTDIR);
}

// Hands back the former hook so that the caller can restore it.
FileFaultHook FileUtils::setFaultHook(FileFaultHook hook) {
    FileFaultHook previous = std::move(faultHook());
    faultHook() = std::move(hook);
    return previous;
}

}  // namespace engine
