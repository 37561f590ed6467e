/*
 * Draws the part of a sprite that corresponds to a percentage. The sprite is not a child: the bar
 * retains it as the source of quad, texture, colour and blending, and places and tints it with its
 * own transform and displayed colour. getShownFraction() turns the clamped settings into the part
 * that draw() cuts out.
 */
#include "engine/ProgressBar.h"

#include <algorithm>

#include "engine/Renderer.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"

namespace engine {

// The sprite's size is taken once, here. A null sprite gives a bar that draws nothing.
ProgressBar* ProgressBar::create(Sprite* sprite) {
    auto* bar = new ProgressBar();
    bar->autorelease();
    bar->setAnchorPoint({0.5f, 0.5f});
    if (sprite) {
        sprite->retain();
        bar->sprite_ = sprite;
        bar->setContentSize(sprite->getContentSize());
    }
    return bar;
}

ProgressBar::~ProgressBar() {
    if (sprite_) sprite_->release();
}

// The midpoint is the spot the bar grows from, as a fraction of the sprite: x of 0 grows from the
// left edge, 0.5 from the centre to both sides.
void ProgressBar::setMidpoint(const Vec2& midpoint) {
    midpoint_ = {std::clamp(midpoint.x, 0.0f, 1.0f), std::clamp(midpoint.y, 0.0f, 1.0f)};
    markSceneChanged();
}

void ProgressBar::setBarChangeRate(const Vec2& rate) {
    changeRate_ = {std::clamp(rate.x, 0.0f, 1.0f), std::clamp(rate.y, 0.0f, 1.0f)};
    markSceneChanged();
}

void ProgressBar::setPercentage(float percentage) {
    const float clamped = std::clamp(percentage, 0.0f, 100.0f);
    // Comparing after the clamp means that 120 on a full bar asks for no redraw.
    if (clamped == percentage_) return;
    percentage_ = clamped;
    markSceneChanged();
}

Rect ProgressBar::getShownFraction() const {
    const float alpha = percentage_ / 100.0f;
    // A rate of 0 keeps that side whole. At 25 percent with rate (1, 0) and midpoint (0.5, 0.5), w
    // is 0.25, h is 1 and the left edge lies at 0.375.
    const float w = 1 - changeRate_.x * (1 - alpha);
    const float h = 1 - changeRate_.y * (1 - alpha);
    return {midpoint_.x * (1 - w), midpoint_.y * (1 - h), w, h};
}

void ProgressBar::draw(RenderQueue& queue, const AffineTransform& transform) {
    // Zero percent needs its own test: with both rates 0 the shown part would still be the whole
    // sprite.
    if (!sprite_ || !sprite_->getTexture() || percentage_ <= 0 || displayedOpacity_ == 0) return;
    const Rect shown = getShownFraction();
    const Rect quad = sprite_->getQuadRect();
    Vec2 uv[4];
    sprite_->getCornerTexCoords(uv);
    // Bilinear in the sprite's corner coordinates, which also covers rotated atlas frames.
    auto texAt = [&uv](float fx, float fy) {
        const Vec2 bottom = uv[0] + (uv[1] - uv[0]) * fx;
        const Vec2 top = uv[2] + (uv[3] - uv[2]) * fx;
        return bottom + (top - bottom) * fy;
    };
    // The corners follow the order of uv: lower left, lower right, upper left, upper right.
    const float fx[4] = {shown.getMinX(), shown.getMaxX(), shown.getMinX(), shown.getMaxX()};
    const float fy[4] = {shown.getMinY(), shown.getMinY(), shown.getMaxY(), shown.getMaxY()};
    const Color3B& c = sprite_->getColor();
    const std::uint32_t rgba = packColor(static_cast<std::uint8_t>(c.r * displayedColor_.r / 255),
                                         static_cast<std::uint8_t>(c.g * displayedColor_.g / 255),
                                         static_cast<std::uint8_t>(c.b * displayedColor_.b / 255),
                                         static_cast<std::uint8_t>(sprite_->getOpacity() * displayedOpacity_ / 255));
    Vertex vertices[4];
    for (int i = 0; i < 4; ++i) {
        // The same fractions cut both the quad and the texture, so the picture is uncovered rather
        // than squeezed.
        const Vec2 local(quad.getMinX() + quad.size.width * fx[i], quad.getMinY() + quad.size.height * fy[i]);
        const Vec2 p = transform.apply(local);
        const Vec2 t = texAt(fx[i], fy[i]);
        vertices[i] = {p.x, p.y, t.x, t.y, rgba};
    }
    queue.addQuad(sprite_->getTexture().get(), sprite_->getProgramState().get(), sprite_->getBlendFunc(), vertices);
}

}  // namespace engine
