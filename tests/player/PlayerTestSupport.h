#pragma once
// Helpers of the player tests: captured log lines, the player file's paths, a clean writable
// directory.
#include <gtest/gtest.h>

#include <dirent.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "content/ZoFileUtils.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "player/FileOperation.h"

namespace playertest {

// Records every log line while it lives.
class LogCapture {
public:
    LogCapture() {
        previous_ = engine::setLogSink([this](const std::string& line) { lines.push_back(line); });
    }
    ~LogCapture() { engine::setLogSink(previous_); }

    size_t count(const std::string& part) const {
        return std::count_if(lines.begin(), lines.end(),
                             [&](const std::string& line) { return line.find(part) != std::string::npos; });
    }

    std::vector<std::string> lines;

private:
    engine::LogSink previous_;
};

inline std::string writableDir() { return engine::FileUtils::getInstance().getWritablePath(); }

// The names of the writable directory's files, sorted.
inline std::vector<std::string> writableFiles() {
    std::vector<std::string> names;
    if (DIR* dir = opendir(writableDir().c_str())) {
        while (const dirent* entry = readdir(dir)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..") names.push_back(name);
        }
        closedir(dir);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Every test starts from an empty writable directory (no player file, no content cache).
class CleanWritableDir : public ::testing::Test {
protected:
    void SetUp() override { clear(); }
    void TearDown() override { clear(); }
    static void clear() {
        for (const auto& name : writableFiles()) std::remove((writableDir() + name).c_str());
    }
};

}  // namespace playertest
