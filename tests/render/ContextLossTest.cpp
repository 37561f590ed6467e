// The GL context dropped in the middle of a level, as a phone drops it while the app is in the
// background: the renderer makes its pictures, glyph pages and programs again, and the same frame
// comes out.
#include <memory>
#include <string>

#include "RenderFixture.h"
#include "support/game/GameFixture.h"

namespace rendertest {
namespace {

const char* kTomatoMission = R"([{"missionCount":10,"missionObject":"TOMATO","missionType":"COLLECT_OBJECT"}])";

class ContextLoss : public GameFixture {
protected:
    std::unique_ptr<engine::gl::OffscreenContext> context;

    void SetUp() override {
        std::string whyNot;
        context = engine::gl::OffscreenContext::create(static_cast<int>(kDesignSize.width),
                                                       static_cast<int>(kDesignSize.height), &whyNot);
        if (!context) GTEST_SKIP() << "no offscreen OpenGL ES 2 context on this machine: " << whyNot;
        GameFixture::SetUp();
    }
    void TearDown() override {
        if (!context) return;
        GameFixture::TearDown();
        // The renderer goes while the context it drew with is current.
        engine::Director::getInstance()->setRenderer(nullptr);
        context.reset();
    }

    Image draw() {
        engine::Director::getInstance()->drawScene();
        return {context->width(), context->height(), context->readPixels()};
    }
    static int differingPixels(const Image& a, const Image& b) {
        int differing = 0;
        for (int y = 0; y < a.height; ++y) {
            for (int x = 0; x < a.width; ++x) differing += a.at(x, y) == b.at(x, y) ? 0 : 1;
        }
        return differing;
    }
};

TEST_F(ContextLoss, TheRendererMakesEverythingAgainAndTheFrameComesOutTheSame) {
    level = makeLevel("MOVE", 20, kTomatoMission);
    openWithBoard(level.get(), boardWith({0, 1, 2, 3}, 24));
    runtime.step(1.0);
    dragOverCells({0, 1, 2, 3});  // tomatoes score: the score, stars and target change
    runtime.step(1.0);

    auto* director = engine::Director::getInstance();
    director->setRenderer(std::make_unique<engine::gl::GlRenderer>());
    const Image before = draw();
    saveArtefact(before, "context_loss_before");
    const engine::RenderStats first = director->getRenderer()->stats();
    ASSERT_GT(first.textureUploads, 2u) << "the level draws pictures and glyph pages";
    ASSERT_GT(first.shaderCompiles, 1u) << "the level draws with programs of its own";

    std::string whyNot;
    ASSERT_TRUE(context->recreate(&whyNot)) << whyNot;
    // The loss is real: drawn with the names of the dead context, the frame is not the same.
    EXPECT_GT(differingPixels(before, draw()), 1000);

    director->getRenderer()->contextLost();
    const engine::RenderStats lost = director->getRenderer()->stats();
    const Image after = draw();
    saveArtefact(after, "context_loss_after");
    EXPECT_EQ(differingPixels(before, after), 0);
    const engine::RenderStats& rebuilt = director->getRenderer()->stats();
    // Every picture and glyph page uploaded again, every program compiled again.
    EXPECT_EQ(rebuilt.textureUploads - lost.textureUploads, first.textureUploads);
    EXPECT_EQ(rebuilt.shaderCompiles - first.shaderCompiles, first.shaderCompiles);
}

}  // namespace
}  // namespace rendertest
