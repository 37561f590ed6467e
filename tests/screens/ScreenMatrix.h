#pragma once
// Every screen on every window shape the game is made for (app/ScreenShapes.h): the real atlases,
// texts and default content on the headless runtime, with the view adapted to the shape as the
// launch adapts it. What each shape must give:
//   - every button a screen or dialog shows takes a tap at its centre and near each edge, and
//     fires (the tap is made on a freshly built screen each time, since a tap may change it);
//   - dialogs sit in the middle of the screen and their dimming covers all of it;
//   - what slides away leaves the screen completely, and what is folded away stays out of sight;
//   - every button is a touch target of at least 48 dp a side with 8 dp to the next
//     (accessibility/TouchTargets.h), at the density the shape states; each screen's smallest
//     target and closest pair are printed.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "app/ScreenShapes.h"
#include "ui/LevelMenuTestSupport.h"
#include "widgets/KeloButton.h"
#include "widgets/PopupView.h"

// Test names carry the shape's name; this prints it in failures instead of the struct's bytes.
inline void PrintTo(const ScreenShape& shape, std::ostream* out) {
    *out << shape.name << " (" << shape.width << " x " << shape.height << ")";
}

namespace screentest {

inline std::string shapeName(const ::testing::TestParamInfo<ScreenShape>& info) { return info.param.name; }

class ScreenMatrixTest : public menutest::LevelMenuFixture, public ::testing::WithParamInterface<ScreenShape> {
protected:
    void SetUp() override;
    void TearDown() override;

    // [SECTION] geometry, all in world coordinates
    static engine::Rect screen();
    static ::testing::AssertionResult centredOnScreen(const engine::Node* node);
    static ::testing::AssertionResult dimsTheWholeScreen(const PopupView* dialog);
    static ::testing::AssertionResult wholeOnScreen(const engine::Node* node);
    // Whether the two nodes' boxes share no more than half a point.
    static ::testing::AssertionResult apart(const engine::Node* a, const engine::Node* b);
    // Hidden (itself or an ancestor), or it and all it shows lie wholly outside the screen.
    static ::testing::AssertionResult outOfSight(const engine::Node* node);
    // Whether `outer` holds all of `inner` (to half a point).
    static bool contains(const engine::Rect& outer, const engine::Rect& inner);
    // Whether `upper` is drawn after `lower` (as the last frame sorted the tree).
    static bool drawnAbove(const engine::Node* upper, const engine::Node* lower);
    // The image nodes below `root` showing `image`, in drawing order of the tree.
    static std::vector<engine::Sprite*> spritesShowing(const engine::Node* root, const std::string& image);

    // [SECTION] buttons
    // The touchable, shown buttons below `root` that reach into the screen, in tree order; a
    // button of a scroll view counts only while it lies wholly inside the view (the others are
    // scrolled away). Each must then lie wholly on the screen.
    static std::vector<KeloButton*> touchableButtons(const engine::Node* root);
    // The button's centre and the middle of each edge, two frame pixels inside.
    static std::vector<engine::Vec2> tapPoints(const KeloButton* button);
    // A finger down at `point`, a tenth of a second, and up again: whether `button` took the touch
    // (its press began) and fired (the click sounded).
    ::testing::AssertionResult tapAnswers(KeloButton* button, engine::Vec2 point);
    // The buttons as touch targets, in dp at the shape's density: each big enough and far enough
    // from the others. Prints the smallest and the closest.
    void expectTouchTargetsFit(const std::string& what, const std::vector<KeloButton*>& buttons);
    // `build` makes the screen afresh and returns the node whose buttons are tried; there must be
    // `expected` of them, and each must answer at each of its points.
    void expectEveryButtonAnswers(const std::string& what, size_t expected, const std::function<engine::Node*()>& build);

    struct DialogCase {
        const char* name;
        std::function<engine::Node*()> open;  // opens the dialog afresh and returns it
        size_t buttons;
    };
    // Each dialog is a popup in the middle of the screen, whole on it, dimming all of it, and
    // every one of its buttons answers.
    void expectDialogsRight(const std::vector<DialogCase>& dialogs);
    // Lets a dialog just opened pop in and its dimming fade in; returns the first `Dialog` of
    // `parent`.
    template <typename Dialog>
    Dialog* dialogOn(const engine::Node* parent) {
        runtime.step(0.7, 0.05);
        return firstChildOf<Dialog>(parent);
    }

    // [SECTION] screens
    // The home screen with the default content, for a player who opened `opened` levels and has
    // `lives` lives and plenty of gems.
    LevelMenuScene* showHomeScreen(int opened = 5, int lives = 5);
    // A level of map 2 on the game screen, run for a frame.
    HelloWorld* playLevel(const std::string& gameType, int count, int mapId = 2, int levelId = 3);
    // The same level dealt `firstBoard` (board order).
    HelloWorld* playLevel(const std::string& gameType, int count, const std::vector<int>& firstBoard);
    // Runs the level's limit out and waits until the failure page has slid in.
    void failLevel();
    // Completes every mission at once and waits until the success page has slid in.
    void winLevel();
};

}  // namespace screentest
