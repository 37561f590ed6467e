#pragma once
// What the node tree hands to a renderer each frame: quads in world (design) coordinates, in
// draw order, plus scissor pushes and pops. Renderers batch consecutive quads that share
// texture, program, uniforms and blend into one draw call.
//
// The queue's buffers are kept between frames, so building a frame allocates nothing once the
// scene has been drawn once.
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/Types.h"

namespace engine {

class Texture2D;
class ProgramState;

struct Vertex {
    float x, y;
    float u, v;
    std::uint32_t rgba;  // r | g << 8 | b << 16 | a << 24, straight (not premultiplied) alpha
};

inline std::uint32_t packColor(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
    return static_cast<std::uint32_t>(r) | static_cast<std::uint32_t>(g) << 8 | static_cast<std::uint32_t>(b) << 16 |
           static_cast<std::uint32_t>(a) << 24;
}

struct RenderCommand {
    enum class Kind : std::uint8_t { QUADS, PUSH_SCISSOR, POP_SCISSOR };
    Kind kind = Kind::QUADS;
    // QUADS: `quadCount` quads starting at vertex `firstVertex` (4 vertices each: bottom-left,
    // bottom-right, top-left, top-right). A null texture draws plain colour.
    const Texture2D* texture = nullptr;
    const ProgramState* program = nullptr;  // null: the standard program for textured nodes
    BlendFunc blend;
    std::uint32_t firstVertex = 0;
    std::uint32_t quadCount = 0;
    // PUSH_SCISSOR: the clip rectangle in world coordinates (intersected with the current one).
    Rect scissor;
};

class RenderQueue {
public:
    void clear() {
        vertices_.clear();
        commands_.clear();
    }
    // Appends one quad; merges it into the previous command when the state matches.
    void addQuad(const Texture2D* texture, const ProgramState* program, BlendFunc blend, const Vertex (&quad)[4]);
    void pushScissor(const Rect& worldRect);
    void popScissor();

    // Regroups quads so that quads of equal state share one draw call wherever that cannot change
    // the picture: a quad moves back into an earlier batch of its state only if it overlaps no
    // quad drawn between. Scissor changes are barriers. Bounded work per quad, and no allocation
    // once the buffers have grown to the scene's size.
    void mergeBatches();
    // When the first thing drawn is an opaque plain colour over the whole of `area`, removes it
    // and returns its colour: clearing the frame with it draws the same picture in one call less.
    std::optional<Color4B> takeLeadingFill(const Rect& area);

    const std::vector<Vertex>& vertices() const { return vertices_; }
    const std::vector<RenderCommand>& commands() const { return commands_; }
    size_t quadCount() const { return vertices_.size() / 4; }

private:
    bool anyStateRepeats() const;

    struct Batch {
        RenderCommand command;  // state; firstVertex and quadCount are filled at the end
        Rect bounds;
        std::uint32_t firstQuad;  // index into the batch's quad list (linked through nextQuad_)
        std::uint32_t lastQuad;
        std::uint32_t count;
    };
    std::vector<Vertex> vertices_;
    std::vector<RenderCommand> commands_;
    // Scratch of mergeBatches, kept between frames.
    std::vector<Batch> batches_;
    std::vector<Rect> quadBounds_;
    std::vector<std::uint32_t> nextQuad_;
    std::vector<std::uint32_t> sourceQuad_;
    std::vector<Vertex> mergedVertices_;
    std::vector<RenderCommand> mergedCommands_;
};

struct FrameInfo {
    Size designSize;    // the world rectangle (0,0)-(designSize) that fills the viewport
    Rect viewport;      // in pixels of the frame, origin bottom-left
    Size frameSize;     // pixels
    Color4B clearColor{0, 0, 0, 255};
};

struct RenderStats {
    std::uint64_t frames = 0;
    std::uint64_t drawCalls = 0;       // last frame
    std::uint64_t quads = 0;           // last frame
    std::uint64_t shaderCompiles = 0;  // since start
    std::uint64_t textureUploads = 0;  // since start
};

class Renderer {
public:
    virtual ~Renderer() = default;
    virtual void render(const RenderQueue& queue, const FrameInfo& frame) = 0;
    virtual const RenderStats& stats() const = 0;
    // The graphics context it drew with is gone and a new one is current (a phone app back from
    // the background): everything it had made there is forgotten, never freed, and made again
    // as frames need it. Hosts call it, then FrameLoop::redraw().
    virtual void contextLost() {}
};

// Draws nothing; counts what a real renderer would have drawn (draw calls as batches).
class NullRenderer final : public Renderer {
public:
    void render(const RenderQueue& queue, const FrameInfo& frame) override;
    const RenderStats& stats() const override { return stats_; }

private:
    RenderStats stats_;
};

}  // namespace engine
