/*
 * Drives one player as a small state machine stepped by update. Once the connection is available
 * it signs in, then sendNext and onAnswer alternate between a level entry and a gem total, with
 * waiting_ holding back a second request. Callbacks on the connection keep the online state,
 * player id and outage times, and acknowledged_ records the progress for the ledger check.
 */
#include "LoadPlayer.h"

#include <nlohmann/json.hpp>

#include "sdk/desktop/backend/WebSocketTransport.h"
#include "sdk/websocket/WebSocketConnection.h"

namespace clustertest {
namespace {

using namespace sdk::backend;
constexpr auto kRetryPause = std::chrono::milliseconds(200);
constexpr int kTimeoutSeconds = 20;

// The entry travels as a JSON string inside the list, not as a nested object, hence the dump.
std::string levelEntry(std::int64_t level) {
    return nlohmann::json{{"earnedGems", 0}, {"isSynced", false}, {"levelId", level},
                          {"mapId", 1},      {"score", scoreOf(level)}, {"stars", 1}}
        .dump();
}

}  // namespace

LoadPlayer::LoadPlayer(const Platform& platform, std::string deviceId) {
    connection_ = std::make_unique<WebSocketConnection>(
        platform, WebSocketConnection::Device{std::move(deviceId), "LINUX"},
        std::make_unique<WebSocketTransport>(WebSocketConnection::kMaxFrameBytes));
    connection_->setAvailabilityCallback([this](Connection&, bool available) {
        online_ = available;
        if (!available) {
            // A zero lostAt_ means no loss is being timed, so the first connection adds no outage
            // unless a loss was reported before it.
            lostAt_ = Clock::now();
        } else if (lostAt_ != Clock::time_point()) {
            outages_.push_back(std::chrono::duration<double>(Clock::now() - lostAt_).count());
            lostAt_ = {};
        }
    });
    // The id comes from this callback, not from the sign-in answer handled in update.
    connection_->setAuthenticatedCallback([this](Connection&, const std::string& userId) { playerId_ = userId; });
    connection_->setMessageListener(kSessionTerminatedMessage, [this](Connection&, const Message&) { terminated_ = true; });
}

void LoadPlayer::update(float dt, bool writing) {
    connection_->update(dt);
    // The connection is pumped before this test, so answers and reconnects still arrive while the
    // player may not send.
    if (!online_ || waiting_ || Clock::now() < retryAt_) return;
    if (playerId_.empty()) {
        if (signingIn_) return;
        signingIn_ = true;
        waiting_ = true;
        Request request(kDeviceAuthenticationRequest);
        request.set("deviceId", connection_->getDeviceId()).set("deviceOS", connection_->getDeviceOS());
        connection_->send(
            request,
            [this](Connection&, const Response&) {
                waiting_ = false;
                signingIn_ = false;
            },
            [this](Connection&, const Response&) {
                ++errors_;
                waiting_ = false;
                signingIn_ = false;
                retryAt_ = Clock::now() + kRetryPause;
            },
            kTimeoutSeconds);
        return;
    }
    if (writing) sendNext();
}

void LoadPlayer::sendNext() {
    waiting_ = true;
    Request request = gemsNext_ ? Request::logEvent("updatePlayerGem").set("amount", step_)
                                : Request::logEvent("updatePlayerLevelData")
                                      .set("levelDataList", nlohmann::ordered_json::array({levelEntry(step_)}));
    // Noted before the send: the server may store a write whose answer gets lost, and the ledger
    // must allow for it.
    if (gemsNext_) acknowledged_.gemsInDoubt = step_;
    else acknowledged_.sentLevels = std::max(acknowledged_.sentLevels, step_);
    const auto answered = [this](Connection&, const Response& response) { onAnswer(response); };
    connection_->send(request, answered, answered, kTimeoutSeconds);
}

void LoadPlayer::onAnswer(const Response& response) {
    waiting_ = false;
    // step_ and gemsNext_ stay as they are, so the next sendNext repeats this write.
    if (response.getHasErrors()) {
        // Not acknowledged: the same write goes again (a new request, as the game would send it).
        ++errors_;
        retryAt_ = Clock::now() + kRetryPause;
        return;
    }
    if (gemsNext_) {
        acknowledged_.lastGems = step_;
        acknowledged_.gemsInDoubt = 0;
        // Only a gem answer moves the step, giving level 1, gems 1, level 2, gems 2.
        ++step_;
    } else {
        acknowledged_.levels.push_back(step_);
    }
    gemsNext_ = !gemsNext_;
}

}  // namespace clustertest
