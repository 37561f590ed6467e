/*
 * Checks that a file write either replaces the whole content or leaves the old one, and that
 * stored settings fall back to the caller's default when the value does not fit. FileFault makes a
 * chosen step of the file work fail, and a directory listing shows whether a temporary was left
 * behind. The settings tests call reset between set and get, so that values come from the file and
 * not from memory.
 */
#include <gtest/gtest.h>

#include <dirent.h>

#include <string>
#include <vector>

#include "engine/FileUtils.h"
#include "engine/UserDefaults.h"
#include "support/FileFaults.h"
#include "support/RegressionInputs.h"

namespace {

// The writable directory's entries whose names start with prefix.
std::vector<std::string> entriesStartingWith(const std::string& prefix) {
    // Given a file's full name as prefix, this finds the file itself and any temporary whose name
    // extends it. A directory that does not open gives an empty list, which fails the comparisons
    // with a one-name list.
    std::vector<std::string> found;
    if (DIR* dir = opendir(engine::FileUtils::getInstance().getWritablePath().c_str())) {
        while (const dirent* entry = readdir(dir)) {
            if (std::string(entry->d_name).rfind(prefix, 0) == 0) found.push_back(entry->d_name);
        }
        closedir(dir);
    }
    return found;
}

TEST(FileUtilsTest, AtomicWriteReplacesContentAndLeavesNoTemporary) {
    auto& files = engine::FileUtils::getInstance();
    const std::string path = files.getWritablePath() + "atomic.txt";
    ASSERT_TRUE(engine::FileUtils::writeFileAtomically(path, "first"));
    ASSERT_TRUE(engine::FileUtils::writeFileAtomically(path, "second"));
    EXPECT_EQ(engine::FileUtils::readFile(path).value_or(""), "second");
    EXPECT_EQ(entriesStartingWith("atomic.txt"), std::vector<std::string>{"atomic.txt"});
}

// Every step of a write over an existing file fails in turn: the file keeps its content, no
// temporary is left behind, and the next write goes through.
TEST(FileUtilsTest, FailedWriteKeepsThePreviousFile) {
    const std::string path = engine::FileUtils::getInstance().getWritablePath() + "kept.txt";
    ASSERT_TRUE(engine::FileUtils::writeFileAtomically(path, "previous"));
    int failures = 0;
    // Has no upper bound: it ends at the first n beyond the last step, where the fault does not
    // fire and the write succeeds. With four steps, n = 1 to 4 fail and n = 5 writes "next".
    for (int n = 1;; ++n) {
        FileFault fault(n, FileFault::writes());
        const bool written = engine::FileUtils::writeFileAtomically(path, "next");
        if (!fault.fired()) {
            EXPECT_TRUE(written);
            break;
        }
        ++failures;
        EXPECT_FALSE(written) << "step " << n;
        EXPECT_EQ(engine::FileUtils::readFile(path).value_or(""), "previous") << "step " << n;
        EXPECT_EQ(entriesStartingWith("kept.txt"), std::vector<std::string>{"kept.txt"}) << "step " << n;
    }
    // Pins the number of steps, so adding or removing one in the write means changing this count.
    EXPECT_EQ(failures, 4);  // create, write, sync, rename
    EXPECT_EQ(engine::FileUtils::readFile(path).value_or(""), "next");
    EXPECT_FALSE(engine::FileUtils::writeFileAtomically("/nonexistent-dir/x/file.txt", "data"));
}

TEST(FileUtilsTest, AFailedReadGivesNothingAndTheFileStillCountsAsTaken) {
    const std::string path = engine::FileUtils::getInstance().getWritablePath() + "read.txt";
    ASSERT_TRUE(engine::FileUtils::writeFileAtomically(path, "content"));
    {
        // The inner scope ends the fault before the last read below, which has to succeed.
        FileFault fault(1, FileFault::reads());
        EXPECT_EQ(engine::FileUtils::readFile(path), std::nullopt);
        EXPECT_TRUE(fault.fired());
    }
    // An empty result from readFile does not mean that the name is free; pathTaken tells the two
    // apart.
    EXPECT_TRUE(engine::FileUtils::pathTaken(path));
    EXPECT_FALSE(engine::FileUtils::pathTaken(path + ".missing"));
    // A regular file stands where a directory is needed, so the lookup fails differently from a
    // plain missing name, yet counts as not taken.
    EXPECT_FALSE(engine::FileUtils::pathTaken(path + "/below-a-file"));
    EXPECT_EQ(engine::FileUtils::readFile(path).value_or(""), "content");
}

TEST(UserDefaultsTest, ValuesSurviveAReloadAndWrongTypesGiveTheDefault) {
    auto& defaults = engine::UserDefaults::getInstance();
    defaults.setBoolForKey("sound", false);
    defaults.setStringForKey("name", "kelo");
    defaults.reset();
    // The default is the opposite of the stored value, so a lost setting would show.
    EXPECT_FALSE(defaults.getBoolForKey("sound", true));
    EXPECT_EQ(defaults.getStringForKey("name"), "kelo");
    EXPECT_EQ(defaults.getIntegerForKey("name", 7), 7);
    EXPECT_TRUE(defaults.getBoolForKey("missing", true));
}

TEST(UserDefaultsTest, AnIntegerAnIntCannotHoldGivesTheDefault) {
    auto& defaults = engine::UserDefaults::getInstance();
    defaults.reset();
    ASSERT_TRUE(engine::FileUtils::writeFileAtomically(
        engine::FileUtils::getInstance().getWritablePath() + engine::UserDefaults::kFileName,
        regressionInput("user_defaults", "integers-that-wrap.json")));
    EXPECT_EQ(defaults.getIntegerForKey("launchCount", 7), 7);
    EXPECT_EQ(defaults.getIntegerForKey("bestScore", 7), 7);
    // The largest 32-bit int still has to be accepted, so the range check includes its upper end.
    defaults.setIntegerForKey("bestScore", 2147483647);
    defaults.reset();
    EXPECT_EQ(defaults.getIntegerForKey("bestScore", 7), 2147483647);
    // The instance is shared by the tests of this process, so the loaded values are dropped.
    defaults.reset();
}

}  // namespace
