#pragma once
// Files by name in the writable directory, optionally scrambled (see rwfile).
//
// WARNING: a file's full path is the writable directory, then a BACKSLASH, then the name. The
// writable directory ends in '/', so the stored file's own name begins with a backslash
// ("\player.txt"). Installed copies keep their files under exactly these names; do not "fix"
// the separator or their players lose their progress.
#include <optional>
#include <string>

class FileOperation {
public:
    static std::string fullPath(const std::string& name);

    // False (and a log line) when the file could not be replaced; the previous file then stays.
    static bool writeToFile(const std::string& name, const std::string& content, bool encrypt);
    // "" when the file is missing or unreadable.
    static std::string readFromFile(const std::string& name, bool encrypt);
    // "" when the file is missing; nothing when it exists but cannot be read (rwfile::readExisting).
    static std::optional<std::string> readExisting(const std::string& name, bool encrypt);

    // Renames the file to "<name>.damaged-<n>", n the first number not taken, so whatever it
    // held is kept for a later look while a fresh file takes its place. Returns the new name, or
    // "" when there was no file, or (with a log line) when it could not be renamed.
    static std::string keepAside(const std::string& name);
};
