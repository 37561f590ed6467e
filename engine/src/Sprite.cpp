/*
 * Shows a whole texture or one frame of an atlas page as a textured quad. The create functions and
 * the setters that take a name look the picture up, pass it to the setter that takes a pointer,
 * and record the name last. Those pointer setters decide texture_, frame_ and the content size
 * together, and draw later reads them to place four corners and their texture coordinates. Sizes
 * come in as pixels and are divided by the content scale factor.
 */
#include "engine/Sprite.h"

#include "engine/Director.h"
#include "engine/Shader.h"
#include "engine/SpriteFrame.h"
#include "engine/Texture.h"

namespace engine {
namespace {
float contentScale() { return Director::getInstance()->getContentScaleFactor(); }
}  // namespace

Sprite* Sprite::create() {
    auto* sprite = new Sprite();
    sprite->autorelease();
    return sprite;
}

Sprite* Sprite::create(const std::string& file) {
    auto texture = TextureCache::getInstance().addImage(file);
    if (!texture) return nullptr;
    Sprite* sprite = create();
    sprite->setTexture(std::move(texture));
    // Must follow setTexture, which clears imageName_.
    sprite->imageName_ = file;
    return sprite;
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& frameName) {
    auto frame = SpriteFrameCache::getInstance().getSpriteFrameByName(frameName);
    if (!frame) return nullptr;
    Sprite* sprite = createWithSpriteFrame(std::move(frame));
    sprite->imageName_ = frameName;
    return sprite;
}

Sprite* Sprite::createWithSpriteFrame(std::shared_ptr<const SpriteFrame> frame) {
    if (!frame) return nullptr;
    Sprite* sprite = create();
    sprite->setSpriteFrame(std::move(frame));
    return sprite;
}

// A failed lookup returns before anything is changed, so the sprite keeps its old picture.
bool Sprite::setTexture(const std::string& file) {
    auto texture = TextureCache::getInstance().addImage(file);
    if (!texture) return false;
    setTexture(std::move(texture));
    imageName_ = file;
    return true;
}

void Sprite::setTexture(std::shared_ptr<Texture2D> texture) {
    // A frame left in place would still decide the quad and texture coordinates, and its rectangle
    // belongs to another page.
    frame_.reset();
    texture_ = std::move(texture);
    imageName_.clear();
    // A 200 pixel wide texture at content scale 2 gives a width of 100. A null texture leaves the
    // old size as it was.
    if (texture_) setContentSize(texture_->getContentSizeInPixels() * (1.0f / contentScale()));
    markSceneChanged();
}

bool Sprite::setSpriteFrame(const std::string& frameName) {
    auto frame = SpriteFrameCache::getInstance().getSpriteFrameByName(frameName);
    if (!frame) return false;
    setSpriteFrame(std::move(frame));
    imageName_ = frameName;
    return true;
}

void Sprite::setSpriteFrame(std::shared_ptr<const SpriteFrame> frame) {
    if (!frame) return;
    frame_ = std::move(frame);
    texture_ = frame_->texture;
    imageName_.clear();
    // The size is that of the untrimmed picture, so trimming an atlas does not shift layout;
    // getQuadRect finds the smaller part that has pixels.
    setContentSize(frame_->originalSize * (1.0f / contentScale()));
    markSceneChanged();
}

void Sprite::setFlippedX(bool flipped) {
    flippedX_ = flipped;
    markSceneChanged();
}

void Sprite::setFlippedY(bool flipped) {
    flippedY_ = flipped;
    markSceneChanged();
}

void Sprite::setProgramState(std::shared_ptr<ProgramState> state) {
    programState_ = std::move(state);
    markSceneChanged();
}

// The offset is measured from the centre of the untrimmed picture. With an original of 100x80, a
// trimmed 60x40, offset (5, -10) and scale 2, x is 20 + 5 = 25 and y is 20 - 10 = 10, so the quad
// is {12.5, 5, 30, 20}.
Rect Sprite::getQuadRect() const {
    if (!frame_) return {0, 0, contentSize_.width, contentSize_.height};
    const float scale = 1.0f / contentScale();
    const Size trimmed = frame_->rect.size;
    const float x = (frame_->originalSize.width - trimmed.width) * 0.5f + frame_->offset.x;
    const float y = (frame_->originalSize.height - trimmed.height) * 0.5f + frame_->offset.y;
    return {x * scale, y * scale, trimmed.width * scale, trimmed.height * scale};
}

// The corners come in the order bottom left, bottom right, top left, top right, the same order
// draw uses for its positions.
void Sprite::getCornerTexCoords(Vec2 (&uv)[4]) const {
    if (!texture_) {
        uv[0] = {0, 1}, uv[1] = {1, 1}, uv[2] = {0, 0}, uv[3] = {1, 0};
        return;
    }
    const float W = static_cast<float>(texture_->getPixelsWide()), H = static_cast<float>(texture_->getPixelsHigh());
    Rect r = frame_ ? frame_->rect : Rect(0, 0, W, H);
    // v runs down the page (row 0 at v = 0), as pictures are stored.
    if (frame_ && frame_->rotated) {
        // The page holds the picture turned clockwise: its region is h wide and w high.
        const float x = r.origin.x, y = r.origin.y, w = r.size.width, h = r.size.height;
        // The rectangle keeps the upright size. At (10, 20) with size 30x50 the page region is 50
        // wide and 30 high, so the picture's bottom left is at pixel (10, 20) and its top right at
        // (60, 50).
        uv[0] = {x / W, y / H};
        uv[1] = {x / W, (y + w) / H};
        uv[2] = {(x + h) / W, y / H};
        uv[3] = {(x + h) / W, (y + w) / H};
    } else {
        const float l = r.getMinX() / W, rr = r.getMaxX() / W, top = r.getMinY() / H, bottom = r.getMaxY() / H;
        uv[0] = {l, bottom};
        uv[1] = {rr, bottom};
        uv[2] = {l, top};
        uv[3] = {rr, top};
    }
    // Flips swap finished corners, so they work alike for rotated and upright frames, and both
    // together turn the picture by half a circle.
    if (flippedX_) {
        std::swap(uv[0], uv[1]);
        std::swap(uv[2], uv[3]);
    }
    if (flippedY_) {
        std::swap(uv[0], uv[2]);
        std::swap(uv[1], uv[3]);
    }
}

void Sprite::draw(RenderQueue& queue, const AffineTransform& transform) {
    if (!texture_ || displayedOpacity_ == 0) return;
    Vec2 uv[4];
    getCornerTexCoords(uv);
    const Rect q = getQuadRect();
    const Vec2 corners[4] = {{q.getMinX(), q.getMinY()}, {q.getMaxX(), q.getMinY()}, {q.getMinX(), q.getMaxY()},
                             {q.getMaxX(), q.getMaxY()}};
    const std::uint32_t rgba = packColor(displayedColor_.r, displayedColor_.g, displayedColor_.b, displayedOpacity_);
    Vertex quad[4];
    for (int i = 0; i < 4; ++i) {
        const Vec2 p = transform.apply(corners[i]);
        quad[i] = {p.x, p.y, uv[i].x, uv[i].y, rgba};
    }
    // The queue gets bare pointers; ownership of the texture and program state stays with the
    // sprite's shared pointers.
    queue.addQuad(texture_.get(), programState_.get(), blend_, quad);
}

}  // namespace engine
