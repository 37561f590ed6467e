/*
 * Builds the map menu on a headless screen and checks its grid of level boxes: where they lie, how
 * far the list is scrolled, which boxes are opened, starred or pulsing, and what a touch opens. A
 * test puts content and a player record in place first, then calls showMenu, which builds a new
 * menu and runs it for 0.7 s; a change to either is followed by another showMenu. Touches are
 * followed by a step of the clock, so that dialogs have popped in before they are counted among
 * the menu's children. The menu pointer and the boxes read through it belong to the latest build.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "LevelMenuTestSupport.h"
#include "ui/BottomBar.h"
#include "ui/LeaderboardView.h"
#include "ui/LevelDetailsView.h"
#include "ui/LifeBar.h"
#include "ui/LifeFillView.h"
#include "ui/WarningView.h"
#include "widgets/AppColors.h"

namespace {
using namespace engine;
using menutest::FakeScreens;
using menutest::LevelMenuFixture;

// The headless screen is the 540 x 960 design; the grid's view is 5 points in from each side,
// and runs between the bars and buttons above and below it.
constexpr float kViewWidth = 530;

class LevelMenuGridTest : public LevelMenuFixture {
protected:
    static Label* numberOf(const LevelBox* box) { return firstChildOf<Label>(box); }
    // Takes the first match without a check, so the box must have a frameBg.png child that is not
    // a KeloButton; imagesOf leaves buttons out.
    static Sprite* highlightOf(const LevelBox* box) { return imagesOf(box, "frameBg.png").front(); }
    // Frames and tints do not start on the same tick; a step of a frame's worth is allowed.
    static bool nearColor(Color3B a, Color3B b) {
        // The channels are widened to int before the subtraction, so a darker first colour gives a
        // negative difference for abs and does not wrap: 136 against 140 counts as 4 and passes,
        // 135 against 140 fails.
        return std::abs(a.r - b.r) <= 4 && std::abs(a.g - b.g) <= 4 && std::abs(a.b - b.b) <= 4;
    }
};

// Three columns make row i / 3 and column i % 3, so twenty boxes fill six rows and put two in the
// seventh. Box 19 is in row 6, column 1, counted from zero.
TEST_F(LevelMenuGridTest, TwentyLevelsFillSevenRowsNumberedFifteenToAMap) {
    useContent(20);
    showMenu();
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->levelBoxes.size(), 20u);
    // Every row can be scrolled into view clear of the bars: the first under the lives bar, the
    // last above the bottom bar. A grid too short for its rows would leave the last row clipped
    // under the bottom bar, or below the list, whatever the scroll.
    const auto onScreen = [](const Node* node) {
        // A bounding box is given in the parent's space, so the parent's transform, not the node's
        // own, takes it to world space. Boxes inside the scrolled container and bars outside it
        // can then be compared.
        return node->getParent()->getNodeToWorldTransform().applyToRect(node->getBoundingBox());
    };
    menu->scrollView->jumpToTop();
    runtime.frame();
    const LifeBar* lives = firstChildOf<LifeBar>(menu);
    ASSERT_NE(lives, nullptr);
    EXPECT_LE(onScreen(menu->levelBoxes[0]).getMaxY(), onScreen(lives).getMinY());
    menu->scrollView->jumpToBottom();
    runtime.frame();
    EXPECT_GE(onScreen(menu->levelBoxes[19]).getMinY(), onScreen(menu->bottomBar).getMaxY() - 1);
    // The boxes' y runs up from the bottom of the inner container, so a row's place is worked out
    // downwards from this height.
    const float inner = menu->scrollView->getInnerContainerSize().height;

    std::set<int> rows;
    for (size_t i = 0; i < menu->levelBoxes.size(); ++i) {
        const LevelBox* box = menu->levelBoxes[i];
        EXPECT_EQ(box->button->getTag(), static_cast<int>(i));
        EXPECT_NEAR(box->getContentSize().width, 0.3f * kViewWidth, 0.01);
        EXPECT_NEAR(box->getContentSize().height, 0.3f * kViewWidth, 0.01);
        // Cutting y to a whole number gives the boxes of a row one key in the set. Rows lie 0.33 *
        // 530 = 174.9 points apart, so two of them cannot fall together.
        rows.insert(static_cast<int>(box->getPositionY()));
    }
    EXPECT_EQ(rows.size(), 7u);

    const LevelBox* last = menu->levelBoxes[19];
    // The column starts at a third of the width plus a small margin: (0.333 + 0.017) * 530 = 185.5
    // points. In y, the seventh row's boxes stand 7 * 174.9 + 10.6 = 1234.9 points below the top
    // of the inner container.
    EXPECT_NEAR(last->getPositionX(), 0.333f * kViewWidth + 0.017f * kViewWidth, 0.01) << "middle column";
    EXPECT_NEAR(last->getPositionY(), inner - 7 * 0.33f * kViewWidth - 0.02f * kViewWidth, 0.01) << "seventh row";
    EXPECT_EQ(last->getPositionY(), menu->levelBoxes[18]->getPositionY());
    EXPECT_LT(menu->levelBoxes[18]->getPositionX(), last->getPositionX());

    ASSERT_NE(last->level, nullptr);
    // Index 19 is the fifth level of the second map: 19 / 15 + 1 = 2 and 19 % 15 + 1 = 5. The
    // number on the box runs on across maps, so this one reads 20 and not 5.
    EXPECT_EQ(last->level->mapId, 2);
    EXPECT_EQ(last->level->levelId, 5);
    // Index 14 is the last level of map 1 and index 15 the first of map 2; the pair shows that the
    // count does not start again at the border.
    const std::vector<std::pair<size_t, std::string>> numbers = {{0, "1"}, {14, "15"}, {15, "16"}, {19, "20"}};
    for (const auto& [index, number] : numbers) {
        const LevelBox* box = menu->levelBoxes[index];
        Label* label = numberOf(box);
        ASSERT_NE(label, nullptr) << index;
        EXPECT_EQ(label->getString(), number) << index;
        EXPECT_EQ(label->getTextColor(), AppColors::appRedColor()) << index;
        EXPECT_EQ(label->getPosition(), box->getProportionalPosition(0.12f, 0.89f)) << index;
        EXPECT_NEAR(label->getMaxLineWidth(), 0.35f * box->getContentSize().width, 0.01) << index;
    }
}

// One row of the scroll table: content size, levels opened in the record, the expected scroll from
// 0 (top) to 100 (bottom), and the text printed when it fails.
struct ScrollCase {
    int levels;
    int opened;
    float percent;
    const char* why;
};

TEST_F(LevelMenuGridTest, StartsScrolledToTheOpenedLevelsOnlyWhenThereIsSomewhereToScroll) {
    // The expected percent is the opened rows over all rows, both kept as fractions: 15 of 20
    // gives 5 * 100 / 6.667 = 75. With more than nine opened the list starts scrolled, and the
    // result stops at 100, where 60 of 45 would otherwise give 133. A grid with nowhere to scroll
    // stays at 0 however many are opened.
    const std::vector<ScrollCase> cases = {
        {45, 10, 10.0f / 3 * 100 / 15, "ten of forty-five"},
        {45, 12, 12.0f / 3 * 100 / 15, "twelve of forty-five"},
        {45, 9, 0, "nine or fewer stay at the top"},
        {45, 1, 0, "a new player"},
        {45, 45, 100, "everything opened"},
        {45, 60, 100, "more opened than the content holds"},
        {20, 15, 15.0f / 3 * 100 / (20.0f / 3), "twenty"},
        {6, 10, 0, "a grid that fits between the bars, more opened than it holds"},
        {1, 10, 0, "one level"},
        {0, 10, 0, "no levels"},
    };
    for (const ScrollCase& c : cases) {
        useContent(c.levels);
        resetPlayer(c.opened);
        showMenu();
        ASSERT_NE(menu, nullptr) << c.why;
        EXPECT_EQ(menu->levelBoxes.size(), static_cast<size_t>(c.levels)) << c.why;
        EXPECT_NEAR(menu->scrollView->getScrolledPercentVertical(), c.percent, 0.01) << c.why;
        // The percent alone does not say where the container lies, so the top cases check its
        // position too. Its top edge meets the view's top when y is the view height less the inner
        // height, which is negative for a grid taller than the view.
        if (c.percent == 0) {
            EXPECT_EQ(menu->scrollView->getInnerContainer()->getPositionY(),
                      menu->scrollView->getContentSize().height - menu->scrollView->getInnerContainerSize().height)
                << c.why << ": the top of the grid is in view";
        }
    }
    // Holds the table's formula against a figure worked out apart from it: 3.333 * 100 / 15 =
    // 22.22.
    EXPECT_NEAR(10.0f / 3 * 100 / 15, 22.22f, 0.01);
}

TEST_F(LevelMenuGridTest, OnlyTheNewestOpenedLevelPulsesGreen) {
    // The pulsing index is the opened count less one. With 25 opened the newest level is the tenth
    // of map 2, while the content ends at that map's fifth, so no box may pulse; -1 stands for
    // that.
    const std::vector<std::pair<int, int>> cases = {{5, 4}, {1, 0}, {20, 19}, {25, -1}};  // opened, pulsing box
    for (const auto& [opened, pulsing] : cases) {
        useContent(20);
        resetPlayer(opened);
        showMenu();
        ASSERT_EQ(menu->levelBoxes.size(), 20u);
        for (size_t i = 0; i < menu->levelBoxes.size(); ++i) {
            const bool newest = static_cast<int>(i) == pulsing;
            EXPECT_EQ(highlightOf(menu->levelBoxes[i])->getActionByTag(LevelBox::kPulseActionTag) != nullptr, newest)
                << opened << " opened, box " << i;
        }
        // Must come before the lookup below, where -1 cast to size_t would index far outside the
        // boxes.
        if (pulsing < 0) continue;
        Sprite* highlight = highlightOf(menu->levelBoxes[static_cast<size_t>(pulsing)]);
        // The resting colour is read from a box that does not pulse: box 0, or box 1 when box 0 is
        // the pulsing one. The pulsing box's own colour is already changing by now.
        const Color3B own = highlightOf(menu->levelBoxes[pulsing == 0 ? 1 : 0])->getColor();
        // The pulse takes 2.5 s to reach green and 2.5 s to return. showMenu has used 0.7 s, so
        // 1.8 s more brings the highlight to its greenest.
        runtime.step(2.5 - 0.7);  // the menu has run 0.7 s already
        EXPECT_TRUE(nearColor(highlight->getColor(), Color3B(0, 140, 15))) << opened;
        runtime.step(2.5);
        EXPECT_TRUE(nearColor(highlight->getColor(), own)) << opened << ": and back";
    }
}

// "map_level" of every box, in grid order, with "+" for an opened one and "*" for the pulsing one.
std::vector<std::string> boxStates(const LevelMenuScene& menu) {
    std::vector<std::string> states;
    for (const LevelBox* box : menu.levelBoxes) {
        std::string state = std::to_string(box->level->mapId) + "_" + std::to_string(box->level->levelId);
        if (box->button->touchable) state += "+";
        // A box may have no highlight, hence the null check. The marks are added in a fixed order,
        // so an opened and pulsing level reads "1_4+*", with the plus first.
        if (box->highlight && box->highlight->getActionByTag(LevelBox::kPulseActionTag)) state += "*";
        states.push_back(state);
    }
    return states;
}

// Records a result of one star and 100 points. Call it before showMenu, so that the menu is built
// with the level it opens.
void win(int mapId, int levelId) {
    Player::getInstance()->addLevel(std::make_unique<PlayerLevelInfo>(mapId, levelId, 1, 100));
}

// A level the content refuses has no box, and winning the one before it opens the one after it,
// which pulses as the newest and can be played.
TEST_F(LevelMenuGridTest, ALevelTheContentRefusesIsSteppedOverAndTheOneAfterItOpens) {
    nlohmann::json map = {{"mapId", 1}, {"mapName", "map"}, {"requiredStars", 0}, {"levelList", nlohmann::json::array()}};
    for (int levelId = 1; levelId <= 5; ++levelId) map["levelList"].push_back(menutest::levelJson(1, levelId, 1, true));
    // Index 2 is level 3; with no missions it is the level the content refuses. SetUp has opened
    // 1_1, so the two wins below lead to 1_4, and the grid closes up to four boxes.
    map["levelList"][2]["missionList"] = nlohmann::json::array();
    useMaps(nlohmann::json::array({map}));
    win(1, 1);
    win(1, 2);
    showMenu();
    EXPECT_EQ(boxStates(*menu), (std::vector<std::string>{"1_1+", "1_2+", "1_4+*", "1_5"}));
}

// The grid and the record's opening walk one order, the maps' ids, whatever order the content
// lists the maps in: a fresh player starts on map 1, and map 1's levels open one after another.
TEST_F(LevelMenuGridTest, MapsListedOutOfOrderAreShownAndOpenedInIdOrder) {
    nlohmann::json maps = nlohmann::json::array();
    // Map 2 is listed first, so a grid or an opening rule that followed the list would start at
    // 2_1.
    for (int mapId : {2, 1, 3}) {
        nlohmann::json map = {{"mapId", mapId}, {"mapName", "map"}, {"requiredStars", 0}, {"levelList", nlohmann::json::array()}};
        for (int levelId = 1; levelId <= 2; ++levelId) map["levelList"].push_back(menutest::levelJson(mapId, levelId, 1, true));
        maps.push_back(map);
    }
    useMaps(maps);
    // SetUp turns this flag off; it has to be on before showMenu for the first level's details to
    // open without a touch.
    engine::UserDefaults::getInstance().setBoolForKey("FirstPlay", true);
    showMenu();
    EXPECT_EQ(boxStates(*menu), (std::vector<std::string>{"1_1+*", "1_2", "2_1", "2_2", "3_1", "3_2"}));
    const LevelDetailsView* details = firstChildOf<LevelDetailsView>(menu);
    ASSERT_NE(details, nullptr) << "the first run shows the first level";
    EXPECT_EQ(details->level, menu->levelBoxes[0]->level);

    win(1, 1);
    showMenu();
    EXPECT_EQ(boxStates(*menu), (std::vector<std::string>{"1_1+", "1_2+*", "2_1", "2_2", "3_1", "3_2"}));
    win(1, 2);
    showMenu();
    // Winning the last level of map 1 opens the first of map 2, which is the third box.
    EXPECT_EQ(boxStates(*menu)[2], "2_1+*");
}

TEST_F(LevelMenuGridTest, OpenedLevelsShowTheirBestStarsInGoldTheOthersGreyAndTheRestAreBlurredAndUntouchable) {
    // One entry for each of the five opened levels, so best.size() also marks where the closed
    // boxes begin. The zeros are opened levels without a star: they still show three stars, all
    // grey.
    const std::vector<int> best = {3, 1, 0, 2, 0};
    useContent(20);
    resetPlayer(5, best);
    showMenu();
    ASSERT_EQ(menu->levelBoxes.size(), 20u);
    for (size_t i = 0; i < menu->levelBoxes.size(); ++i) {
        const LevelBox* box = menu->levelBoxes[i];
        const float w = box->getContentSize().width, h = box->getContentSize().height;
        if (i >= best.size()) {
            EXPECT_TRUE(box->stars.empty()) << i;
            EXPECT_TRUE(imagesOf(box, "star.png").empty()) << i;
            EXPECT_TRUE(blurred(box->button)) << i;
            EXPECT_FALSE(box->button->touchable) << i;
            EXPECT_EQ(box->button->getOpacity(), 100) << i;
            continue;
        }
        EXPECT_FALSE(blurred(box->button)) << i;
        EXPECT_TRUE(box->button->touchable) << i;
        EXPECT_EQ(box->button->getOpacity(), 255) << i;
        ASSERT_EQ(box->stars.size(), 3u) << i;
        for (int k = 0; k < 3; ++k) {
            const Sprite* star = box->stars[static_cast<size_t>(k)];
            // Star k is gold while k is below the best: with a best of 1, star 0 is gold and stars
            // 1 and 2 are grey. The next check is stricter, as a gold star must carry no program
            // state at all, not merely a different shader.
            EXPECT_EQ(grey(star), k >= best[i]) << "box " << i << " star " << k;
            EXPECT_EQ(star->getProgramState() != nullptr, k >= best[i]) << "box " << i << " star " << k;
            // The stars stand at a quarter, half and three quarters of the width: 39.75, 79.5 and
            // 119.25 points in a box of 159.
            EXPECT_NEAR(star->getPositionX(), 0.25f * w + 0.25f * w * static_cast<float>(k), 0.01);
            EXPECT_NEAR(star->getPositionY(), 0.08f * h, 0.01);
            EXPECT_NEAR(star->getBoundingBox().size.width, 0.25f * w, 0.01);
        }
    }
}

// One touch: the lives held, the box touched, and whether the details and the refill should be
// there afterwards.
struct TouchCase {
    int lives;
    size_t box;
    bool details;
    bool refill;
};

// Without a life a level's details still open, for their Top 20, with the refill over them.
TEST_F(LevelMenuGridTest, TouchingAnOpenedLevelOpensItsDetailsAndWithoutLivesTheRefillOverThem) {
    const std::vector<TouchCase> cases = {
        {5, 2, true, false},  // opened
        {1, 2, true, false},  // the last life still plays
        {5, 7, false, false},  // not opened yet
        {0, 2, true, true},
        {0, 7, false, false},  // nothing for a level that cannot be touched anyway
    };
    for (const TouchCase& c : cases) {
        useContent(20);
        resetPlayer(5);
        // Has to follow resetPlayer, which sets the lives to 5.
        Player::getInstance()->edit([&](Player::Parts& parts) { parts.gameInfo.lives = c.lives; });
        showMenu();
        const LevelBox* box = menu->levelBoxes[c.box];
        // The result is not asserted, because box 7 is closed and its touch is expected to open
        // nothing.
        tapOn(box->button);
        runtime.step(0.7);
        const auto details = childrenOf<LevelDetailsView>(menu);
        const auto refills = childrenOf<LifeFillView>(menu);
        // These two stop the test on a wrong count, since details[0] and refills[0] are read
        // below.
        ASSERT_EQ(details.size(), c.details ? 1u : 0u) << c.lives << " lives, box " << c.box;
        ASSERT_EQ(refills.size(), c.refill ? 1u : 0u) << c.lives << " lives, box " << c.box;
        EXPECT_TRUE(childrenOf<WarningView>(menu).empty()) << c.lives << " lives, box " << c.box;
        if (c.details) {
            EXPECT_EQ(details[0]->level, box->level);
            EXPECT_EQ(details[0]->getPosition(), Vec2(270, 480));
            EXPECT_NEAR(details[0]->getContentSize().width, 540 * 0.96f, 0.01);
            EXPECT_NEAR(details[0]->getContentSize().height, 540 * 1.2f, 0.01);
        }
        if (c.refill) {
            const auto& shown = menu->getChildren();
            // The place in the child list stands for the drawing order: a later child covers an
            // earlier one.
            EXPECT_GT(std::find(shown.begin(), shown.end(), refills[0]), std::find(shown.begin(), shown.end(), details[0]))
                << "the refill lies over the details";
            EXPECT_EQ(details[0]->descriptionLabel->getString(), text("NO_LIFE"));
            // All five lives are missing, so the price is five times that of one life.
            EXPECT_EQ(refills[0]->fillButton->titleLabel->getString(), std::to_string(5 * LifeFillView::kGemsPerLife) + " salt");
        }
        EXPECT_EQ(Player::getInstance()->gameInfo().lives, c.lives) << "opening spends nothing";
    }
}

// Closed, the refill leaves the details with their Top 20; PLAY without a life offers it again
// instead of starting the level.
TEST_F(LevelMenuGridTest, WithoutLivesTheDetailsStillShowTheTop20AndPlayOffersTheRefillAgain) {
    useContent(20);
    resetPlayer(5);
    Player::getInstance()->edit([&](Player::Parts& parts) { parts.gameInfo.lives = 0; });
    showMenu();
    tapOn(menu->levelBoxes[2]->button);
    runtime.step(0.7);
    LifeFillView* refill = firstChildOf<LifeFillView>(menu);
    ASSERT_NE(refill, nullptr);
    refill->close();
    runtime.step(0.7);
    LevelDetailsView* details = firstChildOf<LevelDetailsView>(menu);
    ASSERT_NE(details, nullptr);
    ASSERT_TRUE(childrenOf<LifeFillView>(menu).empty());
    // The last tour button is PLAY, and it is in the list outside the tour too.
    ASSERT_TRUE(tapOn(details->tourButtons.back()));
    runtime.step(0.7);
    EXPECT_EQ(childrenOf<LifeFillView>(menu).size(), 1u);
    EXPECT_TRUE(FakeScreens::gameLevels.empty());
    // The second refill has to be closed and gone before the leaderboard button beneath it can be
    // touched.
    firstChildOf<LifeFillView>(menu)->close();
    runtime.step(0.7);
    ASSERT_TRUE(tapOn(details->leaderboardButton));
    runtime.step(0.7);
    EXPECT_EQ(childrenOf<LeaderboardView>(menu).size(), 1u);
}

TEST_F(LevelMenuGridTest, AfterTheFirstScrollTheNewestLevelIsInViewAndOpensByTouch) {
    for (const int opened : {10, 30, 45}) {
        useContent(45);
        resetPlayer(opened);
        showMenu();
        const LevelBox* newest = menu->levelBoxes[static_cast<size_t>(opened - 1)];
        // A box's position is its lower left corner, so adding the height gives its top edge. The
        // box must lie between 115.2 and 864 points of the 960.
        const Vec2 bottom = newest->getParent()->convertToWorldSpace(newest->getPosition());
        EXPECT_GT(bottom.y, 0.12f * 960) << opened << ": above the menu bar";
        EXPECT_LT(bottom.y + newest->getContentSize().height, 0.9f * 960) << opened << ": below the lives bar";
        ASSERT_TRUE(tapOn(newest->button)) << opened;
        runtime.step(0.7);
        const LevelDetailsView* details = firstChildOf<LevelDetailsView>(menu);
        ASSERT_NE(details, nullptr) << opened;
        EXPECT_EQ(details->level, newest->level) << opened;
    }
}

TEST_F(LevelMenuGridTest, ADialogOverTheGridKeepsTheBoxesFromTouches) {
    useContent(20);
    resetPlayer(5);
    showMenu();
    tapOn(menu->levelBoxes[1]->button);
    runtime.step(0.7);
    ASSERT_EQ(childrenOf<LevelDetailsView>(menu).size(), 1u);
    // Box 2 is opened and would react to a touch by itself, so only the dialog above can keep it
    // from opening. The one dialog left must still show box 1's level.
    tapOn(menu->levelBoxes[2]->button);
    runtime.step(0.7);
    const auto details = childrenOf<LevelDetailsView>(menu);
    ASSERT_EQ(details.size(), 1u);
    EXPECT_EQ(details[0]->level, menu->levelBoxes[1]->level);
}

TEST_F(LevelMenuGridTest, TheHomeScreenIsLoggedOncePerBuild) {
    useContent(20);
    showMenu();
    EXPECT_EQ(analytics.screens, std::vector<std::string>{"HOME_SCREEN"});
    showMenu();
    // The list grows across builds, and comparing all of it also fails on a screen logged twice or
    // under another name.
    EXPECT_EQ(analytics.screens, (std::vector<std::string>{"HOME_SCREEN", "HOME_SCREEN"}));
}

}  // namespace
