#pragma once
// What the server accepts, and the close codes it ends a connection with. The byte and rate
// figures are the server's defaults (its settings may change them); the nesting depth and the
// field bounds of Requests.h are fixed by the protocol.
#include <cstddef>
#include <cstdint>

namespace protocol {

// No JSON the server or the client reads from the other side may nest deeper than this
// (a top-level object is depth 1). Strings that hold JSON (levelData, profileInfo, ...) are
// judged by the same figure when they are read.
inline constexpr int kMaxJsonDepth = 64;

// The largest frame of any request; content uploads ("updateGameMap", "updateGameLevel") may be
// larger, up to kDefaultMaxUploadBytes. A larger frame than that ends the connection (1009).
inline constexpr std::size_t kDefaultMaxMessageBytes = 256 * 1024;
inline constexpr std::size_t kDefaultMaxUploadBytes = 4 * 1024 * 1024;

// Requests a connection may send: a steady rate per second and a burst above it. Requests over
// the rate are answered {"rate": "TOO_MANY_REQUESTS"} and not applied.
inline constexpr double kDefaultRequestsPerSecond = 50;
inline constexpr double kDefaultRequestBurst = 100;

// Seconds from connecting to a successful handshake, and without any frame from the client
// (a pong to the server's keep-alive ping counts) before the server closes the connection.
inline constexpr double kDefaultHandshakeSeconds = 10;
inline constexpr double kDefaultIdleSeconds = 120;

inline constexpr int kDefaultMaxConnections = 10000;

// Answers the server holds for one client that has not read them yet, and for all clients
// together. A client over the first, or holding more than one answer while the server is over
// the second, is closed (1008 or 1013, the reason naming unread answers).
inline constexpr std::size_t kDefaultAnswerBytes = 1024 * 1024;
inline constexpr std::size_t kDefaultAnswerTotalBytes = 64 * 1024 * 1024;
// A reported attempt (postLevelScore's "attempt", the record of protocol/README.md): its text, its
// inputs and its model time are bounded, so that checking one costs a bounded time. Over them it
// is refused ({"attempt": "TOO_LONG"} or {"attempt": "INVALID"}) and nothing is stored.
inline constexpr std::size_t kMaxAttemptBytes = 64 * 1024;
inline constexpr std::size_t kMaxAttemptInputs = 2000;
inline constexpr std::int64_t kMaxAttemptMicros = 30LL * 60 * 1000000;

// Random bytes in a handshake nonce, at least.
inline constexpr std::size_t kMinNonceBytes = 16;

// A "requestId" is a string of 1 to kMaxRequestIdLength characters. It must not repeat for one
// player within the server's memory of answers (an hour by default): a request that comes again
// with the same id and the same fields is answered again and not applied twice. A client makes
// ids unique by a random prefix per connection followed by a counter.
inline constexpr std::size_t kMaxRequestIdLength = 64;

// WebSocket close codes the server uses.
namespace close {
inline constexpr std::uint16_t kNormal = 1000;            // session terminated, idle
inline constexpr std::uint16_t kGoingAway = 1001;         // the server is stopping
inline constexpr std::uint16_t kUnsupportedData = 1003;   // a binary frame: the protocol is text
inline constexpr std::uint16_t kPolicyViolation = 1008;   // handshake failed, missing or timed out;
                                                          // answers left unread over the limit
inline constexpr std::uint16_t kMessageTooBig = 1009;     // frame over the upload limit
inline constexpr std::uint16_t kInternalError = 1011;
inline constexpr std::uint16_t kServiceRestart = 1012;   // drained: reconnect, another instance serves
inline constexpr std::uint16_t kTryAgainLater = 1013;     // the server holds its most connections,
                                                          // or its most unread answers
}  // namespace close

}  // namespace protocol
