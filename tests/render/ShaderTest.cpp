// The grey and blur programs of the shader assets, drawn for real.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "RenderFixture.h"
#include "engine/Shader.h"
#include "engine/Sprite.h"

namespace rendertest {
namespace {

// Quadrants of saturated colours; y runs down from the top row.
Rgba quadrantColour(int x, int y, int size) {
    const bool right = x >= size / 2, bottom = y >= size / 2;
    if (!right && !bottom) return {255, 0, 0, 255};
    if (right && !bottom) return {0, 255, 0, 255};
    if (!right && bottom) return {0, 0, 255, 255};
    return {255, 255, 0, 255};
}

engine::Sprite* addSprite(engine::Scene* scene, std::shared_ptr<engine::Texture2D> picture, engine::Vec2 at) {
    auto* sprite = engine::Sprite::create();
    sprite->setTexture(std::move(picture));
    // The corner anchor makes at the picture's bottom left, so tests can add pixel offsets to it
    // directly.
    sprite->setAnchorPoint({0, 0});
    sprite->setPosition(at);
    scene->addChild(sprite);
    return sprite;
}

// The cached program may be shared, while each call makes a new state to hold its own uniforms.
// Callers must check for null, which stands for a program that could not be had.
std::shared_ptr<engine::ProgramState> programState(const char* fragment) {
    auto program = engine::ShaderCache::getInstance().getProgram("shaders/generic.vert", fragment);
    return program ? std::make_shared<engine::ProgramState>(std::move(program)) : nullptr;
}

struct GrayCase {
    float scale;
    const char* name;
};

// Runs the same checks at each scale, so a shader that ignores u_color_scale passes at 1.0 and
// fails at 0.5.
class GrayShader : public RenderTest, public ::testing::WithParamInterface<GrayCase> {};

TEST_P(GrayShader, LeavesNoSaturationAndScalesTheLuminance) {
    constexpr int kSize = 64;
    auto* sprite = addSprite(
        scene(), makePicture(kSize, kSize, [](int x, int y) { return quadrantColour(x, y, kSize); }), {100, 100});
    auto state = programState("shaders/gray.frag");
    ASSERT_TRUE(state);
    state->setUniformFloat("u_color_scale", GetParam().scale);
    sprite->setProgramState(state);
    const Image image = draw();
    saveArtefact(image, std::string("gray_") + GetParam().name);

    int maxSaturation = 0;
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            // The half steps hit pixel centres. Picture rows run down and points run up, so row 0
            // is sampled at 100 + 63 + 0.5 = 163.5.
            const Rgba p = image.atPoint(100.0f + x + 0.5f, 100.0f + kSize - 1 - y + 0.5f);
            // A grey pixel has three equal channels, so the largest difference between two of them
            // measures the colour left over.
            maxSaturation = std::max({maxSaturation, std::abs(p.r - p.g), std::abs(p.g - p.b), std::abs(p.r - p.b)});
        }
    }
    // One step of difference is allowed for rounding each channel to 8 bits.
    EXPECT_LE(maxSaturation, 1);
    // Quadrant centres: luminance (0.299, 0.587, 0.114) of red, green, blue, yellow, times the scale.
    const struct {
        // x and y count from the sprite's bottom left upwards, which puts red, the top left
        // quadrant, at (16, 48).
        float x, y, luminance;
    } centres[] = {{16, 48, 0.299f}, {48, 48, 0.587f}, {16, 16, 0.114f}, {48, 16, 0.886f}};
    for (const auto& c : centres) {
        const Rgba p = image.atPoint(100 + c.x, 100 + c.y);
        // Red stands for all three channels, as they were just shown to agree. Green at half
        // scale, for example, should give 255 x 0.587 x 0.5, about 75.
        EXPECT_NEAR(p.r, 255 * c.luminance * GetParam().scale, 2.0) << "at " << c.x << "," << c.y;
        // The scale must darken the colour and leave alpha alone.
        EXPECT_EQ(p.a, 255);
    }
    EXPECT_EQ(image.atPoint(50, 50), (Rgba{kBackground.r, kBackground.g, kBackground.b, 255}));
}

INSTANTIATE_TEST_SUITE_P(Scales, GrayShader, ::testing::Values(GrayCase{1.0f, "full"}, GrayCase{0.5f, "half"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Sum of the absolute differences between neighbouring pixels' red channel inside a square:
// the high-frequency content of what was drawn there.
double edgeEnergy(const Image& image, engine::Vec2 origin, int size) {
    double energy = 0;
    // The loops stop one short of the square's rim so that the neighbours to the right and above
    // still lie inside it. A white pixel beside a black one adds 255.
    for (int y = 1; y < size - 1; ++y) {
        for (int x = 1; x < size - 1; ++x) {
            const int here = image.atPoint(origin.x + x + 0.5f, origin.y + y + 0.5f).r;
            energy += std::abs(here - image.atPoint(origin.x + x + 1.5f, origin.y + y + 0.5f).r);
            energy += std::abs(here - image.atPoint(origin.x + x + 0.5f, origin.y + y + 1.5f).r);
        }
    }
    return energy;
}

double meanRed(const Image& image, engine::Vec2 origin, int size) {
    double sum = 0;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) sum += image.atPoint(origin.x + x + 0.5f, origin.y + y + 0.5f).r;
    }
    return sum / (size * size);
}

using BlurShader = RenderTest;

TEST_F(BlurShader, SmoothsACheckerboardAndKeepsItsBrightness) {
    constexpr int kSize = 96;
    // Blocks of 2 x 2 pixels alternate: (0,0) and (1,1) are white, (2,0) is black because 1 + 0 is
    // odd.
    const auto checker = [](int x, int y) {
        const bool on = ((x / 2) + (y / 2)) % 2 == 0;
        return on ? Rgba{255, 255, 255, 255} : Rgba{0, 0, 0, 255};
    };
    // Each picture is 96 wide, so they span x 40 to 136 and 280 to 376 and cannot run into each
    // other.
    const engine::Vec2 plainAt{40, 500}, blurredAt{280, 500};
    // This copy keeps the default program and is the reference for both measurements.
    addSprite(scene(), makePicture(kSize, kSize, checker), plainAt);
    auto* blurred = addSprite(scene(), makePicture(kSize, kSize, checker), blurredAt);
    auto state = programState("shaders/blur.frag");
    ASSERT_TRUE(state);
    blurred->setProgramState(state);
    const Image image = draw();
    saveArtefact(image, "blur_checkerboard");

    // Away from the edges, where the taps reach past the picture.
    const engine::Vec2 inset{8, 8};
    // An inset of 8 on each side leaves 96 - 16 = 80 pixels.
    const int inner = kSize - 16;
    const double plain = edgeEnergy(image, plainAt + inset, inner);
    const double soft = edgeEnergy(image, blurredAt + inset, inner);
    // Shows that the checkerboard reached the frame with its edges, so the ratio below has
    // something to measure against.
    EXPECT_GT(plain, 0);
    EXPECT_LT(soft, plain * 0.3) << "plain " << plain << ", blurred " << soft;
    // A shader that just darkened the picture would also lower the edge energy. Half the blocks
    // are white, so the mean should stay near 127.5.
    EXPECT_NEAR(meanRed(image, blurredAt + inset, inner), meanRed(image, plainAt + inset, inner), 12.0);
}

}  // namespace
}  // namespace rendertest
