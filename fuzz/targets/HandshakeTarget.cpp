/*
 * Feeds one input to both ends of the handshake. It is first parsed as a frame for the client's
 * readers, then sent as text to a freshly opened server connection. For the second part the test
 * computes the right proof from the connection's own challenge, decides independently whether the
 * frame deserves acceptance, and compares that verdict with the server's answer and the state of
 * the connection.
 */
#include <string>

#include <nlohmann/json.hpp>

#include "FuzzSupport.h"
#include "protocol/Errors.h"
#include "protocol/Handshake.h"
#include "protocol/Json.h"
#include "protocol/Limits.h"
#include "protocol/Messages.h"
#include "server/net/Crypto.h"
#include "targets/ServerWorld.h"
#include "targets/Targets.h"

namespace fuzz {
namespace {
using nlohmann::json;
namespace handshake = protocol::handshake;

// The member as a string, or nothing when it is absent or another type.
std::optional<std::string> stringMember(const json& frame, const char* name) {
    // find and get are reached only for an object with a string member; anything else gives
    // nullopt, which compares unequal to every string below.
    if (!frame.is_object()) return std::nullopt;
    const auto it = frame.find(name);
    if (it == frame.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}

// The client's readers of the server's two handshake frames.
void checkClientReaders(const json& frame) {
    // An empty nonce means that none was read, so the checks apply only when the reader claims to
    // have found one.
    const std::string nonce = handshake::nonceOf(frame);
    if (!nonce.empty()) {
        check(stringMember(frame, protocol::kClass) == std::string(handshake::kChallenge),
              "a nonce was read from a frame that is no challenge");
        check(stringMember(frame, handshake::kNonce) == nonce, "the nonce read is not the one sent");
    }
    if (handshake::isAccepted(frame)) {
        // The implication is tested in one direction: whatever the reader accepts must have the
        // right class, say ok and carry no error.
        check(stringMember(frame, protocol::kClass) == std::string(handshake::kResponse) &&
                  frame[handshake::kOk] == true && !protocol::hasError(frame),
              "a handshake response that does not say ok was taken as accepted");
    }
}

// The server's side: the connection opens exactly when the frame is a handshake request with the
// account's key and the proof for this challenge; otherwise it is refused, once, and closed.
void checkServerHandshake(const std::string& input) {
    // A new connection for each input, since its nonce belongs to this challenge and a handshake
    // changes its state.
    const auto connection = DrivenConnection::open();
    const ServerWorld& world = ServerWorld::get();
    const std::string nonce = handshake::nonceOf(connection->challenge());
    const std::string proof = keloserver::crypto::hmacSha256Base64(world.settings().apiSecret, nonce);
    // Filling in the key, proof and nonce lets an input reach the accepting path, as it could not
    // know a fresh nonce beforehand.
    const std::string text =
        withPlaceholders(input, {{"KEY", world.settings().apiKey}, {"HMAC", proof}, {"NONCE", nonce}});
    const std::vector<json> answers = connection->send(text);
    check(answers.size() == 1, "a handshake was answered " + std::to_string(answers.size()) + " times");
    // check() may return under a replaced handler, and front() below needs an answer.
    if (answers.size() != 1) return;

    protocol::ParseFault fault;
    // Parses the filled text, not the raw input, so the verdict rests on what the server received.
    // The fault is not looked at: a value without the expected members simply counts as unproven.
    const json frame = protocol::parseBounded(text, fault);
    const bool isRequest = stringMember(frame, protocol::kClass) == std::string(handshake::kRequest);
    // All three must match: the class, the key and the proof for this nonce. A missing member is
    // nullopt and fails the comparison.
    const bool proven = isRequest && stringMember(frame, handshake::kApiKey) == world.settings().apiKey &&
                        stringMember(frame, handshake::kHmac) == proof;
    const json& answer = answers.front();
    if (proven) {
        check(handshake::isAccepted(answer) && !connection->closing(), "the right handshake was refused");
        return;
    }
    check(!handshake::isAccepted(answer), "a wrong handshake was accepted");
    // After a refusal the close code must be the policy violation one, not merely some closing
    // state.
    check(connection->closedWith() == protocol::close::kPolicyViolation, "a wrong handshake left the connection open");
    check(protocol::hasError(answer), "a wrong handshake was refused without an error");
    const std::string requestId = protocol::requestIdOf(frame);
    // The id is compared only for frames of another class that carry one.
    if (!isRequest && !requestId.empty())
        check(answer.value(protocol::kRequestId, "") == requestId, "the refusal does not carry the frame's id");
}

}  // namespace

void runHandshake(std::string_view input) {
    // An exception counts as a broken promise too, and goes through check() so that the tests can
    // report it as a failure.
    try {
        protocol::ParseFault fault;
        checkClientReaders(protocol::parseBounded(input, fault));
        checkServerHandshake(std::string(input));
    } catch (const std::exception& error) {
        check(false, std::string("an exception escaped the handshake: ") + error.what());
    }
}

}  // namespace fuzz
