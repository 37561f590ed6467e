/*
 * Puts the game's screens on one window shape at a time and checks them through the scene graph
 * and simulated touches. SetUp sizes the view from the test parameter, and from then on
 * measurements are world boxes in design points, compared with half a point of tolerance. The
 * central path builds a screen, collects its touchable buttons, measures them as touch targets,
 * and then rebuilds the screen for each tap. Dialog checks add centring, dimming and fit before
 * taking that same path. Home screen and level helpers put the player's lives and gems in a known
 * state first, because the player is a singleton shared by whatever runs.
 */
#include "screens/ScreenMatrix.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

#include "accessibility/TouchTargets.h"
#include "app/ResourceTiers.h"
#include "engine/Director.h"
#include "engine/ScrollView.h"
#include "game/HelloWorld.h"
#include "sdk/social/SocialLogin.h"
#include "widgets/AppConstants.h"
#include "widgets/ScreenSpace.h"

namespace screentest {
using namespace engine;

namespace {
// Half a point: what two ways of placing a node may differ by after float arithmetic.
constexpr float kSlack = 0.5f;
// A press lasts this long: long enough for the press animation to have shrunk the button.
constexpr double kPressSeconds = 0.1;
// Frames of a twentieth of a second: the flows waited for here run on timers and actions, whose
// timing does not depend on the frame length.
constexpr double kFrame = 0.05;

std::string describe(const Rect& r) {
    std::ostringstream out;
    out << "(" << r.getMinX() << ", " << r.getMinY() << ")-(" << r.getMaxX() << ", " << r.getMaxY() << ")";
    return out.str();
}

// A node's own flag is not enough: one hidden ancestor hides the whole branch, so the walk goes up
// to the root.
bool shown(const Node* node) {
    for (; node; node = node->getParent()) {
        if (!node->isVisible()) return false;
    }
    return true;
}

// Starts at the parent, so a scroll view is not its own enclosure; with nested views the innermost
// one is returned.
const ScrollView* enclosingScrollView(const Node* node) {
    for (const Node* up = node->getParent(); up; up = up->getParent()) {
        if (auto* view = dynamic_cast<const ScrollView*>(up)) return view;
    }
    return nullptr;
}

// The tolerance applies to each edge separately: with an outer left edge at 0, an inner one at
// -0.4 still counts as inside and one at -0.6 does not. Note the order, inner first, the reverse
// of contains().
bool inside(const Rect& inner, const Rect& outer) {
    return inner.getMinX() >= outer.getMinX() - kSlack && inner.getMaxX() <= outer.getMaxX() + kSlack &&
           inner.getMinY() >= outer.getMinY() - kSlack && inner.getMaxY() <= outer.getMaxY() + kSlack;
}

// The tree in the order a frame draws it: children below zero, the node, the other children.
void drawingOrder(const Node* node, std::vector<const Node*>& order) {
    // Stopping at the first child that is not below zero relies on the children being sorted by z
    // order already.
    const auto& children = node->getChildren();
    size_t i = 0;
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i) drawingOrder(children[i], order);
    order.push_back(node);
    for (; i < children.size(); ++i) drawingOrder(children[i], order);
}

// Clearing a single edge is enough. A sliver of up to half a point still counts as off: on a
// screen ending at x = 540, a box starting at 539.6 is out of sight.
bool whollyOff(const Rect& box, const Rect& screen) {
    return box.getMaxX() <= screen.getMinX() + kSlack || box.getMinX() >= screen.getMaxX() - kSlack ||
           box.getMaxY() <= screen.getMinY() + kSlack || box.getMinY() >= screen.getMaxY() - kSlack;
}

void collectButtons(const Node* node, std::vector<KeloButton*>& found) {
    for (Node* child : node->getChildren()) {
        if (auto* button = dynamic_cast<KeloButton*>(child); button && button->touchable && shown(button)) {
            const ScrollView* view = enclosingScrollView(button);
            const Rect box = screenspace::worldBox(button);
            // A button cut by its scroll view's edge is left out even if part of it shows, since
            // some of its tap points would lie in the clipped part.
            const bool scrolledAway = view && !inside(box, screenspace::worldBox(view));
            if (!scrolledAway && !whollyOff(box, screenspace::visibleRect())) found.push_back(button);
        }
        // Descends into every child, buttons and hidden nodes included; shown() looks at the
        // ancestors, so nothing under a hidden node gets in.
        collectButtons(child, found);
    }
}
}  // namespace

