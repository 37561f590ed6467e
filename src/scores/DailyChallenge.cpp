/*
 * Asks the backend for the day's challenge and turns its answer into a DailyChallenge, or into a
 * DailyStart with a deal to play. Both requests first need a signed-in session and a connection,
 * then share one parser, so they accept the same answers. A start additionally needs a readable
 * seed, and its deal is handed to SeedBook before the caller hears of it.
 */
#include "scores/DailyChallenge.h"

#include <nlohmann/json.hpp>

#include "backend/GSHelper.h"
#include "engine/Log.h"
#include "scores/SeedBook.h"
#include "sdk/backend/WireNames.h"
#include "services/LocalNotification.h"

namespace scores::daily {
namespace {
namespace field = sdk::backend::field;

bool signedIn() { return GSHelper::getInstance()->getIsAuth() && InternetStatus::hasInternetConnection(); }

std::optional<DailyChallenge> readChallenge(const sdk::backend::Response& response) {
    if (response.getHasErrors()) return std::nullopt;
    const nlohmann::json& data = response.getScriptData();
    if (!data.is_object()) return std::nullopt;
    // A missing key or one of the wrong type reads as an empty string, or as 0 in the number
    // reader below, so one check at the end can reject the required fields together.
    const auto text = [&](const char* key) {
        const auto it = data.find(key);
        return it != data.end() && it->is_string() ? it->get<std::string>() : std::string();
    };
    const auto number = [&](const char* key) {
        const auto it = data.find(key);
        return it != data.end() && it->is_number_integer() ? it->get<int>() : 0;
    };
    DailyChallenge challenge;
    challenge.day = text(field::kDay);
    challenge.shortCode = text(field::kLeaderboardShortCode);
    challenge.map = number(field::kMap);
    challenge.level = number(field::kLevel);
    challenge.contentVersion = number(field::kContentVersion);
    const auto played = data.find(field::kRankedPlayed);
    challenge.rankedPlayed = played != data.end() && played->is_boolean() && played->get<bool>();
    // The content version and the ranked flag are not required: without them the challenge has
    // version 0 and counts as not yet played.
    if (challenge.day.empty() || challenge.shortCode.empty() || challenge.map <= 0 || challenge.level <= 0) {
        engine::log("SCORES: the daily challenge's answer cannot be read");
        return std::nullopt;
    }
    return challenge;
}
}  // namespace

void fetchToday(std::function<void(const std::optional<DailyChallenge>&)> reply) {
    if (!reply) return;
    if (!signedIn()) {
        reply(std::nullopt);
        return;
    }
    const auto answered = [reply](sdk::backend::Connection&, const sdk::backend::Response& response) {
        reply(readChallenge(response));
    };
    // One handler serves as both callbacks, since readChallenge already turns an answer with
    // errors into nothing.
    GSHelper::getInstance()->getDailyChallenge(answered, answered);
}

void start(std::function<void(const std::optional<DailyStart>&)> reply) {
    if (!reply) return;
    if (!signedIn()) {
        reply(std::nullopt);
        return;
    }
    const auto answered = [reply](sdk::backend::Connection&, const sdk::backend::Response& response) {
        const std::optional<DailyChallenge> challenge = readChallenge(response);
        const nlohmann::json& data = response.getScriptData();
        // Testing challenge first matters: it is set only when data is an object, which the
        // lookups by key rely on.
        const auto seed = challenge && data.contains(field::kSeed) && data[field::kSeed].is_string()
                              ? seedFromText(data[field::kSeed].get<std::string>())
                              : std::nullopt;
        if (!seed) {
            reply(std::nullopt);
            return;
        }
        DailyStart started;
        started.challenge = *challenge;
        started.deal.seed = *seed;
        started.deal.fromServer = true;
        started.deal.contentVersion = challenge->contentVersion;
        started.deal.daily = challenge->day;
        // Ranked play needs an explicit true; a missing or non-boolean flag makes the attempt
        // practice.
        started.deal.practice = !(data.contains(field::kRanked) && data[field::kRanked].is_boolean() &&
                                  data[field::kRanked].get<bool>());
        SeedBook::getInstance().remember(started.deal);
        reply(started);
    };
    GSHelper::getInstance()->startDailyChallenge(answered, answered);
}

}  // namespace scores::daily
