#pragma once
// Shared by the analytics tests: a scratch folder per test, a poster that keeps what would have
// gone to the network, and the lines of a file.
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/FileUtils.h"
#include "sdk/desktop/analytics/AnalyticsDispatcher.h"

namespace analyticstest {

// An empty folder under the test program's writable directory, named after the running test.
inline std::string scratchDirectory() {
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string dir = engine::FileUtils::getInstance().getWritablePath() + "analytics-" +
                            test->test_suite_name() + "-" + test->name() + "/";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

inline std::vector<std::string> linesOf(const std::string& path) {
    std::vector<std::string> lines;
    std::ifstream file(path);
    for (std::string line; std::getline(file, line);) lines.push_back(line);
    return lines;
}

inline std::vector<std::string> splitLines(const std::string& body) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = body.find('\n', start)) != std::string::npos; start = end + 1) {
        lines.push_back(body.substr(start, end - start));
    }
    lines.push_back(body.substr(start));
    return lines;
}

// Answers each post with the next scripted result (204 once they run out) and keeps the bodies.
// Called on the worker; read it only after waitUntilIdle().
struct FakeEndpoint {
    std::deque<sdk::analytics::HttpResult> answers;
    std::vector<std::string> bodies;
    std::vector<std::string> paths;

    sdk::analytics::Dispatcher::Poster poster() {
        return [this](const sdk::analytics::HttpUrl& url, const std::string& body) {
            bodies.push_back(body);
            paths.push_back(url.path);
            if (answers.empty()) return sdk::analytics::HttpResult{204, ""};
            const auto answer = answers.front();
            answers.pop_front();
            return answer;
        };
    }
};

}  // namespace analyticstest
