#include <gtest/gtest.h>

#include "engine/FileUtils.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrame.h"
#include "engine/Texture.h"
#include "engine/headless/Runtime.h"

namespace {
using namespace engine;

class AtlasTest : public ::testing::Test {
protected:
    headless::Runtime runtime{Size(480, 800)};
    SpriteFrameCache& cache = SpriteFrameCache::getInstance();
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
    EXPECT_EQ(tall->rect.size, Size(8, 24));
    EXPECT_EQ(tall->originalSize, Size(10, 28));
    EXPECT_EQ(tall->offset, Vec2(1, -2));
}

TEST_F(AtlasTest, UnknownFrameGivesNothingAndIsLoggedOnce) {
    headless::LogRecorder log;
    EXPECT_FALSE(cache.getSpriteFrameByName("missing.png"));
    EXPECT_FALSE(cache.getSpriteFrameByName("missing.png"));
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(Sprite::createWithSpriteFrameName("missing.png"), nullptr);
}

TEST_F(AtlasTest, SpriteSizeIsTheSourceSizeInPointsAndRotatedFramesMapUpright) {
    Director::getInstance()->setContentScaleFactor(2.0f);
    Sprite* sprite = Sprite::createWithSpriteFrameName("tall.png");
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getContentSize(), Size(5, 14));
    Vec2 uv[4];
    sprite->getCornerTexCoords(uv);
    // Upright bottom-left is the page region's top-left; upright top-right its bottom-right.
    EXPECT_FLOAT_EQ(uv[0].x, 16.0f / 64);
    EXPECT_FLOAT_EQ(uv[0].y, 0.0f);
    EXPECT_FLOAT_EQ(uv[3].x, 40.0f / 64);
    EXPECT_FLOAT_EQ(uv[3].y, 8.0f / 32);
}

TEST_F(AtlasTest, MalformedAtlasesAddNothing) {
    headless::LogRecorder log;
    for (const char* text : {"", "<plist>", "<plist><dict><key>frames</key><array></array></dict></plist>",
                             "<plist><dict><key>frames</key><dict><key>x.png</key><dict><key>frame</key>"
                             "<string>{{1,2}}</string></dict></dict></dict></plist>"}) {
        EXPECT_EQ(cache.addSpriteFramesWithText(text, std::string(KELO_TEST_DATA_DIR) + "/engine/"), 0u) << text;
    }
    EXPECT_FALSE(log.lines().empty());
}

}  // namespace
