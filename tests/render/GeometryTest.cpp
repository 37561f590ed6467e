// Where things land: the design area on the frame, clip rectangles, and rotated atlas frames.
#include <string>

#include "RenderFixture.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/LayerColor.h"
#include "engine/ScrollView.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrame.h"
#include "engine/gl/PngWriter.h"

namespace rendertest {
namespace {

// Alpha is 255 here because pixels read back from the cleared frame are opaque.
constexpr Rgba kBackgroundPixel{kBackground.r, kBackground.g, kBackground.b, 255};
constexpr Rgba kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255}, kYellow{255, 255, 0, 255};

engine::LayerColor* addLayer(engine::Node* parent, Rgba colour, engine::Rect rect) {
    auto* layer =
        engine::LayerColor::create({colour.r, colour.g, colour.b, colour.a}, rect.size.width, rect.size.height);
    layer->setPosition(rect.origin);
    parent->addChild(layer);
    return layer;
}

Rgba atFramePixel(const Image& image, engine::Vec2 pixel) {
    return image.at(static_cast<int>(pixel.x), static_cast<int>(pixel.y));
}

// The converted point is used directly as column and row, so designToFrame has to turn the upward
// design y into a y that runs down from the top, as Image stores its rows.
Rgba atDesign(const Image& image, engine::Vec2 point) {
    return atFramePixel(image, engine::Director::getInstance()->getView()->designToFrame(point));
}

// The name ends up in both the test's name and the artefact's file name, so it must be unique and
// made of letters, digits or underscores.
struct FrameCase {
    engine::Size frame;
    const char* name;
};

class DesignArea : public RenderTest, public ::testing::WithParamInterface<FrameCase> {
protected:
    // The frame size has to reach the base constructor, since SetUp creates the context from it.
    DesignArea() : RenderTest(GetParam().frame) {}
};

// Two opposite quarters are painted and two left bare, so a picture that is flipped, mirrored or
// turned puts a wrong colour at one of the four sample points.
TEST_P(DesignArea, FillsTheViewportUprightWithBarsOutside) {
    addLayer(scene(), kRed, {0, 0, 270, 480});        // bottom-left quarter
    addLayer(scene(), kGreen, {270, 480, 270, 480});  // top-right quarter
    const Image image = draw();
    saveArtefact(image, std::string("design_area_") + GetParam().name);

    // The samples are the quarters' centres: half of 270 is 135 and half of 480 is 240, far from
    // edges where rounding could matter.
    EXPECT_EQ(atDesign(image, {135, 240}), kRed);
    EXPECT_EQ(atDesign(image, {405, 720}), kGreen);
    EXPECT_EQ(atDesign(image, {405, 240}), kBackgroundPixel);
    EXPECT_EQ(atDesign(image, {135, 720}), kBackgroundPixel);
    // Nothing is drawn in the bars beside a design area narrower than the frame.
    const float bar = engine::Director::getInstance()->getView()->getViewport().origin.x;
    // With no bar, column 0 belongs to the design area and may be painted. Where there is one, the
    // lower sample lies level with the red quarter and the upper one level with bare design area,
    // so red leaking sideways is caught.
    if (bar >= 1) {
        EXPECT_EQ(image.at(0, image.height / 4), kBackgroundPixel);
        EXPECT_EQ(image.at(0, image.height * 3 / 4), kBackgroundPixel);
    }
}

// Two frames share the design's proportions at one and two pixels per point; the 600 wide one does
// not and is the case with bars.
INSTANTIATE_TEST_SUITE_P(Frames, DesignArea,
                         ::testing::Values(FrameCase{{540, 960}, "design"}, FrameCase{{600, 960}, "wider"},
                                           FrameCase{{1080, 1920}, "double"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The inner container is as wide as the view, so an innerHeight above the view's height leaves
// vertical scrolling only.
engine::ScrollView* addClippedView(engine::Node* parent, engine::Rect rect, float innerHeight) {
    auto* view = engine::ScrollView::create();
    view->setContentSize(rect.size);
    view->setPosition(rect.origin);
    view->setInnerContainerSize({rect.size.width, innerHeight});
    view->setClippingEnabled(true);
    parent->addChild(view);
    return view;
}

// The box comes from the node's transform and so includes the scroll offsets of its parents. It
// can be compared with pixels directly only while the frame has one pixel per design point, as in
// the fixture's default size.
engine::Rect worldBox(const engine::Node* node) {
    const engine::Size size = node->getContentSize();
    return node->getNodeToWorldTransform().applyToRect({0, 0, size.width, size.height});
}

// The comparisons are strict, so a point exactly on the border counts as outside.
bool inside(const engine::Rect& r, float x, float y) {
    return x > r.getMinX() && x < r.getMaxX() && y > r.getMinY() && y < r.getMaxY();
}

// The band reaches one unit to either side of the border: for an edge at x = 100, pixel centres
// 99.5 and 100.5 are in it, while 98.5 and 101.5 are not.
bool nearEdge(const engine::Rect& r, float x, float y) {
    const engine::Rect grown{r.getMinX() - 1, r.getMinY() - 1, r.size.width + 2, r.size.height + 2};
    const engine::Rect shrunk{r.getMinX() + 1, r.getMinY() + 1, r.size.width - 2, r.size.height - 2};
    return inside(grown, x, y) && !inside(shrunk, x, y);
}

using ClippedScrollView = RenderTest;

TEST_F(ClippedScrollView, DrawsNothingOutsideItsRectangleAndNestsClips) {
    auto* outer = addClippedView(scene(), {100, 200, 200, 300}, 900);
    // Content far wider and taller than the view.
    addLayer(outer, kRed, {-300, -300, 800, 1500});
    // Scrolled to the top, the outer view shows the container's upper 300 points.
    auto* inner = addClippedView(outer, {120, 650, 200, 150}, 400);  // pokes out to the right
    // The outer view shows container heights 600 to 900, so the inner one at (120, 650) lands at
    // (220, 250) in the world and reaches to x = 420. The outer view ends at 300, which leaves
    // green from x = 220 to 300 and y = 250 to 400.
    addLayer(inner, kGreen, {-100, -100, 500, 700});
    // Drawn after the views: no clip is left over for it.
    addLayer(scene(), kBlue, {400, 700, 50, 50});
    const Image image = draw();
    saveArtefact(image, "scroll_view_clip");

    const engine::Rect outerBox = worldBox(outer), innerBox = worldBox(inner), after{400, 700, 50, 50};
    // These two checks guard the set-up: without a partial overlap the pixel loop would pass and
    // say nothing about nested clips.
    ASSERT_TRUE(outerBox.containsPoint(innerBox.origin + engine::Vec2(1, 1))) << "the inner view starts inside";
    ASSERT_GT(innerBox.getMaxX(), outerBox.getMaxX()) << "the inner view must reach past the outer one";
    int wrong = 0;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            // Pixel centres in world coordinates: image rows run down and world y runs up, so row
            // 0 of a 960 high frame has py = 959.5.
            const float px = x + 0.5f, py = image.height - 1 - y + 0.5f;
            // A pixel on a rectangle's edge may go either way.
            if (nearEdge(outerBox, px, py) || nearEdge(innerBox, px, py) || nearEdge(after, px, py)) continue;
            Rgba expected = kBackgroundPixel;
            if (inside(after, px, py)) {
                expected = kBlue;
            } else if (inside(outerBox, px, py)) {
                // Green needs both boxes. The part of the inner view beyond the outer one never
                // gets here and keeps the background as its expected colour.
                expected = inside(innerBox, px, py) ? kGreen : kRed;
            }
            // Mismatches are counted, so a broken clip gives one failure with a number and not
            // thousands of messages.
            if (!(image.at(x, y) == expected)) ++wrong;
        }
    }
    EXPECT_EQ(wrong, 0);
    // These single points tell which region failed: left of the inner view, in the later layer,
    // left of the outer view and above it.
    EXPECT_EQ(atDesign(image, {200, 350}), kRed);
    EXPECT_EQ(atDesign(image, {425, 725}), kBlue);
    EXPECT_EQ(atDesign(image, {50, 350}), kBackgroundPixel);
    EXPECT_EQ(atDesign(image, {200, 600}), kBackgroundPixel);
}

// An asymmetric picture 12 wide and 20 high: four quadrants of different colours.
Rgba uprightPixel(int x, int y) {
    const bool right = x >= 6, bottom = y >= 10;
    if (!right && !bottom) return kRed;
    if (right && !bottom) return kGreen;
    if (!right && bottom) return kBlue;
    return kYellow;
}

// The page holds the picture once upright at (0,0) and once turned clockwise at (20,0), where
// it covers 20 x 12 pixels.
std::string writeAtlas() {
    constexpr int kWidth = 64, kHeight = 32;
    // Zeroes leave the page transparent around the two pictures, so sampling outside a frame would
    // show up as missing colour.
    std::vector<std::uint8_t> page(kWidth * kHeight * 4, 0);
    // No bounds are checked: callers stay within the 64 x 32 page, the turned picture reaching at
    // most (39, 11).
    const auto put = [&page](int x, int y, Rgba c) {
        const size_t at = (static_cast<size_t>(y) * kWidth + static_cast<size_t>(x)) * 4;
        page[at] = c.r, page[at + 1] = c.g, page[at + 2] = c.b, page[at + 3] = c.a;
    };
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 12; ++x) {
            put(x, y, uprightPixel(x, y));
            // Row y becomes column 19 - y and column x becomes row x: the top left pixel (0,0)
            // goes to (39,0), the bottom left (0,19) to (20,0).
            put(20 + (19 - y), x, uprightPixel(x, y));  // turned clockwise
        }
    }
    // The folder is handed to the cache along with the text, because the plist names its picture
    // without a path.
    const std::string dir = engine::FileUtils::getInstance().getWritablePath();
    EXPECT_TRUE(engine::gl::writePng(dir + "rotated_atlas.png", kWidth, kHeight, page));
    // The rectangle gives the upright size even for the turned frame: {12,20} although it covers
    // 20 x 12 on the page. The rotated flag tells the reader to swap the two.
    const auto frame = [](const char* name, const char* rect, bool rotated) {
        return std::string("<key>") + name + "</key><dict><key>frame</key><string>" + rect +
               "</string><key>offset</key><string>{0,0}</string><key>rotated</key>" +
               (rotated ? "<true/>" : "<false/>") +
               "<key>sourceColorRect</key><string>{{0,0},{12,20}}</string><key>sourceSize</key><string>{12,20}</"
               "string></dict>";
    };
    const std::string plist =
        std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict><key>frames</key><dict>") +
        frame("upright.png", "{{0,0},{12,20}}", false) + frame("turned.png", "{{20,0},{12,20}}", true) +
        "</dict><key>metadata</key><dict><key>format</key><integer>2</integer><key>size</key><string>{64,32}</string>"
        "<key>textureFileName</key><string>rotated_atlas.png</string></dict></dict></plist>";
    EXPECT_EQ(engine::SpriteFrameCache::getInstance().addSpriteFramesWithText(plist, dir), 2u);
    return dir;
}

