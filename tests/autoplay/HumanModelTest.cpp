// The human model: think times around two to three seconds, figures overlooked now and then,
// the best figure taken only part of the time; all of it replayed exactly from the seed.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "autoplay/Autoplay.h"
#include "autoplay/HumanModel.h"
#include "AutoplayLevels.h"

namespace {

// Samples the human player model many times from fixed seeds and compares the median, quartiles
// and shares with expected values. rankedMoves supplies a best-first list whose scores fall from
// 100, so a test can tell from the score alone which move choose returned. The last test goes a
// level up and plays whole games, comparing the seconds per move of the two player models. As the
// seeds are fixed, a failure repeats on the next run.
std::vector<bot::Move> rankedMoves(int count) {
    std::vector<bot::Move> moves(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) moves[static_cast<size_t>(i)].score = 100 - i;
    return moves;
}

TEST(HumanModel, ThinksTwoToThreeSecondsMostOfTheTimeAndNeverBelowTheFloor) {
    bot::HumanModel model(7);
    std::vector<double> times;
    for (int i = 0; i < 4000; ++i) times.push_back(model.thinkSeconds());
    std::sort(times.begin(), times.end());
    // The list is sorted, so the front is the shortest think, and indexes 1000, 2000 and 3000 of
    // the 4000 are the quartiles checked below.
    EXPECT_GE(times.front(), model.parameters().minThinkSeconds);
    EXPECT_NEAR(times[times.size() / 2], 2.5, 0.1) << "median";
    EXPECT_GT(times[times.size() / 4], 1.8);
    EXPECT_LT(times[times.size() * 3 / 4], 3.4);
    EXPECT_GT(times.back(), 4.4) << "a long think now and then";
}

TEST(HumanModel, TakesTheBestFigurePartOfTheTimeAndOverlooksSome) {
    const struct {
        const char* name;
        double overlook, best;
        // With the defaults the best share is 0.75 * (0.6 + 0.4 * 0.0039), about 0.452, and the
        // none share is 0.25 to the fifth, about 0.001. Over 20000 looks the standard error of a
        // share is at most about 0.0035, so 0.03 leaves wide room.
        double bestShare, noneShare;  // expected, within 0.03
    } cases[] = {
        // The best is seen (0.75), then taken (0.6) or the only one seen (the other four overlooked).
        {"defaults", 0.25, 0.6, 0.75 * (0.6 + 0.4 * 0.25 * 0.25 * 0.25 * 0.25), 0.25 * 0.25 * 0.25 * 0.25 * 0.25},
        {"sees all, always best", 0, 1, 1, 0},
        {"sees all, best at 60 %", 0, 0.6, 0.6, 0},
        {"overlooks everything", 1, 1, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        bot::HumanParameters parameters;
        parameters.overlookChance = c.overlook;
        parameters.bestMoveChance = c.best;
        bot::HumanModel model(11, parameters);
        const std::vector<bot::Move> ranked = rankedMoves(5);
        int best = 0, none = 0;
        constexpr int kLooks = 20000;
        for (int i = 0; i < kLooks; ++i) {
            const auto move = model.choose(ranked);
            // An empty result means all five figures were overlooked. A lesser move that was taken
            // raises neither counter.
            if (!move) {
                ++none;
            } else if (move->score == 100) {
                ++best;
            }
        }
        EXPECT_NEAR(static_cast<double>(none) / kLooks, c.noneShare, 0.03);
        EXPECT_NEAR(static_cast<double>(best) / kLooks, c.bestShare, 0.03);
    }
    EXPECT_FALSE(bot::HumanModel(1).choose({})) << "nothing to take on a board without figures";
}

TEST(HumanAutoplay, ThinksLongerThanTheGreedyBotAndTheSameSeedPlaysTheSameGame) {
    const level::Definition level = autoplaytest::definition(
        "MOVE", 30, R"([{"missionCount":12,"missionObject":"TOMATO","missionType":"COLLECT_OBJECT"}])");
    autoplay::Options greedy;
    autoplay::Options human;
    human.player = autoplay::PlayerModel::HUMAN;
    double greedySeconds = 0, humanSeconds = 0;
    int greedyMoves = 0, humanMoves = 0;
    for (std::uint64_t seed = 1; seed <= 4; ++seed) {
        const auto g = autoplay::playOneGame(level, seed, greedy);
        const auto h = autoplay::playOneGame(level, seed, human);
        greedySeconds += g.seconds;
        greedyMoves += g.moves;
        humanSeconds += h.seconds;
        humanMoves += h.moves;
        // Plays the same seed a second time and compares the whole result, so randomness that does
        // not come from the seed would show here.
        EXPECT_EQ(autoplay::toJson(h), autoplay::toJson(autoplay::playOneGame(level, seed, human)));
    }
    // Both counts are divisors in the comparison below.
    ASSERT_GT(greedyMoves, 0);
    ASSERT_GT(humanMoves, 0);
    // Compared per move, because the two players may need different numbers of moves. The product
    // on the right is a double before it is divided, so no integer division cuts it.
    EXPECT_GT(humanSeconds / humanMoves, 1.5 * greedySeconds / greedyMoves) << "people think longer";
}

}  // namespace
