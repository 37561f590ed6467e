// Labels drawn from the glyph pages of a real font.
#include "RenderFixture.h"
#include "engine/FileUtils.h"
#include "engine/Label.h"

namespace rendertest {
namespace {

// Found through the res/ search path that the fixture sets.
constexpr const char* kFont = "fonts/segoeuib.ttf";

using LabelDrawing = RenderTest;

TEST_F(LabelDrawing, ChangesPixelsInsideItsBoxAndNoneOutside) {
    ASSERT_TRUE(engine::FileUtils::getInstance().isFileExist(kFont)) << "the generated art has no " << kFont;
    auto* label = engine::Label::createWithTTF("Kelo 42", kFont, 40);
    label->setAnchorPoint({0, 0});
    label->setPosition(120, 400);
    label->setTextColor({250, 240, 60, 255});
    scene()->addChild(label);
    const Image image = draw();
    saveArtefact(image, "label");

    const engine::Rect box = label->getBoundingBox();
    // An empty or tiny box would mean no text was laid out, and the counts below would then be
    // hard to read.
    ASSERT_GT(box.size.width, 40);
    int changedInside = 0, changedOutside = 0, bright = 0;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const Rgba p = image.at(x, y);
            // The comparison is exact, so even a faintly blended glyph edge counts as changed.
            if (p == Rgba{kBackground.r, kBackground.g, kBackground.b, 255}) continue;
            // Rows run down and the box's y runs up, hence the flip; the half is the pixel's
            // centre.
            const float px = x + 0.5f, py = image.height - 1 - y + 0.5f;
            // One pixel of slack for glyph edges that straddle the box.
            const bool in =
                px > box.getMinX() - 1 && px < box.getMaxX() + 1 && py > box.getMinY() - 1 && py < box.getMaxY() + 1;
            (in ? changedInside : changedOutside)++;
            // The full text colour (250, 240, 60) passes. An edge pixel blended half with the
            // background has a red of about 135 and fails, so this counts solid glyph insides.
            if (p.r > 200 && p.g > 200 && p.b < 120) ++bright;
        }
    }
    EXPECT_GT(changedInside, 200);
    EXPECT_GT(bright, 50) << "the glyphs' insides show the text colour";
    // Nothing else is in the scene, so a changed pixel out here would be the label drawing beyond
    // the box it reports.
    EXPECT_EQ(changedOutside, 0);
}

}  // namespace
}  // namespace rendertest
