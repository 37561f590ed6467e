#pragma once
// A node that draws its children only inside a rectangle of its own coordinates: the rectangle
// becomes a scissor in world space (nested clips intersect), so it clips to an axis-aligned box
// and a rotated clipping node clips to the box around its rectangle. Touches are not clipped.
#include "engine/Node.h"

namespace engine {

class ClippingNode : public Node {
public:
    static ClippingNode* create(const Rect& clip);

    void setClippingRect(const Rect& clip);
    const Rect& getClippingRect() const { return clip_; }

    void visit(RenderQueue& queue, const AffineTransform& parentTransform, bool parentDirty) override;

protected:
    ClippingNode() = default;

private:
    Rect clip_;
};

}  // namespace engine
