// The bot check: its games are the bot's own (the same verdict however many copies of the game
// share them), it follows them as they end, it stops its copies when dropped, and it says why
// when it cannot be made.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "editor/BotCheck.h"
#include "ui/LevelMenuTestSupport.h"

namespace {

// The settings are one object shared by the whole test program, so SetUp fills in the fields the
// tests need and TearDown puts them back.
class BotCheckTest : public ::testing::Test {
protected:
    void SetUp() override {
        BotCheck::settings().program = KELO_KELOTILE_BINARY;
        BotCheck::settings().games = 9;
    }
    // Assigning a fresh Settings resets every field, also those only one test touches, such as
    // scratchRoot, so no test sees another's values.
    void TearDown() override { BotCheck::settings() = BotCheck::Settings(); }

    static BotVerdict run(const std::string& level, int processes) {
        BotCheck::settings().processes = processes;
        BotCheck check(level);
        while (!check.finished()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        // Without an error all 9 games from SetUp must be done. With an error the count is
        // compared with itself, so a check that stopped early passes here.
        EXPECT_EQ(check.gamesDone(), check.verdict().error.empty() ? 9 : check.gamesDone());
        return check.verdict();
    }

    const std::string level = menutest::levelJson(2, 3, 1, false).dump();
};

TEST_F(BotCheckTest, TheVerdictIsTheBotsOwnHoweverManyCopiesShareTheGames) {
    const BotVerdict alone = run(level, 1);
    ASSERT_EQ(alone.error, "");
    EXPECT_EQ(alone.games, 9);
    // Without a win and some stars here, the comparisons below would also hold for two runs that
    // both report nothing.
    EXPECT_GT(alone.won, 0);
    EXPECT_GT(alone.meanStars, 0);
    const BotVerdict shared = run(level, 4);
    EXPECT_EQ(shared.games, alone.games);
    EXPECT_EQ(shared.won, alone.won);
    EXPECT_DOUBLE_EQ(shared.meanStars, alone.meanStars) << "games 1..9 are the same games whoever plays them";
}

TEST_F(BotCheckTest, ItSaysWhyWhenNoVerdictCanBeMade) {
    const struct {
        const char* name;
        std::string program;
        std::string level;
        const char* reason;
    } cases[] = {
        {"a level the rules refuse", KELO_KELOTILE_BINARY, R"({"mapId": 2})", "cannot be played: levelId is missing"},
        {"no program", "/nonexistent/kelotile", level, "the bot could not be started"},
    };
    for (const auto& c : cases) {
        BotCheck::settings().program = c.program;
        const BotVerdict verdict = run(c.level, 2);
        EXPECT_NE(verdict.error.find(c.reason), std::string::npos) << c.name << ": " << verdict.error;
        // rfind with position 0 looks at the start only, so the text must begin with this prefix.
        EXPECT_EQ(BotCheck::describe(verdict).rfind("no bot check: ", 0), 0u);
    }
}

// The processes whose parent is this one.
size_t childProcesses() {
    // A child that has ended but has not been waited for still has its entry here and is counted,
    // so 0 means that every copy was also reaped.
    size_t children = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        // Skips entries without a readable stat line, such as plain files or a process that ended
        // since the listing.
        if (!std::getline(stat, line)) continue;
        // "pid (name) state ppid ...": the name may hold spaces, so read after its ')'.
        std::istringstream fields(line.substr(line.rfind(')') + 1));
        char state = 0;
        long parent = 0;
        // For "812 (my game) S 800 ..." the state is S and the parent 800.
        if (fields >> state >> parent && parent == static_cast<long>(getpid())) ++children;
    }
    return children;
}

TEST_F(BotCheckTest, ItFollowsTheGamesAsTheyEndAndStopsItsCopiesWhenDropped) {
    // Enough games that the check is still busy after the third, when the copies are counted.
    BotCheck::settings().games = 400;
    BotCheck::settings().processes = 2;
    const std::filesystem::path scratch = std::filesystem::temp_directory_path() / ("bot-check-" + std::to_string(getpid()));
    std::filesystem::create_directories(scratch);
    BotCheck::settings().scratchRoot = scratch.string();
    {
        // The check lives only in this block; its end is the drop that the assertions below look
        // at.
        BotCheck check(level);
        EXPECT_EQ(check.gamesPlanned(), 400);
        while (check.gamesDone() < 3) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        EXPECT_FALSE(check.finished());
        EXPECT_EQ(childProcesses(), 2u);
    }
    EXPECT_EQ(childProcesses(), 0u) << "dropping the check ended its copies and waited for them";
    EXPECT_TRUE(std::filesystem::is_empty(scratch)) << "and removed the files they could not";
    std::filesystem::remove_all(scratch);
}

}  // namespace
