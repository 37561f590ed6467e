/*
 * Keeps the player record in three owned parts, builds them from stored JSON or from defaults, and
 * applies the game's changes to them. Which of reporting, saving and notifying follows a change
 * differs by operation, so a caller must know which steps are left to it. A won level takes the
 * longest path: it is stored under its map, new stars are credited as gems and stars, the
 * following level may open, and then the result is reported, saved and announced. Crediting goes
 * through addGem, which saves and notifies itself, so observers can run before such a win is
 * completely recorded.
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
    static Player* instance = load().release();
    return instance;
}

std::unique_ptr<Player> Player::load() {
    const nlohmann::json value = ZoFileUtils::getPlayer();
    if (value.is_null()) return std::make_unique<Player>();
    try {
        return std::make_unique<Player>(value);
    } catch (const jsonfields::FieldError& error) {
        // Set the file aside before handing out the default record, because the first save() would
        // write over what it held.
        const std::string aside = ZoFileUtils::keepPlayerFileAside();
        engine::log("PLAYER: [%s] cannot be read (%s); kept aside as [%s], starting from the default record",
                    ZoFileUtils::kPlayerFileName, error.what(), aside.c_str());
        return std::make_unique<Player>();
    }
}

Player::Player()
    : gameInfo_(std::make_unique<PlayerGameInfo>()),
      profileInfo_(std::make_unique<PlayerProfileInfo>()),
      timeInfo_(std::make_unique<PlayerTimeInfo>()) {}

// The parts are built in the order of their declaration, so with several bad keys the exception
// names one from gameInfo first. A throw here frees the parts already built.
Player::Player(const nlohmann::json& value)
    : gameInfo_(std::make_unique<PlayerGameInfo>(jsonfields::requireObject(value, "gameInfo"))),
      profileInfo_(std::make_unique<PlayerProfileInfo>(jsonfields::requireObject(value, "profileInfo"))),
      timeInfo_(std::make_unique<PlayerTimeInfo>(jsonfields::requireObject(value, "timeInfo"))) {}

nlohmann::json Player::createJsonObject() const {
    return {{"gameInfo", gameInfo_->createJsonObject()},
            {"profileInfo", profileInfo_->createJsonObject()},
            {"timeInfo", timeInfo_->createJsonObject()}};
}

void Player::save() const { ZoFileUtils::savePlayer(createJsonObject()); }

void Player::addLevel(std::unique_ptr<PlayerLevelInfo> result) {
    if (!result) return;
    PlayerLevelInfo* stored = gameInfo_->findLevel(result->mapId, result->levelId);
    if (stored) {
        // An equal score stops here too, so repeating a result neither reports nor pays again.
        if (stored->score >= result->score) return;
        stored->score = result->score;
        // The backend has not seen this result yet: until its report is confirmed, the entry
        // goes again at every sign-in.
        stored->isSynced = false;
        // Pay only the difference, and before earnedGems is raised: with 1 gem earned and 3 stars
        // now, 2 are credited and earnedGems becomes 3. Raised first, the difference would be 0.
        if (stored->earnedGems < result->stars) creditStars(result->stars - stored->earnedGems);
        stored->earnedGems = std::max(stored->earnedGems, result->stars);
        stored->stars = std::max(stored->stars, result->stars);
    } else {
        stored = storeNewResult(std::move(result));
        creditStars(stored->stars);
    }
    // The entry must already be in its map, since opening compares the won level with the length
    // of the last map's list.
    gameInfo_->openImmediateLevel(stored);
    server::updatePlayerLevel(*stored);
    save();
    notify();
}

// Takes ownership of the result and returns a pointer to the entry its map now holds; the caller's
// own pointer is empty afterwards.
PlayerLevelInfo* Player::storeNewResult(std::unique_ptr<PlayerLevelInfo> result) {
    PlayerMapInfo* map = gameInfo_->findMap(result->mapId);
    if (!map) {
        gameInfo_->mapInfoList.push_back(std::make_unique<PlayerMapInfo>(result->mapId));
        map = gameInfo_->mapInfoList.back().get();
    }
    return map->addLevelInfo(std::move(result));
}

// The star total changes after addGem has saved, so it reaches the file only through a later
// save(), which addLevel makes.
void Player::creditStars(int stars) {
    addGem(stars);
    gameInfo_->stars = playercounts::add(gameInfo_->stars, stars);
}

const PlayerLevelInfo* Player::getLevelInfo(int levelId, int mapId) const {
    return gameInfo_->findLevel(mapId, levelId);
}

bool Player::markLevelSynced(int levelId, int mapId) {
    PlayerLevelInfo* entry = gameInfo_->findLevel(mapId, levelId);
    if (!entry) return false;
    entry->isSynced = true;
    save();
    return true;
}

void Player::addGem(int n) {
    profileInfo_->gem = playercounts::add(profileInfo_->gem, n);
    server::updatePlayerGem(profileInfo_->gem);
    save();
    notify();
}

void Player::addLive(int n) {
    gameInfo_->lives = playercounts::add(gameInfo_->lives, n);
    notify();
}

void Player::decreaseLife() {
    if (gameInfo_->lives > 0) {
        gameInfo_->lives -= 1;
        // A running timer keeps its start, so spending a second life does not lengthen the wait
        // for the first.
        if (timeInfo_->lastLiveMillis == 0) {
            timeInfo_->lastLiveMillis = playerclock::nowSeconds();
            notify();
        }
        if (gameInfo_->lives == 0) sdk::Analytics::getInstance().logEvent("LIVE_EVENT", "Lives_Finished", "", 0);
    }
    save();
}

void Player::addLife(int n, bool restartTimer) {
    // The sum is taken in 64 bits so that a large n cannot overflow. With 4 lives, a cap of 5 and
    // n = 3, 7 exceeds 5, so lives become 5 and the timer stops.
    if (static_cast<std::int64_t>(gameInfo_->lives) + n > gameInfo_->maxLives) {
        gameInfo_->lives = gameInfo_->maxLives;
        timeInfo_->lastLiveMillis = 0;
    } else {
        gameInfo_->lives = playercounts::add(gameInfo_->lives, n);
        if (gameInfo_->lives == gameInfo_->maxLives) {
            timeInfo_->lastLiveMillis = 0;
        } else if (restartTimer) {
            timeInfo_->lastLiveMillis = playerclock::nowSeconds();
        }
    }
    notify();
    save();
}

void Player::settleLifeTimer() {
    const bool belowCap = gameInfo_->lives < gameInfo_->maxLives;
    const bool timerRuns = timeInfo_->lastLiveMillis != 0;
    // Both true or both false means agreement. 3 of 5 lives without a timer starts one now; 5 of 5
    // with one running clears it.
    if (belowCap == timerRuns) return;
    timeInfo_->lastLiveMillis = belowCap ? playerclock::nowSeconds() : 0;
    engine::log("PLAYER: %d of %d lives with the life timer %s; timer %s", gameInfo_->lives, gameInfo_->maxLives,
                timerRuns ? "running" : "stopped", belowCap ? "started now" : "cleared");
    save();
}

void Player::setPlayerGsId(const std::string& text) {
    const nlohmann::json answer = engine::parseBoundedJson(text, "the authentication answer");
    const auto userId = answer.is_object() ? answer.find("userId") : answer.end();
    if (!answer.is_object() || userId == answer.end() || !userId->is_string()) {
        engine::log("PLAYER: the authentication answer has no \"userId\"; gsId unchanged");
        return;
    }
    profileInfo_->gsId = userId->get<std::string>();
}

// A null argument keeps the local part. Replacing the game info destroys its old entries, so
// pointers from getLevelInfo() do not survive this call. The timer is settled after the swap
// because it is judged by the new lives and cap.
void Player::replaceProgress(std::unique_ptr<PlayerProfileInfo> profile, std::unique_ptr<PlayerGameInfo> game) {
    if (profile) profileInfo_ = std::move(profile);
    if (game) gameInfo_ = std::move(game);
    settleLifeTimer();
    save();
    notify();
}

void Player::bindFacebookAccount(const std::string& account) {
    profileInfo_->fbId = account;
    profileInfo_->localFbId = account;
}

// The references in Parts are good only during the callback; a later replaceProgress or
// replaceRecord frees what they refer to.
void Player::edit(const std::function<void(Parts& parts)>& change) {
    Parts parts{*gameInfo_, *profileInfo_, *timeInfo_};
    change(parts);
    notify();
}

// Leaves source with null parts, so its accessors must not be used afterwards.
void Player::replaceRecord(Player&& source) {
    gameInfo_ = std::move(source.gameInfo_);
    profileInfo_ = std::move(source.profileInfo_);
    timeInfo_ = std::move(source.timeInfo_);
    notify();
}