void ScreenMatrixTest::SetUp() {
    LevelMenuFixture::SetUp();
    // As on the desktop, whose host installs a social login: the entrance offers LOGIN.
    sdk::ScriptedSocialLogin::install();
    View* view = Director::getInstance()->getView();
    // The frame size must be set before the view is adapted, because the adaptation works from the
    // view it is given.
    view->setFrameSize({GetParam().width, GetParam().height});
    adaptViewToScreen(*view);
}

void ScreenMatrixTest::TearDown() {
    sdk::SocialLogin::setInstance(nullptr);
    LevelMenuFixture::TearDown();
    // These sizes are globals that outlive the test, so they go back to 540 by 960 for tests that
    // do not choose a window shape.
    SD_designSize = Size(540, 960);
    SD_finalDesignSize = Size(540, 960);
}

Rect ScreenMatrixTest::screen() { return screenspace::visibleRect(); }

::testing::AssertionResult ScreenMatrixTest::centredOnScreen(const Node* node) {
    const Rect box = screenspace::worldBox(node);
    const Rect all = screen();
    // Compares the middles only, so a box larger than the screen can pass; wholeOnScreen() catches
    // that case.
    if (std::abs(box.getMidX() - all.getMidX()) <= kSlack && std::abs(box.getMidY() - all.getMidY()) <= kSlack) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "centred at (" << box.getMidX() << ", " << box.getMidY() << ") on a screen "
                                         << describe(all);
}

