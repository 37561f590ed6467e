/*
 * Turns a reported attempt into a result worked out by the level model. decodeAttempt makes the
 * text into a bounded record, replayAttempt feeds its inputs to a fresh LevelSession and reads the
 * outcome from it, and canonicalText writes a record back out. The first two stop at the first
 * failure and return a Refusal, leaving their optional empty, so callers test the optional.
 */
#include "server/scores/AttemptCheck.h"

#include "protocol/Errors.h"
#include "protocol/Json.h"
#include "protocol/Limits.h"
#include "protocol/Messages.h"

namespace keloserver::scores {
namespace {

namespace code = protocol::errorcode;

Refusal attemptRefusal(const char* how, std::string detail) {
    return {protocol::field::kAttempt, how, std::move(detail)};
}

std::string inputName(std::size_t index) { return "inputs[" + std::to_string(index) + "]"; }

}  // namespace

// Here code is the struct's own string, which hides the namespace alias of the same name.
nlohmann::json Refusal::error() const { return protocol::makeError(member, code, detail); }

Decoded decodeAttempt(const std::string& text) {
    Decoded decoded;
    protocol::ParseFault fault;
    const nlohmann::json value = protocol::parseBounded(text, fault);
    if (fault != protocol::ParseFault::None) {
        decoded.refusal = attemptRefusal(code::kInvalid, "not JSON");
        return decoded;
    }
    std::string error;
    std::optional<level::AttemptRecord> record = level::AttemptRecord::fromJson(value, error);
    if (!record) {
        decoded.refusal = attemptRefusal(code::kInvalid, error);
        return decoded;
    }
    // The limits are inclusive: exactly kMaxAttemptInputs inputs pass, as does an end of exactly
    // kMaxAttemptMicros.
    if (record->inputs.size() > protocol::kMaxAttemptInputs) {
        decoded.refusal = attemptRefusal(code::kInvalid, "more than " + std::to_string(protocol::kMaxAttemptInputs) +
                                                             " inputs");
        return decoded;
    }
    if (record->end > protocol::kMaxAttemptMicros) {
        // A minute is 60000000 microseconds, and the division drops the rest: a limit of 150 s
        // would read as 2 minutes.
        decoded.refusal = attemptRefusal(code::kInvalid, "longer than " +
                                                             std::to_string(protocol::kMaxAttemptMicros / 60000000) +
                                                             " minutes");
        return decoded;
    }
    decoded.record = std::move(record);
    return decoded;
}

Replayed replayAttempt(const level::Definition& definition, const level::AttemptRecord& record) {
    Replayed replayed;
    // No events are kept and no hint is timed: the rules run the same without them.
    level::LevelSession session(definition, record.seed, level::Context{0, false});
    bool left = false;
    for (std::size_t i = 0; i < record.inputs.size(); ++i) {
        const level::Input& input = record.inputs[i];
        // The session is brought to the input's time first, because whether it takes the input
        // depends on its state at that moment.
        session.advanceTo(input.at);
        // Stays false for a kind the switch does not list, so such an input is refused.
        bool taken = false;
        const char* what = "";
        switch (input.kind) {
        case level::Input::Kind::SELECT:
            taken = session.select(input.cells);
            what = "a selection while the board takes none";
            break;
        case level::Input::Kind::CONTINUE:
            taken = session.continueWith(input.continueKind);
            what = "a continue without a loss that offers one";
            break;
        case level::Input::Kind::LEAVE:
            // The session is not asked whether it takes a leave, as it is for the other kinds, so
            // left keeps the rule of one per attempt.
            taken = !left;
            what = "a second leave";
            if (taken) session.leave();
            left = true;
            break;
        }
        if (!taken) {
            // The first input not taken ends the replay; i counts from 0, so the third input is
            // named inputs[2].
            replayed.refusal = attemptRefusal(code::kImpossible, inputName(i) + ": " + what);
            return replayed;
        }
    }
    // Model time runs on after the last input, so an attempt that ends later by itself still
    // counts if it does so by record.end.
    session.advanceTo(record.end);
    if (session.phase() != level::Phase::ENDED) {
        replayed.refusal = attemptRefusal(code::kNotFinished, "the attempt had not ended at its end");
        return replayed;
    }
    const level::Snapshot shot = session.snapshot();
    // Score, stars and win are the session's; end is the reported figure.
    replayed.outcome = Outcome{shot.score, shot.stars, shot.won, record.end};
    return replayed;
}

// Written from the parsed record and not the received text, so a change in what toJson writes also
// changes the text of an attempt already seen.
std::string canonicalText(const level::AttemptRecord& record) { return record.toJson().dump(); }

}  // namespace keloserver::scores
