// An idle screen draws nothing: a frame is needed only for a change, a running action or a
// timer that is due, and a host may sleep until then.
#include "RenderFixture.h"
#include "engine/Action.h"
#include "engine/Director.h"
#include "engine/Sprite.h"

namespace rendertest {
namespace {

// SetUp draws one frame with a plain white sprite, so each test begins with nothing left to draw
// and counts frames from there.
class IdleScreen : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        // A skip in the base SetUp returns from that function alone; going on would use a scene
        // and runtime that were never made.
        if (IsSkipped()) return;
        sprite_ = engine::Sprite::create();
        sprite_->setTexture(makePicture(4, 4, [](int, int) { return Rgba{255, 255, 255, 255}; }));
        scene()->addChild(sprite_);
        runtime().frame();
    }
    std::uint64_t drawn() const { return stats().frames; }

    engine::Sprite* sprite_ = nullptr;
};

TEST_F(IdleScreen, RedrawsNothingWhileNothingChanges) {
    const std::uint64_t before = drawn();
    EXPECT_FALSE(engine::Director::getInstance()->needsFrame());
    runtime().step(2.0);
    EXPECT_EQ(drawn(), before);
}

TEST_F(IdleScreen, WaitsForAPendingTimerWithoutFramesAndDrawsWhatItChanges) {
    sprite_->scheduleOnce([this](float) { sprite_->setColor({255, 0, 0}); }, 1.0f, "tint");
    auto* director = engine::Director::getInstance();
    EXPECT_FALSE(director->needsFrame()) << "a timer that is not due needs no frame";
    EXPECT_NEAR(director->getScheduler()->timeToNextTimer(), 1.0, 1e-6);
    const std::uint64_t before = drawn();
    runtime().step(0.5);
    EXPECT_EQ(drawn(), before);
    EXPECT_NEAR(director->getScheduler()->timeToNextTimer(), 0.5, 1e-4);
    runtime().step(0.5);
    // The second half second brings the timer to 1.0: exactly one frame shows the new colour, and
    // as the timer ran once, nothing further is wanted.
    EXPECT_EQ(drawn(), before + 1);
    EXPECT_FALSE(director->needsFrame());
}

TEST_F(IdleScreen, NeedsEveryFrameWhileAnActionRuns) {
    sprite_->runAction(engine::RotateBy::create(0.5f, 90));
    auto* director = engine::Director::getInstance();
    EXPECT_TRUE(director->needsFrame());
    const std::uint64_t before = drawn();
    runtime().step(0.25);
    // A quarter of a second at 60 steps a second is 15 frames, one for each step.
    EXPECT_EQ(drawn(), before + 15);
    // This carries time to 0.75, past the action's end at 0.5, so the need for frames must have
    // ended with it.
    runtime().step(0.5);
    EXPECT_FALSE(director->needsFrame());
}

}  // namespace
}  // namespace rendertest
