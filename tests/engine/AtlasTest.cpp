/*
 * Loads a small texture atlas and checks the sprite frames, sprite sizes and texture coordinates
 * that come out of it, then feeds damaged atlases and property lists to the same readers. The
 * fixture loads the good atlas through the shared SpriteFrameCache before each test, so tests
 * about damaged input have to allow for frames that are already there. Refusals are checked twice
 * over: by the returned count or value, and in the atlas tests also by the lines a LogRecorder
 * collects.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/FileUtils.h"
#include "engine/PropertyList.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrame.h"
#include "engine/Texture.h"
#include "engine/headless/Runtime.h"
#include "support/RegressionInputs.h"

namespace {
using namespace engine;

class AtlasTest : public ::testing::Test {
protected:
    headless::Runtime runtime{Size(480, 800)};
    SpriteFrameCache& cache = SpriteFrameCache::getInstance();
    // A failed ASSERT here skips the test body, so the tests can rely on both frames being
    // present.
    void SetUp() override { ASSERT_EQ(cache.addSpriteFramesWithFile(std::string(KELO_TEST_DATA_DIR) + "/engine/atlas.plist"), 2u); }
};

TEST_F(AtlasTest, FramesCarryTheirRectanglesRotationAndSourceSize) {
    const auto square = cache.getSpriteFrameByName("square.png");
    ASSERT_TRUE(square);
    EXPECT_EQ(square->rect, Rect(0, 0, 16, 16));
    EXPECT_FALSE(square->rotated);
    EXPECT_EQ(square->texture->getPixelsWide(), 64);

    const auto tall = cache.getSpriteFrameByName("tall.png");
    ASSERT_TRUE(tall);
    EXPECT_TRUE(tall->rotated);
    // The size is given upright although the frame lies on its side: on the page it covers 24 x 8
    // pixels. The source image was 10 x 28 before its empty border was trimmed, and the offset
    // keeps the trimmed part in its place.
    EXPECT_EQ(tall->rect.size, Size(8, 24));
    EXPECT_EQ(tall->originalSize, Size(10, 28));
    EXPECT_EQ(tall->offset, Vec2(1, -2));
}

TEST_F(AtlasTest, UnknownFrameGivesNothingAndIsLoggedOnce) {
    headless::LogRecorder log;
    EXPECT_FALSE(cache.getSpriteFrameByName("missing.png"));
    EXPECT_FALSE(cache.getSpriteFrameByName("missing.png"));
    // Two failed lookups, one line: a sprite that asks for a missing frame again and again must
    // not flood the log. The count is taken before the sprite below asks once more.
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(Sprite::createWithSpriteFrameName("missing.png"), nullptr);
}

TEST_F(AtlasTest, SpriteSizeIsTheSourceSizeInPointsAndRotatedFramesMapUpright) {
    Director::getInstance()->setContentScaleFactor(2.0f);
    Sprite* sprite = Sprite::createWithSpriteFrameName("tall.png");
    ASSERT_NE(sprite, nullptr);
    // 10 x 28 pixels at 2 pixels a point. The trimmed 8 x 24 would give 4 x 12 and shift layouts
    // that rely on the source size.
    EXPECT_EQ(sprite->getContentSize(), Size(5, 14));
    Vec2 uv[4];
    sprite->getCornerTexCoords(uv);
    // Upright bottom-left is the page region's top-left; upright top-right its bottom-right.
    EXPECT_FLOAT_EQ(uv[0].x, 16.0f / 64);
    EXPECT_FLOAT_EQ(uv[0].y, 0.0f);
    // The region starts at x = 16 and is as wide as the frame is tall, 16 + 24 = 40; its height on
    // the page is the upright width, 8. The coordinates are fractions of the 64 x 32 page, so the
    // content scale does not enter into them.
    EXPECT_FLOAT_EQ(uv[3].x, 40.0f / 64);
    EXPECT_FLOAT_EQ(uv[3].y, 8.0f / 32);
}

TEST_F(AtlasTest, MalformedAtlasesAddNothing) {
    headless::LogRecorder log;
    // In turn: no text, an unclosed root, a frame list of the wrong type, and a rectangle with two
    // numbers instead of four.
    for (const char* text : {"", "<plist>", "<plist><dict><key>frames</key><array></array></dict></plist>",
                             "<plist><dict><key>frames</key><dict><key>x.png</key><dict><key>frame</key>"
                             "<string>{{1,2}}</string></dict></dict></dict></plist>"}) {
        EXPECT_EQ(cache.addSpriteFramesWithText(text, std::string(KELO_TEST_DATA_DIR) + "/engine/"), 0u) << text;
    }
    EXPECT_FALSE(log.lines().empty());
}

// Damaged frames (kept as fuzz regressions): the reader once hung on a lone "-" or "." and threw
// on a "rotated" that is not a boolean. Now the damaged frame is left out with a line naming
// the atlas and the frame, and the other frame loads.
TEST_F(AtlasTest, ADamagedFrameIsLeftOutWithTheAtlasAndFrameNamed) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"frame-dash.plist", "\"frame\" is not 4 numbers"},
        {"frame-dot.plist", "\"offset\" is not 2 numbers"},
        {"rotated-not-boolean.plist", "\"rotated\" is not true or false"},
    };
    for (const auto& [file, fault] : cases) {
        // Both names are already loaded by SetUp or the case before; without this, the hasFrame
        // checks below would see those older frames.
        cache.removeAll();
        // A new recorder for each case, so the count of 1 covers this atlas alone.
        headless::LogRecorder log;
        // The page is the test atlas's own.
        EXPECT_EQ(cache.addSpriteFramesWithText(regressionInput("atlas", file), std::string(KELO_TEST_DATA_DIR) + "/engine/",
                                                file),
                  1u)
            << file;
        EXPECT_EQ(log.count("SPRITEFRAME: [" + file + "] frame [square.png] skipped: " + fault), 1u) << file;
        EXPECT_FALSE(cache.hasFrame("square.png")) << file;
        EXPECT_TRUE(cache.hasFrame("tall.png")) << file;
    }
}

TEST_F(AtlasTest, PropertyListsMapOntoJson) {
    // The refused texts cover characters after a number, an integer too large for 64 bits, a real
    // beyond the range of a double, a key without a value, a value without a key, an unknown
    // element, an empty root, a missing root and an unclosed array.
    const struct {
        const char* xml;
        const char* json;  // "" for a refused text
    } cases[] = {
        {"<plist><dict><key>a</key><integer> 12 </integer><key>b</key><array><real>0.5</real><true/><false/>"
         "</array><key>c</key><string>x &amp; y</string><key>d</key><dict/></dict></plist>",
         R"({"a":12,"b":[0.5,true,false],"c":"x & y","d":{}})"},
        {"<?xml version=\"1.0\"?><!DOCTYPE plist><plist version=\"1.0\"><!-- c --><array/></plist>", "[]"},
        {"<plist><integer>12abc</integer></plist>", ""},
        {"<plist><integer>99999999999999999999</integer></plist>", ""},
        {"<plist><real>1e999</real></plist>", ""},
        {"<plist><dict><key>a</key></dict></plist>", ""},
        {"<plist><dict><string>a</string><true/></dict></plist>", ""},
        {"<plist><unknown/></plist>", ""},
        {"<plist></plist>", ""},
        {"<dict/>", ""},
        {"<plist><array>", ""},
    };
    for (const auto& c : cases) {
        const nlohmann::json value = parsePropertyList(c.xml);
        // dump() writes no spaces and sorts object keys, so the expected text has to be in that
        // form too.
        EXPECT_EQ(value.is_discarded() ? "" : value.dump(), c.json) << c.xml;
    }
    std::string deep = "<plist>";
    for (int i = 0; i < 65; ++i) deep += "<array>";
    EXPECT_TRUE(parsePropertyList(deep + "</array>").is_discarded());
    EXPECT_TRUE(parsePropertyList(regressionInput("atlas", "deep-nesting.plist")).is_discarded());
}

}  // namespace
