// A button drawn smaller than a finger still takes the touch a finger gives it: its touch box
// grows about its centre to KeloButton::kMinTouchSide, and a bigger button keeps its own box.
#include <gtest/gtest.h>

#include "support/game/SceneFixture.h"
#include "widgets/KeloButton.h"
#include "widgets/WidgetBuilder.h"

namespace {
using engine::Vec2;

// Puts buttons into the fixture's scene and counts their clicks, so that a test can compare the
// box a button reports with the touches it answers.
class TouchBoxTest : public SceneFixture {
protected:
    int clicks = 0;
    KeloButton* addButton(const Vec2& centre, const engine::Size& size) {
        KeloButton* button = WidgetBuilder<KeloButton>::create().getObject();
        button->setBounds("square.png", centre, size);
        button->initOptions([this](KeloButton&) { ++clicks; }, true, "");
        scene->addChild(button);
        return button;
    }
    // A tap counts only if press and release add exactly one click, so a miss and a double call
    // both give false. Comparing with the count before lets one test tap several times.
    bool taps(const Vec2& point) {
        const int before = clicks;
        runtime.touchBegan(point);
        runtime.step(0.1);
        runtime.touchEnded(point);
        runtime.step(0.3);
        return clicks == before + 1;
    }
};

TEST_F(TouchBoxTest, ASmallButtonTakesAFingersWidthAboutItsCentre) {
    const Vec2 centre{200, 300};
    KeloButton* button = addButton(centre, {30, 30});
    const engine::Rect box = button->touchBox();
    EXPECT_FLOAT_EQ(box.size.width, KeloButton::kMinTouchSide);
    EXPECT_FLOAT_EQ(box.size.height, KeloButton::kMinTouchSide);
    EXPECT_FLOAT_EQ(box.getMidX(), centre.x);
    EXPECT_FLOAT_EQ(box.getMidY(), centre.y);
    const float half = KeloButton::kMinTouchSide / 2;
    // Each probe lies one unit inside or outside an edge of the grown box. The drawing itself ends
    // at x = 215, 15 from the centre, so a hit beyond that comes from the growth.
    EXPECT_TRUE(taps({centre.x + half - 1, centre.y}));
    EXPECT_TRUE(taps({centre.x, centre.y - half + 1}));
    EXPECT_FALSE(taps({centre.x + half + 1, centre.y}));
    EXPECT_FALSE(taps({centre.x, centre.y + half + 1}));
}

// Each side is judged alone: 120 by 90 already reaches the minimum both ways, while 200 by 40
// keeps its 200 and only the 40 is raised.
TEST_F(TouchBoxTest, ABigButtonKeepsItsOwnBoxAndAWideOneGrowsOnlyInHeight) {
    const engine::Rect big = addButton({200, 300}, {120, 90})->touchBox();
    EXPECT_FLOAT_EQ(big.size.width, 120);
    EXPECT_FLOAT_EQ(big.size.height, 90);
    const engine::Rect wide = addButton({200, 600}, {200, 40})->touchBox();
    EXPECT_FLOAT_EQ(wide.size.width, 200);
    EXPECT_FLOAT_EQ(wide.size.height, KeloButton::kMinTouchSide);
}

}  // namespace
