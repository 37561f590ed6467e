#include "backend/PlayerSync.h"

#include <memory>

#include <nlohmann/json.hpp>

#include "backend/GSHelper.h"
#include "content/JsonFields.h"
#include "engine/BoundedJson.h"
#include "engine/Log.h"
#include "player/Player.h"
#include "sdk/backend/WireNames.h"

namespace {
namespace field = sdk::backend::field;

// The backend's copy, read whole before anything local changes, so a copy that is bad in its
// last field cannot leave a half-merged record behind.
struct RemotePlayer {
    bool readable = false;
    // Both null when the backend holds no copy yet.
    std::unique_ptr<PlayerProfileInfo> profileInfo;
    std::unique_ptr<PlayerGameInfo> gameInfo;
};

bool holds(const nlohmann::json& value, const char* key) {
    return value.is_object() && value.contains(key) && !value.at(key).is_null();
}

RemotePlayer readRemote(const std::string& text) {
    RemotePlayer remote;
    const nlohmann::json value = engine::parseBoundedJson(text, "the backend's player data");
    if (value.is_discarded() || !(value.is_object() || value.is_null())) {
        engine::log("SYNC: the backend's player data is not a JSON object; nothing merged");
        return remote;
    }
    if (!holds(value, field::kProfileInfo) && !holds(value, field::kGameInfo)) {
        remote.readable = true;
        return remote;
    }
    try {
        remote.profileInfo = std::make_unique<PlayerProfileInfo>(jsonfields::requireObject(value, field::kProfileInfo));
        remote.gameInfo = std::make_unique<PlayerGameInfo>(jsonfields::requireObject(value, field::kGameInfo));
        remote.readable = true;
    } catch (const jsonfields::FieldError& error) {
        engine::log("SYNC: the backend's player data cannot be read (%s); nothing merged", error.what());
        remote.profileInfo.reset();
        remote.gameInfo.reset();
    }
    return remote;
}

void uploadLocal(const Player& local) {
    GSHelper::getInstance()->updatePlayerAllData(local.profileInfo().createJsonObject().dump(),
                                                 local.timeInfo().createJsonObject().dump(),
                                                 local.gameInfo().createJsonObject().dump(), nullptr, nullptr);
}

// The backend's profile and game info replace the local ones; the life timer stays and is
// made to agree with the lives that came in. account is the Facebook account the copy names.
void takeRemote(Player& local, RemotePlayer& remote, const std::string& account) {
    if (!account.empty()) remote.profileInfo->localFbId = account;
    local.replaceProgress(std::move(remote.profileInfo), std::move(remote.gameInfo));
}

// The backend's answer to a level report: its script data names the level it stored.
void onLevelStored(sdk::backend::Connection&, const sdk::backend::Response& response) {
    if (response.getHasErrors()) return;
    int levelId = 0;
    int mapId = 0;
    try {
        levelId = jsonfields::requireInt(response.getScriptData(), field::kLevelId);
        mapId = jsonfields::requireInt(response.getScriptData(), field::kMapId);
    } catch (const jsonfields::FieldError& error) {
        engine::log("SYNC: the level confirmation cannot be read (%s); nothing marked", error.what());
        return;
    }
    Player::getInstance()->markLevelSynced(levelId, mapId);
}

// Progress is the count of opened levels, then the stars won: a copy with as many levels
// opened but more stars is the richer one (a fresh install has won nothing yet).
bool behind(const PlayerGameInfo& local, const PlayerGameInfo& remote) {
    return local.level != remote.level ? local.level < remote.level : local.stars < remote.stars;
}

void merge(Player& local, RemotePlayer& remote) {
    if (!remote.gameInfo) {
        uploadLocal(local);
        return;
    }
    const PlayerProfileInfo& profile = local.profileInfo();
    const std::string account = remote.profileInfo->fbId;
    bool bindingChanged = false;
    if (!account.empty()) {
        if (!profile.localFbId.empty() && profile.localFbId != account) {
            takeRemote(local, remote, account);
            return;
        }
        bindingChanged = profile.fbId != account || profile.localFbId != account;
        local.bindFacebookAccount(account);
    }
    if (behind(local.gameInfo(), *remote.gameInfo)) {
        takeRemote(local, remote, account);
        return;
    }
    uploadLocal(local);
    // Saved at once: a record that lost its binding in a crash would look unbound at the next
    // sign-in and could be uploaded into whichever account signs in then.
    if (bindingChanged) local.save();
}

// Every entry the backend has not confirmed, oldest map first and in each map in opening
// order, so the backend stores results in the order they were played. Each goes as a report of
// its own: a confirmation names one level. A report the backend already applied is harmless
// again, as it keeps the best of what it is sent.
void resendUnsynced(const Player& local) {
    for (const auto& map : local.gameInfo().mapInfoList) {
        for (const auto& entry : map->levelInfoList) {
            if (!entry->isSynced) server::updatePlayerLevel(*entry);
        }
    }
}

}  // namespace

namespace server {

void updatePlayer(const std::string& text) {
    RemotePlayer remote = readRemote(text);
    if (!remote.readable) return;
    Player& local = *Player::getInstance();
    merge(local, remote);
    resendUnsynced(local);
}

void updatePlayerLevel(const PlayerLevelInfo& entry) {
    GSHelper::getInstance()->updatePlayerLevelData({entry.createJsonObject().dump()}, onLevelStored, nullptr);
}

void updatePlayerGem(int gem) { GSHelper::getInstance()->updateGem(gem); }

}  // namespace server
