// Every input kept for a fuzz target (the regressions of faults found, and the seeds) is read
// again through the target here, with its checks reporting as test failures: a fault that comes
// back fails the normal suite, not only a fuzzing run.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "engine/FileUtils.h"

namespace {
namespace fs = std::filesystem;

// The target's regression inputs and its seeds (fuzz/seeds.txt).
std::vector<fs::path> inputsOf(const std::string& target) {
    std::vector<fs::path> inputs;
    const fs::path regressions = fs::path(KELO_FUZZ_DIR) / "regressions" / target;
    if (fs::is_directory(regressions)) {
        for (const auto& entry : fs::directory_iterator(regressions)) inputs.push_back(entry.path());
    }
    std::ifstream seeds(fs::path(KELO_FUZZ_DIR) / "seeds.txt");
    for (std::string name, path; seeds >> name;) {
        if (name[0] == '#') {
            std::getline(seeds, path);
            continue;
        }
        seeds >> path;
        if (name == target) inputs.push_back(fs::path(KELO_FUZZ_DIR).parent_path() / path);
    }
    return inputs;
}

std::string* currentInput = nullptr;

void failTest(const std::string& what) { ADD_FAILURE() << *currentInput << ": " << what; }

class FuzzRegressionTest : public ::testing::TestWithParam<fuzz::Target> {
protected:
    void SetUp() override { previous_ = fuzz::setFailureHandler(failTest); }
    void TearDown() override {
        fuzz::setFailureHandler(previous_);
        engine::FileUtils::getInstance().setWritablePath(writable_);
        engine::FileUtils::getInstance().setAssetRoots(roots_);
    }

private:
    fuzz::FailureHandler previous_ = nullptr;
    std::string writable_ = engine::FileUtils::getInstance().getWritablePath();
    std::vector<std::string> roots_ = engine::FileUtils::getInstance().getAssetRoots();
};

TEST_P(FuzzRegressionTest, EveryKeptInputKeepsTheReadersPromises) {
    const auto inputs = inputsOf(GetParam().name);
    ASSERT_FALSE(inputs.empty()) << "no seeds for " << GetParam().name;
    for (const fs::path& path : inputs) {
        std::string name = path.filename().string();
        currentInput = &name;
        const auto bytes = engine::FileUtils::readFile(path.string());
        ASSERT_TRUE(bytes) << path;
        GetParam().run(*bytes);
    }
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzRegressionTest, ::testing::ValuesIn(fuzz::targets()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