::testing::AssertionResult ScreenMatrixTest::dimsTheWholeScreen(const PopupView* dialog) {
    if (!dialog->dimLayer) return ::testing::AssertionFailure() << "no dimming layer";
    const Rect dim = screenspace::worldBox(dialog->dimLayer);
    // The screen is the inner box here: the dimming may reach past the edges but may not fall
    // short of them.
    if (inside(screen(), dim)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the dimming covers " << describe(dim) << " of the screen " << describe(screen());
}

::testing::AssertionResult ScreenMatrixTest::wholeOnScreen(const Node* node) {
    const Rect box = screenspace::worldBox(node);
    if (inside(box, screen())) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << describe(box) << " is not within the screen " << describe(screen());
}

::testing::AssertionResult ScreenMatrixTest::apart(const Node* a, const Node* b) {
    const Rect x = screenspace::worldBox(a), y = screenspace::worldBox(b);
    // Boxes overlap only if they do so on both axes by more than the tolerance. One ending at x =
    // 100.4 and another starting at 100 are still apart.
    const bool overlap = x.getMaxX() > y.getMinX() + kSlack && y.getMaxX() > x.getMinX() + kSlack &&
                         x.getMaxY() > y.getMinY() + kSlack && y.getMaxY() > x.getMinY() + kSlack;
    if (!overlap) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << describe(x) << " overlaps " << describe(y);
}

::testing::AssertionResult ScreenMatrixTest::outOfSight(const Node* node) {
    if (!shown(node)) return ::testing::AssertionSuccess();
    const Rect box = screenspace::drawnBox(node);
    const Rect all = screen();
    if (whollyOff(box, all)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << describe(box) << " shows on the screen " << describe(all);
}

// Both nodes must hang in the same tree: the order is built from the root above `upper`, and a
// node not found there would get the position past the end.
bool ScreenMatrixTest::drawnAbove(const Node* upper, const Node* lower) {
    const Node* root = upper;
    while (root->getParent()) root = root->getParent();
    std::vector<const Node*> order;
    drawingOrder(root, order);
    const auto at = [&order](const Node* node) { return std::find(order.begin(), order.end(), node) - order.begin(); };
    return at(upper) > at(lower);
}

bool ScreenMatrixTest::contains(const Rect& outer, const Rect& inner) { return inside(inner, outer); }

// Parents come before their children and siblings keep their order, so callers can take the last
// entry as the one drawn on top. The root itself is not tested, and hidden sprites are included.
std::vector<Sprite*> ScreenMatrixTest::spritesShowing(const Node* root, const std::string& image) {
    std::vector<Sprite*> found;
    if (!root) return found;
    for (Node* child : root->getChildren()) {
        if (auto* sprite = dynamic_cast<Sprite*>(child); sprite && sprite->getImageName() == image) found.push_back(sprite);
        for (Sprite* below : spritesShowing(child, image)) found.push_back(below);
    }
    return found;
}

std::vector<KeloButton*> ScreenMatrixTest::touchableButtons(const Node* root) {
    std::vector<KeloButton*> found;
    if (root) collectButtons(root, found);
    return found;
}

std::vector<Vec2> ScreenMatrixTest::tapPoints(const KeloButton* button) {
    const Rect box = screenspace::worldBox(button);
    // Two frame pixels expressed in design points: at a scale of 2 this is 1 point. The edge taps
    // thus land just within the box on every window shape.
    const float inset = 2.0f / Director::getInstance()->getView()->getScaleX();
    const float x = box.getMidX(), y = box.getMidY();
    return {{x, y}, {box.getMinX() + inset, y}, {box.getMaxX() - inset, y}, {x, box.getMinY() + inset}, {x, box.getMaxY() - inset}};
}

::testing::AssertionResult ScreenMatrixTest::tapAnswers(KeloButton* button, Vec2 point) {
    // The click sound stands for the button firing, so the count is taken before the touch and
    // must have grown by exactly one after it.
    const size_t clicks = playedCount("button_click");
    runtime.touchBegan(point);
    // Read straight after the touch begins, while the press action is running. The button is not
    // used again once the touch ends, as its handler may have taken the screen away.
    const bool pressed = button->getActionByTag(KeloButton::kPressActionTag) != nullptr;
    runtime.step(kPressSeconds);
    runtime.touchEnded(point);
    const bool fired = playedCount("button_click") == clicks + 1;
    runtime.frame();
    if (pressed && fired) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "at (" << point.x << ", " << point.y << ") the button "
                                         << (pressed ? "took the touch but did not fire" : "did not take the touch");
}

// Sizes are judged in dp: with a scale of 2 and a density of 3, a side of 90 points is 60 dp. Each
// fault is a test failure, while the printed line only reports the smallest target and the closest
// pair.
void ScreenMatrixTest::expectTouchTargetsFit(const std::string& what, const std::vector<KeloButton*>& buttons) {
    // Design points to frame pixels to dp.
    const float dpPerPoint = Director::getInstance()->getView()->getScaleX() / GetParam().density;
    std::vector<accessibility::Target> targets;
    for (const KeloButton* button : buttons) {
        const Rect box = button->touchBox();
        targets.push_back({button->getImageName() + "#" + std::to_string(button->getTag()), box.getMinX() * dpPerPoint,
                           box.getMinY() * dpPerPoint, box.getMaxX() * dpPerPoint, box.getMaxY() * dpPerPoint});
    }
    const accessibility::TargetReport report = accessibility::measureTargets(targets);
    for (const std::string& fault : report.faults) ADD_FAILURE() << GetParam().name << ", " << what << ": " << fault;
    if (targets.empty()) return;
    std::printf("[touch targets] %-18s %-28s smallest %5.1f dp (%s)", GetParam().name, what.c_str(),
                static_cast<double>(report.smallestSide), report.smallestName.c_str());
    if (targets.size() > 1) {
        std::printf(", closest %5.1f dp (%s)", static_cast<double>(report.closestGap), report.closestPair.c_str());
    }
    std::printf("\n");
}

// `build` must give the same buttons in the same order each time, as a button is known by its
// index alone. With five points per button, seven buttons take 1 + 7 * (1 + 5) = 43 builds.
void ScreenMatrixTest::expectEveryButtonAnswers(const std::string& what, size_t expected,
                                                const std::function<Node*()>& build) {
    const std::vector<KeloButton*> first = touchableButtons(build());
    expectTouchTargetsFit(what, first);
    const size_t count = first.size();
    std::string names;
    for (const KeloButton* button : first) names += " " + button->getImageName();
    ASSERT_EQ(count, expected) << what << ": touchable buttons" << names;
    for (size_t i = 0; i < count; ++i) {
        const size_t points = tapPoints(touchableButtons(build())[i]).size();
        for (size_t p = 0; p < points; ++p) {
            // A fresh screen for every tap, since the previous one may have opened a dialog or
            // changed the scene; pointers from earlier builds are not reused.
            const std::vector<KeloButton*> buttons = touchableButtons(build());
            ASSERT_EQ(buttons.size(), count) << what;
            KeloButton* button = buttons[i];
            EXPECT_TRUE(wholeOnScreen(button)) << what << ": button " << i << " (" << button->getImageName() << ")";
            EXPECT_TRUE(tapAnswers(button, tapPoints(button)[p]))
                << what << ": button " << i << " (" << button->getImageName() << "), point " << p;
        }
    }
}

void ScreenMatrixTest::expectDialogsRight(const std::vector<DialogCase>& dialogs) {
    for (const DialogCase& dialog : dialogs) {
        // The popup opened here serves the layout checks only; the button check calls `open` again
        // for its own. A null result ends the whole loop, leaving the later dialogs unchecked.
        auto* popup = dynamic_cast<PopupView*>(dialog.open());
        ASSERT_NE(popup, nullptr) << dialog.name;
        EXPECT_TRUE(centredOnScreen(popup)) << dialog.name;
        EXPECT_TRUE(dimsTheWholeScreen(popup)) << dialog.name;
        EXPECT_TRUE(wholeOnScreen(popup)) << dialog.name;
        expectEveryButtonAnswers(dialog.name, dialog.buttons, dialog.open);
    }
}

LevelMenuScene* ScreenMatrixTest::showHomeScreen(int opened, int lives) {
    resetPlayer(opened);
    Player* player = Player::getInstance();
    // Comes after the reset, so that these lives and gems are what remains, and before the scene
    // is created, so that it is built with them.
    player->edit([&](Player::Parts& parts) {
        parts.gameInfo.lives = lives;
        parts.profileInfo.gem = 100;
    });
    Director::getInstance()->replaceScene(LevelMenuScene::createScene());
    runtime.frame();
    // Looked up again on each call, as the menu belongs to the scene just shown; nodes kept from
    // an earlier call belong to the replaced one.
    menu = firstChildOf<LevelMenuScene>(Director::getInstance()->getRunningScene());
    runtime.step(0.7, kFrame);
    return menu;
}

namespace {
const char* kScreenMissions = R"([{"missionCount":20,"missionObject":"TOMATO","missionType":"COLLECT_OBJECT"},
        {"missionCount":2,"missionObject":"STICK","missionType":"COLLECT_SHAPE"}])";

// Unlike showHomeScreen(), this leaves the opened levels alone and sets only the gems and lives.
void refillPlayer() {
    Player* player = Player::getInstance();
    player->edit([&](Player::Parts& parts) {
        parts.profileInfo.gem = 100;
        parts.gameInfo.lives = 5;
    });
}
}  // namespace

