/*
 * Sends leaderboard requests and turns their answers into rows. A general request puts its reply
 * in a static queue before asking the backend, and onAnswer picks the matching reply by short
 * code; a friends' request carries its reply in its own call-back and bypasses the queue. Both
 * read the answer with readAnswer.
 */
#include "app/LeaderboardFetch.h"

#include <deque>
#include <memory>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "backend/GSHelper.h"
#include "engine/Log.h"
#include "player/Player.h"
#include "sdk/backend/WireNames.h"
#include "services/LocalNotification.h"

namespace {
namespace field = sdk::backend::field;


struct Waiting {
    std::string shortCode;
    LeaderboardSource::Reply reply;
};

std::deque<Waiting>& waiting() {
    static std::deque<Waiting> replies;
    return replies;
}

// One row as the backend sends it; false when it is not in that shape.
bool readRow(const nlohmann::json& value, LeaderboardRow& row) {
    if (!value.is_object()) return false;
    const auto rank = value.find(field::kRank), score = value.find(field::kScore);
    const auto id = value.find(field::kUserId), name = value.find(field::kUserName);
    if (rank == value.end() || !rank->is_number_integer() || score == value.end() || !score->is_number_integer() ||
        id == value.end() || !id->is_string() || name == value.end() || !name->is_string())
        return false;
    row.rank = rank->get<int>();
    row.score = score->get<int>();
    row.userId = id->get<std::string>();
    row.userName = name->get<std::string>();
    return true;
}

LeaderboardAnswer readAnswer(const sdk::backend::Response& response) {
    LeaderboardAnswer answer;
    answer.playerId = Player::getInstance()->profileInfo().gsId;
    // ERROR is set first, so the early returns report failure; OK is set only once the rows have
    // been read. A single malformed row among those read fails the whole answer.
    answer.status = LeaderboardAnswer::Status::ERROR;
    if (response.getHasErrors()) return answer;
    const nlohmann::json& data = response.get(field::kData);
    if (!data.is_array()) return answer;
    for (const nlohmann::json& value : data) {
        LeaderboardRow row;
        if (!readRow(value, row)) return answer;
        answer.rows.push_back(std::move(row));
        if (answer.rows.size() == static_cast<size_t>(LeaderboardSource::kEntryCount)) break;
    }
    // The player's own row is optional: if it is absent or malformed, answer.player stays as it
    // was and the status is still OK.
    LeaderboardRow own;
    if (readRow(response.get(field::kPlayerEntry), own)) answer.player = own;
    answer.status = LeaderboardAnswer::Status::OK;
    return answer;
}

// With replies waiting for A, B and A, an answer for B takes the second and one for A the first.
// An answer whose code is not text leaves the iterator at the front, so the oldest gets it.
void onAnswer(sdk::backend::Connection&, const sdk::backend::Response& response) {
    auto& replies = waiting();
    if (replies.empty()) return;
    const nlohmann::json& code = response.get(field::kLeaderboardShortCode);
    auto it = replies.begin();
    if (code.is_string()) {
        while (it != replies.end() && it->shortCode != code.get_ref<const std::string&>()) ++it;
        if (it == replies.end()) {
            engine::log("LEADERBOARD: an answer for %s nobody waits for", code.get_ref<const std::string&>().c_str());
            return;
        }
    }
    // The reply is moved out and erased before it runs, because it may call fetch again, and
    // adding to the deque would invalidate the iterator.
    const LeaderboardSource::Reply reply = std::move(it->reply);
    replies.erase(it);
    reply(readAnswer(response));
}

}  // namespace

namespace leaderboardfetch {

void fetch(const std::string& shortCode, LeaderboardSource::Reply reply) {
    GSHelper* backend = GSHelper::getInstance();
    if (!InternetStatus::hasInternetConnection() || !backend->getIsAuth()) {
        reply(LeaderboardAnswer{});
        return;
    }
    // Queued before the request goes out, so that an answer delivered during the call already
    // finds its reply.
    waiting().push_back({shortCode, std::move(reply)});
    backend->getLeaderboardData(&onAnswer, shortCode);
}

void fetchFriends(const std::string& shortCode, LeaderboardSource::Reply reply) {
    GSHelper* backend = GSHelper::getInstance();
    if (!InternetStatus::hasInternetConnection() || !backend->getIsAuth()) {
        reply(LeaderboardAnswer{});
        return;
    }
    auto shared = std::make_shared<LeaderboardSource::Reply>(std::move(reply));
    backend->getLeaderboardData(
        [shared](sdk::backend::Connection&, const sdk::backend::Response& response) { (*shared)(readAnswer(response)); },
        shortCode, true);
}

void fetch(int mapId, int levelId, LeaderboardSource::Reply reply) {
    fetch(GSHelper::leaderboardShortCode(mapId, levelId), std::move(reply));
}

}  // namespace leaderboardfetch
