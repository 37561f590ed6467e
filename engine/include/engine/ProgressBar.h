#pragma once
// A progress display that shows part of a sprite. Bar type only: the shown part grows from the
// midpoint along the axes whose change rate is 1 (midpoint (0, y) and rate (1, 0) fill from the
// left).
#include "engine/Node.h"

namespace engine {

class Sprite;

class ProgressBar : public Node {
public:
    static ProgressBar* create(Sprite* sprite);
    ~ProgressBar() override;

    void setMidpoint(const Vec2& midpoint);
    const Vec2& getMidpoint() const { return midpoint_; }
    void setBarChangeRate(const Vec2& rate);
    const Vec2& getBarChangeRate() const { return changeRate_; }
    // 0..100, clamped.
    void setPercentage(float percentage);
    float getPercentage() const { return percentage_; }
    Sprite* getSprite() const { return sprite_; }
    // The shown part as fractions of the sprite: (minX, minY, width, height).
    Rect getShownFraction() const;

    void draw(RenderQueue& queue, const AffineTransform& transform) override;

protected:
    ProgressBar() = default;

private:
    Sprite* sprite_ = nullptr;  // retained, not a child
    Vec2 midpoint_{0, 0};
    Vec2 changeRate_{1, 0};
    float percentage_ = 0;
};

}  // namespace engine
