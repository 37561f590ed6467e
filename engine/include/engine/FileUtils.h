#pragma once
// Asset look-up through an ordered list of search paths below one or more asset roots, whole-file
// reads, and the writable directory where the game keeps its own files.
//
// A relative asset name ("sheets/foods.plist") is tried under each root joined with each search
// path in order, then under each root alone. Absolute names are used as they are.
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace engine {

// The steps of this layer that touch the file system, as a fault hook sees them.
enum class FileStep { READ, CREATE, WRITE, SYNC, RENAME };

// Asked before every step of readFile and writeFileAtomically; true makes that step fail as the
// system would (errno EIO), so tests can fail the Nth write, rename or read and check that
// nothing already stored is lost. Not for production use: it runs on every file access.
using FileFaultHook = std::function<bool(FileStep step, const std::string& path)>;

class FileUtils {
public:
    static FileUtils& getInstance();

    // Roots are directories holding the asset tree (the source assets and the generated art).
    void setAssetRoots(std::vector<std::string> roots);
    const std::vector<std::string>& getAssetRoots() const { return roots_; }

    // Search paths are relative folders ("res/hd/", "res/") tried in order under every root.
    void setSearchPaths(std::vector<std::string> paths);
    const std::vector<std::string>& getSearchPaths() const { return searchPaths_; }

    // The full path of an asset, or the empty string when no candidate exists.
    std::string fullPathForFilename(const std::string& name) const;
    bool isFileExist(const std::string& name) const;

    // Whole-file read of an asset; nothing when it is missing or unreadable.
    std::optional<std::string> getStringFromFile(const std::string& name) const;

    // The writable directory, always ending in '/'. Created on first use if it is missing.
    void setWritablePath(const std::string& dir);
    std::string getWritablePath() const;

    // Plain file helpers for absolute paths (used for the writable directory).
    static std::optional<std::string> readFile(const std::string& path);
    // Writes through a temporary file in the same directory, flushed to disk, then renamed over
    // the target, so a crash leaves the old or the new content, never a torn file.
    static bool writeFileAtomically(const std::string& path, const std::string& content);
    static bool fileExists(const std::string& path);
    // True when anything (a file, a folder, an entry that cannot be looked at) has this name.
    static bool pathTaken(const std::string& path);

    // Installs the fault hook (an empty function removes it); returns the previous one.
    static FileFaultHook setFaultHook(FileFaultHook hook);

private:
    std::vector<std::string> roots_;
    std::vector<std::string> searchPaths_;
    std::string writablePath_;
};

}  // namespace engine
