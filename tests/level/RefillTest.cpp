// Where tiles go: the plate collected tiles fly to, the falls and refills that keep every tile's
// identity, the draws from the level's tile table, and a win that comes within a continue's
// second, before its fresh limit.
#include <gtest/gtest.h>

#include <algorithm>

#include "LevelFixtures.h"

using namespace leveltest;
using level::LevelSession;
using level::LimitKind;

namespace {
constexpr int kSquareFigure = 28;
constexpr int kTomato = 24;
}  // namespace

TEST(Refill, CollectedTilesFlyToTheFirstFoodMissionOfTheirKindElseToTheScore) {
    const struct {
        std::vector<level::MissionRule> missions;
        int towards;
    } cases[] = {
        {{figure(kSquareFigure, 2), food(kApple, 9)}, 1},   // a figure mission listed first takes no tiles
        {{food(kApple, 9), food(kApple, 9)}, 0},            // the first of two
        {{figure(kSquareFigure, 2), food(kCorn, 9)}, -1},   // none of their kind
        {{}, -1},
    };
    for (const auto& c : cases) {
        LevelSession session(makeLevel(LimitKind::MOVES, 20, c.missions), 1);
        session.advance(0.5);
        session.select(kSquare);
        session.advance(0.35);
        const auto collected = named(session.takeEvents(), "TilesCollected");
        ASSERT_FALSE(collected.empty());
        EXPECT_NE(collected.front().find("towards=" + std::to_string(c.towards)), std::string::npos) << collected.front();
    }
}

// Rows 1 and 3 of one kind leave together: in every column the tiles of rows 0, 2, 4 and 5 fall
// to rows 0 to 3 in their order, and the two collected tiles come back as rows 4 and 5.
TEST(Refill, SurvivorsFallInTheirOrderAndTheCollectedTilesComeBackOnTop) {
    std::array<int, board::kCells> codes = patternBoard();
    for (int column = 0; column < board::kSide; ++column) {
        codes[static_cast<std::size_t>(board::indexOf(column, 1))] = kApple;
        codes[static_cast<std::size_t>(board::indexOf(column, 3))] = kApple;
    }
    LevelSession session(makeLevel(LimitKind::MOVES, 20, {food(kApple, 99)}, codes), 1);
    session.advance(0.25);  // the first row check
    const auto events = session.takeEvents();
    EXPECT_EQ(named(events, "RowsMatched").size(), 1u);
    const level::Snapshot shot = session.snapshot();
    for (int column = 0; column < board::kSide; ++column) {
        const int base = column * board::kSide;
        const std::vector<int> expected = {base, base + 2, base + 4, base + 5, base + 1, base + 3};
        const std::vector<int> tiles(shot.tiles.begin() + base, shot.tiles.begin() + base + board::kSide);
        EXPECT_EQ(tiles, expected) << "column " << column;
    }
    EXPECT_EQ(shot.collected, std::vector<int>{12});
    EXPECT_EQ(shot.score, 36);
}

TEST(Refill, NewTilesAreDrawnFromTheTableByItsShares) {
    level::Definition halves = makeLevel(LimitKind::MOVES, 20, {}, std::nullopt);
    halves.tiles = {{kApple, 0, 50}, {kCorn, kRotten, 50}};
    level::Definition poisoned = makeLevel(LimitKind::MOVES, 20, {}, std::nullopt);
    poisoned.tiles = {{kTomato, kPoisoned, 100}};
    poisoned.poisonKinds = {kTomato};
    int apples = 0, draws = 0;
    for (std::uint64_t seed = 1; seed <= 200; ++seed) {
        for (int code : LevelSession(halves, seed).snapshot().codes) {
            ASSERT_TRUE(code == kApple || code == kRotten + kCorn) << code;
            apples += code == kApple ? 1 : 0;
            ++draws;
        }
        for (int code : LevelSession(poisoned, seed).snapshot().codes) ASSERT_EQ(code, kPoisoned + kTomato);
    }
    // A roll of 0..100 walked in list order: the first entry takes 51 of the 101 rolls.
    EXPECT_NEAR(static_cast<double>(apples) / draws, 51.0 / 101, 0.03);
}

TEST(Refill, MissionsDoneWithinAContinuesSecondEndTheLevelWithNoFreshLimit) {
    LevelSession session(makeLevel(LimitKind::SECONDS, 2, {food(kApple, 4)}), 1);
    session.advance(5);
    ASSERT_EQ(session.phase(), level::Phase::ENDED);
    session.takeEvents();
    ASSERT_TRUE(session.continueWith(3));  // ten seconds, granted one second later
    session.advance(0.5);
    ASSERT_TRUE(session.select(kSquare));
    session.advance(20);
    const auto events = session.takeEvents();
    for (const std::string& limit : named(events, "LimitChanged")) {
        EXPECT_EQ(limit.find("restart"), std::string::npos) << "a fresh clock under the won level: " << limit;
        EXPECT_EQ(limit.find("tick"), std::string::npos) << limit;
    }
    const auto ended = named(events, "Ended");
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_NE(ended[0].find("won"), std::string::npos);
}
