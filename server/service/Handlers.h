#pragma once
// One handler per request: it judges what the table of protocol/Requests.h cannot (JSON held in
// strings, content by the game's rules, leaderboard names) and plans the storage task that
// answers. Handlers run on the connection's network thread; their tasks run on a storage
// worker inside a transaction. Every task acts on the signed-in player only: no request names
// the player whose record it touches.
#include <string>

#include <nlohmann/json.hpp>

#include "protocol/Requests.h"
#include "server/config/Settings.h"
#include "server/net/AddressRateLimiter.h"
#include "server/scores/ResultVerifier.h"
#include "server/service/SocialVerifier.h"
#include "server/storage/StorageWorker.h"

namespace keloserver {

class MapListAnswer;

struct ServiceContext {
    const ServerSettings& settings;
    const SocialVerifier& verifier;
    // Players made by device sign-ins, by network address; none: no limit (handlers tried alone).
    AddressRateLimiter* newPlayers = nullptr;
    // For plans of more than one storage task (a reported result is read, replayed on the
    // verifier's threads, then stored); none: such requests answer {"server": "UNAVAILABLE"}.
    StoragePool* storage = nullptr;
    scores::ResultVerifier* results = nullptr;
    // The map-list answer, made once per content version; none: made for each request.
    MapListAnswer* mapList = nullptr;
};

struct RequestView {
    const nlohmann::json& frame;
    const protocol::RequestRule& rule;
    const std::string& playerId;    // "" before a sign-in
    const std::string& sessionTag;  // this connection, unique over all server instances
    std::string peerAddress = {};   // the client's network address, without its port
};

// What a request sent again (the same requestId and fields, as after a lost connection) does.
enum class Resend {
    // Only reads: answered afresh.
    Reads,
    // A write that, applied again, changes nothing and answers the same: a best-of merge (level
    // entries, scores) or a registration found by its key. Remembering its answer would only cost
    // a second write.
    Harmless,
    // A write that must not apply twice (a total, a whole record, a content version, whose old
    // value could overwrite a newer one): its answer is stored with it and given again.
    Remembered,
};

struct Plan {
    nlohmann::json refusal;  // an error object: answered at once and nothing stored
    std::string routeKey;    // storage worker choice: one player's tasks stay in order
    StorageTask task;
    Resend resend = Resend::Reads;
    bool signsIn = false;
    // Set instead of task: work of several steps that hands its outcome to done exactly once,
    // from any thread, as a storage task's completion would (nothing: not applied).
    std::function<void(StorageDone done)> deferred;
};

using Handler = Plan (*)(const ServiceContext& context, const RequestView& request);

// The handler of a request rule of the table; there is one for every rule.
Handler handlerFor(const protocol::RequestRule& rule);

// Handlers by group (SignInHandlers.cpp, PlayerHandlers.cpp, ContentHandlers.cpp,
// CommunityHandlers.cpp).
Plan signInDevice(const ServiceContext& context, const RequestView& request);
Plan signInSocial(const ServiceContext& context, const RequestView& request);
Plan getPlayerAllData(const ServiceContext& context, const RequestView& request);
Plan updatePlayerAllData(const ServiceContext& context, const RequestView& request);
Plan updatePlayerLevelData(const ServiceContext& context, const RequestView& request);
Plan postLevelScore(const ServiceContext& context, const RequestView& request);
Plan updatePlayerGem(const ServiceContext& context, const RequestView& request);
Plan checkGameMapVersion(const ServiceContext& context, const RequestView& request);
Plan updateGameMap(const ServiceContext& context, const RequestView& request);
Plan updateGameLevel(const ServiceContext& context, const RequestView& request);
Plan leaderboardData(const ServiceContext& context, const RequestView& request);
Plan pushRegistration(const ServiceContext& context, const RequestView& request);
// Results the server replays (server/scores/).
Plan getLevelSeed(const ServiceContext& context, const RequestView& request);
Plan getDailyChallenge(const ServiceContext& context, const RequestView& request);
Plan startDailyChallenge(const ServiceContext& context, const RequestView& request);
Plan getReplay(const ServiceContext& context, const RequestView& request);
// Playing with friends (server/friends/).
Plan getFriends(const ServiceContext& context, const RequestView& request);
Plan sendLife(const ServiceContext& context, const RequestView& request);
Plan askLives(const ServiceContext& context, const RequestView& request);
Plan getInbox(const ServiceContext& context, const RequestView& request);
Plan acceptGift(const ServiceContext& context, const RequestView& request);
Plan setFriendsHidden(const ServiceContext& context, const RequestView& request);
Plan unlinkSocialAccount(const ServiceContext& context, const RequestView& request);

// Helpers the handlers share.
namespace plan {
Plan refuse(nlohmann::json error);
// A task for the signed-in player, routed by the player.
Plan forPlayer(const RequestView& request, StorageTask task, Resend resend);
// An answer of only script data.
StorageOutcome scriptData(nlohmann::json data);
StorageOutcome failure(nlohmann::json error);
// The JSON object a string field holds, or null with error set to {field: "INVALID", detail}.
nlohmann::json objectIn(const nlohmann::json& frame, const char* field, nlohmann::json& error);
}  // namespace plan

}  // namespace keloserver
