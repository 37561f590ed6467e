// What the renderer does with a shader that does not build and a picture that does not decode:
// a log line, a safe picture, and no retry every frame.
#include "RenderFixture.h"
#include "engine/FileUtils.h"
#include "engine/Shader.h"
#include "engine/Sprite.h"

namespace rendertest {
namespace {

// All four channels differ, so a swapped or lost channel changes the pixel that is compared.
constexpr Rgba kOrange{250, 130, 20, 255};

// Anchored at its corner, a 16 by 16 picture put at 100, 100 reaches to 116, 116. The tests look
// at 108, 108, the middle of it.
engine::Sprite* addSprite(engine::Scene* scene, std::shared_ptr<engine::Texture2D> picture) {
    auto* sprite = engine::Sprite::create();
    sprite->setTexture(std::move(picture));
    sprite->setAnchorPoint({0, 0});
    sprite->setPosition(100, 100);
    scene->addChild(sprite);
    return sprite;
}

using BrokenShader = RenderTest;

TEST_F(BrokenShader, IsLoggedOnceAndDrawsWithTheStandardProgram) {
    auto* sprite = addSprite(scene(), makePicture(16, 16, [](int, int) { return kOrange; }));
    auto program = std::make_shared<const engine::ShaderProgram>("broken", engine::ShaderCache::standardVertexSource(),
                                                                 "void main() { gl_FragColor = undeclared; }");
    sprite->setProgramState(std::make_shared<engine::ProgramState>(program));
    // Recording has to start before the first draw, which is when the shader is compiled and the
    // failure logged.
    engine::headless::LogRecorder log;
    draw();
    // Read after the first frame, which has made its attempts to compile; an equal count after the
    // second frame means that there was no further attempt.
    const std::uint64_t compiles = stats().shaderCompiles;
    const Image image = draw();

    EXPECT_TRUE(log.contains("[broken] fragment shader does not compile"));
    EXPECT_TRUE(program->failed);
    EXPECT_EQ(stats().shaderCompiles, compiles) << "a failed program is not tried again";
    EXPECT_EQ(image.atPoint(108, 108), kOrange);
}

using UndecodablePicture = RenderTest;

TEST_F(UndecodablePicture, IsLoggedAndDrawsNothing) {
    const std::string path = engine::FileUtils::getInstance().getWritablePath() + "not_a_picture.png";
    ASSERT_TRUE(engine::FileUtils::writeFileAtomically(path, "these bytes are no PNG"));
    // The size is given here because the file cannot supply one; it gives the sprite an area in
    // which to look for the background.
    addSprite(scene(), std::make_shared<engine::Texture2D>(path, 16, 16));
    engine::headless::LogRecorder log;
    const Image image = draw();

    EXPECT_TRUE(log.contains("not_a_picture.png] cannot be drawn"));
    EXPECT_EQ(image.atPoint(108, 108), (Rgba{kBackground.r, kBackground.g, kBackground.b, 255}));
}

}  // namespace
}  // namespace rendertest
