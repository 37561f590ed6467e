#pragma once
// Shared by the render benchmarks that start the real game: the engine set up as the desktop
// host sets it up, with a scratch directory for the game's files.
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/GameApp.h"
#include "engine/FileUtils.h"
#include "engine/Settings.h"
#include "engine/UserDefaults.h"

namespace renderbench {

// Scratch directories made by this process, removed when it exits.
class ScratchDirectories {
public:
    ~ScratchDirectories() {
        std::error_code ignored;
        for (const auto& dir : made_) std::filesystem::remove_all(dir, ignored);
    }
    std::string make() {
        std::string pattern = (std::filesystem::temp_directory_path() / "kelotile-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data())) return std::filesystem::temp_directory_path().string() + "/";
        made_.push_back(pattern);
        return pattern + "/";
    }

private:
    std::vector<std::string> made_;
};

// Asset roots of the build, a fresh writable directory, the settings and user defaults read
// again. Returns the writable directory.
inline std::string prepareEngine() {
    static ScratchDirectories scratch;
    auto& files = engine::FileUtils::getInstance();
    files.setAssetRoots({KELO_GENERATED_ASSET_DIR "/", KELO_ASSET_DIR "/"});
    files.setWritablePath(scratch.make());
    engine::Settings::getInstance().setEnvironmentPrefix(kSettingsEnvironmentPrefix);
    engine::Settings::getInstance().load();
    engine::UserDefaults::getInstance().reset();
    return files.getWritablePath();
}

// Resident memory of this process in kilobytes, from /proc/self/status; 0 when unknown.
inline double residentKb() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6));
    }
    return 0;
}

}  // namespace renderbench
