// The leaderboard dialog of the level details: the rows of the answer with the player's own
// marked (or added below when it ranks further down), a line of text offline, on an error and
// with no scores, a spinner while a slow answer is on its way, and a late answer to a closed
// dialog that does nothing. The back key closes it, and only it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LevelMenuTestSupport.h"
#include "services/Localization.h"
#include "ui/LeaderboardSource.h"
#include "ui/LeaderboardView.h"
#include "ui/LevelDetailsView.h"

namespace {
using namespace engine;
using Status = LeaderboardAnswer::Status;

// Puts a source of its own in place of the real one: requests and their reply callbacks pile up in
// asked, so a test decides when an answer comes and what it holds.
class LeaderboardViewTest : public menutest::LevelMenuFixture {
protected:
    struct Asked {
        std::string shortCode;
        LeaderboardSource::Reply reply;
    };
    std::vector<Asked> asked;

    void SetUp() override {
        // The base fixture is set up first, since the content, the player and the menu built below
        // rest on it.
        LevelMenuFixture::SetUp();
        LeaderboardSource::install([this](const std::string& shortCode, LeaderboardSource::Reply reply) {
            asked.push_back({shortCode, std::move(reply)});
        });
        useContent(20);
        resetPlayer(20);
        showMenu();
        // Boxes are counted from 0 through the maps in a row. With 15 levels to a map, 17 is two
        // past the start of map 2, its third level.
        menu->levelObjectClicked(17);  // map 2, level 3
        runtime.step(0.7);
        details = firstChildOf<LevelDetailsView>(menu);
        ASSERT_NE(details, nullptr);
    }
    void TearDown() override {
        // The installed callback holds this fixture's address, so it has to go before the fixture
        // does.
        LeaderboardSource::install(nullptr);
        LevelMenuFixture::TearDown();
    }

    // Returns null when no board came up. The short step stays under the spinner's delay, so a
    // test still finds the spinner hidden afterwards.
    LeaderboardView* openBoard() {
        EXPECT_TRUE(tapOn(details->leaderboardButton));
        runtime.step(0.1);
        return firstChildOf<LeaderboardView>(menu);
    }

    // Builds ranks 1 to rows, scoring 1000 - rank. A playerRank of 0 leaves the player out, and
    // one above rows puts it only into answer.player. For answerOf(20, 7) the table holds "Name 7"
    // with 993 while answer.player says "Me" with 10, so a test can tell which of the two was
    // shown.
    static LeaderboardAnswer answerOf(int rows, int playerRank) {
        LeaderboardAnswer answer;
        answer.status = Status::OK;
        answer.playerId = "me";
        for (int rank = 1; rank <= rows; ++rank)
            answer.rows.push_back({rank, rank == playerRank ? "me" : "p" + std::to_string(rank), "Name " + std::to_string(rank), 1000 - rank});
        if (playerRank > 0) answer.player = LeaderboardRow{playerRank, "me", "Me", 10};
        return answer;
    }
    static std::vector<std::string> texts(const std::vector<Label*>& labels) {
        std::vector<std::string> found;
        for (const Label* label : labels) found.push_back(label->getString());
        return found;
    }

    LevelDetailsView* details = nullptr;
};

TEST_F(LeaderboardViewTest, TheButtonAsksForTheLevelsBoardAndTheRowsShowWithThePlayersOwnMarked) {
    LeaderboardView* board = openBoard();
    ASSERT_NE(board, nullptr);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].shortCode, "levelScoreLeaderboard.level.3.map.2");

    asked[0].reply(answerOf(20, 7));
    // Three labels to a row, in the order rank, name, score.
    EXPECT_EQ(board->rowLabels.size(), 20u * 3);
    EXPECT_EQ(texts({board->rowLabels[0], board->rowLabels[1], board->rowLabels[2]}),
              (std::vector<std::string>{"1", "Name 1", "999"}));
    // 993 is the score of the table's row; 10 would mean that the separate player entry had been
    // drawn.
    EXPECT_EQ(texts(board->ownRow), (std::vector<std::string>{"7", "Name 7", "993"})) << "marked in the table";
    EXPECT_FALSE(board->spinner->isVisible());
    EXPECT_TRUE(board->statusLabel->getString().empty());
}

