#include <algorithm>
#include <cctype>
#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "FuzzSupport.h"
#include "protocol/Json.h"
#include "server/net/Crypto.h"
#include "server/storage/Schema.h"
#include "server/storage/Store.h"
#include "targets/Targets.h"

namespace fuzz {
namespace {
using nlohmann::json;

constexpr const char* kPlayer = "5f0c2a7d19e84b36a1c0d2e4";
constexpr const char* kSocialId = "fuzz-social-account";
constexpr std::int64_t kMapId = 9999;

// A database of the server's schema of its own, so that what an input stores there (text no
// handler would store) never reaches the other targets.
keloserver::Database& database() {
    static const std::unique_ptr<keloserver::Database> db = [] {
        auto made = keloserver::openDatabase("sqlite:" + scratchDirectory("stored") + "stored.db");
        keloserver::upgradeSchema(*made);
        return made;
    }();
    return *db;
}

// What reading the stored text may give: the JSON it holds, when it is JSON within the depth
// limit; otherwise a failure, never a value made up.
template <typename Read>
void checkRead(const char* what, const std::string& text, Read read, const std::function<bool(const json&)>& same) {
    protocol::ParseFault fault;
    const json stored = protocol::parseBounded(text, fault);
    try {
        const json value = read();
        check(fault == protocol::ParseFault::None, std::string(what) + ": stored text that is not JSON was read");
        check(!stored.is_object() || same(stored), std::string(what) + ": read differently from how it was stored");
    } catch (const keloserver::DatabaseError&) {
        // What the store says of a value the database was changed to behind the server's back.
    } catch (const std::exception& error) {
        // The storage worker turns any failure into UNAVAILABLE; only values no handler stores
        // may get here.
        check(fault == protocol::ParseFault::None && !stored.is_object(),
              std::string(what) + ": a stored object failed to read: " + error.what());
    }
}

void readStoredRecord(const std::string& input) {
    keloserver::Database& db = database();
    keloserver::Store store(db, [] { return keloserver::crypto::randomHexId(12); });
    db.begin();
    db.run("INSERT INTO players (player_id, display_name, social_id, session_generation, created_ms, updated_ms) "
           "VALUES ($1, 'Player', $2, 0, 0, 0)",
           {std::string(kPlayer), std::string(kSocialId)});
    store.storePlayerData(kPlayer, input, input, input, std::nullopt, 0);
    db.run("INSERT INTO content_maps (map_id, map_json) VALUES ($1, $2)", {kMapId, input});

    checkRead("a player's record", input, [&] { return store.playerData(kPlayer); }, [&](const json& stored) {
        // The server's own ids win over whatever the stored copy says.
        json profile = stored;
        profile["gsId"] = kPlayer;
        profile["fbId"] = kSocialId;
        const json data = store.playerData(kPlayer);
        return data["profileInfo"] == profile && data["timeInfo"] == stored && data["gameInfo"] == stored;
    });
    checkRead("a map", input, [&] { return json(store.maps()); }, [&](const json& stored) {
        const std::vector<json> maps = store.maps();
        return !maps.empty() && maps.back() == stored;
    });
    const json level = {{"levelId", 5}, {"mapId", kMapId}};
    checkRead("a map a level is added to", input, [&] { return json(store.putLevel(kMapId, 5, level).value_or(0)); },
              [&](const json&) {
                  const json map = store.maps().back();
                  const json& levels = map["levelList"];
                  return levels.is_array() && !levels.empty() &&
                         std::find(levels.begin(), levels.end(), level) != levels.end();
              });
    // Nothing of it stays: the next input starts from the same empty tables.
    db.rollback();
}

bool hasSpace(const std::string& text) {
    for (char c : text)
        if (std::isspace(static_cast<unsigned char>(c))) return true;
    return false;
}

// The sign-in news of another instance: read only when it is three words, and then it says
// again what it said.
void readNews(const std::string& payload) {
    keloserver::SessionNews news;
    if (!keloserver::readSessionNews(payload, news)) return;
    check(!news.playerId.empty() && !news.sessionTag.empty() && !hasSpace(news.playerId) && !hasSpace(news.sessionTag),
          "news was read with an empty or spaced word");
    keloserver::SessionNews again;
    check(keloserver::readSessionNews(keloserver::sessionNews(news), again) && again.playerId == news.playerId &&
              again.generation == news.generation && again.sessionTag == news.sessionTag,
          "news read does not say again what it said");
}

}  // namespace

void runStoredJson(std::string_view input) {
    const std::string text(input);
    try {
        readStoredRecord(text);
    } catch (const std::exception& error) {
        database().rollback();
        check(false, std::string("storing the text failed: ") + error.what());
    }
    readNews(text);
}

}  // namespace fuzz
