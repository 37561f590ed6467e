// Friends on the screens, through a scripted friends' slot: the Top 20's Friends / Everyone
// switch (and a guest's invitation instead), the friends' badges on the map in their highest
// level's box without covering it, the friends' button with the inbox count, and the friends'
// dialog's accept, send and ask with the line each answer writes. A guest's map is the map
// without friends.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LevelMenuTestSupport.h"
#include "engine/LayerColor.h"
#include "services/Localization.h"
#include "ui/FriendMarkers.h"
#include "ui/FriendsSource.h"
#include "ui/FriendsView.h"
#include "ui/LeaderboardSource.h"
#include "ui/LeaderboardView.h"
#include "ui/LevelBox.h"
#include "ui/LevelDetailsView.h"

namespace {
using namespace engine;

// Scripts both sources the screens ask. The friends list and the inbox are answered at once from
// the fields below, while boards and actions only store their reply, so a test picks the moment
// and the content of each answer. Tests fill the fields before they open a screen.
class FriendsScreensTest : public menutest::LevelMenuFixture {
protected:
    // What the screens asked of the slot, with the replies to answer.
    std::vector<std::pair<std::string, LeaderboardSource::Reply>> globalAsked, friendsAsked;
    std::vector<std::string> accepted, sentTo;
    int asks = 0;
    // One slot shared by accept, send and ask: each new request overwrites the reply of the one
    // before, so a test has to answer it before it taps again.
    FriendsSource::Reply<FriendsDone> lastDone;
    // Read each time the slot is asked, so a test can turn the player into a guest after `SetUp`.
    bool socialPlayer = true;
    FriendsList list;
    InboxList inbox;

    void SetUp() override {
        LevelMenuFixture::SetUp();
        LeaderboardSource::install([this](const std::string& code, LeaderboardSource::Reply reply) {
            globalAsked.emplace_back(code, std::move(reply));
        });
        FriendsSource::Backend backend;
        backend.signedIn = [this] { return socialPlayer; };
        // A guest gets an empty list whatever `list` holds.
        backend.friends = [this](FriendsSource::Reply<FriendsList> reply) { reply(socialPlayer ? list : FriendsList{}); };
        backend.inbox = [this](FriendsSource::Reply<InboxList> reply) { reply(inbox); };
        backend.accept = [this](const std::string& giftId, FriendsSource::Reply<FriendsDone> reply) {
            accepted.push_back(giftId);
            lastDone = std::move(reply);
        };
        backend.sendLife = [this](const std::string& id, FriendsSource::Reply<FriendsDone> reply) {
            sentTo.push_back(id);
            lastDone = std::move(reply);
        };
        backend.askLives = [this](FriendsSource::Reply<FriendsDone> reply) {
            ++asks;
            lastDone = std::move(reply);
        };
        backend.friendsBoard = [this](const std::string& code, LeaderboardSource::Reply reply) {
            friendsAsked.emplace_back(code, std::move(reply));
        };
        FriendsSource::install(std::move(backend));
        useContent(20);
        resetPlayer(20);
    }
    void TearDown() override {
        // The installed call-backs hold `this`, so they are removed from both sources before the
        // fixture goes away.
        FriendsSource::install({});
        LeaderboardSource::install(nullptr);
        LevelMenuFixture::TearDown();
    }

