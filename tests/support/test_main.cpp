// Entry of every test program: assets resolve from the source tree and the generated art, and
// the writable directory is a fresh temporary folder, so no test reads or writes a player's data.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/FileUtils.h"
#include "engine/UserDefaults.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    char pattern[] = "/tmp/kelotile-test-XXXXXX";
    const char* dir = mkdtemp(pattern);
    auto& files = engine::FileUtils::getInstance();
    files.setAssetRoots({KELO_GENERATED_ASSET_DIR, KELO_ASSET_DIR});
    files.setWritablePath(dir ? dir : "/tmp");
    engine::UserDefaults::getInstance().reset();
    const int result = RUN_ALL_TESTS();
    if (dir) {
        const std::string command = std::string("rm -rf '") + dir + "'";
        if (std::system(command.c_str()) != 0) return result;
    }
    return result;
}
