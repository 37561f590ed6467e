#include <string>

#include <nlohmann/json.hpp>

#include "FuzzSupport.h"
#include "backend/GSHelper.h"
#include "backend/PlayerSync.h"
#include "content/MapCatalogue.h"
#include "player/Player.h"
#include "protocol/Json.h"
#include "sdk/analytics/Analytics.h"
#include "sdk/backend/ScriptedConnection.h"
#include "targets/Checks.h"
#include "targets/Targets.h"

namespace fuzz {
namespace {
using sdk::backend::Connection;
using sdk::backend::Response;

nlohmann::json& answer() {
    static nlohmann::json body;
    return body;
}

// Reading an answer never fails, whatever it holds.
void readAnything(Connection&, const Response& response) {
    response.getType();
    response.getHasErrors();
    response.getErrors();
    response.getScriptData();
    response.getJSONString();
}

// What the splash does with the answer to the device's sign-in.
void onSignedIn(Connection& connection, const Response& response) {
    readAnything(connection, response);
    if (!response.getHasErrors()) Player::getInstance()->setPlayerGsId(response.getJSONString());
}

// What the splash and the entrance do with the backend's copy of the record.
void onPlayerData(Connection&, const Response& response) {
    if (!response.getHasErrors()) server::updatePlayer(response.getScriptData().dump());
}

// What the entrance does with the content: the maps the rules accept become the cache.
void onContent(Connection&, const Response& response) {
    const nlohmann::json& scriptData = response.getScriptData();
    if (response.getHasErrors() || !scriptData.is_object() || !scriptData.contains("mapList")) return;
    const MapCatalogue received = MapCatalogue::fromJsonArray(scriptData["mapList"], "fuzz mapList");
    checkPlayable(received);
    checkCacheRoundTrip(received);
}

GSHelper& readyClient() {
    static GSHelper* client = [] {
        GSHelper::resetInstance();
        GSHelper* built = GSHelper::getInstance();
        built->setIsAuth(true);
        sdk::backend::ScriptedConnection::latest()->responder = [](const sdk::backend::Request&) {
            return std::optional<nlohmann::json>(answer());
        };
        return built;
    }();
    return *client;
}

// A record with something in every part, so a merge has something to lose.
void resetPlayer() {
    Player& player = *Player::getInstance();
    player.replaceRecord(Player());
    player.edit([](Player::Parts& parts) {
        parts.gameInfo.level = 2;
        parts.gameInfo.mapInfoList.back()->addLevelInfo(std::make_unique<PlayerLevelInfo>(1, 2, 0, 0));
        parts.profileInfo.gsId = "fuzz-player";
    });
}
}  // namespace

void runBackendAnswer(std::string_view input) {
    prepare();
    sdk::Analytics::setInstance(nullptr);
    // Parsed as the transport parses a frame; it hands on only what parses, and all of that is
    // fair game for the client.
    protocol::ParseFault fault = protocol::ParseFault::None;
    answer() = protocol::parseBounded(input, fault);
    if (fault != protocol::ParseFault::None) return;
    GSHelper& client = readyClient();
    resetPlayer();
    Player& player = *Player::getInstance();

    client.authDevice("fuzz-device", "TEST", onSignedIn, onSignedIn);
    client.getPlayerAllData(onPlayerData, readAnything);
    client.checkGameMapVersion(1, onContent, readAnything);
    client.getLeaderboardData(readAnything, 1, 1);
    client.postLevelScore(1, 1, 100, readAnything, readAnything);
    server::updatePlayerLevel(*player.getLevelInfo(2, 1));
    // Twice: what the first answers make the client send is answered in the second.
    sdk::backend::ScriptedConnection& service = *sdk::backend::ScriptedConnection::latest();
    service.update(0);
    service.update(0);
    service.sent.clear();

    checkCounts(*Player::getInstance(), "after the answers");
    checkSavesAndReadsBack(*Player::getInstance());
}

}  // namespace fuzz
