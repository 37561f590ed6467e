// The screens tools open by name (screenshots, the contact sheet) build and run on their own.
#include <gtest/gtest.h>

#include "app/FirstScene.h"
#include "engine/Director.h"
#include "engine/UserDefaults.h"
#include "support/game/GameFixture.h"
#include "content/ContentStore.h"
#include "ui/DailyChallengeView.h"
#include "ui/EndGameView.h"
#include "ui/LevelDetailsView.h"
#include "ui/LifeBar.h"
#include "ui/LifeFillView.h"

namespace {
using namespace engine;

class NamedScenesTest : public GameFixture {
protected:
    // Opens the scene named `name` and plays `seconds`; the running scene's first layer.
    Node* play(const std::string& name, double seconds) {
        // An unknown name returns nullptr before the director is touched, so a failed lookup
        // leaves the previous scene running.
        Scene* scene = createSceneNamed(name);
        if (!scene) return nullptr;
        Director::getInstance()->replaceScene(scene);
        runtime.step(seconds, 0.05);
        return Director::getInstance()->getRunningScene()->getChildren().back();
    }
    // Walks the tree depth first and returns the first match, testing a child before its
    // descendants. The root itself is not tested. A null root gives null, so the result of play()
    // can be passed straight in.
    template <typename T>
    static T* found(const Node* root) {
        if (!root) return nullptr;
        for (Node* child : root->getChildren()) {
            if (auto* hit = dynamic_cast<T*>(child)) return hit;
            if (auto* below = found<T>(child)) return below;
        }
        return nullptr;
    }
};

TEST_F(NamedScenesTest, EveryListedNameOpensAScreenAndUnknownOnesNone) {
    for (std::string name : sceneNames()) {
        // The loop copies the name because a listed pattern is edited before use: "win:M_L" would
        // open as "win:2_3".
        if (const auto at = name.find("M_L"); at != std::string::npos) name.replace(at, 3, "2_3");
        EXPECT_NE(play(name, 0.5), nullptr) << name;
    }
    EXPECT_EQ(createSceneNamed("nothing"), nullptr);
    EXPECT_EQ(createSceneNamed("fail:9_99"), nullptr);
    EXPECT_EQ(createSceneNamed("win:2"), nullptr);
}

// A player without lives sees the first level's details with the refill over them, and the
// lives bar says 0 at once, even where the menu would run its first-run tour.
TEST_F(NamedScenesTest, NoLivesShowsTheRefillOverTheDetailsAndABarOfNoLives) {
    UserDefaults::getInstance().setBoolForKey("FirstPlay", true);
    Node* menu = play("nolives", 0.3);
    ASSERT_NE(found<LifeFillView>(menu), nullptr);
    ASSERT_NE(found<LevelDetailsView>(menu), nullptr);
    EXPECT_EQ(found<LevelDetailsView>(menu)->tutorialHand, nullptr) << "no tour under the refill";
    const LifeBar* lives = found<LifeBar>(menu);
    ASSERT_NE(lives, nullptr);
    EXPECT_EQ(lives->counterLabel->getString().rfind("0/", 0), 0u) << lives->counterLabel->getString();
}

TEST_F(NamedScenesTest, TheStateScenesReachTheirState) {
    EXPECT_NE(found<LevelDetailsView>(play("details:2_3", 1.0)), nullptr);
    EXPECT_NE(found<LifeFillView>(play("nolives", 1.0)), nullptr);
    EXPECT_NE(found<DailyChallengeView>(play("daily", 1.0)), nullptr);
    const DailyChallengeView* daily = found<DailyChallengeView>(play("daily-sample:2_3", 1.0));
    ASSERT_NE(daily, nullptr);
    EXPECT_EQ(daily->level, ContentStore::current().findLevel(2, 3));
    Node* failed = play("fail:2_3", 3.0);
    ASSERT_NE(found<EndGameView>(failed), nullptr);
    EXPECT_TRUE(found<EndGameView>(failed)->level) << "the failure page";
    Node* won = play("win:2_3", 12.0);
    ASSERT_NE(found<EndGameView>(won), nullptr);
    EXPECT_FALSE(found<EndGameView>(won)->level) << "the success page";
}

}  // namespace
