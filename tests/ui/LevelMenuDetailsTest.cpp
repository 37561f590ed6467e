/*
 * Opens the level details dialog from the menu's boxes and checks both its layout and its
 * behaviour. The fixture's helpers find widgets by what is visible, such as height, image or text,
 * and positions are compared as fractions of the dialog, so the checks don't depend on its size in
 * pixels. The layout tests cover missions, limit, name and warnings; the others press buttons and
 * step the runtime to follow blinking, closing and the handover to the game scene. Content and
 * player must be set before a dialog is opened, because the levels shown come from them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "LevelMenuTestSupport.h"
#include "content/Descriptions.h"
#include "content/convertenum.h"
#include "engine/headless/Runtime.h"
#include "ui/LevelDetailsView.h"
#include "widgets/AppColors.h"

namespace {
using namespace engine;
using menutest::FakeScreens;
using menutest::LevelMenuFixture;

class LevelMenuDetailsTest : public LevelMenuFixture {
protected:
    // Turns fractions of the dialog into a point; values above 1 lie outside it, as the
    // description line at 1.1 does.
    static Vec2 at(const LevelDetailsView* view, float fx, float fy) { return view->getProportionalPosition(fx, fy); }
    static float width(const LevelDetailsView* view) { return view->getContentSize().width; }

    // Gives the buttons in child order, not sorted by x. The tests take index k as mission k, so
    // they also rely on the view adding its missions from left to right.
    static std::vector<KeloButton*> buttonsAtHeight(const LevelDetailsView* view, float fy) {
        std::vector<KeloButton*> found;
        for (KeloButton* button : childrenOf<KeloButton>(view)) {
            if (std::abs(button->getPositionY() - at(view, 0, fy).y) < 0.01f) found.push_back(button);
        }
        return found;
    }
    // Gives the first match or null, so callers assert on the result before they use it.
    static KeloButton* buttonShowing(const LevelDetailsView* view, const std::string& frame) {
        for (KeloButton* button : childrenOf<KeloButton>(view)) {
            if (button->getImageName() == frame) return button;
        }
        return nullptr;
    }
    // An amount is known only by its leading x, as in "x5". A new label in the dialog whose text
    // starts with x would be counted too.
    static std::vector<Label*> amountLabels(const LevelDetailsView* view) {
        std::vector<Label*> found;
        for (Label* label : childrenOf<Label>(view)) {
            if (!label->getString().empty() && label->getString()[0] == 'x') found.push_back(label);
        }
        return found;
    }
};

// One row of the layout test: which box to open, how many missions its level must have, and where
// they are expected. The box counts from 0, so box 2 is level 3.
struct MissionLayoutCase {
    size_t box;
    size_t missions;
    std::vector<float> xs;  // fractions of the dialog's width; empty when none is shown
};

TEST_F(LevelMenuDetailsTest, MissionsAreSpreadByTheirNumberAndOnlyOneToThreeAreShown) {
    // The list gives the number of missions level by level: three for level 1, one for level 2,
    // two for level 3, and one each for levels 4 and 5, which are changed below.
    useContent(5, {3, 1, 2, 1, 1});
    // The loader refuses levels of no mission and of more than three, so the view's own guard
    // is reached only through a level changed after loading (as an editor could).
    ContentStore::current().findLevel(1, 4)->missionList.clear();
    // Level 5 was loaded with one mission, so three more make four, one above what the view shows.
    auto& fourMissions = ContentStore::current().findLevel(1, 5)->missionList;
    for (int i = 0; i < 3; ++i) fourMissions.push_back(std::make_unique<GameMission>("COLLECT_OBJECT", "APPLE", 5 + i));
    resetPlayer(5);
    // For example {0, 3, {0.3f, 0.5f, 0.7f}} opens level 1 and expects its three missions at 30,
    // 50 and 70 percent of the width. The empty lists stand for the levels with none and with four
    // missions, where nothing may be drawn.
    const std::vector<MissionLayoutCase> cases = {
        {1, 1, {0.5f}}, {2, 2, {0.34f, 0.66f}}, {0, 3, {0.3f, 0.5f, 0.7f}}, {3, 0, {}}, {4, 4, {}}};
    for (const MissionLayoutCase& c : cases) {
        LevelDetailsView* view = openDetails(c.box);
        ASSERT_NE(view, nullptr) << c.box;
        // Makes sure that the content is as the case says; otherwise an empty row could pass for
        // the wrong reason.
        ASSERT_EQ(view->level->missionList.size(), c.missions) << c.box;
        const auto buttons = buttonsAtHeight(view, 0.45f);
        const auto backdrops = imagesOf(view, "mission_ingredients.png");
        const auto amounts = amountLabels(view);
        // The sizes are asserted, not just expected, because the loop below indexes all three
        // lists by k.
        ASSERT_EQ(buttons.size(), c.xs.size()) << c.missions << " missions";
        ASSERT_EQ(backdrops.size(), c.xs.size()) << c.missions << " missions";
        ASSERT_EQ(amounts.size(), c.xs.size()) << c.missions << " missions";
        for (size_t k = 0; k < c.xs.size(); ++k) {
            const GameMission* mission = view->level->missionList[k].get();
            const Vec2 centre = at(view, c.xs[k], 0.45f);
            EXPECT_TRUE(samePlace(buttons[k]->getPosition(), centre)) << c.missions << " missions, mission " << k;
            // The tag is the mission's index. With three missions at most, 0 to 2 are taken, and
            // the limit button uses 3.
            EXPECT_EQ(buttons[k]->getTag(), static_cast<int>(k));
            EXPECT_EQ(buttons[k]->getImageName(), convertenum::missionObjectImageName(mission->missionObject));
            // The bounding box includes the scale, so this measures the size on screen and not
            // that of the image file.
            EXPECT_NEAR(buttons[k]->getBoundingBox().size.width, 0.16f * width(view), 0.01);
            EXPECT_TRUE(samePlace(backdrops[k]->getPosition(), centre));
            EXPECT_EQ(amounts[k]->getString(), "x" + std::to_string(mission->missionCount));
            EXPECT_TRUE(samePlace(amounts[k]->getPosition(), at(view, c.xs[k], 0.36f)));
            EXPECT_EQ(amounts[k]->getTextColor(), Color4B(225, 100, 65, 255));
            EXPECT_NEAR(amounts[k]->getMaxLineWidth(), 0.16f * width(view), 0.01);
        }
    }
}

TEST_F(LevelMenuDetailsTest, ShowsTheLevelItsLimitAndPlay) {
    useContent(2);
    resetPlayer(2);
    // The content alternates: level 1 is timed and shows the clock, level 2 counts moves and shows
    // the move bar.
    const std::vector<std::pair<size_t, std::string>> cases = {{0, "clock.png"}, {1, "move_bar.png"}};  // TIME, MOVE
    for (const auto& [box, limitFrame] : cases) {
        LevelDetailsView* view = openDetails(box);
        ASSERT_NE(view, nullptr) << box;
        const float W = width(view);
        // Map and level, both from 1: box 0 gives "1_1", which is the key of the name and the
        // start of the picture's file name.
        const std::string label = "1_" + std::to_string(box + 1);
        EXPECT_EQ(view->dimLayer->getOpacity(), 215) << box;

        ASSERT_NE(view->descriptionLabel, nullptr);
        // Empty until a mission or the limit is pressed; only a level with a warning starts with
        // text here.
        EXPECT_EQ(view->descriptionLabel->getString(), "");
        EXPECT_TRUE(samePlace(view->descriptionLabel->getPosition(), at(view, 0.5f, 1.1f))) << "above the dialog";
        EXPECT_EQ(view->descriptionLabel->getTextColor(), AppColors::appWhiteColor());
        EXPECT_NEAR(view->descriptionLabel->getMaxLineWidth(), W, 0.01);

        const auto pictures = imagesOf(view, label + "_map.png");
        ASSERT_EQ(pictures.size(), 1u) << box;
        EXPECT_TRUE(samePlace(pictures[0]->getPosition(), at(view, 0.5f, 0.68f)));
        EXPECT_NEAR(pictures[0]->getBoundingBox().size.width, 0.5f * W, 0.01);
        // The label is sought by its text, so without this flag a missing name would leave the
        // loop with nothing checked and the test passing.
        bool named = false;
        for (Label* name : childrenOf<Label>(view)) {
            if (name->getString() != text(label)) continue;
            named = true;
            EXPECT_TRUE(samePlace(name->getPosition(), at(view, 0.5f, 0.9f)));
            EXPECT_EQ(name->getTextColor(), AppColors::appRedColor());
        }
        EXPECT_TRUE(named) << box << ": the level's name is shown";

        KeloButton* limit = buttonShowing(view, limitFrame);
        ASSERT_NE(limit, nullptr) << limitFrame;
        EXPECT_EQ(limit->getTag(), 3);
        EXPECT_TRUE(samePlace(limit->getPosition(), at(view, 0.125f, 0.125f)));
        // Width and height are both fractions of the dialog's width, so the button keeps its shape
        // whatever the dialog's height.
        EXPECT_NEAR(limit->getBoundingBox().size.width, 0.13f * W, 0.01);
        EXPECT_NEAR(limit->getBoundingBox().size.height, 0.16f * W, 0.01);

        KeloButton* play = buttonShowing(view, "play_button.png");
        ASSERT_NE(play, nullptr);
        EXPECT_TRUE(samePlace(play->getPosition(), at(view, 0.5f, 0.23f)));
        ASSERT_NE(play->titleLabel, nullptr);
        EXPECT_EQ(play->titleLabel->getString(), text("PLAY"));
        KeloButton* close = buttonShowing(view, "close_popup.png");
        ASSERT_NE(close, nullptr);
        EXPECT_TRUE(samePlace(close->getPosition(), at(view, 0.93f, 0.94f)));
    }
}

// With 15 levels to a map, box 45 is the first of map 4. Boxes 44 and 46 are the levels just
// before and after it, so a warning that starts too early or stays on too long is caught.
TEST_F(LevelMenuDetailsTest, TheFirstLevelOfTheFourthMapWarnsOfRottenFood) {
    useContent(47);
    resetPlayer(47);
    const std::vector<std::pair<size_t, std::string>> cases = {
        {45, text("ROTTEN_WARNING")}, {44, ""}, {46, ""}};  // 4_1, 3_15, 4_2
    for (const auto& [box, line] : cases) {
        LevelDetailsView* view = openDetails(box);
        ASSERT_NE(view, nullptr) << box;
        EXPECT_EQ(view->descriptionLabel->getString(), line) << box;
    }
}

TEST_F(LevelMenuDetailsTest, AMoveLevelSaysThatWaitingCostsAMove) {
    useContent(2);
    resetPlayer(2);
    const std::string drain = text("MOVE_DRAIN");
    // An empty text would match any empty label, such as the description line, and the check for
    // the move level would prove nothing.
    ASSERT_FALSE(drain.empty());
    // Searches all the labels, so the test doesn't depend on where the dialog puts the hint.
    const auto says = [&drain](const LevelDetailsView* view) {
        const auto labels = childrenOf<Label>(view);
        return std::any_of(labels.begin(), labels.end(), [&drain](const Label* l) { return l->getString() == drain; });
    };
    LevelDetailsView* moves = openDetails(1);  // the content times even levels only
    ASSERT_NE(moves, nullptr);
    ASSERT_EQ(moves->level->gameType, "MOVE");
    EXPECT_TRUE(says(moves));
    LevelDetailsView* seconds = openDetails(0);
    ASSERT_NE(seconds, nullptr);
    ASSERT_EQ(seconds->level->gameType, "TIME");
    EXPECT_FALSE(says(seconds));
}

// Opens the dialog of level 3 anew for each thing pressed, so every blink starts from an untouched
// line.
TEST_F(LevelMenuDetailsTest, PressingAMissionOrTheLimitExplainsItAndBlinksThreeTimes) {
    useContent(3, {3, 1, 2});
    resetPlayer(3);
    for (const char* pressed : {"mission 0", "mission 1", "limit"}) {
        LevelDetailsView* view = openDetails(2);  // two missions, timed
        ASSERT_NE(view, nullptr);
        const auto missions = buttonsAtHeight(view, 0.45f);
        ASSERT_EQ(missions.size(), 2u);
        const std::string which = pressed;
        // Level 3 is timed, so its limit button is the one with the clock.
        KeloButton* button = which == "limit" ? buttonShowing(view, "clock.png") : missions[which == "mission 0" ? 0 : 1];
        const std::string expected = which == "limit" ? descriptions::ofLimit(*view->level)
                                                      : descriptions::ofMission(*view->level->missionList[which == "mission 0" ? 0 : 1]);
        ASSERT_FALSE(expected.empty());
        ASSERT_TRUE(tapOn(button)) << pressed;
        Label* line = view->descriptionLabel;
        EXPECT_EQ(line->getString(), expected) << pressed;

        // Counts how often the line fades out. A dip begins at an opacity of 60 or less, and the
        // next can begin only after 250 has been reached again. Without the gap between the two
        // bounds, a fade lasting several frames would be counted once per frame.
        int dips = 0;
        bool low = false;
        float smallest = 1;
        for (int frame = 0; frame < 90; ++frame) {
            runtime.frame();
            if (!low && line->getOpacity() <= 60) {
                ++dips;
                low = true;
            } else if (low && line->getOpacity() >= 250) {
                low = false;
            }
            smallest = std::min(smallest, line->getScaleX());
        }
        // The ninety frames must outlast the whole blinking, or the last dip and the return to
        // full size would be missed.
        EXPECT_EQ(dips, 3) << pressed;
        EXPECT_NEAR(smallest, 0.8f, 0.02) << pressed;
        EXPECT_EQ(line->getOpacity(), 255) << pressed;
        EXPECT_EQ(line->getScaleX(), 1.0f) << pressed;
        // No action may be left over, as it could change the line again after the values above
        // were read.
        EXPECT_EQ(line->getNumberOfRunningActions(), 0u) << pressed;
    }
}

TEST_F(LevelMenuDetailsTest, PressingAgainMidBlinkRestartsTheBlinkingFromFullSight) {
    useContent(3, {3, 1, 2});
    resetPlayer(3);
    LevelDetailsView* view = openDetails(2);
    ASSERT_NE(view, nullptr);
    const auto missions = buttonsAtHeight(view, 0.45f);
    ASSERT_EQ(missions.size(), 2u);
    tapOn(missions[0]);
    // Stops partway through the first blinking, so that the second press meets a line that is
    // still animated.
    runtime.step(0.3);
    tapOn(missions[1]);
    EXPECT_EQ(view->descriptionLabel->getString(), descriptions::ofMission(*view->level->missionList[1]));
    // One blinking lasts between 1.15 and 1.35 seconds. The first would be over by now, 1.45
    // seconds after its press, so an action still running belongs to the second.
    runtime.step(1.15);
    EXPECT_NE(view->descriptionLabel->getNumberOfRunningActions(), 0u) << "the new blinking runs its full three times";
    runtime.step(0.2);
    // Had the restart taken a half-faded line as its full value, it would end below 255.
    EXPECT_EQ(view->descriptionLabel->getOpacity(), 255);
    EXPECT_EQ(view->descriptionLabel->getNumberOfRunningActions(), 0u);
}

TEST_F(LevelMenuDetailsTest, PlayHandsTheLevelToTheRegisteredGameScene) {
    useContent(3);
    resetPlayer(3);
    LevelDetailsView* view = openDetails(1);
    ASSERT_NE(view, nullptr);
    // Taken before the press, as the dialog that shows the level closes with it.
    GameLevel* shown = menu->levelBoxes[1]->level;
    ASSERT_TRUE(tapOn(buttonShowing(view, "play_button.png")));
    EXPECT_EQ(view->dimLayer->getOpacity(), 0);
    // The vector must match as a whole: one call, with the very same level object and not a copy.
    EXPECT_EQ(FakeScreens::gameLevels, std::vector<GameLevel*>{shown});
    EXPECT_EQ(Player::getInstance()->gameInfo().lives, 5) << "the game scene takes the life, not the dialog";
    runtime.step(0.7);  // the flip
    EXPECT_EQ(Director::getInstance()->getRunningScene(), FakeScreens::lastBuilt);
}

TEST_F(LevelMenuDetailsTest, PlayWithoutARegisteredGameSceneOnlyClosesTheDialog) {
    useContent(3);
    resetPlayer(3);
    FakeScreens::uninstall();
    LevelDetailsView* view = openDetails(1);
    ASSERT_NE(view, nullptr);
    Scene* home = Director::getInstance()->getRunningScene();
    // Has to exist before the tap, since the message is logged during it.
    headless::LogRecorder log;
    ASSERT_TRUE(tapOn(buttonShowing(view, "play_button.png")));
    EXPECT_TRUE(log.contains("no game scene registered"));
    runtime.step(0.7);
    EXPECT_EQ(Director::getInstance()->getRunningScene(), home);
    EXPECT_TRUE(childrenOf<LevelDetailsView>(menu).empty());
    // The menu is still the same object in the same scene, not one built anew.
    EXPECT_EQ(firstChildOf<LevelMenuScene>(home), menu);
}

TEST_F(LevelMenuDetailsTest, TheCloseButtonAndTheBackKeyCloseTheDetails) {
    useContent(3);
    resetPlayer(3);
    for (const bool backKey : {false, true}) {
        LevelDetailsView* view = openDetails(1);
        ASSERT_NE(view, nullptr);
        if (backKey) {
            runtime.pressKey(KeyCode::KEY_BACK);
        } else {
            ASSERT_TRUE(tapOn(buttonShowing(view, "close_popup.png")));
        }
        // Read straight after the press, while the view still exists: the dimming goes at once,
        // the dialog itself only during the step that follows. After that step view must not be
        // used.
        EXPECT_EQ(view->dimLayer->getOpacity(), 0) << backKey;
        runtime.step(0.4);
        EXPECT_TRUE(childrenOf<LevelDetailsView>(menu).empty()) << backKey;
        // Closing by either way must not start the game.
        EXPECT_TRUE(FakeScreens::gameLevels.empty()) << backKey;
    }
}

}  // namespace
