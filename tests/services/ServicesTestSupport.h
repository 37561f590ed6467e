#pragma once
// Helpers of the services tests: captured log lines, a scratch asset root or writable directory
// that a test fills, and an audio engine that records what it is asked to do.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/Audio.h"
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

struct PlayedEffect {
    std::string file;
    bool loop = false;
    float pitch = 0.0f;
    float pan = 0.0f;
    float gain = 0.0f;
    float volumeWhenStarted = 0.0f;
    unsigned int id = 0;
};

// Hands out ids 1, 2, 3, ... and remembers every call.
class RecordingAudio final : public engine::AudioEngine {
public:
    void preloadEffect(const std::string& file) override { preloaded.push_back(file); }
    unsigned int playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) override {
        played.push_back({file, loop, pitch, pan, gain, volume, ++lastId_});
        return lastId_;
    }
    void stopEffect(unsigned int id) override { stopped.push_back(id); }
    void setEffectsVolume(float value) override { volume = value; }
    float getEffectsVolume() const override { return volume; }

    std::vector<std::string> preloaded;
    std::vector<PlayedEffect> played;
    std::vector<unsigned int> stopped;
    float volume = -1.0f;  // not set yet

private:
    unsigned int lastId_ = 0;
};

}  // namespace servicestest
