// The bot check: its games are the bot's own (the same verdict however many threads share them),
// it can be followed as they end, it stops its games and threads when dropped, and it says why
// when it cannot be made.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "autoplay/Autoplay.h"
#include "editor/BotCheck.h"
#include "level/Definition.h"
#include "ui/LevelMenuTestSupport.h"

namespace {

class BotCheckTest : public ::testing::Test {
protected:
    void SetUp() override { BotCheck::settings().games = 9; }
    void TearDown() override { BotCheck::settings() = BotCheck::Settings(); }

    // Polls as the editor's frames do, and never waits on the check itself.
    static BotVerdict run(const std::string& level, int threads) {
        BotCheck::settings().threads = threads;
        BotCheck check(level);
        while (!check.finished()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return check.verdict();
    }

    const std::string level = menutest::levelJson(2, 3, 1, false).dump();
};

TEST_F(BotCheckTest, TheVerdictIsTheBotsOwnGamesHoweverManyThreadsShareThem) {
    std::string fault;
    const auto definition = level::Definition::fromJson(nlohmann::json::parse(level), fault);
    ASSERT_TRUE(definition) << fault;
    autoplay::Summary bot;
    for (std::uint64_t seed = 1; seed <= 9; ++seed) bot.add(autoplay::playOneGame(*definition, seed, autoplay::Options()));

    for (const int threads : {1, 4}) {
        const BotVerdict verdict = run(level, threads);
        ASSERT_EQ(verdict.error, "") << threads;
        EXPECT_EQ(verdict.games, 9);
        EXPECT_EQ(verdict.won, bot.won) << threads;
        EXPECT_DOUBLE_EQ(verdict.meanStars, bot.meanStars()) << "games 1..9 are the same games whoever plays them";
    }
    EXPECT_GT(bot.won, 0);
}

TEST_F(BotCheckTest, ItSaysWhyWhenNoVerdictCanBeMade) {
    const struct {
        const char* name;
        std::string level;
        const char* reason;
    } cases[] = {
        {"a level the rules refuse", R"({"mapId": 2})", "the level cannot be played: levelId is missing"},
        {"no JSON", "{mapId", "the level cannot be played: it is not JSON"},
    };
    for (const auto& c : cases) {
        BotCheck check(c.level);
        EXPECT_TRUE(check.finished()) << c.name << ": nothing to wait for";
        const BotVerdict verdict = check.verdict();
        EXPECT_NE(verdict.error.find(c.reason), std::string::npos) << c.name << ": " << verdict.error;
        EXPECT_EQ(BotCheck::describe(verdict).rfind("no bot check: ", 0), 0u);
        BotCheck::remember(c.level, verdict);
        EXPECT_EQ(BotCheck::remembered(c.level), nullptr) << "a check not made is no verdict";
    }
}

// The threads of this process.
size_t threadsOfThisProcess() {
    return static_cast<size_t>(std::distance(std::filesystem::directory_iterator("/proc/self/task"),
                                             std::filesystem::directory_iterator()));
}

TEST_F(BotCheckTest, ItFollowsTheGamesAsTheyEndAndStopsItsThreadsWhenDropped) {
    // More games than the test waits for: it drops the check long before they could end.
    BotCheck::settings().games = 1000000;
    BotCheck::settings().threads = 2;
    const size_t before = threadsOfThisProcess();
    {
        BotCheck check(level);
        EXPECT_EQ(check.gamesPlanned(), 1000000);
        while (check.gamesDone() < 3) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        EXPECT_FALSE(check.finished());
        EXPECT_EQ(threadsOfThisProcess(), before + 2);
    }
    EXPECT_EQ(threadsOfThisProcess(), before) << "dropping the check stopped its games and joined its threads";
}

}  // namespace
