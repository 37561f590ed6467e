// The host's messages as a dialog of the game: in the middle of the game's screen, on top of
// the running scene, with its title and text, closed by OK.
#include <gtest/gtest.h>

#include "LivesWidgetsTestSupport.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "support/game/SceneFixture.h"
#include "ui/MessageView.h"
#include "widgets/AppConstants.h"

namespace {
using namespace engine;

class MessageViewTest : public SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        SD_designSize = SD_finalDesignSize = Size(540, 960);
        livestest::addStandInFrames({"play_button.png"});
    }
    // A label counts as a direct child or one level down, as inside a button, and its text must
    // match in full.
    bool shows(const MessageView* view, const std::string& text) const {
        for (const Node* child : view->getChildren()) {
            const Node* holder = child;
            for (const Node* inner : holder->getChildren())
                if (auto* label = dynamic_cast<const Label*>(inner); label && label->getString() == text) return true;
            if (auto* label = dynamic_cast<const Label*>(child); label && label->getString() == text) return true;
        }
        return false;
    }
};

TEST_F(MessageViewTest, AFailedSignInShowsCentredOverTheRunningSceneUntilOk) {
    MessageView* view = MessageView::showOnRunningScene("login failed", "The sign-in was cancelled.");
    ASSERT_NE(view, nullptr);
    // Lets the pop-in finish, since the position and the box are checked at full size.
    runtime.step(0.6);
    EXPECT_EQ(view->getParent(), Director::getInstance()->getRunningScene());
    EXPECT_EQ(view->getPosition(), Vec2(270, 480));
    const Rect box = view->getBoundingBox();
    // Only the width is bounded: the dialog must not reach past the sides of the 540-wide screen.
    EXPECT_GE(box.getMinX(), 0);
    EXPECT_LE(box.getMaxX(), 540);
    EXPECT_TRUE(shows(view, "login failed"));
    EXPECT_TRUE(shows(view, "The sign-in was cancelled."));
    // The view is one of these children itself, so an equal order has to pass.
    for (Node* child : scene->getChildren()) EXPECT_LE(child->getLocalZOrder(), view->getLocalZOrder());

    view->close();
    // Closing takes engine time. The search then goes by type and does not touch view, which may
    // have been destroyed by now.
    runtime.step(1.0);
    for (Node* child : scene->getChildren()) EXPECT_EQ(dynamic_cast<MessageView*>(child), nullptr);
}

}  // namespace
