/*
 * Queues small quads and checks which draw commands are left after the queue has been reduced:
 * mergeBatches joins quads of one texture, and takeLeadingFill takes an opening fill out of the
 * list. The queue is only inspected through its commands and vertices, so the textures matter here
 * as identities to compare.
 */
#include <gtest/gtest.h>

#include "engine/Renderer.h"
#include "engine/Texture.h"

namespace {
using namespace engine;

// Texture, rectangle and colour are all a caller can vary; the second argument and the blend are
// the same for each quad, so they never keep two quads from merging.
void addRect(RenderQueue& queue, const Texture2D* texture, Rect r, std::uint32_t rgba = packColor(255, 255, 255, 255)) {
    const Vertex quad[4] = {{r.getMinX(), r.getMinY(), 0, 1, rgba}, {r.getMaxX(), r.getMinY(), 1, 1, rgba},
                            {r.getMinX(), r.getMaxY(), 0, 0, rgba}, {r.getMaxX(), r.getMaxY(), 1, 0, rgba}};
    queue.addQuad(texture, nullptr, BlendFunc(), quad);
}

TEST(RenderQueueTest, QuadsRegroupOnlyWhereNothingBetweenThemOverlaps) {
    Texture2D a("a", 4, 4), b("b", 4, 4);
    RenderQueue queue;
    addRect(queue, &a, {0, 0, 10, 10});
    addRect(queue, &b, {2, 2, 4, 4});      // over the first a
    addRect(queue, &a, {20, 0, 10, 10});   // apart from b: joins the first a
    addRect(queue, &a, {3, 3, 2, 2});      // over b: must stay after it
    queue.mergeBatches();
    // The quad at x 20 to 30 clears b, which spans 2 to 6, and moves back to the first; the one at
    // 3 to 5 lies on b and stays last.
    ASSERT_EQ(queue.commands().size(), 3u);
    EXPECT_EQ(queue.commands()[0].texture, &a);
    EXPECT_EQ(queue.commands()[0].quadCount, 2u);
    EXPECT_EQ(queue.commands()[1].texture, &b);
    EXPECT_EQ(queue.commands()[2].quadCount, 1u);
    // The vertices must follow the new command order: the last command still has to find the quad
    // that starts at x 3.
    EXPECT_EQ(queue.vertices()[queue.commands()[2].firstVertex].x, 3.0f);
}

TEST(RenderQueueTest, ScissorChangesAreBarriers) {
    Texture2D a("a", 4, 4), b("b", 4, 4);
    RenderQueue queue;
    addRect(queue, &a, {0, 0, 10, 10});
    queue.pushScissor({0, 0, 50, 50});
    addRect(queue, &b, {20, 20, 5, 5});
    addRect(queue, &a, {40, 40, 5, 5});
    queue.popScissor();
    queue.mergeBatches();
    // Three quads and two scissor changes: b and the second a don't overlap, yet nothing moves
    // across the push.
    EXPECT_EQ(queue.commands().size(), 5u);
}

TEST(RenderQueueTest, ALeadingOpaqueFillBecomesTheClearColour) {
    Texture2D a("a", 4, 4);
    const Rect screen(0, 0, 540, 960);
    struct Case {
        Rect fill;
        std::uint8_t alpha;
        bool taken;
    };
    // The second fill leaves the top 60 of 960 points bare, and the third is translucent; neither
    // can stand in for a clear.
    for (const Case c : {Case{screen, 255, true}, Case{{0, 0, 540, 900}, 255, false}, Case{screen, 100, false}}) {
        RenderQueue queue;
        addRect(queue, nullptr, c.fill, packColor(231, 123, 12, c.alpha));
        addRect(queue, &a, {10, 10, 10, 10});
        const auto fill = queue.takeLeadingFill(screen);
        EXPECT_EQ(fill.has_value(), c.taken);
        EXPECT_EQ(queue.commands().size(), c.taken ? 1u : 2u);
        if (fill) {
            EXPECT_EQ(*fill, Color4B(231, 123, 12, 255));
        }
    }
}

}  // namespace
