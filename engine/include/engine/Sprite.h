#pragma once
// An image node: a texture, or a sprite-sheet frame, drawn as one quad. Its content size is the
// picture's size in points (pixels / content scale factor).
#include <memory>
#include <string>

#include "engine/Node.h"

namespace engine {

class ProgramState;
struct SpriteFrame;
class Texture2D;

class Sprite : public Node {
public:
    // An empty image node: no texture, draws nothing until given one.
    static Sprite* create();
    // Nothing when the file is missing (logged).
    static Sprite* create(const std::string& file);
    static Sprite* createWithSpriteFrameName(const std::string& frameName);
    static Sprite* createWithSpriteFrame(std::shared_ptr<const SpriteFrame> frame);

    bool setTexture(const std::string& file);
    void setTexture(std::shared_ptr<Texture2D> texture);
    // Shows a cached frame; an unknown name leaves the sprite as it was (logged by the cache).
    bool setSpriteFrame(const std::string& frameName);
    void setSpriteFrame(std::shared_ptr<const SpriteFrame> frame);
    const std::shared_ptr<Texture2D>& getTexture() const { return texture_; }
    const std::shared_ptr<const SpriteFrame>& getSpriteFrame() const { return frame_; }
    // The frame name last shown, or the file name; empty when none.
    const std::string& getImageName() const { return imageName_; }

    void setFlippedX(bool flipped);
    void setFlippedY(bool flipped);

    // Null restores the standard program for textured nodes.
    void setProgramState(std::shared_ptr<ProgramState> state);
    const std::shared_ptr<ProgramState>& getProgramState() const { return programState_; }
    void setBlendFunc(BlendFunc blend) { blend_ = blend; }
    BlendFunc getBlendFunc() const { return blend_; }

    void draw(RenderQueue& queue, const AffineTransform& transform) override;

    // Texture coordinates of the four corners (bottom-left, bottom-right, top-left, top-right).
    void getCornerTexCoords(Vec2 (&uv)[4]) const;
    // The drawn quad in the node's own space: the trimmed picture inside the content size.
    Rect getQuadRect() const;

protected:
    Sprite() = default;

private:
    std::shared_ptr<Texture2D> texture_;
    std::shared_ptr<const SpriteFrame> frame_;
    std::shared_ptr<ProgramState> programState_;
    std::string imageName_;
    BlendFunc blend_;
    bool flippedX_ = false, flippedY_ = false;
};

}  // namespace engine
