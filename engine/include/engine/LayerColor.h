#pragma once
// A rectangle of plain colour, the size of the window unless sized otherwise.
#include "engine/Node.h"

namespace engine {

class LayerColor : public Node {
public:
    static LayerColor* create();
    static LayerColor* create(const Color4B& color);
    static LayerColor* create(const Color4B& color, float width, float height);
    void draw(RenderQueue& queue, const AffineTransform& transform) override;
    void setBlendFunc(BlendFunc blend) { blend_ = blend; }

protected:
    LayerColor() = default;

private:
    BlendFunc blend_;
};

}  // namespace engine