    // Takes a player's way to the board: map, level box, details dialog, leaderboard button. The
    // steps between give each dialog time to come in before it is used. The result can be null, so
    // callers assert it.
    LeaderboardView* openBoard(int box) {
        showMenu();
        menu->levelObjectClicked(box);
        runtime.step(0.7);
        LevelDetailsView* details = firstChildOf<LevelDetailsView>(menu);
        EXPECT_NE(details, nullptr);
        EXPECT_TRUE(tapOn(details->leaderboardButton));
        runtime.step(0.1);
        return firstChildOf<LeaderboardView>(menu);
    }
    static LeaderboardAnswer boardOf(const std::vector<std::string>& names) {
        LeaderboardAnswer answer;
        answer.status = LeaderboardAnswer::Status::OK;
        int rank = 0;
        // Braced values are evaluated left to right, so the rank is already raised when the score
        // is worked out: the first name gets rank 1 and 999, the second rank 2 and 998.
        for (const std::string& name : names) answer.rows.push_back({++rank, "id-" + name, name, 1000 - rank});
        return answer;
    }
    // Finds badges by their tag among the box's direct children and keeps the child order; each
    // badge has to hold a label, as its text is read without a check.
    static std::vector<std::string> badgeTexts(const LevelBox* box) {
        std::vector<std::string> texts;
        for (Node* child : box->getChildren())
            if (child->getTag() == friendmarkers::kMarkerTag)
                texts.push_back(firstChildOf<Label>(child)->getString());
        return texts;
    }
    static std::string text(const std::string& key) { return Localization::getInstance()->localize(key); }
};

// Two boards share one list of rows. The stored replies are answered out of turn here, to show
// that only an answer for the board now on view is drawn.
TEST_F(FriendsScreensTest, TheTop20SwitchesBetweenEveryoneAndFriendsAndDropsTheBoardLeft) {
    LeaderboardView* board = openBoard(17);
    ASSERT_NE(board, nullptr);
    ASSERT_NE(board->friendsTab, nullptr);
    EXPECT_EQ(board->inviteLabel, nullptr);
    // Opening the dialog asks for everyone's board once; the reply is left waiting until after the
    // switch.
    ASSERT_EQ(globalAsked.size(), 1u);

    ASSERT_TRUE(tapOn(board->friendsTab));
    EXPECT_TRUE(board->friendsShown);
    ASSERT_EQ(friendsAsked.size(), 1u);
    // The second board is asked for under the level's own code: box 17 is level 3 of map 2.
    EXPECT_EQ(friendsAsked[0].first, "levelScoreLeaderboard.level.3.map.2");
    // The everyone's answer that arrives now is of the board left: it draws nothing.
    globalAsked[0].second(boardOf({"A", "B", "C"}));
    EXPECT_TRUE(board->rowLabels.empty());
    friendsAsked[0].second(boardOf({"Ben", "Cem"}));
    // Three labels for each row, so two friends give 6; index 1 is the name in the first row.
    ASSERT_EQ(board->rowLabels.size(), 6u);
    EXPECT_EQ(board->rowLabels[1]->getString(), "Ben");

    ASSERT_TRUE(tapOn(board->everyoneTab));
    EXPECT_FALSE(board->friendsShown);
    EXPECT_TRUE(board->rowLabels.empty()) << "the friends' rows went with the switch";
    // Going back asks again instead of drawing the earlier answer, which came while the other
    // board was shown.
    ASSERT_EQ(globalAsked.size(), 2u);
    globalAsked[1].second(boardOf({"A", "B", "C"}));
    EXPECT_EQ(board->rowLabels.size(), 9u);
}

TEST_F(FriendsScreensTest, AGuestSeesOnlyAnInvitationAndAMapWithoutFriends) {
    // Set before the screens open, as they ask about the player while they are being built.
    socialPlayer = false;
    list.known = true;
    // Ben would earn a badge on the third box if the player were signed in; the slot holds him
    // back from a guest.
    list.friends = {{"id-ben", "Ben", 1, 3}};
    LeaderboardView* board = openBoard(17);
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(board->friendsTab, nullptr);
    ASSERT_NE(board->inviteLabel, nullptr);
    EXPECT_EQ(board->inviteLabel->getString(), text("FRIENDS_SIGN_IN"));
    EXPECT_TRUE(friendsAsked.empty());
    EXPECT_EQ(menu->friendsButton, nullptr);
    for (const LevelBox* box : menu->levelBoxes) EXPECT_TRUE(badgeTexts(box).empty());
}

// Each friend is given as id, name, map and level. Four stand on level 3 of map 1, but the box
// shows two badges and then the number left over: "AL", "B" and "+2" for Cem and Deniz.
TEST_F(FriendsScreensTest, FriendsStandOnTheirHighestLevelAFewABoxBesideThePicture) {
    list.known = true;
    list.inboxCount = 2;
    list.friends = {{"a", "Ada Lovelace", 1, 3}, {"b", "ben", 1, 3}, {"c", "Cem", 1, 3}, {"d", "Deniz", 1, 3},
                    {"e", "Ece", 0, 0}, {"g", "Gül", 9, 9}};
    showMenu();
    ASSERT_GE(menu->levelBoxes.size(), 3u);
    EXPECT_EQ(badgeTexts(menu->levelBoxes[2]), (std::vector<std::string>{"AL", "B", "+2"}));
    // Ece has no level yet (0, 0) and is put on the first box.
    EXPECT_EQ(badgeTexts(menu->levelBoxes[0]), std::vector<std::string>{"E"}) << "only the first level open";
    // Three badges on the third box and one on the first make 4, so Gül, at map 9 level 9, is on
    // none of them.
    std::size_t shown = 0;
    for (const LevelBox* box : menu->levelBoxes) shown += badgeTexts(box).size();
    EXPECT_EQ(shown, 4u) << "a level the content does not hold shows nobody";
    // The badges keep to the box and off its picture and number.
    const LevelBox* box = menu->levelBoxes[2];
    // Picture and badges are compared by their bounding boxes, which are in the space of the level
    // box, so the box's content size serves as the limit too.
    const Rect picture = box->button->getBoundingBox();
    for (Node* child : box->getChildren()) {
        if (child->getTag() != friendmarkers::kMarkerTag) continue;
        const Rect badge = child->getBoundingBox();
        EXPECT_FALSE(badge.intersectsRect(picture));
        EXPECT_LE(badge.getMaxX(), box->getContentSize().width);
        EXPECT_LE(badge.getMaxY(), box->getContentSize().height);
    }
    ASSERT_NE(menu->friendsButton, nullptr);
    EXPECT_EQ(menu->friendsButton->titleLabel->getString(), Localization::getInstance()->localize("FRIENDS_BUTTON", "2"));
}

// Each action runs the same round: a tap stores a reply in `lastDone`, the test answers it, and
// the dialog's status line has to say how it ended.
TEST_F(FriendsScreensTest, TheFriendsDialogAcceptsSendsAndAsksAndSaysHowEachEnded) {
    list.known = true;
    list.friends = {{"id-ben", "Ben", 1, 2}};
    inbox.known = true;
    inbox.count = 2;
    // The flag tells the two kinds of row apart: false is a gift from Cem, true a request from
    // Ben, and each gets its own sentence.
    inbox.items = {{"gift-1", false, "id-cem", "Cem"}, {"ask-1", true, "id-ben", "Ben"}};
    showMenu();
    FriendsView* view = menu->showFriends();
    runtime.step(0.7);
    ASSERT_EQ(view->acceptButtons.size(), 2u);
    EXPECT_EQ(view->inboxLabels[0]->getString(), Localization::getInstance()->localize("FRIENDS_SENT_YOU", "Cem"));
    EXPECT_EQ(view->inboxLabels[1]->getString(), Localization::getInstance()->localize("FRIENDS_ASKS", "Ben"));

    struct Case {
        KeloButton* button;
        FriendsDone done;
        std::string line;
    };
    // The buttons are looked up once, here, so the pointers are good only as long as no case
    // before the last makes the dialog build its rows again.
    const std::vector<Case> cases = {
        {view->acceptButtons[0], {false, "FULL", -1}, text("FRIENDS_FULL")},
        {view->sendButtons[0], {false, "ALREADY_SENT", -1}, text("FRIENDS_ALREADY_SENT")},
        {view->askButton, {false, "ALREADY_ASKED", -1}, text("FRIENDS_ALREADY_ASKED")},
        {view->askButton, {false, "OFFLINE", -1}, text("FRIENDS_OFFLINE")},
        {view->askButton, {true, "", -1}, text("FRIENDS_ASKED")},
        // Last: an accepted gift asks for the inbox again, whose rows are new then.
        {view->acceptButtons[1], {true, "", -1}, text("FRIENDS_SENT")},
    };
    for (const Case& c : cases) {
        // Cleared first, so that a reply found after the tap can only have come from this tap.
        lastDone = nullptr;
        ASSERT_TRUE(tapOn(c.button)) << c.line;
        ASSERT_TRUE(lastDone) << c.line;
        lastDone(c.done);
        EXPECT_EQ(view->statusLabel->getString(), c.line);
    }
    // The scripted inbox has not changed, so the same two rows come back, but the buttons have to
    // be fetched from the view again.
    ASSERT_EQ(view->acceptButtons.size(), 2u) << "the inbox as it came again";
    // Lowered before the gift is accepted, since the map's button is expected to show the new
    // count once the answer is in.
    list.inboxCount = 1;
    ASSERT_TRUE(tapOn(view->acceptButtons[0]));
    ASSERT_TRUE(lastDone);
    lastDone({true, "", 5});
    EXPECT_EQ(view->statusLabel->getString(), text("FRIENDS_ACCEPTED"));
    EXPECT_EQ(menu->friendsButton->titleLabel->getString(), Localization::getInstance()->localize("FRIENDS_BUTTON", "1"))
        << "the map's count follows the inbox";
    // "gift-1" is there twice: the first try was refused as full, and the last one went through.
    EXPECT_EQ(accepted, (std::vector<std::string>{"gift-1", "ask-1", "gift-1"}));
    EXPECT_EQ(sentTo, std::vector<std::string>{"id-ben"});
    // One for each of the three cases that tap the ask button; a refusal does not stop the player
    // from asking again.
    EXPECT_EQ(asks, 3);
}

// Initials are the capital first letters of at most the first two words. Extra spaces are skipped,
// an empty name gives none, and a letter of several bytes such as "Ş" is kept whole.
TEST(FriendsSourceTest, InitialsAreWholeLettersOfTheFirstWordsAndNothingIsAskedOfNoBackend) {
    const std::pair<std::string, std::string> cases[] = {
        {"Ada Lovelace", "AL"}, {"ben", "B"}, {"  Cem  Deniz Ece ", "CD"}, {"Şule Öz", "ŞÖ"}, {"", ""}};
    for (const auto& [name, initials] : cases) EXPECT_EQ(FriendsSource::initials(name), initials) << name;
    FriendsSource::install({});
    EXPECT_FALSE(FriendsSource::signedIn());
    // Starts as a success, so the refusal checked below can only come from the call-back, which
    // has to run before `sendLife` returns.
    FriendsDone done{true, "", 0};
    FriendsSource::sendLife("someone", [&](const FriendsDone& answer) { done = answer; });
    EXPECT_FALSE(done.done);
    EXPECT_EQ(done.refusal, "OFFLINE");
}

}  // namespace
