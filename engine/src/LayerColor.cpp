/*
 * Draws a rectangle of the node's content size in one flat colour. The alpha of the given colour
 * becomes the node's opacity, so it fades and cascades like that of other nodes.
 */
#include "engine/LayerColor.h"

#include "engine/Director.h"
#include "engine/Renderer.h"

namespace engine {

LayerColor* LayerColor::create() { return create(Color4B(0, 0, 0, 0)); }

// The window size is read once, at creation.
LayerColor* LayerColor::create(const Color4B& color) {
    const Size win = Director::getInstance()->getWinSize();
    return create(color, win.width, win.height);
}

LayerColor* LayerColor::create(const Color4B& color, float width, float height) {
    auto* layer = new LayerColor();
    layer->autorelease();
    layer->setContentSize({width, height});
    layer->setColor({color.r, color.g, color.b});
    layer->setOpacity(color.a);
    return layer;
}

void LayerColor::draw(RenderQueue& queue, const AffineTransform& transform) {
    // The displayed values already include what cascades from the parent, so nothing is multiplied
    // here.
    if (displayedOpacity_ == 0 || contentSize_.width <= 0 || contentSize_.height <= 0) return;
    const std::uint32_t rgba = packColor(displayedColor_.r, displayedColor_.g, displayedColor_.b, displayedOpacity_);
    const Vec2 corners[4] = {{0, 0}, {contentSize_.width, 0}, {0, contentSize_.height},
                             {contentSize_.width, contentSize_.height}};
    Vertex quad[4];
    for (int i = 0; i < 4; ++i) {
        const Vec2 p = transform.apply(corners[i]);
        quad[i] = {p.x, p.y, 0, 0, rgba};
    }
    // There is no texture, so the texture coordinates stay 0 and the colour comes from the
    // vertices.
    queue.addQuad(nullptr, nullptr, blend_, quad);
}

}  // namespace engine
