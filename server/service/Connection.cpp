#include "server/service/Connection.h"

#include <algorithm>

#include "protocol/Errors.h"
#include "protocol/Handshake.h"
#include "protocol/Json.h"
#include "protocol/Limits.h"
#include "protocol/Messages.h"
#include "server/net/Crypto.h"
#include "server/service/Log.h"

namespace keloserver {
namespace {

namespace code = protocol::errorcode;
namespace key = protocol::errorkey;

constexpr std::size_t kNonceBytes = 24;
// Requests waiting for storage before the connection stops reading (TCP then holds the client).
constexpr int kMaxInFlight = 64;

// A remembered answer is kept by the request's fields without its id: the same id with other
// fields is another request.
std::string fingerprintOf(const nlohmann::json& frame) {
    nlohmann::json fields = frame;
    fields.erase(protocol::kRequestId);
    return crypto::sha256Hex(protocol::writeJson(fields));
}

// The task, made safe to send again: a request seen before is answered as it was then, and its
// id used for another request is refused (applying it would also forget the answer a re-send
// of the first one needs).
StorageTask remembering(const std::string& playerId, const std::string& requestId, const std::string& fingerprint,
                        StorageTask task) {
    return [playerId, requestId, fingerprint, task = std::move(task)](Store& store) {
        if (const std::optional<Store::RememberedAnswer> stored = store.rememberedAnswer(playerId, requestId)) {
            StorageOutcome outcome;
            if (stored->fingerprint != fingerprint) {
                outcome.answer = {{protocol::kError, protocol::makeError(protocol::kRequestId, code::kReused)}};
                return outcome;
            }
            protocol::ParseFault fault;
            outcome.answer = protocol::parseBounded(stored->answer, fault);
            if (fault != protocol::ParseFault::None) throw DatabaseError("a remembered answer cannot be read");
            return outcome;
        }
        StorageOutcome outcome = task(store);
        if (!protocol::hasError(outcome.answer))
            store.rememberAnswer(playerId, requestId, fingerprint, protocol::writeJson(outcome.answer), nowMs());
        return outcome;
    };
}

// The request's kind for the metrics: the event key or the class (without its dot) of a rule
// the frame names, whether or not its fields pass; "unknown" otherwise. Only names from the
// table, so a client cannot grow the metrics' labels.
const char* kindOf(const std::string& requestClass, const nlohmann::json& frame) {
    const auto key = frame.find(protocol::kEventKey);
    const std::string eventKey = key != frame.end() && key->is_string() ? key->get<std::string>() : "";
    for (const protocol::RequestRule& rule : protocol::requestRules()) {
        if (requestClass != rule.requestClass) continue;
        if (!*rule.eventKey) return rule.requestClass + 1;
        if (eventKey == rule.eventKey) return rule.eventKey;
    }
    return "unknown";
}

// The frame's "@class", or "" when it has none that is a string: json::value() would throw for
// one of another type, before the handshake too.
std::string classOf(const nlohmann::json& frame) {
    if (!frame.is_object()) return "";
    const auto type = frame.find(protocol::kClass);
    return type != frame.end() && type->is_string() ? type->get<std::string>() : "";
}

}  // namespace

Connection::Connection(Service& service, Transport& transport, std::uint64_t number)
    : service_(service), transport_(transport), number_(number),
      sessionTag_(service.instanceTag() + "/" + std::to_string(number)),
      tokens_(service.settings().limits.requestBurst), refilledAt_(std::chrono::steady_clock::now()) {}

void Connection::log(const std::string& what) const { logLine("connection " + std::to_string(number_) + ": " + what); }

bool Connection::wantsToRead() const {
    return state_ != State::Closing && !draining_ && !signingIn_ && inFlight_ < kMaxInFlight;
}

void Connection::measure(const std::string& kind, ops::Outcome outcome, Clock::time_point started) {
    if (ops::Metrics* metrics = service_.metrics())
        metrics->requestAnswered(kind, outcome, std::chrono::duration<double>(Clock::now() - started).count());
}

void Connection::opened() {
    nonce_ = crypto::base64(crypto::randomBytes(kNonceBytes));
    transport_.sendFrame(protocol::handshake::challenge(nonce_).dump());
}

void Connection::handshakeExpired() {
    if (state_ != State::AwaitingHandshake) return;
    refuseHandshake(code::kTimeout);
}

void Connection::refuseHandshake(const char* why) {
    log(std::string("handshake refused (") + why + ")");
    transport_.sendFrame(protocol::handshake::refused(why).dump());
    state_ = State::Closing;
    transport_.closeAfterSending(protocol::close::kPolicyViolation, "handshake failed");
}

void Connection::received(std::string_view text) {
    if (state_ == State::Closing) return;
    protocol::ParseFault fault;
    const nlohmann::json frame = protocol::parseBounded(text, fault);
    if (state_ == State::AwaitingHandshake) {
        handshake(frame);
        return;
    }
    receivedAt_ = Clock::now();
    kind_ = "unreadable";
    submitted_ = false;
    readRequest(frame, fault, text.size());
    // Every way out of readRequest answers at once, except a request handed to storage.
    if (!submitted_) measure(kind_, ops::Outcome::Refused, receivedAt_);
}

void Connection::readRequest(const nlohmann::json& frame, protocol::ParseFault fault, std::size_t frameBytes) {
    const std::string requestId = protocol::requestIdOf(frame);
    if (!takeRequestToken()) {
        kind_ = "rate_limited";
        const std::string requestClass = classOf(frame);
        answerError(requestId, protocol::answerClassOf(requestClass),
                    protocol::makeError(key::kRate, code::kTooManyRequests));
        return;
    }
    if (fault != protocol::ParseFault::None) {
        answerError("", protocol::kErrorResponse,
                    protocol::makeError(key::kMessage, fault == protocol::ParseFault::TooDeep ? code::kTooDeep
                                                                                             : code::kNotJson));
        return;
    }
    if (!frame.is_object()) {
        answerError("", protocol::kErrorResponse, protocol::makeError(key::kMessage, code::kNotAnObject));
        return;
    }
    request(frame, requestId, frameBytes);
}

void Connection::handshake(const nlohmann::json& frame) {
    const bool isRequest = classOf(frame) == protocol::handshake::kRequest;
    if (!isRequest) {
        log("closed: a frame came before the handshake");
        answerError(protocol::requestIdOf(frame), protocol::kErrorResponse,
                    protocol::makeError(key::kHandshake, code::kRequired));
        state_ = State::Closing;
        transport_.closeAfterSending(protocol::close::kPolicyViolation, "handshake required");
        return;
    }
    const auto field = [&](const char* name) {
        const auto it = frame.find(name);
        return it != frame.end() && it->is_string() ? it->get<std::string>() : std::string();
    };
    const ServerSettings& settings = service_.settings();
    if (!crypto::constantTimeEquals(field(protocol::handshake::kApiKey), settings.apiKey)) {
        refuseHandshake(code::kBadKey);
        return;
    }
    const std::string expected = crypto::hmacSha256Base64(settings.apiSecret, nonce_);
    if (!crypto::constantTimeEquals(field(protocol::handshake::kHmac), expected)) {
        refuseHandshake(code::kBadHmac);
        return;
    }
    state_ = State::Open;
    transport_.sendFrame(protocol::handshake::accepted().dump());
    log("handshake ok");
}

bool Connection::takeRequestToken() {
    const Limits& limits = service_.settings().limits;
    const auto now = std::chrono::steady_clock::now();
    const double elapsed = std::chrono::duration<double>(now - refilledAt_).count();
    refilledAt_ = now;
    tokens_ = std::min(limits.requestBurst, tokens_ + elapsed * limits.requestsPerSecond);
    if (tokens_ < 1) return false;
    tokens_ -= 1;
    return true;
}

void Connection::request(const nlohmann::json& frame, const std::string& requestId, std::size_t frameBytes) {
    const auto type = frame.find(protocol::kClass);
    const std::string requestClass = type != frame.end() && type->is_string() ? type->get<std::string>() : "";
    if (requestClass == protocol::handshake::kRequest) {
        answerError(requestId, protocol::handshake::kResponse, protocol::makeError(key::kHandshake, code::kAlreadyDone));
        return;
    }
    if (!protocol::isRequestClass(requestClass)) {
        answerError(requestId, protocol::kErrorResponse, protocol::makeError(protocol::kClass, code::kUnknown));
        return;
    }
    const std::string answerClass = protocol::answerClassOf(requestClass);
    kind_ = kindOf(requestClass, frame);
    if (requestId.empty()) {
        const bool present = frame.contains(protocol::kRequestId);
        answerError("", answerClass,
                    protocol::makeError(protocol::kRequestId, present ? code::kWrongType : code::kRequired));
        return;
    }
    const protocol::CheckedRequest checked = protocol::checkRequest(frame);
    if (!checked.rule) {
        answerError(requestId, answerClass, checked.error);
        return;
    }
    const protocol::RequestRule& rule = *checked.rule;
    if (!rule.isUpload && frameBytes > service_.settings().limits.messageBytes) {
        answerError(requestId, answerClass, protocol::makeError(key::kMessage, code::kTooLarge));
        return;
    }
    if (rule.needsSignIn && playerId_.empty()) {
        answerError(requestId, answerClass, protocol::makeError(key::kAuthentication, code::kNotSignedIn));
        return;
    }
    Plan plan = handlerFor(rule)(service_.context(),
                                 RequestView{frame, rule, playerId_, sessionTag_, transport_.peerAddress()});
    if (!plan.refusal.is_null()) {
        answerError(requestId, answerClass, plan.refusal);
        return;
    }
    submit(frame, requestId, rule, std::move(plan));
}

void Connection::submit(const nlohmann::json& frame, const std::string& requestId, const protocol::RequestRule& rule,
                        Plan plan) {
    const std::string answerClass = rule.answerClass;
    StorageTask task = std::move(plan.task);
    if (plan.resend == Resend::Remembered) task = remembering(playerId_, requestId, fingerprintOf(frame), std::move(task));
    ++inFlight_;
    if (plan.signsIn) signingIn_ = true;

    // Holding the session keeps this connection alive until the answer is back on the strand.
    std::shared_ptr<LiveSession> session = transport_.liveSession();
    const bool signsIn = plan.signsIn;
    SessionRegistry& registry = service_.registry();
    submitted_ = true;
    Measured measured{kind_, receivedAt_, ops::Outcome::Unavailable};
    // Reads may run beside the writer; a sign-in writes whatever its plan says of re-sending.
    const bool onlyReads = plan.resend == Resend::Reads && !plan.signsIn && !plan.deferred;
    if (onlyReads) task = boundedRead(std::move(task));
    StorageDone done =
        [this, session, requestId, answerClass, signsIn, &registry, measured](std::optional<StorageOutcome> outcome) mutable {
            // Claimed at once, on the storage thread, so news of a later sign-in elsewhere cannot
            // slip in between the commit and the claim.
            if (outcome && outcome->signedIn)
                registry.claim(outcome->signedIn->playerId, outcome->signedIn->generation, sessionTag_, session);
            // Made into text here: a parsed answer is many times its text, and many may wait for
            // the network thread.
            std::string text;
            if (outcome) {
                measured.outcome = protocol::hasError(outcome->answer) ? ops::Outcome::Refused : ops::Outcome::Ok;
                outcome->answer[protocol::kClass] = answerClass;
                outcome->answer[protocol::kRequestId] = requestId;
                text = protocol::writeJson(outcome->answer);
                outcome->answer = nullptr;
                *inTransit_ += text.size();
                service_.answersInTransit += text.size();
            }
            transport_.onStrand([this, session, requestId, answerClass, signsIn, outcome = std::move(outcome),
                                 text = std::move(text), measured = std::move(measured)]() mutable {
                finish(requestId, answerClass, signsIn, std::move(outcome), std::move(text), measured);
            });
        };
    StoragePool& storage = service_.storage();
    if (plan.deferred)
        plan.deferred(std::move(done));
    else if (onlyReads)
        storage.submitRead(plan.routeKey, std::move(task), std::move(done));
    else
        storage.submit(plan.routeKey, std::move(task), std::move(done));
    transport_.readingChanged();
}

// A read for a client that is gone is made for nobody (one that stops reading leaves many
// queued), and one for a client whose answers already wait in bulk, or while every client's do,
// is answered UNAVAILABLE rather than made: what the server holds for unread answers stays
// bounded however fast storage makes them.
StorageTask Connection::boundedRead(StorageTask task) const {
    const Limits& limits = service_.settings().limits;
    return [open = open_, inTransit = inTransit_, &total = service_.answersInTransit, own = limits.answerBytes,
            most = limits.answerTotalBytes, task = std::move(task)](Store& store) {
        if (!*open) return StorageOutcome{};
        if (*inTransit >= own || total >= most)
            return plan::failure(protocol::makeError(key::kServer, code::kUnavailable));
        return task(store);
    };
}

void Connection::finish(const std::string& requestId, const std::string& answerClass, bool signsIn,
                        std::optional<StorageOutcome> outcome, std::string answerText, const Measured& measured) {
    --inFlight_;
    if (signsIn) signingIn_ = false;
    *inTransit_ -= answerText.size();
    service_.answersInTransit -= answerText.size();
    if (state_ == State::Closing) return;
    measure(measured.kind, measured.outcome, measured.started);
    if (!outcome) {
        log("request " + requestId + " (" + measured.kind + "): not stored, answered UNAVAILABLE");
        answerError(requestId, answerClass, protocol::makeError(key::kServer, code::kUnavailable));
    } else {
        if (outcome->signedIn) {
            const SignedInPlayer& player = *outcome->signedIn;
            if (!playerId_.empty() && playerId_ != player.playerId)
                service_.registry().release(playerId_, transport_.liveSession().get());
            playerId_ = player.playerId;
            log("request " + requestId + ": signed in as player " + player.playerId + (player.newPlayer ? " (new)" : ""));
        }
        transport_.sendFrame(std::move(answerText));
    }
    closeIfDrained();
    transport_.readingChanged();
}

void Connection::drain() {
    if (state_ == State::Closing || draining_) return;
    draining_ = true;
    closeIfDrained();
}

void Connection::closeIfDrained() {
    if (!draining_ || inFlight_ > 0 || state_ == State::Closing) return;
    state_ = State::Closing;
    transport_.closeAfterSending(protocol::close::kServiceRestart, "server restarting");
}

void Connection::answerError(const std::string& requestId, const std::string& answerClass, nlohmann::json error) {
    nlohmann::json body = {{protocol::kClass, answerClass}, {protocol::kError, std::move(error)}};
    if (!requestId.empty()) body[protocol::kRequestId] = requestId;
    transport_.sendFrame(protocol::writeJson(body));
}

void Connection::terminated() {
    if (state_ == State::Closing) return;
    log("session ended: player " + playerId_ + " signed in elsewhere");
    transport_.sendFrame(nlohmann::json{{protocol::kClass, protocol::kSessionTerminatedMessage}}.dump());
    playerId_.clear();
    state_ = State::Closing;
    transport_.closeAfterSending(protocol::close::kNormal, "signed in elsewhere");
}

void Connection::closed(const std::string& why) {
    *open_ = false;
    if (!playerId_.empty()) service_.registry().release(playerId_, transport_.liveSession().get());
    playerId_.clear();
    state_ = State::Closing;
    log("closed (" + why + ")");
}

}  // namespace keloserver
