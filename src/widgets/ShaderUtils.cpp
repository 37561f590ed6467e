/*
 * Changes how an image node is drawn by replacing its program state. Blur and grey each put a
 * newly made state on the node, while removal sets a null one. Stars go through the grey or the
 * removal path, so the same sprite can switch either way any number of times.
 */
#include "widgets/ShaderUtils.h"

#include <memory>

#include "engine/Shader.h"
#include "engine/Sprite.h"

namespace {
constexpr const char* kVertexShader = "shaders/generic.vert";

std::shared_ptr<engine::ProgramState> stateFor(const char* fragmentShader) {
    auto program = engine::ShaderCache::getInstance().getProgram(kVertexShader, fragmentShader);
    // The callers then leave the node untouched, so it keeps the look it had.
    if (!program) return nullptr;
    return std::make_shared<engine::ProgramState>(std::move(program));
}
}  // namespace

void ShaderUtils::setBlurShader(engine::Sprite* node) {
    if (!node) return;
    if (auto state = stateFor("shaders/blur.frag")) node->setProgramState(std::move(state));
}

void ShaderUtils::setGrayShader(engine::Sprite* node, float scale, float lift) {
    if (!node) return;
    auto state = stateFor("shaders/gray.frag");
    if (!state) return;
    state->setUniformFloat("u_color_scale", scale);
    state->setUniformFloat("u_color_lift", lift);
    node->setProgramState(std::move(state));
}

void ShaderUtils::removeShaderProgram(engine::Sprite* node) {
    if (node) node->setProgramState(nullptr);
}

void ShaderUtils::showStarEarned(engine::Sprite* star, bool earned) {
    // Gold's luminance times this is a mid grey, far from the gold and still a clear star shape.
    constexpr float kUnearnedGrey = 0.62f;
    if (earned) {
        removeShaderProgram(star);
    } else {
        // The lift stays at its default of 0, so a grey of 0.5 comes out as 0.31.
        setGrayShader(star, kUnearnedGrey);
    }
}
