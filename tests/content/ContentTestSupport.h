#pragma once
// Helpers of the content tests: captured log lines, a temporary asset root, fixture files.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/FileUtils.h"
#include "engine/Log.h"

namespace contenttest {

// Records every log line while it lives.
class LogCapture {
public:
    LogCapture() {
        previous_ = engine::setLogSink([this](const std::string& line) { lines.push_back(line); });
    }
    ~LogCapture() { engine::setLogSink(previous_); }

    // The number of lines holding every one of the parts.
    size_t count(const std::vector<std::string>& parts) const {
        return std::count_if(lines.begin(), lines.end(), [&](const std::string& line) {
            return std::all_of(parts.begin(), parts.end(),
                               [&](const std::string& part) { return line.find(part) != std::string::npos; });
        });
    }

    std::vector<std::string> lines;

private:
    engine::LogSink previous_;
};

inline std::string fixturePath(const std::string& name) { return std::string(KELO_TEST_DATA_DIR) + "/content/" + name; }

inline std::string readFixture(const std::string& name) {
    return engine::FileUtils::readFile(fixturePath(name)).value_or("");
}

inline nlohmann::json fixtureJson(const std::string& name) { return nlohmann::json::parse(readFixture(name)); }

// Points the asset roots at a fresh directory of the writable dir while it lives, so a test
// decides what "mapObjects.json" holds.
class AssetRootScope {
public:
    explicit AssetRootScope(const std::string& folder) : saved_(engine::FileUtils::getInstance().getAssetRoots()) {
        dir_ = engine::FileUtils::getInstance().getWritablePath() + folder + "/";
        if (mkdir(dir_.c_str(), 0755) != 0 && errno != EEXIST) ADD_FAILURE() << "cannot create " << dir_;
        engine::FileUtils::getInstance().setAssetRoots({dir_});
    }
    ~AssetRootScope() {
        engine::FileUtils::getInstance().setAssetRoots(saved_);
        std::remove((dir_ + "mapObjects.json").c_str());
    }
    // name may hold one folder ("localization/en.json").
    void writeAsset(const std::string& name, const std::string& content) const {
        const auto slash = name.find('/');
        if (slash != std::string::npos) mkdir((dir_ + name.substr(0, slash)).c_str(), 0755);
        ASSERT_TRUE(engine::FileUtils::writeFileAtomically(dir_ + name, content));
    }

private:
    std::vector<std::string> saved_;
    std::string dir_;
};

}  // namespace contenttest
