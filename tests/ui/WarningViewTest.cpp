/*
 * Checks the warning dialog as the screens open it: the text chosen for its type, its size and
 * place, its single OK button and the ways to close it. The tests find the message and the button
 * by searching the dialog's children by type, and let engine time pass after opening and closing
 * so that the animations end before they look.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LivesWidgetsTestSupport.h"
#include "engine/headless/Runtime.h"
#include "services/Localization.h"
#include "support/game/SceneFixture.h"
#include "ui/WarningView.h"
#include "widgets/AppColors.h"
#include "widgets/AppConstants.h"

namespace {
using namespace engine;

std::string localized(const std::string& key) { return Localization::getInstance()->localize(key); }

class WarningViewTest : public SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        SD_designSize = SD_finalDesignSize = Size(540, 960);
        livestest::addStandInFrames({"play_button.png"});
    }

    // A warning as the screens open it, its pop-in finished.
    WarningView* open(WarningType type) {
        WarningView* warning = WarningView::showOn(scene, type);
        runtime.step(0.6);
        return warning;
    }

    // Looks at direct children only, so the title inside the OK button is not taken for the
    // message.
    static Label* message(const WarningView* warning) {
        for (Node* child : warning->getChildren()) {
            if (auto* label = dynamic_cast<Label*>(child)) return label;
        }
        return nullptr;
    }

    static KeloButton* okButton(const WarningView* warning) {
        for (Node* child : warning->getChildren()) {
            if (auto* button = dynamic_cast<KeloButton*>(child)) return button;
        }
        return nullptr;
    }

    // Only compares addresses, so a warning that has been destroyed may still be passed in.
    bool inScene(const Node* node) const {
        for (const Node* child : scene->getChildren()) {
            if (child == node) return true;
        }
        return false;
    }
};

TEST_F(WarningViewTest, EachTypeShowsItsTextOverOneOkButton) {
    const std::vector<std::pair<WarningType, std::string>> cases = {{NO_SALT, "NO_SALT"}, {NO_LIFE, "NO_LIFE"}};
    for (const auto& [type, key] : cases) {
        WarningView* warning = open(type);
        EXPECT_EQ(warning->getPosition(), Vec2(270, 480)) << key;
        EXPECT_EQ(warning->getScaleX(), 1.0f) << key;
        // Both sides derive from the screen's width of 540: 540 * 0.84 = 453.6 and 540 * 0.58 =
        // 313.2.
        EXPECT_NEAR(warning->getContentSize().width, 453.6f, 1e-3) << key;
        EXPECT_NEAR(warning->getContentSize().height, 313.2f, 1e-3) << key;
        Label* text = message(warning);
        ASSERT_NE(text, nullptr) << key;
        EXPECT_EQ(text->getString(), localized(key)) << key;
        EXPECT_EQ(text->getTextColor(), AppColors::appRedColor()) << key;
        EXPECT_NEAR(text->getMaxLineWidth(), 453.6f * 0.85f, 1e-3) << key;
        KeloButton* ok = okButton(warning);
        ASSERT_NE(ok, nullptr) << key;
        ASSERT_NE(ok->titleLabel, nullptr) << key;
        EXPECT_EQ(ok->titleLabel->getString(), localized("OKEY")) << key;
        EXPECT_EQ(ok->getImageName(), "play_button.png") << key;
        // okButton stops at the first match, so the buttons are counted separately to prove there
        // is no second.
        int buttons = 0;
        for (Node* child : warning->getChildren()) buttons += dynamic_cast<KeloButton*>(child) ? 1 : 0;
        EXPECT_EQ(buttons, 1) << key << ": there is no separate close button";
        // This warning was not closed; it is taken out so the next type opens over an empty scene.
        scene->removeAllChildren();
    }
}

TEST_F(WarningViewTest, OkAndTheBackKeyCloseIt) {
    for (const bool withBackKey : {false, true}) {
        WarningView* warning = open(NO_LIFE);
        // The dialog's box starts at x 43.2, so this point lies outside it.
        EXPECT_TRUE(runtime.tap({5, 5})) << "modal: it takes touches anywhere";
        if (withBackKey) {
            runtime.pressKey(KeyCode::KEY_BACK);
        } else {
            runtime.tap(livestest::touchPoint(okButton(warning)));
        }
        EXPECT_EQ(warning->dimLayer->getOpacity(), 0) << withBackKey;
        runtime.step(0.4);
        EXPECT_FALSE(inScene(warning)) << withBackKey;
    }
}

TEST_F(WarningViewTest, AnUnknownTypeIsLoggedAndWarnsOfGems) {
    // Has to exist before the warning opens, as the line is logged during the opening.
    headless::LogRecorder log;
    WarningView* warning = open(static_cast<WarningType>(7));
    EXPECT_TRUE(log.contains("WARNING_VIEW: unknown warning type 7"));
    EXPECT_EQ(message(warning)->getString(), localized("NO_SALT"));
}

}  // namespace
