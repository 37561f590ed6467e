/*
 * Plays the service for tests, in memory. A request sent through the base class arrives in
 * transmit(), which records it in `sent` and lets an optional responder answer at once. Both that
 * path and the test's own calls go through answer(), which posts to the base class's queue, so
 * nothing reaches the game before update().
 */
#include "sdk/backend/ScriptedConnection.h"

#include <utility>

#include "protocol/Messages.h"

namespace sdk::backend {
namespace {
ScriptedConnection*& latestMade() {
    static ScriptedConnection* made = nullptr;
    return made;
}
}  // namespace

ScriptedConnection::ScriptedConnection(Platform platform) : platform(std::move(platform)) { latestMade() = this; }

ScriptedConnection::~ScriptedConnection() {
    // Only the latest connection clears the pointer: with A made, then B, destroying A leaves
    // latest() at B; destroying B gives null even while A lives.
    if (latestMade() == this) latestMade() = nullptr;
}

void ScriptedConnection::install() {
    setConnectionFactory([](const Platform& platform) { return std::make_unique<ScriptedConnection>(platform); });
}

ScriptedConnection* ScriptedConnection::latest() { return latestMade(); }

void ScriptedConnection::answer(const Sent& request, nlohmann::json body) {
    // Only an object can take a string key; any other body is posted as it is, still matched by
    // the id passed separately.
    if (body.is_object()) body[protocol::kRequestId] = request.requestId;
    postAnswer(request.requestId, std::move(body));
}

void ScriptedConnection::terminateSession() { postMessage({{protocol::kClass, kSessionTerminatedMessage}}); }

void ScriptedConnection::fail(const Sent& request, nlohmann::json errors) {
    answer(request, {{kError, std::move(errors)}});
}

std::vector<ScriptedConnection::Sent> ScriptedConnection::sentOf(const std::string& type,
                                                                 const std::string& eventKey) const {
    std::vector<Sent> found;
    for (const Sent& s : sent) {
        if (s.request.getType() != type) continue;
        // A request without an event key counts as "" and so never matches a given key.
        if (!eventKey.empty() && s.request.getFields().value(kEventKey, "") != eventKey) continue;
        found.push_back(s);
    }
    return found;
}

void ScriptedConnection::transmit(const Request& request, const std::string& requestId, int timeoutSeconds,
                                  bool hasResponseCallback, bool hasErrorCallback) {
    sent.push_back({request, requestId, timeoutSeconds, hasResponseCallback, hasErrorCallback});
    if (!responder) return;
    if (std::optional<nlohmann::json> body = responder(request)) answer(sent.back(), std::move(*body));
}

}  // namespace sdk::backend
