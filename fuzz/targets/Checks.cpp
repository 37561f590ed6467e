/*
 * Holds the properties that a player record or a map catalogue must have once it was read from
 * hostile input. Range checks look at the record in memory, while the round-trip checks write
 * through the game's own save code, load again and compare the two as JSON. Failures go to
 * check(), which may return when a test has replaced the handler, so one call can report several.
 * The round trips overwrite files in the writable directory, so prepare() must have run.
 */
#include <nlohmann/json.hpp>

#include "targets/Checks.h"

#include <string>

#include "FuzzSupport.h"
#include "content/ContentRules.h"
#include "content/ZoFileUtils.h"
#include "player/PlayerCounts.h"
#include "storage/FileOperation.h"

namespace fuzz {
namespace {
// Both bounds are inclusive. Taking long long lets the INT64_MAX bound and the 32-bit counts share
// one helper.
void inRange(long long value, long long lowest, long long highest, const std::string& what) {
    check(value >= lowest && value <= highest, what + " = " + std::to_string(value) + " is out of its range");
}
}  // namespace

void checkCounts(const Player& player, const char* when) {
    using namespace playercounts;
    const std::string prefix = std::string(when) + ": ";
    const PlayerGameInfo& game = player.gameInfo();
    inRange(game.level, 0, kMaxCount, prefix + "level");
    inRange(game.stars, 0, kMaxCount, prefix + "stars");
    inRange(game.lives, 0, kMaxCount, prefix + "lives");
    // The lowest value is 1 here, unlike the other counts, which may be 0.
    inRange(game.maxLives, 1, kMaxLivesCap, prefix + "maxLives");
    inRange(player.profileInfo().gem, 0, kMaxCount, prefix + "gem");
    inRange(player.timeInfo().lastLiveMillis, 0, INT64_MAX, prefix + "lastLiveMillis");
    for (const auto& map : game.mapInfoList) {
        for (const auto& level : map->levelInfoList) {
            inRange(level->stars, 0, kMaxStarsPerLevel, prefix + "a level's stars");
            // Gems earned on a level share the limit of its stars.
            inRange(level->earnedGems, 0, kMaxStarsPerLevel, prefix + "a level's earnedGems");
            inRange(level->score, 0, INT32_MAX, prefix + "a level's score");
        }
    }
}

void checkSavesAndReadsBack(const Player& player) {
    player.save();
    const auto loaded = Player::load();
    // Comparing the JSON covers every field that createJsonObject writes, without listing them
    // here.
    check(loaded->createJsonObject() == player.createJsonObject(), "the saved record reads back the same");
}

// Keeps the catalogue's order, so two catalogues with the same maps in another order compare as
// different.
nlohmann::json mapsJson(const MapCatalogue& catalogue) {
    nlohmann::json maps = nlohmann::json::array();
    for (const GameMap* map : catalogue.getMaps()) maps.push_back(map->createJsonObject());
    return maps;
}

void checkPlayable(const MapCatalogue& catalogue) {
    for (const GameMap* map : catalogue.getMaps()) {
        const nlohmann::json mapJson = map->createJsonObject();
        check(contentrules::mapFault(mapJson).empty(), "an accepted map breaks the rules");
        for (const nlohmann::json& level : mapJson["levelList"]) {
            // A fault is a text, and empty means the rule holds; the text is passed on so that a
            // report names the broken rule.
            const std::string fault = contentrules::levelFault(level);
            check(fault.empty(), "an accepted level breaks the rules: " + fault);
        }
    }
}

void checkCacheRoundTrip(const MapCatalogue& catalogue) {
    // With no maps there is nothing to compare, and the cache file is left as it was.
    if (catalogue.empty()) return;
    ZoFileUtils::saveMapToFile(catalogue.getMaps());
    // A cache this small counts as none: the asset would be read instead.
    if (FileOperation::readFromFile(ZoFileUtils::kMapCacheName, false).size() <= 1000) return;
    check(mapsJson(ZoFileUtils::readMapFromFile()) == mapsJson(catalogue), "the saved content reads back the same");
}

}  // namespace fuzz