HelloWorld* ScreenMatrixTest::playLevel(const std::string& gameType, int count, int mapId, int levelId) {
    refillPlayer();
    // The member keeps the level alive while the game runs, since open() is handed a plain
    // pointer.
    level = makeLevel(gameType, count, kScreenMissions, mapId, levelId);
    return open(level.get());
}

HelloWorld* ScreenMatrixTest::playLevel(const std::string& gameType, int count, const std::vector<int>& firstBoard) {
    refillPlayer();
    level = makeLevel(gameType, count, kScreenMissions);
    return openWithBoard(level.get(), firstBoard);
}

void ScreenMatrixTest::failLevel() {
    game->runOutTheLimit();
    // Fifty frames of 0.05 s, letting what follows the failure play out before the caller looks at
    // the screen.
    runtime.step(2.5, kFrame);
}

// The wait grows with the limit left, plus two spare units: with 10 left it is 0.2 * 12 + 0.66 +
// 2.5 = 5.56 s. The assertion returns from this helper only, so the calling test goes on after a
// failure.
void ScreenMatrixTest::winLevel() {
    ASSERT_TRUE(winOnScreen());
    // The closing count-down turns what is left of the limit into points, 0.2 s a unit.
    runtime.step(0.2 * (game->snapshot().limitLeft + 2) + 0.66 + 2.5, kFrame);
}

}  // namespace screentest
