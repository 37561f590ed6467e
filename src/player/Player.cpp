/*
 * Holds the player's progress, profile and life timer as three owned parts and turns game events
 * into changes to them. Loading hands each part its own JSON object to parse; saving gathers the
 * three into one object again. A won level passes from addLevel through storing the entry,
 * crediting its stars, opening what follows and reporting to the backend, and ends in a save. The
 * other changes act on the parts directly, and whether they save or notify differs from method to
 * method.
 */
#include "player/Player.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "backend/PlayerSync.h"
#include "content/JsonFields.h"
#include "content/ZoFileUtils.h"
#include "engine/BoundedJson.h"
#include "engine/Log.h"
#include "player/PlayerClock.h"
#include "player/PlayerCounts.h"
#include "sdk/analytics/Analytics.h"

Player* Player::getInstance() {
    // The static makes load run once, on the first call; releasing the pointer keeps the record
    // usable during shutdown, when other statics are being destroyed.
    static Player* instance = load().release();
    return instance;
}

std::unique_ptr<Player> Player::load() {
    const nlohmann::json value = ZoFileUtils::getPlayer();
    if (value.is_null()) return std::make_unique<Player>();
    try {
        return std::make_unique<Player>(value);
    } catch (const jsonfields::FieldError& error) {
        const std::string aside = ZoFileUtils::keepPlayerFileAside();
        engine::log("PLAYER: [%s] cannot be read (%s); kept aside as [%s], starting from the default record",
                    ZoFileUtils::kPlayerFileName, error.what(), aside.c_str());
        return std::make_unique<Player>();
    }
}

Player::Player()
    : gameInfo(std::make_unique<PlayerGameInfo>()),
      profileInfo(std::make_unique<PlayerProfileInfo>()),
      timeInfo(std::make_unique<PlayerTimeInfo>()) {}

Player::Player(const nlohmann::json& value)
    : gameInfo(std::make_unique<PlayerGameInfo>(jsonfields::requireObject(value, "gameInfo"))),
      profileInfo(std::make_unique<PlayerProfileInfo>(jsonfields::requireObject(value, "profileInfo"))),
      timeInfo(std::make_unique<PlayerTimeInfo>(jsonfields::requireObject(value, "timeInfo"))) {}

nlohmann::json Player::createJsonObject() const {
    return {{"gameInfo", gameInfo->createJsonObject()},
            {"profileInfo", profileInfo->createJsonObject()},
            {"timeInfo", timeInfo->createJsonObject()}};
}

void Player::save() const { ZoFileUtils::savePlayer(createJsonObject()); }

void Player::addLevel(PlayerLevelInfo* resultEntry) {
    // Ownership is taken before any test, so the early returns free the entry.
    std::unique_ptr<PlayerLevelInfo> result(resultEntry);
    if (!result) return;
    PlayerLevelInfo* stored = gameInfo->findLevel(result->mapId, result->levelId);
    if (stored) {
        // An equal score stops here too, before the stars are compared.
        if (stored->score >= result->score) return;
        stored->score = result->score;
        // The backend has not seen this result yet: until its report is confirmed, the entry
        // goes again at every sign-in.
        stored->isSynced = false;
        // Only the part not yet paid is credited: with 1 gem earned, a 3-star win pays 2 and
        // raises earnedGems to 3, after which a better score with 2 stars pays nothing.
        if (stored->earnedGems < result->stars) creditStars(result->stars - stored->earnedGems);
        stored->earnedGems = std::max(stored->earnedGems, result->stars);
        stored->stars = std::max(stored->stars, result->stars);
    } else {
        // From here result is empty and stored points at the listed entry. Its earnedGems already
        // equals its stars, so the full star count is credited to match.
        stored = storeNewResult(std::move(result));
        creditStars(stored->stars);
    }
    // Needs the entry to be listed already, because it compares the number of levels in the newest
    // map with the won level's id.
    gameInfo->openImmediateLevel(stored);
    server::updatePlayerLevel(stored);
    save();
}

PlayerLevelInfo* Player::storeNewResult(std::unique_ptr<PlayerLevelInfo> result) {
    PlayerMapInfo* map = gameInfo->findMap(result->mapId);
    if (!map) {
        gameInfo->mapInfoList.push_back(std::make_unique<PlayerMapInfo>(result->mapId));
        map = gameInfo->mapInfoList.back().get();
    }
    return map->addLevelInfo(std::move(result));
}

// addGem saves before the star total changes, so the new total reaches the file with the save that
// ends addLevel.
void Player::creditStars(int stars) {
    addGem(stars);
    gameInfo->stars = playercounts::add(gameInfo->stars, stars);
}

PlayerLevelInfo* Player::getLevelInfo(int levelId, int mapId) const { return gameInfo->findLevel(mapId, levelId); }

void Player::addGem(int n) {
    profileInfo->gem = playercounts::add(profileInfo->gem, n);
    server::updatePlayerGem(profileInfo->gem);
    save();
    notify();
}

void Player::addLive(int n) {
    gameInfo->lives = playercounts::add(gameInfo->lives, n);
    notify();
}

void Player::decreaseLife() {
    if (gameInfo->lives > 0) {
        gameInfo->lives -= 1;
        // Only a stopped timer is set: going from 5 lives to 4 starts it, while going from 4 to 3
        // keeps the start time and so the progress towards the next life.
        if (timeInfo->lastLiveMillis == 0) {
            timeInfo->lastLiveMillis = playerclock::nowSeconds();
            notify();
        }
        if (gameInfo->lives == 0) sdk::Analytics::getInstance().logEvent("LIVE_EVENT", "Lives_Finished", "", 0);
    }
    save();
}

void Player::addLife(int n, bool restartTimer) {
    // Summed in 64 bits, so a large n cannot overflow. With 4 of 5 lives, adding 2 is cut to 5
    // here, while adding 1 lands exactly on the cap and clears the timer in the other branch.
    if (static_cast<std::int64_t>(gameInfo->lives) + n > gameInfo->maxLives) {
        gameInfo->lives = gameInfo->maxLives;
        timeInfo->lastLiveMillis = 0;
    } else {
        gameInfo->lives = playercounts::add(gameInfo->lives, n);
        if (gameInfo->lives == gameInfo->maxLives) {
            timeInfo->lastLiveMillis = 0;
        } else if (restartTimer) {
            timeInfo->lastLiveMillis = playerclock::nowSeconds();
        }
    }
    notify();
    save();
}

void Player::settleLifeTimer() {
    const bool belowCap = gameInfo->lives < gameInfo->maxLives;
    const bool timerRuns = timeInfo->lastLiveMillis != 0;
    // The two agree when both hold or neither does. With 3 of 5 lives and no timer one starts now;
    // with 5 of 5 and a timer it is cleared.
    if (belowCap == timerRuns) return;
    timeInfo->lastLiveMillis = belowCap ? playerclock::nowSeconds() : 0;
    engine::log("PLAYER: %d of %d lives with the life timer %s; timer %s", gameInfo->lives, gameInfo->maxLives,
                timerRuns ? "running" : "stopped", belowCap ? "started now" : "cleared");
    save();
}

void Player::setPlayerGsId(const std::string& text) {
    const nlohmann::json answer = engine::parseBoundedJson(text, "the authentication answer");
    const auto userId = answer.is_object() ? answer.find("userId") : answer.end();
    // The order matters: the value is looked at only once the key is known to exist.
    if (!answer.is_object() || userId == answer.end() || !userId->is_string()) {
        engine::log("PLAYER: the authentication answer has no \"userId\"; gsId unchanged");
        return;
    }
    profileInfo->gsId = userId->get<std::string>();
}
