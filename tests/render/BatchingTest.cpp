// What a frame costs the GPU: draw calls per batch, and no compile or upload once a scene is up.
#include "RenderFixture.h"
#include "engine/FileUtils.h"
#include "engine/Label.h"
#include "engine/Shader.h"
#include "engine/Sprite.h"
#include "engine/gl/PngWriter.h"

namespace rendertest {
namespace {

std::shared_ptr<engine::Texture2D> whitePicture() {
    return makePicture(4, 4, [](int, int) { return Rgba{255, 255, 255, 255}; });
}

engine::Sprite* addSprite(engine::Node* parent, const std::shared_ptr<engine::Texture2D>& picture, engine::Vec2 at) {
    auto* sprite = engine::Sprite::create();
    sprite->setTexture(picture);
    sprite->setAnchorPoint({0, 0});
    sprite->setPosition(at);
    parent->addChild(sprite);
    return sprite;
}

class SpritesOfOneTexture : public RenderTest, public ::testing::WithParamInterface<int> {};

// Past 16383 quads a batch is drawn in slices; the sprites at the end must still appear.
TEST_P(SpritesOfOneTexture, DrawInOneCall) {
    const int count = GetParam();
    const auto picture = whitePicture();
    for (int i = 0; i < count - 1; ++i) {
        auto* sprite = addSprite(scene(), picture, {static_cast<float>(10 + i % 100), static_cast<float>(10 + i % 50)});
        sprite->setColor({static_cast<std::uint8_t>(i), 128, 200});  // vertex colours do not split a batch
    }
    auto* last = addSprite(scene(), picture, {500, 900});
    last->setColor({255, 0, 255});
    const Image image = draw();

    EXPECT_EQ(stats().drawCalls, 1u);
    EXPECT_EQ(stats().quads, static_cast<std::uint64_t>(count));
    EXPECT_EQ(image.atPoint(502, 902), (Rgba{255, 0, 255, 255}));
}

INSTANTIATE_TEST_SUITE_P(Counts, SpritesOfOneTexture, ::testing::Values(1, 50, 20000));

using SpritesOfTwoTextures = RenderTest;

// Quads of one texture that overlap nothing drawn between them share a draw call even when
// another texture comes between them in the tree.
TEST_F(SpritesOfTwoTextures, ApartTheyRegroupByTexture) {
    const auto a = whitePicture(), b = whitePicture();
    addSprite(scene(), a, {10, 10});
    addSprite(scene(), a, {100, 10});
    addSprite(scene(), b, {200, 10});
    addSprite(scene(), a, {300, 10});
    draw();
    EXPECT_EQ(stats().drawCalls, 2u);
}

// Stacked, the order is the picture: the texture in between keeps its own call and the last
// sprite still ends on top.
TEST_F(SpritesOfTwoTextures, StackedTheyKeepTheirOrder) {
    const auto a = whitePicture(), b = whitePicture();
    addSprite(scene(), a, {100, 100});
    addSprite(scene(), b, {100, 100})->setColor({0, 0, 255});
    addSprite(scene(), a, {100, 100})->setColor({255, 0, 0});
    const Image image = draw();
    EXPECT_EQ(stats().drawCalls, 3u);
    EXPECT_EQ(image.atPoint(102, 102), (Rgba{255, 0, 0, 255}));
}

using SteadyScene = RenderTest;

TEST_F(SteadyScene, SecondFrameCompilesAndUploadsNothingAndCachedGlyphsUploadNothing) {
    const std::string file = engine::FileUtils::getInstance().getWritablePath() + "steady.png";
    const std::vector<std::uint8_t> pixels(8 * 8 * 4, 200);
    ASSERT_TRUE(engine::gl::writePng(file, 8, 8, pixels));
    auto* fromFile = engine::Sprite::create(file);
    ASSERT_TRUE(fromFile);
    scene()->addChild(fromFile);
    auto* grey = addSprite(scene(), whitePicture(), {100, 100});
    auto state = std::make_shared<engine::ProgramState>(
        engine::ShaderCache::getInstance().getProgram("shaders/generic.vert", "shaders/gray.frag"));
    state->setUniformFloat("u_color_scale", 0.5f);
    grey->setProgramState(state);
    auto* label = engine::Label::createWithTTF("Kelo", "fonts/segoeuib.ttf", 30);
    label->setPosition(200, 300);
    scene()->addChild(label);

    draw();
    const engine::RenderStats first = stats();
    EXPECT_GE(first.shaderCompiles, 2u) << "the standard and the grey program";
    EXPECT_GE(first.textureUploads, 3u) << "the file, the picture and the glyph page";

    draw();
    EXPECT_EQ(stats().shaderCompiles, first.shaderCompiles);
    EXPECT_EQ(stats().textureUploads, first.textureUploads);

    label->setString("oleK");  // the same glyphs, in another order
    draw();
    EXPECT_EQ(stats().textureUploads, first.textureUploads);

    label->setString("Kelo!");  // one new glyph: the page goes up again, once
    draw();
    EXPECT_EQ(stats().textureUploads, first.textureUploads + 1);
    EXPECT_EQ(stats().shaderCompiles, first.shaderCompiles);
}

}  // namespace
}  // namespace rendertest
