// The bot on the level model: a game is the same from the same seed, however many threads share
// a batch and in whatever order its games end; a batch can be followed and stopped.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "autoplay/Autoplay.h"
#include "autoplay/GameBatch.h"
#include "autoplay/ThreadPool.h"
#include "AutoplayLevels.h"

namespace {
using autoplaytest::definition;

TEST(Autoplay, TheBotFinishesAnEasyLevelAndTheSameSeedPlaysTheSameGame) {
    const level::Definition level = definition("MOVE", 20, autoplaytest::kTomatoes);
    autoplay::Options options;
    const auto first = autoplay::playOneGame(level, 42, options);
    EXPECT_TRUE(first.won);
    EXPECT_GT(first.score, 0);
    EXPECT_GE(first.shapes, 2);
    EXPECT_GE(first.moves, first.shapes);
    EXPECT_FALSE(first.timedOut);
    EXPECT_GT(first.seconds, first.moves * options.thinkSeconds) << "thinking and the turns take model time";
    EXPECT_EQ(autoplay::toJson(first), autoplay::toJson(autoplay::playOneGame(level, 42, options)));
}

TEST(Autoplay, AnImpossibleLevelIsLostAndTheSummaryCountsIt) {
    const level::Definition level =
        definition("MOVE", 2, R"([{"missionCount":99,"missionObject":"TOMATO","missionType":"COLLECT_OBJECT"}])");
    autoplay::Options options;
    options.games = 3;
    std::ostringstream out;
    EXPECT_EQ(autoplay::playGames(level, options, out).won, 0);
    const std::string text = out.str();
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 4);
    EXPECT_NE(text.find(R"("games":3,"level":"2_3","meanScore")"), std::string::npos) << text;
    EXPECT_NE(text.find(R"("winRate":0.0)"), std::string::npos) << text;
}

TEST(Autoplay, ATimeLevelEndsWhenItsSecondsRunOut) {
    // Far more tomatoes than ten seconds allow: the clock decides, with the bot's think time in it.
    const level::Definition level =
        definition("TIME", 10, R"([{"missionCount":200,"missionObject":"TOMATO","missionType":"COLLECT_OBJECT"}])");
    const auto result = autoplay::playOneGame(level, 5, autoplay::Options());
    EXPECT_FALSE(result.won);
    EXPECT_FALSE(result.timedOut);
    EXPECT_GE(result.seconds, 11.0);
    EXPECT_LT(result.moves, 10) << "a move costs at least the second the bot thinks";
}

// Every game's line and the summary, for a player on a number of threads.
std::string playedOn(int threads, autoplay::PlayerModel player) {
    autoplay::Options options;
    options.games = 24;
    options.seed = 7;
    options.player = player;
    options.threads = threads;
    std::ostringstream out;
    autoplay::playGames(definition("MOVE", 12, autoplaytest::kTomatoes), options, out);
    return out.str();
}

TEST(Autoplay, ThreadsGiveTheSameLinesInSeedOrderAsOneThread) {
    for (const auto player : {autoplay::PlayerModel::GREEDY, autoplay::PlayerModel::HUMAN}) {
        const std::string alone = playedOn(1, player);
        EXPECT_EQ(std::count(alone.begin(), alone.end(), '\n'), 25);
        EXPECT_EQ(playedOn(8, player), alone);
        EXPECT_EQ(playedOn(3, player), alone);
    }
}

TEST(Autoplay, ABatchKeepsEachResultAtItsSeedAndStopsWhenCancelled) {
    const level::Definition level = definition("MOVE", 12, autoplaytest::kTomatoes);
    autoplay::Options options;
    options.games = 16;
    options.seed = 100;
    autoplay::ThreadPool pool(4);
    {
        autoplay::GameBatch batch(level, options, pool);
        batch.wait();
        EXPECT_TRUE(batch.finished());
        EXPECT_EQ(batch.done(), 16);
        const std::vector<autoplay::GameResult> results = batch.results();
        for (const int index : {0, 9, 15}) {
            EXPECT_EQ(autoplay::toJson(results[static_cast<size_t>(index)]),
                      autoplay::toJson(autoplay::playOneGame(level, 100 + static_cast<std::uint64_t>(index), options)));
        }
    }
    options.games = 1000000;
    autoplay::GameBatch endless(level, options, pool);
    int seen = 0;
    // Following in seed order stops short once the batch is cancelled.
    EXPECT_FALSE(endless.inOrder([&](const autoplay::GameResult&) {
        if (++seen == 5) endless.cancel();
    }));
    endless.wait();
    EXPECT_TRUE(endless.finished());
    EXPECT_TRUE(endless.cancelled());
    EXPECT_LT(endless.done(), 1000000);
}

// Batches as the jobs command gives them, one after another on one pool: a batch whose first
// games end before all its workers are given must still see every worker return.
TEST(Autoplay, ManySmallBatchesOnOnePoolEachFinish) {
    const level::Definition level = definition("MOVE", 1, autoplaytest::kTomatoes);
    autoplay::ThreadPool pool(8);
    autoplay::Options options;
    for (int round = 0; round < 200; ++round) {
        options.games = 1 + round % 12;
        autoplay::GameBatch batch(level, options, pool);
        batch.wait();
        ASSERT_EQ(batch.done(), options.games) << "round " << round;
    }
}

TEST(ThreadPool, RunsEveryTaskGivenBeforeItIsDestroyed) {
    std::atomic<int> ran{0};
    {
        autoplay::ThreadPool pool(3);
        EXPECT_EQ(pool.size(), 3);
        for (int i = 0; i < 100; ++i) pool.submit([&ran] { ++ran; });
    }
    EXPECT_EQ(ran.load(), 100);
    EXPECT_EQ(autoplay::ThreadPool(0).size(), autoplay::ThreadPool::coreCount());
}

}  // namespace
