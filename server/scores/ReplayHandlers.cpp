// The replay behind a ranked row of the Top 20, to watch: the attempt and the level's content as
// it was played, so that playing it gives the row's score whatever the player's content is now.
#include "protocol/Errors.h"
#include "protocol/Json.h"
#include "protocol/Messages.h"
#include "protocol/Requests.h"
#include "server/service/Handlers.h"
#include "server/storage/ScoreStore.h"

namespace keloserver {
namespace {

namespace code = protocol::errorcode;
namespace field = protocol::field;

// Replays are kept for every ranked row, and served for the rows of the board's first page.
constexpr std::int64_t kWatchableRanks = 20;

}  // namespace

Plan getReplay(const ServiceContext&, const RequestView& request) {
    const std::string board = request.frame.at(field::kLeaderboardShortCode).get<std::string>();
    const std::string player = request.frame.at(field::kUserId).get<std::string>();
    int map = 0;
    int level = 0;
    std::string day;
    const bool daily = protocol::parseDailyLeaderboardShortCode(board, day);
    if (!daily && !protocol::parseLeaderboardShortCode(board, map, level))
        return plan::refuse(protocol::makeError(field::kLeaderboardShortCode, code::kUnknown));
    return plan::forPlayer(
        request,
        [board, player, daily, day, map, level](Store& store) {
            ScoreStore ledger(store);
            const auto rank = daily ? ledger.dailyRank(day, player) : store.leaderboardRank(map, level, player);
            if (!rank || rank->first > kWatchableRanks)
                return plan::failure(protocol::makeError(field::kUserId, code::kNotRanked));
            const std::optional<KeptReplay> kept = ledger.replay(board, player);
            const std::optional<nlohmann::json> content =
                kept ? ledger.levelAt(kept->level, kept->contentVersion) : std::nullopt;
            if (!kept || !content) throw DatabaseError("a ranked row has no replay");
            return plan::scriptData({{field::kLeaderboardShortCode, board},
                                     {field::kUserId, player},
                                     {field::kRank, rank->first},
                                     {field::kScore, kept->score},
                                     {field::kStars, kept->stars},
                                     {field::kMap, kept->level.map},
                                     {field::kLevel, kept->level.level},
                                     {field::kContentVersion, kept->contentVersion},
                                     {field::kLevelData, protocol::writeJson(*content)},
                                     {field::kAttempt, kept->record}});
        },
        Resend::Reads);
}

}  // namespace keloserver
