#pragma once
// One client's conversation with the server, apart from the socket: the handshake, the checks
// every frame goes through, the hand-over to handlers and storage, the answers, and the end of
// a session when its player signs in elsewhere. Every member runs on the connection's strand;
// only storage call-backs come from elsewhere, and they come back through Transport::onStrand.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "protocol/Json.h"
#include "server/net/FrameFields.h"
#include "server/service/OutgoingFrame.h"
#include "server/service/Service.h"

namespace keloserver {

// What the connection needs of the socket under it (the WebSocket session).
class Transport {
public:
    virtual ~Transport() = default;
    // Queues a frame for the client; it counts as an unread answer until the socket has taken it.
    virtual void send(OutgoingFrame frame) = 0;
    // Sends what is queued, then closes with the code.
    virtual void closeAfterSending(std::uint16_t code, const std::string& reason) = 0;
    // Runs work on the connection's strand; may be called from any thread. The session stays
    // alive until work has run.
    virtual void onStrand(std::function<void()> work) = 0;
    // The connection's wish to read changed (see Connection::wantsToRead).
    virtual void readingChanged() = 0;
    virtual std::shared_ptr<LiveSession> liveSession() = 0;
    // The client's network address without its port, for the limits by address.
    virtual std::string peerAddress() const = 0;
};

class Connection {
public:
    Connection(Service& service, Transport& transport, std::uint64_t number);

    void opened();
    void received(std::string_view text);
    void handshakeExpired();
    // The player signed in elsewhere.
    void terminated();
    // The server is draining: read nothing more, answer what is in flight, then close with
    // 1012 (the client reconnects, through the balancer, to another instance).
    void drain();
    // A text frame over the upload size, read to its end but not kept: of it only the fields
    // oversizedFrameFields() names. Answered with the error of a request too large (a result's
    // attempt: too long), and the connection stays.
    void receivedOversized(const FrameFields& fields);
    static std::vector<std::string> oversizedFrameFields();
    // The socket is gone; why is for the log.
    void closed(const std::string& why);

    // False while a sign-in is being stored (what follows it depends on who signed in), while too
    // many requests or reads wait for storage, while the client has its most answers to take,
    // and once the connection is closing.
    bool wantsToRead() const;
    // Bytes of answers made for this client that it has not taken yet.
    std::size_t unreadAnswerBytes() const { return counts_.connection->bytes(); }
    bool handshakeDone() const { return state_ == State::Open; }
    std::uint64_t number() const { return number_; }

private:
    enum class State { AwaitingHandshake, Open, Closing };
    using Clock = std::chrono::steady_clock;

    void handshake(const nlohmann::json& frame);
    void refuseHandshake(const char* code);
    void readRequest(const nlohmann::json& frame, protocol::ParseFault fault, std::size_t frameBytes);
    void request(const nlohmann::json& frame, const std::string& requestId, std::size_t frameBytes);
    void submit(const nlohmann::json& frame, const std::string& requestId, const protocol::RequestRule& rule,
                Plan plan);
    // A request handed to storage, as its answer and the metrics need it: its kind and when its
    // frame came.
    struct Pending {
        std::string requestId;
        std::string answerClass;
        bool signsIn;
        bool onlyReads;
        std::string kind;
        Clock::time_point started;
    };
    // What storage made of it: the answer's frame (none: not applied) and how it ended.
    struct Answer {
        std::optional<OutgoingFrame> frame;
        ops::Outcome outcome = ops::Outcome::Unavailable;
    };
    StorageTask answering(StorageTask task, const Pending& pending, std::shared_ptr<Answer> made) const;
    void finish(const Pending& pending, std::optional<SignedInPlayer> signedIn, Answer answer);
    void measure(const std::string& kind, ops::Outcome outcome, Clock::time_point started);
    void closeIfDrained();
    void answerError(const std::string& requestId, const std::string& answerClass, nlohmann::json error);
    OutgoingFrame frameOf(std::string text) const { return OutgoingFrame(std::move(text), counts_); }
    bool takeRequestToken();
    // Takes a request token, or answers the request over the rate and returns false.
    bool withinRate(const std::string& requestId, const std::string& requestClass);
    void log(const std::string& what) const;

    Service& service_;
    Transport& transport_;
    const std::uint64_t number_;
    const std::string sessionTag_;
    State state_ = State::AwaitingHandshake;
    std::string nonce_;
    std::string playerId_;

    // False once the connection is closed: reads still queued for it are not made.
    std::shared_ptr<std::atomic<bool>> open_ = std::make_shared<std::atomic<bool>>(true);
    // What this connection's frames count against, from storage threads too.
    const FrameCounts counts_;
    int inFlight_ = 0;
    int readsInFlight_ = 0;
    bool signingIn_ = false;
    bool draining_ = false;
    // The request being read now: its kind for the metrics, and whether it went to storage
    // (answered later) or was answered at once.
    std::string kind_;
    bool submitted_ = false;
    Clock::time_point receivedAt_;

    double tokens_;
    std::chrono::steady_clock::time_point refilledAt_;
};

}  // namespace keloserver
