// What players share: leaderboards (filled only by replayed results, server/scores/), and push
// registrations.
#include "protocol/Errors.h"
#include "protocol/Messages.h"
#include "server/friends/FriendBoards.h"
#include "server/scores/Boards.h"
#include "server/service/Handlers.h"

namespace keloserver {
// The rank is passed in because the row is not asked for one; listed rows and the asker's own
// entry share this shape.
nlohmann::json leaderboardRowJson(std::int64_t rank, const LeaderboardRow& row) {
    return {{protocol::field::kRank, rank},
            {protocol::field::kUserId, row.playerId},
            {protocol::field::kUserName, row.displayName},
            {protocol::field::kScore, row.score}};
}

// The code picks the board: a daily code is tried first, then a map and level. Refusals and
// hand-overs are decided here, before any task for this board is queued.
Plan leaderboardData(const ServiceContext&, const RequestView& request) {
    const bool social = request.frame.at(protocol::field::kSocial).get<bool>();
    const std::string code = request.frame.at(protocol::field::kLeaderboardShortCode).get<std::string>();
    std::string day;
    if (protocol::parseDailyLeaderboardShortCode(code, day)) {
        if (social) return plan::refuse(protocol::makeError(protocol::field::kSocial, protocol::errorcode::kNotSupported));
        return dailyLeaderboardData(request, day);
    }
    int map = 0;
    int level = 0;
    if (!protocol::parseLeaderboardShortCode(code, map, level))
        return plan::refuse(protocol::makeError(protocol::field::kLeaderboardShortCode, protocol::errorcode::kUnknown));
    // at() and get() throw on a missing or mistyped field, so these reads rely on checkRequest
    // having passed the frame.
    const std::int64_t count = request.frame.at(protocol::field::kEntryCount).get<std::int64_t>();
    if (social) return friends::friendsLeaderboardData(request, code, map, level, count);
    const std::string player = request.playerId;
    // The task runs later on a storage thread, when the frame is gone, so it captures copies. As
    // Reads, it counts towards kMaxReadsInFlight and its answer is not remembered.
    return plan::forPlayer(
        request,
        [code, map, level, count, player](Store& store) {
            // Made an array at once, so an empty board is sent as [] and not null.
            nlohmann::json data = nlohmann::json::array();
            std::int64_t rank = 0;
            // Rank is the position in the store's order, from 1: three rows get 1, 2 and 3, even
            // with equal scores.
            for (const LeaderboardRow& row : store.leaderboard(map, level, count)) data.push_back(leaderboardRowJson(++rank, row));
            StorageOutcome outcome;
            outcome.answer = {{protocol::field::kLeaderboardShortCode, code}, {protocol::field::kData, data}};
            // The asker's own row, so a player outside the rows sent still sees where they stand.
            if (const auto own = store.leaderboardRank(map, level, player))
                outcome.answer[protocol::field::kPlayerEntry] = leaderboardRowJson(own->first, own->second);
            // For a player without a row, the entry is left out, not sent as null.
            return outcome;
        },
        Resend::Reads);
}

// Harmless means no answer is remembered: a re-sent request runs registerPush again, with a new
// time.
Plan pushRegistration(const ServiceContext&, const RequestView& request) {
    const std::string pushId = request.frame.at(protocol::field::kPushId).get<std::string>();
    const std::string deviceOS = request.frame.at(protocol::field::kDeviceOS).get<std::string>();
    const std::string player = request.playerId;
    return plan::forPlayer(
        request,
        [player, pushId, deviceOS](Store& store) {
            StorageOutcome outcome;
            // The empty script data sits in the answer itself; setting scriptDataText too would
            // make answerFrame write that key twice.
            outcome.answer = {{protocol::field::kRegistrationId, store.registerPush(player, pushId, deviceOS, nowMs())},
                              {protocol::kScriptData, nlohmann::json::object()}};
            return outcome;
        },
        Resend::Harmless);
}

}  // namespace keloserver
