// The shipped language files: both parse, hold the same keys, hold every key the game asks for
// (including the names of every level of the shipped content), and their format texts take
// exactly one argument and fit the formatting cap with a realistic argument.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "content/convertenum.h"
#include "engine/FileUtils.h"
#include "services/Localization.h"

namespace {

using nlohmann::json;

// The first test takes these by position, English at 0 and Turkish at 1; the others loop over
// them.
const char* const kLanguageFiles[] = {"localization/en.json", "localization/tr.json"};

// Texts the game formats with one argument, and the longest argument each is given.
struct FormatKey {
    const char* key;
    // Picks the branch of longestArgument. A kind without a branch of its own, such as "rank" or
    // "player's name", is measured with the names the content leads to.
    const char* argumentKind;
};
const FormatKey kFormatKeys[] = {{"Level_desc", "count and object"}, {"Count_desc", "count and limit"},
                                 {"END_GAME", "level name"}, {"SCORE", "score"}, {"RANKED_PLACE", "rank"},
                                 {"REPLAY_TITLE", "player's name"}, {"REPLAY_END", "score"}, {"PRICE_SALT", "score"},
                                 {"CONTINUE_MOVE", "score"}, {"CONTINUE_MOVES", "score"}, {"CONTINUE_SECONDS", "score"},
                                 {"FRIENDS_BUTTON", "score"}, {"FRIENDS_MORE", "score"},
                                 {"FRIENDS_SENT_YOU", "player's name"}, {"FRIENDS_ASKS", "player's name"}};

// On failure the test is marked failed and an empty object comes back, so callers can still loop
// over it and look keys up.
json readAsset(const std::string& name) {
    const auto text = engine::FileUtils::readFile(std::string(KELO_ASSET_DIR) + "/" + name);
    if (!text) {
        ADD_FAILURE() << name << " is missing";
        return json::object();
    }
    // With exceptions off, broken JSON gives a discarded value, which is no object and so fails
    // the check below.
    auto parsed = json::parse(*text, nullptr, false);
    EXPECT_TRUE(parsed.is_object()) << name << " is not a JSON object";
    return parsed.is_object() ? parsed : json::object();
}

std::set<std::string> keysOf(const json& table) {
    std::set<std::string> keys;
    for (const auto& entry : table.items()) keys.insert(entry.key());
    return keys;
}

// Matches do not overlap, as the search goes on behind each one: "%%%%" holds "%%" twice. The part
// must not be empty, or the search would never advance.
size_t countOf(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
    return count;
}

bool isFormatKey(const std::string& key) {
    for (const auto& format : kFormatKeys) {
        if (key == format.key) return true;
    }
    return false;
}

// Every key the game looks up, apart from the content's own (below).
std::vector<std::string> fixedKeys() {
    std::vector<std::string> keys = {
        "NOTIFICATION_COMEBACK", "RATE_US_TITLE", "NOTIFICATION_LIFE", "FILL_PAN", "PRICE_SALT", "NO_SALT", "LOGIN", "PLAY",
        "LOGOUT", "ROTTEN_WARNING", "Director", "Developer", "Graphics", "Thanks", "Credits", "CREDITS_CLOSING", "OKEY", "NO_LIFE", "Level_desc",
        "Count_desc", "LD_TIME", "LD_MOVE", "CONTINUE", "END_GAME", "NEXT", "TRY_AGAIN", "MOVE_DRAIN", "SCORE", "CONTINUE_MOVE", "CONTINUE_MOVES",
        "CONTINUE_SECONDS", "LEAVE_LEVEL", "LEAVE_LEVEL_GO", "LEAVE_LEVEL_STAY", "TOUR_MISSIONS", "TOUR_LIMIT_TIME",
        "TOUR_LIMIT_MOVE", "TOUR_PLAY"};
    // Both ends count: TIP_0 to TIP_14 are fifteen keys, and so are TUT_0 to TUT_14. Only TUT_0 to
    // TUT_4 have a second text ending in _F.
    for (int i = 0; i <= 14; ++i) keys.push_back("TIP_" + std::to_string(i));
    for (int i = 0; i <= 14; ++i) keys.push_back("TUT_" + std::to_string(i));
    for (int i = 0; i <= 4; ++i) keys.push_back("TUT_" + std::to_string(i) + "_F");
    // The names of the mission objects are themselves keys of the language tables.
    for (const auto& name : convertenum::gameMissionObjectVector()) keys.push_back(name);
    return keys;
}

// The keys the shipped content leads to: level names ("3_12") and the "LD_" limit names.
std::vector<std::string> contentKeys() {
    std::vector<std::string> keys;
    const json content = readAsset("mapObjects.json");
    // Fields are read with defaults, so a missing one does not throw but leads to an odd key, such
    // as "0_12" for a level without mapId. A level with mapId 3, levelId 12 and one mission adds
    // three keys: "3_12", its limit name and the mission's object. Repeats are kept.
    for (const auto& map : content.value("objects", json::array())) {
        for (const auto& level : map.value("levelList", json::array())) {
            keys.push_back(std::to_string(level.value("mapId", 0)) + "_" + std::to_string(level.value("levelId", 0)));
            keys.push_back("LD_" + level.value("gameType", std::string()));
            for (const auto& mission : level.value("missionList", json::array())) {
                keys.push_back(mission.value("missionObject", std::string()));
            }
        }
    }
    // Without content the loops over these keys would check nothing and pass, so a minimum is
    // required. Repeats count towards it: twenty levels with one mission each give 20 * 3 = 60.
    EXPECT_GE(keys.size(), 60u) << "the shipped content was not read";
    return keys;
}

// The longest argument the game builds for a format text out of one language's table.
std::string longestArgument(const json& table, const std::string& kind) {
    std::string longest;
    // Length is counted in bytes, as the cap is, so a Turkish letter that takes two bytes in UTF-8
    // weighs double. On a tie the earlier candidate stays.
    auto consider = [&](const std::string& candidate) {
        if (candidate.size() > longest.size()) longest = candidate;
    };
    if (kind == "count and object") {
        // A name the table lacks stands for itself, so the argument is never just the number.
        for (const auto& name : convertenum::gameMissionObjectVector()) consider("200 " + table.value(name, name));
    } else if (kind == "count and limit") {
        for (const char* limit : {"LD_TIME", "LD_MOVE"}) consider("300 " + table.value(limit, std::string(limit)));
    } else if (kind == "score") {
        consider("99999");
    } else {
        for (const auto& key : contentKeys()) {
            // contentKeys also returns limit names, which are left out here by their prefix; level
            // names and mission objects remain.
            if (key.rfind("LD_", 0) != 0) consider(table.value(key, key));
        }
    }
    return longest;
}

TEST(LanguageFilesTest, BothFilesHoldTheSameKeysAndOnlyTexts) {
    const json english = readAsset(kLanguageFiles[0]);
    const json turkish = readAsset(kLanguageFiles[1]);
    // Only the keys are compared, so the texts may differ. A key present in just one file fails
    // the test.
    EXPECT_EQ(keysOf(english), keysOf(turkish));
    for (const json* table : {&english, &turkish}) {
        for (const auto& entry : table->items()) {
            EXPECT_TRUE(entry.value().is_string()) << entry.key();
            // The type is checked first because get would throw on a value that is no string; such
            // a value is already reported by the line above.
            EXPECT_FALSE(entry.value().is_string() && entry.value().get<std::string>().empty()) << entry.key();
        }
    }
}

TEST(LanguageFilesTest, EveryKeyTheGameAsksForIsPresent) {
    std::vector<std::string> wanted = fixedKeys();
    const std::vector<std::string> fromContent = contentKeys();
    wanted.insert(wanted.end(), fromContent.begin(), fromContent.end());
    for (const char* file : kLanguageFiles) {
        const json table = readAsset(file);
        // EXPECT rather than ASSERT lets the loop go on, so one run lists all the missing keys of
        // both files.
        for (const auto& key : wanted) EXPECT_TRUE(table.contains(key)) << file << " has no \"" << key << "\"";
    }
}

TEST(LanguageFilesTest, FormatTextsTakeExactlyOneArgumentAndOthersNone) {
    for (const char* file : kLanguageFiles) {
        const json table = readAsset(file);  // items() does not keep a temporary alive
        for (const auto& entry : table.items()) {
            const std::string text = entry.value().is_string() ? entry.value().get<std::string>() : "";
            // Every '%' but those of "%s" and "%%" would be shown as it stands.
            const size_t placeholders = countOf(text, "%s");
            const size_t percents = countOf(text, "%");
            if (isFormatKey(entry.key())) {
                EXPECT_EQ(placeholders, 1u) << file << " " << entry.key();
                // Apart from the one in "%s", each '%' must belong to a "%%" pair. "100%% of %s"
                // has three: 3 - 1 = 2 = 2 * 1 passes. "%d of %s" has two: 2 - 1 = 1 against 0
                // fails. With no '%' the unsigned subtraction wraps round to a huge number and
                // fails too.
                EXPECT_EQ(percents - 1, 2 * countOf(text, "%%")) << file << " " << entry.key();
            } else {
                // Even "%%" is refused here, since without formatting both signs would be seen.
                EXPECT_EQ(percents, 0u) << file << " " << entry.key() << " is shown unformatted";
            }
        }
    }
}

TEST(LanguageFilesTest, FormattedTextsFitTheCapWithTheLongestArgument) {
    for (const char* file : kLanguageFiles) {
        const json table = readAsset(file);
        for (const auto& format : kFormatKeys) {
            const std::string text = table.value(format.key, std::string());
            // npos stands in for the cap, because a text already cut to the cap could never be
            // found too long.
            const std::string whole =
                Localization::formatText(text, longestArgument(table, format.argumentKind), std::string::npos);
            EXPECT_LE(whole.size(), Localization::kMaxFormattedBytes) << file << " " << format.key << ": " << whole;
        }
    }
}

}  // namespace
