#include <gtest/gtest.h>

#include <algorithm>

#include "autoplay/BoardBot.h"
#include "content/convertenum.h"

namespace {
using bot::kCells;

std::array<int, kCells> checkerboard() {
    std::array<int, kCells> codes{};
    for (int i = 0; i < kCells; ++i) codes[static_cast<size_t>(i)] = 1 + ((i / 6 + i % 6) % 2) * 2 + (i % 5 == 0 ? 4 : 0);
    return codes;
}

std::array<bool, kCells> allTouchable() {
    std::array<bool, kCells> touchable{};
    touchable.fill(true);
    return touchable;
}

bool adjacent(int a, int b) { return std::abs(a / 6 - b / 6) + std::abs(a % 6 - b % 6) == 1; }

TEST(BoardBotTest, FindsEveryPlantedFigureAndWalksInsideIt) {
    const int stick = convertenum::getMissionObjectClass(gameMissionObject::STICK);
    const int fatman = convertenum::getMissionObjectClass(gameMissionObject::FATMAN);
    struct Case {
        std::array<int, 4> cells;
        int figure;
    };
    for (const Case c : {Case{{0, 1, 2, 3}, stick}, Case{{7, 13, 19, 14}, fatman}}) {
        auto codes = checkerboard();
        for (int index : c.cells) codes[static_cast<size_t>(index)] = 0;  // apples
        const auto moves = bot::allMoves(codes, allTouchable());
        ASSERT_EQ(moves.size(), 1u);
        EXPECT_EQ(moves[0].figure, c.figure);
        const auto& walk = moves[0].walk;
        for (size_t i = 1; i < walk.size(); ++i) EXPECT_TRUE(adjacent(walk[i - 1], walk[i]));
        for (int index : c.cells) EXPECT_NE(std::find(walk.begin(), walk.end(), index), walk.end());
        for (int index : walk) EXPECT_NE(std::find(c.cells.begin(), c.cells.end(), index), c.cells.end());
    }
}

TEST(BoardBotTest, LockedTilesAreNeverUsedAndABoardWithoutFiguresGivesNothing) {
    auto codes = checkerboard();
    for (int index : {0, 1, 2, 3}) codes[static_cast<size_t>(index)] = 0;
    auto touchable = allTouchable();
    touchable[2] = false;
    EXPECT_FALSE(bot::chooseMove(codes, touchable, {}, 1).has_value());
}

TEST(BoardBotTest, PrefersWhatTheMissionsStillWant) {
    auto codes = checkerboard();
    for (int index : {0, 1, 2, 3}) codes[static_cast<size_t>(index)] = 0;       // apples, a stick
    for (int index : {24, 25, 30, 31}) codes[static_cast<size_t>(index)] = 24;  // tomatoes, a square
    bot::Goals goals;
    goals.foods.push_back({24, 5});
    const auto move = bot::chooseMove(codes, allTouchable(), goals, 7);
    ASSERT_TRUE(move.has_value());
    EXPECT_EQ(codes[static_cast<size_t>(move->cells[0])], 24);
}

}  // namespace
