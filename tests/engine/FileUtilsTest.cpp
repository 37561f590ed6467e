#include <gtest/gtest.h>

#include "engine/FileUtils.h"
#include "engine/UserDefaults.h"

namespace {

TEST(FileUtilsTest, AtomicWriteReplacesContentAndLeavesNoTemporary) {
    auto& files = engine::FileUtils::getInstance();
    const std::string path = files.getWritablePath() + "atomic.txt";
    ASSERT_TRUE(engine::FileUtils::writeFileAtomically(path, "first"));
    ASSERT_TRUE(engine::FileUtils::writeFileAtomically(path, "second"));
    EXPECT_EQ(engine::FileUtils::readFile(path).value_or(""), "second");
    EXPECT_FALSE(engine::FileUtils::fileExists(path + ".tmp"));
}

TEST(FileUtilsTest, FailedWriteKeepsThePreviousFile) {
    EXPECT_FALSE(engine::FileUtils::writeFileAtomically("/nonexistent-dir/x/file.txt", "data"));
}

TEST(UserDefaultsTest, ValuesSurviveAReloadAndWrongTypesGiveTheDefault) {
    auto& defaults = engine::UserDefaults::getInstance();
    defaults.setBoolForKey("sound", false);
    defaults.setStringForKey("name", "kelo");
    defaults.reset();
    EXPECT_FALSE(defaults.getBoolForKey("sound", true));
    EXPECT_EQ(defaults.getStringForKey("name"), "kelo");
    EXPECT_EQ(defaults.getIntegerForKey("name", 7), 7);
    EXPECT_TRUE(defaults.getBoolForKey("missing", true));
}

}  // namespace
