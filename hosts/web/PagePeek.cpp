/*
 * Answers the page's questions about the running game through two exported C functions. One reads
 * the frame count through a loop pointer that has to be handed over first; the other walks the
 * running scene from its root and returns pictures and texts as JSON. The outline is built anew on
 * each call.
 */
#include "PagePeek.h"

#include <emscripten/emscripten.h>

#include <algorithm>

#include <nlohmann/json.hpp>
#include <string>

#include "BrowserCanvas.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"

namespace webhost {
namespace {

// Borrowed, not owned: the loop must outlive the page's calls. While it is null the frame count
// reads 0.
const BrowserLoop* exposedLoop = nullptr;

// The node's box on the canvas, in CSS pixels from its top-left corner.
nlohmann::json boxOf(const engine::Node& node) {
    const engine::View& view = *engine::Director::getInstance()->getView();
    const engine::Size size = node.getContentSize();
    const engine::Vec2 a = view.designToFrame(node.convertToWorldSpace({0, 0}));
    const engine::Vec2 b = view.designToFrame(node.convertToWorldSpace({size.width, size.height}));
    const engine::Vec2 unit = canvasPixel(1, 1);  // drawing buffer pixels per CSS pixel
    // Taking the smaller and larger corner keeps the sizes from going negative whichever way an
    // axis runs. Corners at 20 and 60 with 2 buffer pixels per CSS pixel give left 10 and right
    // 30, so x is the centre, 20, and width is 20.
    const float left = std::min(a.x, b.x) / unit.x, right = std::max(a.x, b.x) / unit.x;
    const float top = std::min(a.y, b.y) / unit.y, bottom = std::max(a.y, b.y) / unit.y;
    return {{"x", (left + right) / 2}, {"y", (top + bottom) / 2}, {"width", right - left}, {"height", bottom - top}};
}

void outline(const engine::Node& node, nlohmann::json& into) {
    // A hidden node hides its whole subtree, so its children are not visited.
    if (!node.isVisible()) return;
    if (const auto* sprite = dynamic_cast<const engine::Sprite*>(&node); sprite && !sprite->getImageName().empty()) {
        nlohmann::json entry = boxOf(node);
        entry["image"] = sprite->getImageName();
        into.push_back(std::move(entry));
    } else if (const auto* label = dynamic_cast<const engine::Label*>(&node); label && !label->getString().empty()) {
        nlohmann::json entry = boxOf(node);
        entry["text"] = label->getString();
        into.push_back(std::move(entry));
    }
    for (const engine::Node* child : node.getChildren()) outline(*child, into);
}

}  // namespace

void exposeToPage(const BrowserLoop& loop) { exposedLoop = &loop; }

}  // namespace webhost

extern "C" {

EMSCRIPTEN_KEEPALIVE double kelo_frames_drawn() {
    return webhost::exposedLoop ? static_cast<double>(webhost::exposedLoop->framesDrawn()) : 0;
}

// JSON text, valid until the next call.
EMSCRIPTEN_KEEPALIVE const char* kelo_scene_outline() {
    // Static so that the returned pointer outlives the call.
    static std::string text;
    nlohmann::json shapes = nlohmann::json::array();
    const engine::Director* director = engine::Director::getInstance();
    if (director->getRunningScene() && director->getView()) webhost::outline(*director->getRunningScene(), shapes);
    text = shapes.dump();
    return text.c_str();
}

}
