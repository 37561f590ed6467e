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
#include "engine/headless/Runtime.h"
#include "storage/FileOperation.h"

namespace playertest {

// Records every log line while it lives.
using LogCapture = engine::headless::LogRecorder;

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
