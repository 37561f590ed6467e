/*
 * Plays whole games with the autoplay bot on levels built from a move limit and mission JSON, once
 * through a single seeded game and once through a batch written to a stream.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "autoplay/Autoplay.h"
#include "support/game/GameFixture.h"

namespace {

class AutoplayTest : public GameFixture {};

TEST_F(AutoplayTest, TheBotFinishesAnEasyLevelAndTheSameSeedPlaysTheSameGame) {
    level = makeLevel("MOVE", 20, R"([{"missionCount":8,"missionObject":"TOMATO","missionType":"COLLECT_OBJECT"}])");
    autoplay::Options options;
    const auto first = autoplay::playOneGame(level.get(), 42, options);
    EXPECT_TRUE(first.won);
    EXPECT_GT(first.score, 0);
    EXPECT_GE(first.shapes, 2);
    EXPECT_FALSE(first.timedOut);
    const auto again = autoplay::playOneGame(level.get(), 42, options);
    // Comparing the JSON text covers whatever toJson() writes, so two runs that merely both win do
    // not pass.
    EXPECT_EQ(autoplay::toJson(first), autoplay::toJson(again));
}

TEST_F(AutoplayTest, AnImpossibleLevelIsLostAndTheSummaryCountsIt) {
    level = makeLevel("MOVE", 2, R"([{"missionCount":99,"missionObject":"TOMATO","missionType":"COLLECT_OBJECT"}])");
    autoplay::Options options;
    options.games = 3;
    std::ostringstream out;
    EXPECT_EQ(autoplay::playGames(level.get(), options, out), 0);
    const std::string text = out.str();
    // Three games end in four newlines, one line more than the games played.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 4);
    EXPECT_NE(text.find("\"winRate\":0.0"), std::string::npos);
}

}  // namespace
