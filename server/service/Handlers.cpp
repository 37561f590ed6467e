/*
 * Finds the handler of a request in a table checked at compile time, and gives handlers their
 * common ways to build plans and outcomes. A handler either returns refuse, which ends the request
 * without storage, or forPlayer with a task. That task later runs on a storage worker and gives
 * its result through scriptData or failure. objectIn serves the step before, turning JSON held in
 * a string field into an object or an error to refuse with.
 */
#include "server/service/Handlers.h"

#include <iterator>

#include "protocol/Errors.h"
#include "protocol/Json.h"
#include "protocol/Messages.h"
#include "protocol/Text.h"

namespace keloserver {

namespace {

using protocol::Request;

// Every request of the protocol with its handler: the rule of protocol/Requests.h judges the
// frame, then this handler plans its answer. Indexed by protocol::Request, and checked below
// when this file compiles: a request the protocol knows cannot be left without a handler (and a
// reference to a function cannot be null).
struct Route {
    Request request;
    Plan (&handler)(const ServiceContext& context, const RequestView& request);
};
// A row's position counts, not only its presence: the lookup indexes by the enum's value and does
// not compare the request. A new row goes where its value stands in protocol::Request.
constexpr Route kRoutes[] = {
    {Request::DeviceAuthentication, signInDevice},
    {Request::FacebookConnect, signInSocial},
    {Request::GetPlayerAllData, getPlayerAllData},
    {Request::UpdatePlayerAllData, updatePlayerAllData},
    {Request::UpdatePlayerLevelData, updatePlayerLevelData},
    {Request::PostLevelScore, postLevelScore},
    {Request::UpdatePlayerGem, updatePlayerGem},
    {Request::CheckGameMapVersion, checkGameMapVersion},
    {Request::UpdateGameLevel, updateGameLevel},
    {Request::UpdateGameMap, updateGameMap},
    {Request::LeaderboardData, leaderboardData},
    {Request::PushRegistration, pushRegistration},
    {Request::GetLevelSeed, getLevelSeed},
    {Request::GetDailyChallenge, getDailyChallenge},
    {Request::StartDailyChallenge, startDailyChallenge},
    {Request::GetReplay, getReplay},
    {Request::GetFriends, getFriends},
    {Request::SendLife, sendLife},
    {Request::AskLives, askLives},
    {Request::GetInbox, getInbox},
    {Request::AcceptGift, acceptGift},
    {Request::SetFriendsHidden, setFriendsHidden},
    {Request::UnlinkSocialAccount, unlinkSocialAccount},
};

// The length alone would let two swapped rows through. If SendLife and AskLives changed places,
// the loop would meet a request that differs from its index and the build would stop.
constexpr bool everyRequestRouted() {
    if (std::size(kRoutes) != protocol::kRequestCount) return false;
    for (std::size_t i = 0; i < std::size(kRoutes); ++i)
        if (kRoutes[i].request != static_cast<Request>(i)) return false;
    return true;
}
static_assert(everyRequestRouted(), "kRoutes must hold one handler for each protocol::Request, in its order");

}  // namespace

// No bounds check is needed for a request below kRequestCount, since the assertion above covers
// each of them. Taking the address of a function reference gives the function itself, not a place
// in the table.
Handler handlerFor(const protocol::RequestRule& rule) {
    return &kRoutes[static_cast<std::size_t>(rule.request)].handler;
}

namespace plan {

// The task stays empty, so the refusal has to be looked at before a task is run.
Plan refuse(nlohmann::json error) {
    Plan refused;
    refused.refusal = std::move(error);
    return refused;
}

// Player "42" gets the key "player:42"; the same key for all of a player's plans is what keeps
// their tasks in order.
Plan forPlayer(const RequestView& request, StorageTask task, Resend resend) {
    Plan planned;
    planned.routeKey = "player:" + request.playerId;
    planned.task = std::move(task);
    planned.resend = resend;
    return planned;
}

// The double braces build an object: the JSON library takes a list of pairs that start with a
// string as members.
StorageOutcome scriptData(nlohmann::json data) {
    StorageOutcome outcome;
    outcome.answer = {{protocol::kScriptData, std::move(data)}};
    return outcome;
}

StorageOutcome failure(nlohmann::json error) {
    StorageOutcome outcome;
    outcome.answer = {{protocol::kError, std::move(error)}};
    return outcome;
}

// The field must be there and hold a string, or at and get_ref throw. The error is written only on
// failure and not cleared on success, so a caller passes it in null and tests it after each call.
nlohmann::json objectIn(const nlohmann::json& frame, const char* field, nlohmann::json& error) {
    protocol::ParseFault fault;
    nlohmann::json value = protocol::parseBounded(frame.at(field).get_ref<const std::string&>(), fault);
    // The parse fault is tested before the value, which means something only when parsing
    // succeeded.
    if (fault == protocol::ParseFault::TooDeep)
        error = protocol::makeError(field, protocol::errorcode::kInvalid, "nested deeper than 64");
    else if (fault != protocol::ParseFault::None)
        error = protocol::makeError(field, protocol::errorcode::kInvalid, "not JSON");
    else if (!value.is_object())
        error = protocol::makeError(field, protocol::errorcode::kInvalid, "not a JSON object");
    else if (!protocol::holdsOnlyText(value))
        error = protocol::makeError(field, protocol::errorcode::kNotText, "a text in it holds a NUL character");
    else
        return value;
    return nullptr;
}

}  // namespace plan
}  // namespace keloserver
