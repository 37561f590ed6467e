#pragma once
// Checking a reported attempt by playing it again: the server's own copy of the level, the
// reported seed and inputs, and the level model (kelo_level) decide the score, the stars and the
// win. Nothing here touches storage or the network, so the checks run on any thread, in the
// benchmark and under the fuzzer exactly as in the server.
//
//   decodeAttempt(text)            the record's JSON within the protocol's limits, or why not
//   replayAttempt(level, record)   every input taken as it was given, the attempt ended: the
//                                  result the server stores, or why the attempt is impossible
#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "level/LevelSession.h"

namespace keloserver::scores {

// What a refused attempt answers: {"<member>": "<code>", "detail": "..."} (protocol/Errors.h).
struct Refusal {
    std::string member;
    std::string code;
    std::string detail;
    nlohmann::json error() const;
};

struct Decoded {
    std::optional<level::AttemptRecord> record;
    Refusal refusal;  // set when record is not
};
// The record of an attempt, as postLevelScore's "attempt" holds it. Refused as
// {"attempt": "INVALID"} when it is not JSON, not a record (level::AttemptRecord::fromJson: a
// cell off the board, times going backwards, ...), or over the inputs or model time of
// protocol/Limits.h.
Decoded decodeAttempt(const std::string& text);

struct Outcome {
    int score = 0;
    int stars = 0;
    bool won = false;
    level::Micros end = 0;
};
struct Replayed {
    std::optional<Outcome> outcome;
    Refusal refusal;  // set when outcome is not
};
// Plays the record on the definition: each input at its time, each one taken by the attempt as
// the phone's attempt took it (a selection while the board takes one, a continue only after a
// loss that offers it, one leave), and the attempt ended by its end. Refused as
// {"attempt": "IMPOSSIBLE"} or {"attempt": "NOT_FINISHED"} otherwise.
Replayed replayAttempt(const level::Definition& definition, const level::AttemptRecord& record);

// The canonical text of a record (its seed, end and inputs as read), so the same attempt sent
// twice, in whatever spacing, is known as the same.
std::string canonicalText(const level::AttemptRecord& record);

}  // namespace keloserver::scores
