#pragma once
// Shared set-up of the render tests: an offscreen GLES 2 context of the frame size, the headless
// runtime with the GL renderer in place of the null one, and pictures read back from the frame.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/Scene.h"
#include "engine/Texture.h"
#include "engine/gl/GlRenderer.h"
#include "engine/gl/OffscreenContext.h"
#include "engine/headless/Runtime.h"
#include "widgets/AppConstants.h"

namespace rendertest {

struct Rgba {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;
    bool operator==(const Rgba& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
};

// A frame read back: top row first, as the pixels appear on screen.
struct Image {
    int width = 0, height = 0;
    std::vector<std::uint8_t> pixels;
    Rgba at(int x, int y) const;
    // At a design point, for a frame whose design area fills it at one pixel per point.
    Rgba atPoint(float x, float y) const { return at(static_cast<int>(x), height - 1 - static_cast<int>(y)); }
};

// The background every test clears to, chosen to appear in no test picture.
inline constexpr engine::Color4B kBackground{20, 30, 40, 255};

// An in-memory picture whose pixel (x, y), y down from the top row, is colour(x, y).
template <typename F>
std::shared_ptr<engine::Texture2D> makePicture(int width, int height, F colour) {
    auto texture = engine::Texture2D::createInMemory("test picture", width, height);
    auto& pixels = texture->pixels();
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const Rgba c = colour(x, y);
            const size_t at = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
            pixels[at] = c.r, pixels[at + 1] = c.g, pixels[at + 2] = c.b, pixels[at + 3] = c.a;
        }
    }
    texture->markPixelsChanged();
    return texture;
}

// Keeps a picture of the frame among the build's test artefacts.
void saveArtefact(const Image& image, const std::string& name);

class RenderTest : public ::testing::Test {
protected:
    explicit RenderTest(engine::Size frameSize = kDesignSize) : frameSize_(frameSize) {}
    void SetUp() override;
    void TearDown() override;

    engine::Scene* scene() const { return scene_; }
    engine::headless::Runtime& runtime() { return *runtime_; }
    const engine::RenderStats& stats() const;
    // Draws the running scene now and reads the frame back.
    Image draw();

private:
    engine::Size frameSize_;
    std::unique_ptr<engine::gl::OffscreenContext> context_;
    std::unique_ptr<engine::headless::Runtime> runtime_;
    engine::Scene* scene_ = nullptr;
    std::vector<std::string> savedSearchPaths_;
};

}  // namespace rendertest
