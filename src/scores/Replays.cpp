/*
 * Asks the backend for the attempt behind one board row and turns the answer into a Replay, or
 * into nothing. fetch() replies at once with nothing when there is no sign-in or no connection;
 * otherwise the response goes through readReplay(), which checks its errors, its shape, the
 * attempt and the level before it reaches the caller. Nothing is stored between calls.
 */
#include "scores/Replays.h"

#include "backend/GSHelper.h"
#include "engine/BoundedJson.h"
#include "engine/Log.h"
#include "sdk/backend/WireNames.h"
#include "services/LocalNotification.h"

namespace scores::replays {
namespace {
namespace field = sdk::backend::field;

// A missing field, a string or a fraction such as 3.0 reads as 0, so a row without a rank or stars
// is still a readable replay.
int number(const nlohmann::json& data, const char* key) {
    const auto it = data.find(key);
    return it != data.end() && it->is_number_integer() ? it->get<int>() : 0;
}

// A field holding JSON text, parsed; discarded when it is missing or not JSON.
nlohmann::json jsonText(const nlohmann::json& data, const char* key) {
    const auto it = data.find(key);
    if (it == data.end() || !it->is_string()) return nlohmann::json(nlohmann::json::value_t::discarded);
    return engine::parseBoundedJson(it->get<std::string>(), key);
}

std::optional<Replay> readReplay(const std::string& board, const std::string& userId,
                                 const sdk::backend::Response& response) {
    if (response.getHasErrors()) return std::nullopt;
    const nlohmann::json& data = response.getScriptData();
    if (!data.is_object()) return std::nullopt;
    Replay replay;
    replay.board = board;
    replay.userId = userId;
    replay.map = number(data, field::kMap);
    replay.level = number(data, field::kLevel);
    replay.rank = number(data, field::kRank);
    replay.score = number(data, field::kScore);
    replay.stars = number(data, field::kStars);
    replay.levelData = jsonText(data, field::kLevelData);
    const nlohmann::json attempt = jsonText(data, field::kAttempt);
    std::string fault;
    const std::optional<level::AttemptRecord> record =
        attempt.is_discarded() ? std::nullopt : level::AttemptRecord::fromJson(attempt, fault);
    // jsonText() gives a discarded value for missing or broken text, and that is no object either,
    // so this test covers a level that did not parse as well as one of the wrong type.
    if (!record || !replay.levelData.is_object()) {
        engine::log("SCORES: the replay of a row of %s cannot be read (%s)", board.c_str(),
                    record ? "its level" : fault.empty() ? "its attempt" : fault.c_str());
        return std::nullopt;
    }
    replay.attempt = *record;
    return replay;
}
}  // namespace

void fetch(const std::string& board, const std::string& userId, std::function<void(const std::optional<Replay>&)> reply) {
    if (!reply) return;
    GSHelper* backend = GSHelper::getInstance();
    if (!backend->getIsAuth() || !InternetStatus::hasInternetConnection()) {
        reply(std::nullopt);
        return;
    }
    // The strings are copied because the answer can come after fetch() has returned and its
    // reference parameters are gone. One callback serves both outcomes, as readReplay() looks at
    // the errors itself.
    const auto answered = [board, userId, reply](sdk::backend::Connection&, const sdk::backend::Response& response) {
        reply(readReplay(board, userId, response));
    };
    backend->getReplay(board, userId, answered, answered);
}

}  // namespace scores::replays