TEST_F(LeaderboardViewTest, APlayerRankedBelowTheTableGetsItsOwnRowUnderIt) {
    LeaderboardView* board = openBoard();
    ASSERT_EQ(asked.size(), 1u);
    asked[0].reply(answerOf(20, 57));
    // The twenty rows of the table and one more for the player.
    EXPECT_EQ(board->rowLabels.size(), 21u * 3);
    EXPECT_EQ(texts(board->ownRow), (std::vector<std::string>{"57", "Me", "10"}));
    // Index 19 * 3 is the first label of the twentieth row, the last of the table. Heights grow
    // upwards, so a smaller y lies below it.
    EXPECT_LT(board->ownRow[0]->getPositionY(), board->rowLabels[19 * 3]->getPositionY());
}

TEST_F(LeaderboardViewTest, OfflineAnErrorOrNoScoresSayItInOneLine) {
    const struct {
        LeaderboardAnswer answer;
        // An answer with nothing set counts as offline.
        const char* key;
    } cases[] = {{LeaderboardAnswer{}, "LEADERBOARD_OFFLINE"},
                 {LeaderboardAnswer{Status::ERROR, {}, std::nullopt, ""}, "LEADERBOARD_ERROR"},
                 {answerOf(0, 0), "LEADERBOARD_EMPTY"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        // With the earlier request gone, a size of 1 below means that this opening asked exactly
        // once.
        asked.clear();
        LeaderboardView* board = openBoard();
        ASSERT_EQ(asked.size(), 1u);
        asked[0].reply(c.answer);
        EXPECT_EQ(board->statusLabel->getString(), Localization::getInstance()->localize(c.key));
        // If localize gave back the key itself, the check above would still hold; this one would
        // not.
        EXPECT_NE(board->statusLabel->getString(), c.key) << "both language files have the text";
        EXPECT_TRUE(board->rowLabels.empty());
        // The board has to be gone before the next turn, which taps the button beneath it and
        // looks for a board again.
        board->close();
        runtime.step(1.0);
    }
}

TEST_F(LeaderboardViewTest, ASlowAnswerShowsASpinnerAndOneAfterClosingIsHarmless) {
    LeaderboardView* board = openBoard();
    EXPECT_FALSE(board->spinner->isVisible()) << "a quick answer would not flash it";
    // openBoard has already used up 0.1 seconds, so this step takes the wait past the delay.
    runtime.step(LeaderboardView::kSpinnerDelay);
    EXPECT_TRUE(board->spinner->isVisible());
    const float turned = board->spinner->getRotation();
    runtime.step(0.2);
    EXPECT_NE(board->spinner->getRotation(), turned);

    // The back key closes the board, and the details stay.
    runtime.pressKey(KeyCode::KEY_BACK);
    runtime.step(1.0);
    EXPECT_EQ(firstChildOf<LeaderboardView>(menu), nullptr);
    EXPECT_EQ(firstChildOf<LevelDetailsView>(menu), details);
    ASSERT_EQ(asked.size(), 1u);
    // The callback kept in asked outlives the board. From here on the checks go through menu, not
    // through the old board pointer.
    asked[0].reply(answerOf(20, 3));  // finds the dialog gone
    runtime.step(0.1);
    EXPECT_EQ(firstChildOf<LevelDetailsView>(menu), details);
}

TEST_F(LeaderboardViewTest, WithoutAnInstalledSourceTheAnswerIsOfflineAtOnce) {
    // Takes away the source that SetUp installed. Nothing replies in this test, so the text must
    // be there without any callback.
    LeaderboardSource::install(nullptr);
    LeaderboardView* board = openBoard();
    EXPECT_EQ(board->statusLabel->getString(), Localization::getInstance()->localize("LEADERBOARD_OFFLINE"));
}

}  // namespace
