/*
 * Runs the backend connection as a state machine driven by update(). Transport events carry it
 * from CONNECTING through the handshake and, when there is an earlier sign-in to repeat,
 * SIGNING_IN to READY; a close leads to WAITING or, for a terminated session, to ENDED. Requests
 * stay in unanswered_ as wire text until they are answered or no longer pending, which is what
 * lets becomeReady() send them after an outage. Answers, messages and availability go out through
 * the post functions of the base class.
 */
#include "sdk/websocket/WebSocketConnection.h"

#include <algorithm>
#include <utility>

#include "engine/Log.h"
#include "protocol/Errors.h"
#include "protocol/Handshake.h"
#include "protocol/Json.h"
#include "protocol/Limits.h"
#include "protocol/Messages.h"
#include "sdk/websocket/HandshakeHmac.h"
#include "sdk/websocket/RandomHex.h"
#include "sdk/websocket/Url.h"

namespace sdk::backend {
namespace {

using nlohmann::json;

std::string classOf(const json& frame) {
    const auto found = frame.find(protocol::kClass);
    return found != frame.end() && found->is_string() ? found->get<std::string>() : std::string();
}

std::string requestIdOf(const json& frame) {
    const auto found = frame.find(protocol::kRequestId);
    return found != frame.end() && found->is_string() ? found->get<std::string>() : std::string();
}

}  // namespace

WebSocketConnection::WebSocketConnection(Platform platform, Device device, std::unique_ptr<Transport> transport,
                                         Backoff backoff)
    : platform_(std::move(platform)),
      device_(std::move(device)),
      transport_(std::move(transport)),
      backoff_(std::move(backoff)),
      // Random, so that the ids of two launches never meet in the server's memory of answers.
      requestIdPrefix_(randomHex(6) + "-") {
    // The prefix is also kept in this class because the ids of repeated sign-ins are built from
    // it.
    setRequestIdPrefix(requestIdPrefix_);
}

WebSocketConnection::~WebSocketConnection() = default;

void WebSocketConnection::update(float dt) {
    clock_ += dt;
    for (const Transport::Event& event : transport_->takeEvents()) onEvent(event);
    // State WAITING with nextAttemptAt_ at 0 is also how the object starts, so the first update()
    // connects at once.
    if (state_ == State::WAITING && clock_ >= nextAttemptAt_) connect();
    const bool settingUp = state_ == State::CONNECTING || state_ == State::HANDSHAKING || state_ == State::SIGNING_IN;
    // The deadline is set only in connect(), so connecting, handshake and repeated sign-in share
    // one allowance of kHandshakeSeconds. A non-empty dropReason_ means the close has already been
    // asked for; without that test drop() would be called again each frame until CLOSED arrives.
    if (settingUp && clock_ >= stepDeadline_ && dropReason_.empty()) drop("the server did not accept us in time");
    QueuedConnection::update(dt);
    // Comes after the base class's update, so that requests which ended during it are not kept for
    // sending again.
    forgetAnswered();
}

void WebSocketConnection::connect() {
    state_ = State::CONNECTING;
    stepDeadline_ = clock_ + kHandshakeSeconds;
    // A reason left from the last attempt would switch off the deadline check in update() and be
    // logged as the cause of the next close.
    dropReason_.clear();
    transport_->open(platform_.endpoint);
}

void WebSocketConnection::transmit(const Request& request, const std::string& requestId, int, bool, bool) {
    if (state_ == State::ENDED) {
        postAnswer(requestId, errorAnswer(requestId, timeoutError()));
        return;
    }
    // Serialised once, so that a repeat carries the same requestId and content. In any state but
    // READY the request just waits here, and becomeReady() sends it.
    unanswered_.push_back({requestId, request.toJson(requestId).dump(), isAuthenticationRequest(request.getType())});
    if (state_ == State::READY) transport_->send(unanswered_.back().wire);
}

void WebSocketConnection::onEvent(const Transport::Event& event) {
    if (state_ == State::ENDED) return;
    switch (event.kind) {
        case Transport::Event::Kind::OPENED:
            // Nothing is sent on OPENED: the server speaks first, with its challenge.
            if (state_ == State::CONNECTING) state_ = State::HANDSHAKING;
            break;
        case Transport::Event::Kind::TEXT:
            onFrame(event.text);
            break;
        case Transport::Event::Kind::CLOSED:
            // When drop() caused the close, its reason says more than the transport's text.
            onClosed(dropReason_.empty() ? event.text : dropReason_);
            break;
    }
}

void WebSocketConnection::onFrame(const std::string& text) {
    protocol::ParseFault fault = protocol::ParseFault::None;
    json frame = protocol::parseBounded(text, fault);
    if (fault != protocol::ParseFault::None || !frame.is_object()) {
        engine::log("BACKEND: a frame from the server is not a JSON object of at most %d levels; ignored",
                    protocol::kMaxJsonDepth);
        return;
    }
    switch (state_) {
        case State::HANDSHAKING:
            onHandshakeFrame(frame);
            break;
        case State::SIGNING_IN:
            // The repeated sign-in is not in unanswered_, so route() would discard its answer as
            // one that came too late. It is recognised by its id here; other frames that arrive
            // meanwhile are routed as usual.
            if (requestIdOf(frame) == signInAgainId_) {
                onSignedInAgain(frame);
            } else {
                route(std::move(frame));
            }
            break;
        case State::READY:
            route(std::move(frame));
            break;
        default:
            break;
    }
}

void WebSocketConnection::onHandshakeFrame(const json& frame) {
    const std::string type = classOf(frame);
    if (type == protocol::handshake::kChallenge) {
        const std::string nonce = protocol::handshake::nonceOf(frame);
        if (nonce.empty()) return drop("the server's challenge has no nonce");
        transport_->send(
            protocol::handshake::request(platform_.apiKey, handshakeHmac(platform_.apiSecret, nonce)).dump());
    } else if (type == protocol::handshake::kResponse && protocol::handshake::isAccepted(frame)) {
        // Reset on acceptance, not on OPENED: a server that opens connections but refuses the
        // handshake still meets growing waits.
        backoff_.reset();
        reportedUnreachable_ = false;
        if (lastSignIn_.is_null()) return becomeReady();
        state_ = State::SIGNING_IN;
        // Each repeat gets a fresh id, ending in "again-1", then "again-2". With an old id the
        // server would only give its remembered answer again instead of signing this connection
        // in.
        signInAgainId_ = requestIdPrefix_ + "again-" + std::to_string(++signInsAgain_);
        nlohmann::ordered_json again = lastSignIn_;
        again[protocol::kRequestId] = signInAgainId_;
        transport_->send(again.dump());
    } else if (type == protocol::handshake::kResponse) {
        // The error names what was wrong (BAD_KEY, BAD_HMAC), never the key or the secret.
        const auto error = frame.find(protocol::kError);
        drop("the server refused the handshake: " + (error == frame.end() ? std::string("no reason") : error->dump()));
    } else {
        drop("the server did not begin with the handshake");
    }
}

void WebSocketConnection::onSignedInAgain(const json& answer) {
    if (protocol::hasError(answer)) {
        // The game's own sign-in, which follows the availability report, will try afresh.
        engine::log("BACKEND: signing in again was refused: %s", answer[protocol::kError].dump().c_str());
        lastSignIn_ = nullptr;
    }
    // Reached after a refusal too: the connection itself is up, only nobody is signed in on it.
    becomeReady();
}

void WebSocketConnection::becomeReady() {
    state_ = State::READY;
    for (const Unanswered& request : unanswered_) {
        // Covers both requests that never went out and those whose answer was lost, in the order
        // sent. Some may have timed out since the last forgetAnswered(), hence the test.
        if (isPending(request.requestId)) transport_->send(request.wire);
    }
    // Host and port only: a URL may carry a key in its query.
    const auto server = endpointOf(platform_.endpoint);
    engine::log("BACKEND: connected to the server at %s:%d", server ? server->host.c_str() : "?", server ? server->port : 0);
    postAvailability(true);
    reportedAvailable_ = true;
}

void WebSocketConnection::route(json frame) {
    const std::string requestId = requestIdOf(frame);
    // A frame without a requestId answers no request: it is an error about an unreadable frame,
    // which is only logged, or a message for the game.
    if (requestId.empty()) {
        const std::string type = classOf(frame);
        if (type == protocol::kErrorResponse) {
            engine::log("BACKEND: the server could not read a frame: %s", frame.value(protocol::kError, json()).dump().c_str());
            return;
        }
        if (type == protocol::kSessionTerminatedMessage) {
            // Only marks the session as ended. The state changes in onClosed(), which sees this
            // flag and does not reconnect.
            terminated_ = true;
            lastSignIn_ = nullptr;
        }
        postMessage(std::move(frame));
        return;
    }
    const auto request = std::find_if(unanswered_.begin(), unanswered_.end(),
                                      [&](const Unanswered& u) { return u.requestId == requestId; });
    if (request == unanswered_.end()) return;  // already timed out
    if (request->signsIn && !protocol::hasError(frame)) {
        // Remembered only once the server has accepted it, so a refused sign-in never replaces a
        // good one. The id is removed because onHandshakeFrame() sets a new one for each repeat.
        lastSignIn_ = nlohmann::ordered_json::parse(request->wire);
        lastSignIn_.erase(protocol::kRequestId);
    }
    unanswered_.erase(request);
    postAnswer(requestId, std::move(frame));
}

void WebSocketConnection::onClosed(const std::string& why) {
    const bool wasUp = state_ == State::READY || state_ == State::SIGNING_IN;
    // A loss is reported only after a matching report of availability, so failed attempts in a row
    // do not repeat it.
    if (reportedAvailable_) {
        postAvailability(false);
        reportedAvailable_ = false;
    }
    if (terminated_) {
        engine::log("BACKEND: this player signed in elsewhere; the session ended and stays offline");
        state_ = State::ENDED;
        failPending(timeoutError());
        unanswered_.clear();
        return;
    }
    state_ = State::WAITING;
    const double wait = backoff_.next();
    // An absolute time on clock_: a wait of 1.2 s from 100.0 makes the attempt due at the first
    // update() at or past 101.2.
    nextAttemptAt_ = clock_ + wait;
    if (wasUp) {
        engine::log("BACKEND: the connection was lost (%s); trying again in %.1f s", why.c_str(), wait);
    } else if (!reportedUnreachable_) {
        // Said once for a run of failed attempts, not every few seconds.
        engine::log("BACKEND: the server cannot be reached (%s); trying again, at most every %.0f s", why.c_str(),
                    Backoff::kLongestSeconds);
        reportedUnreachable_ = true;
    }
}

void WebSocketConnection::drop(const std::string& why) {
    // The state stays as it is until the transport's CLOSED arrives; onClosed() then logs this
    // reason and plans the next attempt.
    dropReason_ = why;
    transport_->close();
}

void WebSocketConnection::forgetAnswered() {
    unanswered_.erase(std::remove_if(unanswered_.begin(), unanswered_.end(),
                                     [this](const Unanswered& u) { return !isPending(u.requestId); }),
                      unanswered_.end());
}

}  // namespace sdk::backend
