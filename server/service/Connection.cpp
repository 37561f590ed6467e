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
// Requests waiting for storage before the connection stops reading (TCP then holds the client),
// and of them reads: readers are shared by every client, and a client that sends reads without
// end must not put more of them ahead of another player's than a handful.
constexpr int kMaxInFlight = 64;
constexpr int kMaxReadsInFlight = 4;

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

// How a request storage answered ended, for the metrics.
ops::Outcome outcomeOf(const StorageOutcome& outcome) {
    return protocol::hasError(outcome.answer) ? ops::Outcome::Refused : ops::Outcome::Ok;
}

// The answer's frame: its fields, class and id as text, and a "scriptData" shared by many
// answers (the map list) last, after the rest of the answer without its closing brace.
OutgoingFrame answerFrame(StorageOutcome& outcome, const std::string& requestId, const std::string& answerClass,
                          const FrameCounts& counts) {
    nlohmann::json& answer = outcome.answer;
    answer[protocol::kClass] = answerClass;
    answer[protocol::kRequestId] = requestId;
    std::string text = protocol::writeJson(answer);
    answer = nullptr;
    if (!outcome.scriptDataText) return OutgoingFrame(std::move(text), counts);
    text.pop_back();
    text += ",\"" + std::string(protocol::kScriptData) + "\":";
    return OutgoingFrame(std::move(text), std::move(outcome.scriptDataText), "}", counts);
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
      counts_{std::make_shared<HeldBytes>(), service.unreadAnswers()},
      tokens_(service.settings().limits.requestBurst), refilledAt_(std::chrono::steady_clock::now()) {}

void Connection::log(const std::string& what) const { logLine("connection " + std::to_string(number_) + ": " + what); }

bool Connection::wantsToRead() const {
    return state_ != State::Closing && !draining_ && !signingIn_ && inFlight_ < kMaxInFlight &&
           readsInFlight_ < kMaxReadsInFlight && unreadAnswerBytes() < service_.settings().limits.answerBytes;
}

void Connection::measure(const std::string& kind, ops::Outcome outcome, Clock::time_point started) {
    if (ops::Metrics* metrics = service_.metrics())
        metrics->requestAnswered(kind, outcome, std::chrono::duration<double>(Clock::now() - started).count());
}

void Connection::opened() {
    nonce_ = crypto::base64(crypto::randomBytes(kNonceBytes));
    transport_.send(frameOf(protocol::handshake::challenge(nonce_).dump()));
}

void Connection::handshakeExpired() {
    // The timer may fire after the connection has begun to close for another reason, and a second
    // refusal must not follow.
    if (state_ != State::AwaitingHandshake) return;
    refuseHandshake(code::kTimeout);
}

void Connection::refuseHandshake(const char* why) {
    log(std::string("handshake refused (") + why + ")");
    transport_.send(frameOf(protocol::handshake::refused(why).dump()));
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
    if (!withinRate(requestId, classOf(frame))) return;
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

std::vector<std::string> Connection::oversizedFrameFields() {
    return {protocol::kClass, protocol::kEventKey, protocol::kRequestId, protocol::field::kAttempt};
}

// The frame's class, event key and id are enough to answer the request it was, so a client that
// would send it again until it is answered (a result kept for the next sign-in) hears that it is
// refused for good. An attempt is refused as too long, as any over its own limit is.
void Connection::receivedOversized(const FrameFields& fields) {
    if (state_ != State::Open) return;
    receivedAt_ = Clock::now();
    nlohmann::json named = nlohmann::json::object();
    for (const char* name : {protocol::kClass, protocol::kEventKey, protocol::kRequestId})
        if (const std::optional<std::string> value = fields.text(name)) named[name] = *value;
    const std::string requestClass = classOf(named);
    const std::string requestId = protocol::requestIdOf(named);
    kind_ = protocol::isRequestClass(requestClass) ? kindOf(requestClass, named) : "unreadable";
    if (withinRate(requestId, requestClass)) {
        const bool attempt = kind_ == protocol::event::kPostLevelScore && fields.has(protocol::field::kAttempt);
        answerError(requestId, protocol::answerClassOf(requestClass),
                    attempt ? protocol::makeError(protocol::field::kAttempt, code::kTooLong)
                            : protocol::makeError(key::kMessage, code::kTooLarge));
    }
    measure(kind_, ops::Outcome::Refused, receivedAt_);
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
    transport_.send(frameOf(protocol::handshake::accepted().dump()));
    log("handshake ok");
}

// A token bucket that refills by elapsed time and never holds more than the burst. With 5 requests
// per second and an empty bucket, half a second later it holds 2.5 tokens: two requests pass, and
// the third is refused with 0.5 left.
bool Connection::takeRequestToken() {
    const Limits& limits = service_.settings().limits;
    const auto now = std::chrono::steady_clock::now();
    const double elapsed = std::chrono::duration<double>(now - refilledAt_).count();
    // Moved forward on refusals too; nothing is lost, because the fraction earned so far stays in
    // tokens_.
    refilledAt_ = now;
    tokens_ = std::min(limits.requestBurst, tokens_ + elapsed * limits.requestsPerSecond);
    if (tokens_ < 1) return false;
    tokens_ -= 1;
    return true;
}

bool Connection::withinRate(const std::string& requestId, const std::string& requestClass) {
    if (takeRequestToken()) return true;
    kind_ = "rate_limited";
    answerError(requestId, protocol::answerClassOf(requestClass), protocol::makeError(key::kRate, code::kTooManyRequests));
    return false;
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
    StorageTask task = std::move(plan.task);
    if (plan.resend == Resend::Remembered) task = remembering(playerId_, requestId, fingerprintOf(frame), std::move(task));
    // Reads may run beside the writer; a sign-in writes whatever its plan says of re-sending.
    const Pending pending{requestId, rule.answerClass, plan.signsIn,
                          plan.resend == Resend::Reads && !plan.signsIn && !plan.deferred, kind_, receivedAt_};
    ++inFlight_;
    if (pending.onlyReads) ++readsInFlight_;
    if (pending.signsIn) signingIn_ = true;

    // The answer's frame, made by the task on the storage thread and taken on the strand.
    auto made = std::make_shared<Answer>();
    if (task) task = answering(std::move(task), pending, made);
    // Holding the session keeps this connection alive until the answer is back on the strand.
    std::shared_ptr<LiveSession> session = transport_.liveSession();
    SessionRegistry& registry = service_.registry();
    submitted_ = true;
    StorageDone done = [this, session, pending, made, &registry](std::optional<StorageOutcome> outcome) {
        // Claimed at once, on the storage thread, so news of a later sign-in elsewhere cannot
        // slip in between the commit and the claim.
        std::optional<SignedInPlayer> signedIn;
        if (outcome && outcome->signedIn) {
            signedIn = outcome->signedIn;
            registry.claim(signedIn->playerId, signedIn->generation, sessionTag_, session);
        }
        if (!outcome) {
            // A frame made by an attempt that did not commit is no answer.
            *made = Answer{};
        } else if (!made->frame) {
            // Work of several steps has no task to make its frame: it is made here, on whichever
            // thread finished it.
            made->outcome = outcomeOf(*outcome);
            made->frame = answerFrame(*outcome, pending.requestId, pending.answerClass, counts_);
        }
        transport_.onStrand([this, session, pending, signedIn = std::move(signedIn), made] {
            finish(pending, signedIn, std::move(*made));
        });
    };
    // A client that has taken every answer goes ahead of those that have not.
    StoragePool& storage = service_.storage();
    if (plan.deferred)
        plan.deferred(std::move(done));
    else if (pending.onlyReads)
        storage.submitRead(plan.routeKey, std::move(task), std::move(done), unreadAnswerBytes() == 0);
    else
        storage.submit(plan.routeKey, std::move(task), std::move(done));
    transport_.readingChanged();
}

// The task, answering as soon as its outcome is made: the answer is written into its frame there
// (a parsed answer is many times its text, and a batch makes many before any is handed on), and
// counts from then, so the next read storage judges sees it.
//
// A read for a client that is gone is made for nobody (one that stops reading leaves many
// queued), and one for a client whose answers already wait in bulk, or while every client's do,
// is answered UNAVAILABLE rather than made: what the server holds for unread answers stays
// bounded however fast storage makes them.
StorageTask Connection::answering(StorageTask task, const Pending& pending,
                                  std::shared_ptr<Answer> made) const {
    const Limits& limits = service_.settings().limits;
    return [open = open_, counts = counts_, own = limits.answerBytes, most = limits.answerTotalBytes,
            requestId = pending.requestId, answerClass = pending.answerClass, onlyReads = pending.onlyReads,
            made = std::move(made), task = std::move(task)](Store& store) {
        *made = Answer{};
        if (onlyReads && !*open) return StorageOutcome{};
        StorageOutcome outcome =
            onlyReads && (counts.connection->bytes() >= own || counts.server->bytes() >= most)
                ? plan::failure(protocol::makeError(key::kServer, code::kUnavailable))
                : task(store);
        made->outcome = outcomeOf(outcome);
        made->frame = answerFrame(outcome, requestId, answerClass, counts);
        return outcome;
    };
}

void Connection::finish(const Pending& pending, std::optional<SignedInPlayer> signedIn, Answer answer) {
    --inFlight_;
    if (pending.onlyReads) --readsInFlight_;
    if (pending.signsIn) signingIn_ = false;
    if (state_ == State::Closing) return;
    measure(pending.kind, answer.outcome, pending.started);
    if (!answer.frame) {
        log("request " + pending.requestId + " (" + pending.kind + "): not stored, answered UNAVAILABLE");
        answerError(pending.requestId, pending.answerClass, protocol::makeError(key::kServer, code::kUnavailable));
    } else {
        if (signedIn) {
            if (!playerId_.empty() && playerId_ != signedIn->playerId)
                service_.registry().release(playerId_, transport_.liveSession().get());
            playerId_ = signedIn->playerId;
            log("request " + pending.requestId + ": signed in as player " + signedIn->playerId +
                (signedIn->newPlayer ? " (new)" : ""));
        }
        transport_.send(std::move(*answer.frame));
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
    transport_.send(frameOf(protocol::writeJson(body)));
}

void Connection::terminated() {
    if (state_ == State::Closing) return;
    log("session ended: player " + playerId_ + " signed in elsewhere");
    transport_.send(frameOf(nlohmann::json{{protocol::kClass, protocol::kSessionTerminatedMessage}}.dump()));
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
