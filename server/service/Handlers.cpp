/*
 * Picks the handler for a request rule and builds the plans and outcomes that handlers give back.
 * A handler either refuses at once or returns a plan, whose task later runs against the store and
 * yields an answer with script data or an error. JSON held in string fields is parsed before
 * planning, so a bad field is refused without any storage work.
 */
#include "server/service/Handlers.h"

#include <cstring>

#include "protocol/Errors.h"
#include "protocol/Json.h"
#include "protocol/Messages.h"

namespace keloserver {

Handler handlerFor(const protocol::RequestRule& rule) {
    struct Entry {
        const char* requestClass;
        const char* eventKey;
        Handler handler;
    };
    // An empty event key belongs to a request known by its class alone. The log event requests
    // share one class, so both strings must match.
    static const Entry entries[] = {
        {protocol::kDeviceAuthenticationRequest, "", &signInDevice},
        {protocol::kFacebookConnectRequest, "", &signInSocial},
        {protocol::kLogEventRequest, protocol::event::kGetPlayerAllData, &getPlayerAllData},
        {protocol::kLogEventRequest, protocol::event::kUpdatePlayerAllData, &updatePlayerAllData},
        {protocol::kLogEventRequest, protocol::event::kUpdatePlayerLevelData, &updatePlayerLevelData},
        {protocol::kLogEventRequest, protocol::event::kPostLevelScore, &postLevelScore},
        {protocol::kLogEventRequest, protocol::event::kUpdatePlayerGem, &updatePlayerGem},
        {protocol::kLogEventRequest, protocol::event::kCheckGameMapVersion, &checkGameMapVersion},
        {protocol::kLogEventRequest, protocol::event::kUpdateGameMap, &updateGameMap},
        {protocol::kLogEventRequest, protocol::event::kUpdateGameLevel, &updateGameLevel},
        {protocol::kLeaderboardDataRequest, "", &leaderboardData},
        {protocol::kPushRegistrationRequest, "", &pushRegistration},
    };
    for (const Entry& entry : entries)
        if (!std::strcmp(entry.requestClass, rule.requestClass) && !std::strcmp(entry.eventKey, rule.eventKey))
            return entry.handler;
    // A rule without an entry gives null, so a new request needs a row above before it can be
    // handled.
    return nullptr;
}

namespace plan {

// The task stays empty, so the refusal must be looked at before the task is run.
Plan refuse(nlohmann::json error) {
    Plan refused;
    refused.refusal = std::move(error);
    return refused;
}

Plan forPlayer(const RequestView& request, StorageTask task, Resend resend) {
    Plan planned;
    // The prefix keeps player routes apart from the "device:" and "social:" routes of sign-ins.
    planned.routeKey = "player:" + request.playerId;
    planned.task = std::move(task);
    planned.resend = resend;
    return planned;
}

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

// The field must be present and hold a string, as at() and get_ref() throw otherwise. On success
// error is left untouched, so callers pass it in as null.
nlohmann::json objectIn(const nlohmann::json& frame, const char* field, nlohmann::json& error) {
    protocol::ParseFault fault;
    nlohmann::json value = protocol::parseBounded(frame.at(field).get_ref<const std::string&>(), fault);
    if (fault == protocol::ParseFault::TooDeep)
        error = protocol::makeError(field, protocol::errorcode::kInvalid, "nested deeper than 64");
    else if (fault != protocol::ParseFault::None)
        error = protocol::makeError(field, protocol::errorcode::kInvalid, "not JSON");
    else if (!value.is_object())
        error = protocol::makeError(field, protocol::errorcode::kInvalid, "not a JSON object");
    else
        return value;
    return nullptr;
}

}  // namespace plan
}  // namespace keloserver
