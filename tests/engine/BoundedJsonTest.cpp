// Outside JSON is refused beyond kMaxJsonDepth levels of nesting, before the library parses it:
// copies, comparisons and dumps of the parsed value recurse once per level.
#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "engine/BoundedJson.h"
#include "engine/FileUtils.h"
#include "engine/Settings.h"
#include "engine/UserDefaults.h"
#include "engine/headless/Runtime.h"
#include "support/RegressionInputs.h"

namespace {
using engine::kMaxJsonDepth;

// Arrays only: nested(3) is "[[[]]]", which is exactly 3 levels deep. nested(0) is empty and so
// not JSON.
std::string nested(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }

TEST(BoundedJsonTest, DepthCountsBracketsOutsideStrings) {
    // The count is the deepest level, not a sum: "[[]][[]]" gives 2. An escaped quote does not end
    // a string, but a quote after an escaped backslash does. Closing brackets at level 0 are
    // ignored, so "]]]][" still gives 1, and the text need not be valid JSON.
    const struct {
        const char* text;
        int depth;
    } cases[] = {
        {"", 0},         {"12", 0},          {"[]", 1},       {"{\"a\":[1,{\"b\":[]}]}", 4},
        {"[\"[[[\"]", 1}, {"[\"\\\"[[\"]", 1}, {"[\"\\\\\",[]]", 2}, {"]]]][", 1},
        {"[[]][[]]", 2}, {"\"[[[", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(engine::jsonNestingDepth(c.text), c.depth) << c.text;
    // Counting stops once the limit is passed.
    EXPECT_EQ(engine::jsonNestingDepth(std::string(100000, '[')), kMaxJsonDepth + 1);
}

TEST(BoundedJsonTest, SixtyFourLevelsParseAndSixtyFiveAreRefusedWithALine) {
    engine::headless::LogRecorder log;
    EXPECT_TRUE(engine::parseBoundedJson(nested(kMaxJsonDepth), "test").is_array());
    EXPECT_TRUE(log.lines().empty());
    EXPECT_TRUE(engine::parseBoundedJson(nested(kMaxJsonDepth + 1), "test").is_discarded());
    EXPECT_EQ(log.count("JSON: [test] nests deeper than 64 levels; refused"), 1u);
    // The result is discarded just as for the deep text, so the log line is what tells the two
    // refusals apart.
    EXPECT_TRUE(engine::parseBoundedJson("{not json", "test").is_discarded());
    EXPECT_EQ(log.lines().size(), 1u) << "text that is not JSON is the caller's to report";
}

// A local settings file nested too deep is ignored as a whole; the shipped settings stay.
TEST(BoundedJsonTest, SettingsAndUserDefaultsNestedTooDeepAreIgnored) {
    const std::string dir = engine::FileUtils::getInstance().getWritablePath();
    engine::Settings& settings = engine::Settings::getInstance();
    settings.load();
    // Read before any local file exists in this test, as the value to compare with afterwards.
    const std::string shipped = settings.getString("backend_url");
    ASSERT_TRUE(engine::FileUtils::writeFileAtomically(dir + engine::Settings::kFileName,
                                                       regressionInput("settings", "deep-nesting.json")));
    // The readable "sound" entry stands before the deep one. If the reader kept what came before
    // the fault, the lookup below would give false instead of its default, true.
    ASSERT_TRUE(engine::FileUtils::writeFileAtomically(dir + engine::UserDefaults::kFileName,
                                                       "{\"sound\":false,\"x\":" + nested(100000) + "}"));
    engine::headless::LogRecorder log;
    settings.load();
    // Drops the values held in memory so that the file just written is read.
    engine::UserDefaults::getInstance().reset();
    EXPECT_TRUE(engine::UserDefaults::getInstance().getBoolForKey("sound", true));
    EXPECT_EQ(settings.getString("backend_url"), shipped);
    // One line from each reader.
    EXPECT_EQ(log.count("nests deeper than 64 levels; refused"), 2u);
    // Both singletons outlive this test, so the files are removed first and then both are loaded
    // again; later tests would otherwise start from these contents.
    std::remove((dir + engine::Settings::kFileName).c_str());
    std::remove((dir + engine::UserDefaults::kFileName).c_str());
    settings.load();
    engine::UserDefaults::getInstance().reset();
}

}  // namespace
