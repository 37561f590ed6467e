/*
 * Maps short names to paths in the writable directory and leaves reading and writing to rwfile,
 * with the encrypt flag choosing the scrambled variant. The flag is not recorded in the file, so
 * read a file with the flag it was written with.
 */
#include "storage/FileOperation.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "storage/rwfile.h"

std::string FileOperation::fullPath(const std::string& name) {
    return engine::FileUtils::getInstance().getWritablePath() + "\\" + name;
}

bool FileOperation::writeToFile(const std::string& name, const std::string& content, bool encrypt) {
    const std::string path = fullPath(name);
    return encrypt ? rwfile::writeFileEncrypt(path, content) : rwfile::writeFile(path, content);
}

std::string FileOperation::readFromFile(const std::string& name, bool encrypt) {
    const std::string path = fullPath(name);
    return encrypt ? rwfile::readFileEncrypt(path) : rwfile::readFile(path);
}

std::optional<std::string> FileOperation::readExisting(const std::string& name, bool encrypt) {
    return rwfile::readExisting(fullPath(name), encrypt);
}

std::string FileOperation::keepAside(const std::string& name) {
    const std::string path = fullPath(name);
    if (!engine::FileUtils::fileExists(path)) return "";
    for (int n = 1;; ++n) {
        const std::string asideName = name + ".damaged-" + std::to_string(n);
        const std::string asidePath = fullPath(asideName);
        // rename() may replace an existing target, so taken numbers are skipped: with
        // "a.txt.damaged-1" present, "a.txt" becomes "a.txt.damaged-2".
        if (engine::FileUtils::fileExists(asidePath)) continue;
        if (std::rename(path.c_str(), asidePath.c_str()) != 0) {
            engine::log("FILEIO: [%s] could not be kept aside: %s", name.c_str(), std::strerror(errno));
            return "";
        }
        // The short name is returned, not the path, so it can go straight back into
        // readFromFile().
        return asideName;
    }
}
