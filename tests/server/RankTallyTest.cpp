// Ranks from the leaderboard's tally, held to the board's own order (sorted here) on boards made
// to stress each depth of the tally: scores spread over the whole range, crowds on one score
// reached at nearby and far-apart times, ties to the millisecond, and players who improve and
// so leave their old place. On both databases, and again after the tally is filled afresh from
// the scores, as the schema's upgrade fills it.
#include <algorithm>
#include <random>
#include <tuple>

#include "server/storage/RankTally.h"
#include "server/storage/Schema.h"
#include "server/storage/Store.h"
#include "support/TestDatabase.h"

namespace keloserver::testing {
namespace {

struct Board {
    const char* what;
    std::int64_t scoreFrom, scoreTo;  // scores drawn from this range
    std::int64_t msFrom, msTo;        // times drawn from this range
    int posts;                        // by 60 players, so most post more than once
};

class RankTally : public ::testing::TestWithParam<Backend> {
protected:
    void SetUp() override {
        KELO_SKIP_WITHOUT(GetParam());
        database_ = std::make_unique<TestDatabase>(GetParam());
        db_ = openDatabase(database_->url());
        upgradeSchema(*db_);
        store_ = std::make_unique<Store>(*db_, [this] { return "p-" + std::to_string(1000 + ++ids_); });
    }

    // Every player's rank from the store against the board sorted by its order.
    void expectRanksMatch(std::int64_t map, std::int64_t level, const std::vector<std::string>& players) {
        const SqlResult rows = db_->run(
            "SELECT player_id, score, reached_ms FROM level_scores WHERE map_id = $1 AND level_id = $2", {map, level});
        std::vector<std::tuple<std::int64_t, std::int64_t, std::string>> order;
        for (const SqlRow& row : rows.rows) order.emplace_back(-row.integer(1), row.integer(2), row.text(0));
        std::sort(order.begin(), order.end());
        for (std::size_t i = 0; i < order.size(); ++i) {
            const std::string& player = std::get<2>(order[i]);
            const auto rank = store_->leaderboardRank(map, level, player);
            ASSERT_TRUE(rank.has_value()) << player;
            EXPECT_EQ(rank->first, static_cast<std::int64_t>(i + 1)) << player << " score " << -std::get<0>(order[i]);
        }
        EXPECT_LE(order.size(), players.size());
    }

    std::unique_ptr<TestDatabase> database_;
    std::unique_ptr<Database> db_;
    std::unique_ptr<Store> store_;
    int ids_ = 0;
};

TEST_P(RankTally, RanksFollowTheBoardsOrderAtEveryDepth) {
    constexpr std::int64_t kNow = 1767139200000;  // 2025-12-31
    const Board boards[] = {
        {"scores over the whole range", 0, 2147483647, kNow, kNow + 1000000, 200},
        {"a crowd on a few scores, times spread over years", 500, 503, 0, kNow * 2, 200},
        {"a crowd on one score within a minute", 900, 900, kNow, kNow + 60000, 200},
        {"ties to the millisecond", 100, 101, kNow, kNow + 2, 200},
        {"bucket edges", 255, 257, (std::int64_t{1} << 32) - 2, (std::int64_t{1} << 32) + 1, 200},
    };
    std::vector<std::string> players;
    db_->begin();
    for (int p = 0; p < 60; ++p) players.push_back(store_->signInDevice("d-" + std::to_string(p), "T", 1).playerId);
    db_->commit();
    std::mt19937_64 random(7);
    for (std::size_t b = 0; b < std::size(boards); ++b) {
        const Board& board = boards[b];
        SCOPED_TRACE(board.what);
        const std::int64_t level = static_cast<std::int64_t>(b) + 1;
        db_->begin();
        for (int i = 0; i < board.posts; ++i) {
            const std::string& player = players[random() % players.size()];
            const std::int64_t score = std::uniform_int_distribution<std::int64_t>(board.scoreFrom, board.scoreTo)(random);
            const std::int64_t ms = std::uniform_int_distribution<std::int64_t>(board.msFrom, board.msTo)(random);
            store_->postScore(player, 1, level, score, ms);
        }
        db_->commit();
        expectRanksMatch(1, level, players);
    }
    // The same from a tally counted afresh from the scores.
    db_->begin();
    db_->executeScript(ranktally::fillSql());
    db_->commit();
    for (std::size_t b = 0; b < std::size(boards); ++b) {
        SCOPED_TRACE(std::string("filled afresh: ") + boards[b].what);
        expectRanksMatch(1, static_cast<std::int64_t>(b) + 1, players);
    }
    // Only the buckets that hold someone are kept.
    EXPECT_TRUE(db_->run("SELECT 1 FROM score_tally WHERE players <= 0", {}).rows.empty());
}

INSTANTIATE_TEST_SUITE_P(, RankTally, ::testing::Values(Backend::Sqlite, Backend::Postgres), backendName);

}  // namespace
}  // namespace keloserver::testing
