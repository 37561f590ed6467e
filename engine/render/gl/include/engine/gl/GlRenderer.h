#pragma once
// The OpenGL ES 2.0 renderer. Each frame is one vertex buffer upload and one draw call per quad
// command of the render queue; programs compile and textures upload the first time they are
// drawn, so a scene's later frames compile and upload nothing (glyph pages re-upload only when
// a new glyph was rasterised into them).
//
// Programs get the engine's attributes at locations 0, 1, 2 and the uniforms u_MVPMatrix and
// u_texture; a program that declares `uniform vec2 u_texelSize` also gets the size of one texel
// of the texture it draws, in texture coordinates (filters such as the blur step by it).
//
// Construct, use and destroy it with its GL context current. GL objects belong to one
// renderer: a texture drawn by two renderers in turn is simply uploaded again by the second.
// After contextLost() pictures are read again from their files, glyph pages uploaded again from
// their pixels in memory, and programs compiled again, each the first time it is drawn.
#include <memory>

#include "engine/Renderer.h"

namespace engine::gl {

class GlRenderer final : public Renderer {
public:
    GlRenderer();
    ~GlRenderer() override;
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // Draws into whatever framebuffer is bound (the window's, or an offscreen one).
    void render(const RenderQueue& queue, const FrameInfo& frame) override;
    const RenderStats& stats() const override;
    void contextLost() override;

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace engine::gl
