#pragma once
// Helpers of the services tests: captured log lines, and a scratch asset root or writable
// directory that a test fills.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/headless/Runtime.h"
#include "engine/UserDefaults.h"

namespace servicestest {

// Records every log line while it lives.
using LogCapture = engine::headless::LogRecorder;

// A fresh, empty folder inside the test program's writable directory.
inline std::string freshFolder(const std::string& name) {
    const std::string dir = engine::FileUtils::getInstance().getWritablePath() + name + "/";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

// Makes a fresh folder the only asset root while it lives.
class ScopedAssetRoot {
public:
    explicit ScopedAssetRoot(const std::string& name)
        : saved_(engine::FileUtils::getInstance().getAssetRoots()), dir_(freshFolder(name)) {
        engine::FileUtils::getInstance().setAssetRoots({dir_});
    }
    ~ScopedAssetRoot() { engine::FileUtils::getInstance().setAssetRoots(saved_); }

    void write(const std::string& asset, const std::string& bytes) const {
        const std::filesystem::path path = dir_ + asset;
        std::filesystem::create_directories(path.parent_path());
        ASSERT_TRUE(engine::FileUtils::writeFileAtomically(path.string(), bytes)) << path;
    }

private:
    std::vector<std::string> saved_;
    std::string dir_;
};

// Makes a fresh folder the writable directory while it lives, so user defaults start empty.
class ScopedWritableDir {
public:
    explicit ScopedWritableDir(const std::string& name) : saved_(engine::FileUtils::getInstance().getWritablePath()) {
        engine::FileUtils::getInstance().setWritablePath(freshFolder(name));
        engine::UserDefaults::getInstance().reset();
    }
    ~ScopedWritableDir() {
        engine::FileUtils::getInstance().setWritablePath(saved_);
        engine::UserDefaults::getInstance().reset();
    }

private:
    std::string saved_;
};

}  // namespace servicestest