using AtlasFrames = RenderTest;

TEST_F(AtlasFrames, RotatedFrameDrawsUprightLikeTheUnrotatedOne) {
    writeAtlas();
    const struct {
        const char* frame;
        engine::Vec2 at;
    } cases[] = {{"upright.png", {50, 50}}, {"turned.png", {250, 50}}};
    for (const auto& c : cases) {
        auto* sprite = engine::Sprite::createWithSpriteFrameName(c.frame);
        ASSERT_TRUE(sprite) << c.frame;
        // With the anchor in the corner, c.at is the sprite's bottom left, which the sample
        // offsets below are measured from.
        sprite->setAnchorPoint({0, 0});
        sprite->setPosition(c.at);
        sprite->setScale(8);  // 96 x 160 points
        scene()->addChild(sprite);
    }
    const Image image = draw();
    saveArtefact(image, "rotated_atlas_frame");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.frame);
        // At scale 8 a quadrant is 48 x 80 points, so the centres lie at x 24 and 72 and y 40 and
        // 120. Design y runs up, so the picture's top row of colours is at 120.
        EXPECT_EQ(atDesign(image, c.at + engine::Vec2(24, 120)), kRed);
        EXPECT_EQ(atDesign(image, c.at + engine::Vec2(72, 120)), kGreen);
        EXPECT_EQ(atDesign(image, c.at + engine::Vec2(24, 40)), kBlue);
        EXPECT_EQ(atDesign(image, c.at + engine::Vec2(72, 40)), kYellow);
    }
}

}  // namespace
}  // namespace rendertest
