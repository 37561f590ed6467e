#include <algorithm>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "FuzzSupport.h"
#include "protocol/Errors.h"
#include "protocol/Handshake.h"
#include "protocol/Json.h"
#include "protocol/Messages.h"
#include "protocol/Requests.h"
#include "targets/ServerWorld.h"
#include "targets/Targets.h"

namespace fuzz {
namespace {
using nlohmann::json;

const json kUnavailable = {{protocol::errorkey::kServer, protocol::errorcode::kUnavailable}};

// The frames of the input: one a line, as a client sends them one after the other.
std::vector<std::string> framesOf(std::string_view input) {
    std::vector<std::string> frames;
    while (!input.empty()) {
        const std::size_t end = input.find('\n');
        if (end != 0) frames.emplace_back(input.substr(0, end));
        input = end == std::string_view::npos ? std::string_view() : input.substr(end + 1);
    }
    return frames;
}

// What a frame of this text may be answered as: its request's answer, an error response, or
// the handshake's answer to a second handshake.
void checkAnswer(const std::string& text, const json& answer) {
    protocol::ParseFault fault;
    const json frame = protocol::parseBounded(text, fault);
    const std::string requestClass =
        frame.is_object() && frame.contains(protocol::kClass) && frame[protocol::kClass].is_string()
            ? frame[protocol::kClass].get<std::string>()
            : "";
    const std::string answerClass = answer.value(protocol::kClass, "");
    const bool expectedClass = answerClass == protocol::kErrorResponse ||
                               answerClass == protocol::handshake::kResponse ||
                               (protocol::isRequestClass(requestClass) &&
                                answerClass == protocol::answerClassOf(requestClass));
    check(expectedClass, "a frame was answered as " + answerClass);
    const std::string requestId = protocol::requestIdOf(frame);
    if (!requestId.empty())
        check(answer.value(protocol::kRequestId, "") == requestId, "an answer does not carry its request's id");
    // Storage on a sound database never fails: a request that makes it fail is a fault of the
    // server, whatever the request said.
    check(answer.value(protocol::kError, json()) != kUnavailable, "a request made storage fail: " + text.substr(0, 200));
}

// After whatever the input did, the signed-in player's record still reads, and so does the
// content after an upload (reading all of it is most of an input's time otherwise).
void checkStillReads(DrivenConnection& connection, bool uploaded) {
    static const json reads[] = {
        {{protocol::kClass, protocol::kLogEventRequest}, {protocol::kEventKey, protocol::event::kGetPlayerAllData},
         {protocol::kRequestId, "fuzz-read-player"}},
        {{protocol::kClass, protocol::kLogEventRequest}, {protocol::kEventKey, protocol::event::kCheckGameMapVersion},
         {"clientVersion", 0}, {protocol::kRequestId, "fuzz-read-content"}},
    };
    for (const json& read : reads) {
        if (!uploaded && read.value(protocol::kEventKey, "") == protocol::event::kCheckGameMapVersion) continue;
        const auto answers = connection.send(read.dump());
        if (connection.closing()) return;
        check(answers.size() == 1 && !protocol::hasError(answers.front()),
              "what is stored no longer reads: " + (answers.empty() ? std::string() : answers.front().dump()));
    }
}

}  // namespace

void runServerConnection(std::string_view input) {
    try {
        const auto connection = DrivenConnection::open();
        connection->handshakeAndSignIn();
        const std::string text(input);
        const std::string token = text.find("@TOKEN@") != std::string::npos ? ServerWorld::get().freshAccessToken() : "";
        for (const std::string& frame : framesOf(withPlaceholders(text, {{"TOKEN", token}}))) {
            std::vector<json> answers = connection->send(frame);
            // A sign-in elsewhere ends the session: its message comes beside the answer.
            const auto terminated = std::remove_if(answers.begin(), answers.end(), [](const json& answer) {
                return answer.value(protocol::kClass, "") == protocol::kSessionTerminatedMessage;
            });
            const auto ended = answers.end() - terminated;
            answers.erase(terminated, answers.end());
            if (connection->closing()) break;
            check(ended == 0, "a session was ended but left open");
            check(answers.size() == 1, "a frame was answered " + std::to_string(answers.size()) + " times");
            for (const json& answer : answers) checkAnswer(frame, answer);
        }
        if (!connection->closing()) checkStillReads(*connection, text.find("updateGame") != std::string::npos);
    } catch (const std::exception& error) {
        check(false, std::string("an exception escaped the server's connection: ") + error.what());
    }
}

}  // namespace fuzz
