/*
 * Builds and takes down the surroundings a render test draws in. SetUp makes the GL context first,
 * then the runtime, then gives the director a GL renderer, a background and an empty running
 * scene. Without a context it skips the test, and TearDown takes the missing context as the sign
 * that nothing else was set up. Otherwise TearDown restores the shared director and search paths
 * and drops the context last. In between, draw renders the scene and copies the context's pixels
 * into an Image for lookups and artefacts.
 */
#include "RenderFixture.h"

#include <sys/stat.h>

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/gl/PngWriter.h"

namespace rendertest {

Rgba Image::at(int x, int y) const {
    // Outside the picture the answer is all zero, which never equals the background because that
    // has alpha 255.
    if (x < 0 || y < 0 || x >= width || y >= height) return {};
    const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
    return {pixels[i], pixels[i + 1], pixels[i + 2], pixels[i + 3]};
}

void RenderTest::SetUp() {
    std::string whyNot;
    context_ = engine::gl::OffscreenContext::create(static_cast<int>(frameSize_.width),
                                                    static_cast<int>(frameSize_.height), &whyNot);
    // The skip leaves SetUp here, before any shared state has changed.
    if (!context_) GTEST_SKIP() << "no offscreen OpenGL ES 2 context on this machine: " << whyNot;
    auto& files = engine::FileUtils::getInstance();
    savedSearchPaths_ = files.getSearchPaths();
    // The generated art keeps the fonts and shared pictures under res/.
    files.setSearchPaths({"res/"});
    runtime_ = std::make_unique<engine::headless::Runtime>(kDesignSize, frameSize_);
    auto* director = engine::Director::getInstance();
    director->setRenderer(std::make_unique<engine::gl::GlRenderer>());
    director->setClearColor(kBackground);
    scene_ = engine::Scene::create();
    director->runWithScene(scene_);
}

void RenderTest::TearDown() {
    if (!context_) return;
    // The renderer goes with the runtime, while its context is still current.
    runtime_.reset();
    // The director and the file utilities are singletons that outlive the test, so their old
    // values must be put back for the tests that follow.
    engine::Director::getInstance()->setClearColor(engine::Color4B::black());
    engine::FileUtils::getInstance().setSearchPaths(savedSearchPaths_);
    context_.reset();
}

const engine::RenderStats& RenderTest::stats() const { return engine::Director::getInstance()->getRenderer()->stats(); }

Image RenderTest::draw() {
    engine::Director::getInstance()->drawScene();
    return {context_->width(), context_->height(), context_->readPixels()};
}

void saveArtefact(const Image& image, const std::string& name) {
    const std::string dir = KELO_RENDER_ARTEFACT_DIR;
    // An existing folder makes mkdir fail, which does no harm; a folder that could not be made
    // shows up as a failed writePng.
    mkdir(dir.c_str(), 0755);
    EXPECT_TRUE(engine::gl::writePng(dir + "/" + name + ".png", image.width, image.height, image.pixels)) << name;
}

}  // namespace rendertest
