#pragma once
// The process-wide record of the player's progress and identity, loaded from the player file on
// first use and written back at once after every change of substance.
//
// Loading never fails: a missing or empty file gives the default record; a file that does not
// parse, or lacks a required key, or holds one of the wrong type, is logged and kept aside as
// "player.txt.damaged-<n>" and the default record is used, so nothing the file held is lost.
// The default record is written first by the first change.
//
// Observers (the HUD widgets) are notified after every change of what they show: gems, lives
// and the life timer, levels and maps, and a replacement of the parts by the sync. The parts
// are read through const accessors only; every write goes through an operation here.
//
// Lives: a life timer runs (timeInfo().lastLiveMillis != 0) while lives are below the cap; the
// life bar turns its periods into lives (ui/LifeBar.h).
#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "player/PlayerGameInfo.h"
#include "player/PlayerProfileInfo.h"
#include "player/PlayerTimeInfo.h"
#include "player/Subject.h"

class Player : public Subject {
public:
    const PlayerGameInfo& gameInfo() const { return *gameInfo_; }
    const PlayerProfileInfo& profileInfo() const { return *profileInfo_; }
    const PlayerTimeInfo& timeInfo() const { return *timeInfo_; }

    // The one record, loaded on the first call; never destroyed.
    static Player* getInstance();
    // A record read from the player file by the loading rules above. getInstance uses it once;
    // tests use it to look at what a file gives.
    static std::unique_ptr<Player> load();

    // The default record.
    Player();
    // Requires "gameInfo", "profileInfo" and "timeInfo". Throws jsonfields::FieldError naming
    // the key.
    explicit Player(const nlohmann::json& value);

    nlohmann::json createJsonObject() const;
    void save() const;

    // Records a won level, given as a new (mapId, levelId, stars, score) entry. A score that
    // does not beat the stored one changes, sends and saves nothing. A better one is stored;
    // gems and stars are credited up to the best star count (so a level pays its best stars
    // once, in steps); the next level or map may open; the entry is marked unsynced, reported,
    // the record saved and the observers notified. Stored stars and earned gems never go down.
    void addLevel(std::unique_ptr<PlayerLevelInfo> result);
    // Level levelId of map mapId, or null. NOTE: the level comes first.
    const PlayerLevelInfo* getLevelInfo(int levelId, int mapId) const;
    // The backend confirmed that level: marks it synced and saves. False (and nothing saved)
    // when there is no such entry.
    bool markLevelSynced(int levelId, int mapId);

    // Adds n gems (n may be negative), reports the new total, saves, notifies. The total stays
    // within 0..playercounts::kMaxCount (PlayerCounts.h), as do stars, levels and lives.
    void addGem(int n);
    // Adds n lives without the cap of lives (only the bound of every count) and notifies;
    // neither saves nor touches the life timer.
    void addLive(int n);

    // Spends a life. Spending from full starts the life timer and notifies; a running timer
    // goes on unchanged and nobody is notified. Spending the last life logs "Lives_Finished".
    // Saves in every case, also at 0 lives, where nothing else changes.
    void decreaseLife();
    // Adds n lives, up to the cap. Reaching the cap clears the timer; below it, restartTimer
    // starts a new period now, otherwise the running one goes on. Notifies and saves.
    void addLife(int n, bool restartTimer);
    // Makes the timer agree with the lives, saving when it changes anything (no notification).
    // The sync replaces the lives but keeps the local timer, which can leave lives below the cap
    // with no timer, so they would never come back, or a full record with a stale timer that
    // would hand out a free life after the next spend. Logged when it repairs.
    void settleLifeTimer();
    // Stores the "userId" of the backend's authentication answer as gsId; does not save. An
    // answer that does not parse or has no string "userId" is logged and changes nothing.
    void setPlayerGsId(const std::string& text);

    // The sync's merge: the profile and the game info replace the local ones as a whole (the
    // life timer stays and is made to agree with the lives that came), the record is saved and
    // the observers are told, so every bar shows the new values at once.
    void replaceProgress(std::unique_ptr<PlayerProfileInfo> profile, std::unique_ptr<PlayerGameInfo> game);
    // Binds the record to a Facebook account (fbId and localFbId). Does not save.
    void bindFacebookAccount(const std::string& account);

    // The parts, writable, for changes no operation above makes: fixtures of tests and tools
    // that put the record into a state. The observers are notified after `change` returns;
    // nothing is saved.
    struct Parts {
        PlayerGameInfo& gameInfo;
        PlayerProfileInfo& profileInfo;
        PlayerTimeInfo& timeInfo;
    };
    void edit(const std::function<void(Parts& parts)>& change);
    // The whole record becomes `source`'s (a fresh one, or one read by load()); its observers
    // stay and are notified. Nothing is saved.
    void replaceRecord(Player&& source);

private:
    // Each part is replaceable as a whole (the sync swaps in the backend's copy).
    std::unique_ptr<PlayerGameInfo> gameInfo_;
    std::unique_ptr<PlayerProfileInfo> profileInfo_;
    std::unique_ptr<PlayerTimeInfo> timeInfo_;

    PlayerLevelInfo* storeNewResult(std::unique_ptr<PlayerLevelInfo> result);
    void creditStars(int stars);
};
