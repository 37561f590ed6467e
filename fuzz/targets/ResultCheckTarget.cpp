// A reported attempt, as the server reads and replays it (server/scores/AttemptCheck.h): the
// record's text decoded within the protocol's limits, then played on a level of the server's.
#include <string>

#include <nlohmann/json.hpp>

#include "FuzzSupport.h"
#include "protocol/Limits.h"
#include "server/scores/AttemptCheck.h"
#include "targets/Targets.h"

namespace fuzz {
namespace {

using keloserver::scores::Refusal;

// A move level and a time level: continues, idle moves and the closing count-down all differ.
const level::Definition& levelOf(bool moves) {
    static const auto make = [](const char* type, int count) {
        const nlohmann::json content = {
            {"dynamicObjectList",
             {{{"dynamicObjectType", "DEFAULT"}, {"objectName", "TOMATO"}, {"probability", 50}},
              {{"dynamicObjectType", "ROTTEN"}, {"objectName", "APPLE"}, {"probability", 20}},
              {{"dynamicObjectType", "POISON"}, {"objectName", "CARROT"}, {"probability", 30}}}},
            {"gameType", type},
            {"gameTypeCount", count},
            {"levelId", 2},
            {"mapId", 5},
            {"missionList", {{{"missionCount", 12}, {"missionObject", "TOMATO"}, {"missionType", "COLLECT_OBJECT"}}}},
            {"starPointList", {30, 60, 90}},
            {"staticObjectList", nlohmann::json::array()},
            {"tag", "fuzz"}};
        std::string fault;
        const auto definition = level::Definition::fromJson(content, fault);
        check(definition.has_value(), "the target's level is playable: " + fault);
        return definition.value_or(level::Definition{});
    };
    static const level::Definition moveLevel = make("MOVE", 10);
    static const level::Definition timeLevel = make("TIME", 20);
    return moves ? moveLevel : timeLevel;
}

void checkRefusal(const Refusal& refusal, const std::string& what) {
    check(refusal.member == "attempt", what + " names the attempt, not " + refusal.member);
    check(!refusal.code.empty() && !refusal.detail.empty(), what + " says how and why");
}

}  // namespace

void runResultCheck(std::string_view input) {
    const keloserver::scores::Decoded decoded = keloserver::scores::decodeAttempt(std::string(input));
    if (!decoded.record) {
        checkRefusal(decoded.refusal, "a refused record");
        check(decoded.refusal.code == "INVALID", "a record is refused as INVALID, not " + decoded.refusal.code);
        return;
    }
    const level::AttemptRecord& record = *decoded.record;
    check(record.inputs.size() <= protocol::kMaxAttemptInputs && record.end <= protocol::kMaxAttemptMicros,
          "an accepted record is within the limits");
    // The canonical text is a record too, and the same one.
    const std::string canonical = keloserver::scores::canonicalText(record);
    const keloserver::scores::Decoded again = keloserver::scores::decodeAttempt(canonical);
    check(again.record && keloserver::scores::canonicalText(*again.record) == canonical,
          "a record's canonical text reads back the same");

    for (const bool moves : {true, false}) {
        const level::Definition& definition = levelOf(moves);
        const keloserver::scores::Replayed replayed = keloserver::scores::replayAttempt(definition, record);
        if (!replayed.outcome) {
            checkRefusal(replayed.refusal, "a refused attempt");
            check(replayed.refusal.code == "IMPOSSIBLE" || replayed.refusal.code == "NOT_FINISHED",
                  "an attempt is refused as impossible or not finished, not " + replayed.refusal.code);
            continue;
        }
        const keloserver::scores::Outcome& outcome = *replayed.outcome;
        check(outcome.score >= 0 && outcome.stars >= 0 && outcome.stars <= 3, "the outcome is in range");
        // Every input was taken: the model's own replay of the record ends the same, and its
        // record is the one given.
        const level::LevelSession replay = level::LevelSession::replay(definition, record);
        check(replay.score() == outcome.score && replay.won() == outcome.won,
              "the model's replay of an accepted attempt gives its result");
        check(keloserver::scores::canonicalText(replay.record()) == canonical,
              "an accepted attempt's inputs were each taken as given");
    }
}

}  // namespace fuzz
