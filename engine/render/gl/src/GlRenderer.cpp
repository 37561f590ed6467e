/*
 * Replays a render queue as GL calls. Each frame clears the target, uploads all vertices at once
 * and makes the index buffer long enough for the largest batch, then walks the commands in order,
 * drawing quads or changing the clip stack. The last bound program, texture and blend pair are
 * remembered so that repeated state costs no GL call; these records are reset at the start of each
 * frame and are valid only within it. Shader programs and textures come from two caches that share
 * the renderer's statistics.
 */
#include "engine/gl/GlRenderer.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include "GlPrograms.h"
#include "GlTextures.h"
#include "engine/Shader.h"

namespace engine::gl {
namespace {

// 16-bit indices reach 65536 vertices: a longer batch is drawn in slices of this many quads,
// each with its attribute pointers moved to the slice's first vertex.
constexpr std::uint32_t kQuadsPerSlice = 16383;
// Position, colour and texture coordinates are interleaved in one Vertex, so all three attributes
// step by its full size.
constexpr GLsizei kStride = sizeof(Vertex);

// Framebuffer pixels with the origin at the bottom left, the form glViewport and glScissor take.
struct PixelRect {
    GLint x = 0, y = 0;
    GLsizei width = 0, height = 0;
};

// Rectangles that do not overlap give a zero size, not a negative one, which glScissor would
// reject. Spans 0..10 and 20..30 give x = 20 and width 0.
PixelRect intersect(const PixelRect& a, const PixelRect& b) {
    const GLint x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const GLint x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

// Edges are rounded, not truncated, so a clip rectangle that lands between pixels neither loses
// a row of its content nor lets a row of its neighbour through.
PixelRect toPixels(const Rect& world, const FrameInfo& frame) {
    // Divides by the design size, so it may run only after beginFrame() has found that size
    // positive.
    const float sx = frame.viewport.size.width / frame.designSize.width;
    const float sy = frame.viewport.size.height / frame.designSize.height;
    const auto x0 = static_cast<GLint>(std::lround(frame.viewport.origin.x + world.getMinX() * sx));
    const auto x1 = static_cast<GLint>(std::lround(frame.viewport.origin.x + world.getMaxX() * sx));
    const auto y0 = static_cast<GLint>(std::lround(frame.viewport.origin.y + world.getMinY() * sy));
    const auto y1 = static_cast<GLint>(std::lround(frame.viewport.origin.y + world.getMaxY() * sy));
    // The size is taken between rounded edges, so neighbours meet exactly: at scale 1.5, spans
    // 0..5 and 5..10 become 0..8 and 8..15, with no gap or overlap.
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

// Column-major orthographic projection of (0,0)-(designSize) onto clip space.
void projection(const Size& design, GLfloat (&m)[16]) {
    // Maps 0 to -1 and the full design size to 1 on each axis. For a width of 800, m[0] is 0.0025,
    // so x = 400 lands at 0, the centre.
    std::fill(std::begin(m), std::end(m), 0.0f);
    m[0] = 2.0f / design.width;
    m[5] = 2.0f / design.height;
    m[10] = 1.0f;
    m[12] = -1.0f;
    m[13] = -1.0f;
    m[15] = 1.0f;
}

}  // namespace

// The statistics are declared before the two caches because both hold a reference to them: members
// are built in this order and destroyed in reverse.
struct GlRenderer::State {
    State() : programs(stats), textures(stats) {}

    // Clears the frame and uploads its vertices; false when there is no design area to draw in
    // (a view not set up yet), and the frame stays cleared.
    bool beginFrame(const RenderQueue& queue, const FrameInfo& frame);
    void drawQuads(const RenderCommand& command);
    void pushScissor(const Rect& world);
    void popScissor();
    void applyScissor();
    void ensureIndices(std::uint32_t quads);
    void makeBuffers();
    LinkedProgram& useProgram(const ProgramState* state);

    RenderStats stats;
    ProgramCache programs;
    TextureStore textures;
    GLuint vertexBuffer = 0, indexBuffer = 0;
    // How many quads the index buffer covers now; 0 means it has no contents yet.
    std::uint32_t indexedQuads = 0;
    std::vector<GLushort> indices;
    // Each entry is already cut to the ones beneath it, so the top alone is the effective clip.
    std::vector<PixelRect> scissors;
    FrameInfo frame;
    GLfloat mvp[16] = {};
    GLuint boundProgram = 0, boundTexture = 0;
    BlendFunc blend;
};

// Old names are overwritten without being deleted, which is what a lost context needs. Zeroing the
// count makes the next frame fill the new, empty index buffer.
void GlRenderer::State::makeBuffers() {
    glGenBuffers(1, &vertexBuffer);
    glGenBuffers(1, &indexBuffer);
    indexedQuads = 0;
}

void GlRenderer::State::ensureIndices(std::uint32_t quads) {
    // The slice limit keeps indices within 16 bits: 16383 quads end at index 65531. Longer batches
    // reuse the same indices for each slice.
    quads = std::min(quads, kQuadsPerSlice);
    // The pattern is the same for every batch, so a buffer built for more quads also serves fewer,
    // and it only ever grows.
    if (quads <= indexedQuads) return;
    indices.resize(static_cast<size_t>(quads) * 6);
    for (std::uint32_t q = 0; q < quads; ++q) {
        // Corners arrive bottom-left, bottom-right, top-left, top-right.
        static constexpr std::uint32_t kCorners[6] = {0, 1, 2, 2, 1, 3};
        // Two triangles share the diagonal between corners 1 and 2. Quad 1 gets 4, 5, 6 and 6, 5,
        // 7.
        for (int k = 0; k < 6; ++k)
            indices[static_cast<size_t>(q) * 6 + k] = static_cast<GLushort>(q * 4 + kCorners[k]);
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(GLushort)), indices.data(),
                 GL_STATIC_DRAW);
    indexedQuads = quads;
}

bool GlRenderer::State::beginFrame(const RenderQueue& queue, const FrameInfo& info) {
    frame = info;
    // The new frame number makes the projection held by each program out of date, so useProgram()
    // loads it again on first use.
    ++stats.frames;
    stats.drawCalls = 0;
    stats.quads = 0;
    // Other code may have bound its own objects since the last frame, so the records start from
    // nothing.
    boundProgram = 0;
    boundTexture = 0;
    scissors.clear();

    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    // Clearing obeys the scissor test, so a clip left on would leave part of the old frame
    // standing.
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, static_cast<GLsizei>(frame.frameSize.width), static_cast<GLsizei>(frame.frameSize.height));
    const Color4B& c = frame.clearColor;
    glClearColor(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    // This check also guards the divisions by the design size in projection() and toPixels().
    if (frame.designSize.width <= 0 || frame.designSize.height <= 0) return false;
    stats.quads = queue.quadCount();
    projection(frame.designSize, mvp);
    // Uses the same rounding as the clip rectangles, so a clip over the whole design area matches
    // the viewport exactly. Pixels outside it keep the clear colour.
    const PixelRect viewport = toPixels(Rect(Vec2(), frame.designSize), frame);
    glViewport(viewport.x, viewport.y, viewport.width, viewport.height);

    glEnable(GL_BLEND);
    // The record and the GL state are set together; drawQuads() relies on their agreement when it
    // skips a blend change.
    blend = BlendFunc();
    // Colour blends as the node asks; alpha always accumulates coverage, so the framebuffer
    // (and a screenshot of it) stays opaque where the scene is.
    glBlendFuncSeparate(blend.src, blend.dst, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glActiveTexture(GL_TEXTURE0);

    // Stays bound for the whole frame, because glVertexAttribPointer in drawQuads() refers to
    // whichever array buffer is bound when it is called.
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
    const auto& vertices = queue.vertices();
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)), vertices.data(),
                 GL_STREAM_DRAW);
    // Sizing for the longest batch up front means no draw has to grow the index buffer midway.
    std::uint32_t longest = 0;
    for (const auto& command : queue.commands()) longest = std::max(longest, command.quadCount);
    ensureIndices(longest);
    // ensureIndices() returns without binding when the buffer is already long enough, so it is
    // bound here in any case.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
    for (GLuint attribute = 0; attribute < 3; ++attribute) glEnableVertexAttribArray(attribute);
    return true;
}

LinkedProgram& GlRenderer::State::useProgram(const ProgramState* state) {
    LinkedProgram& program = programs.get(state);
    if (program.id != boundProgram) {
        glUseProgram(program.id);
        boundProgram = program.id;
    }
    // A uniform belongs to its program and survives switching away, so one upload per program and
    // frame is enough. It must follow glUseProgram, which decides where the value goes.
    if (program.mvpFrame != stats.frames) {
        glUniformMatrix4fv(program.mvp, 1, GL_FALSE, mvp);
        program.mvpFrame = stats.frames;
    }
    if (!state || program.id == 0) return program;
    // Set on each draw, since two states can share one program with different values. Names the
    // program lacks, as when the standard one stands in, give -1 and are skipped.
    for (const auto& [name, value] : state->getUniforms()) {
        const GLint location = program.uniformLocation(name);
        if (location >= 0) glUniform1f(location, value);
    }
    return program;
}

void GlRenderer::State::drawQuads(const RenderCommand& command) {
    if (command.quadCount == 0) return;
    LinkedProgram& program = useProgram(command.program);
    // Preparing may upload, and then binds the same texture it returns, so the comparison with
    // boundTexture below still holds.
    const GLuint texture = textures.prepare(command.texture);
    if (texture != boundTexture) {
        glBindTexture(GL_TEXTURE_2D, texture);
        boundTexture = texture;
    }
    // Depends on the texture, so it is set per draw: a picture 256 pixels wide gives 1/256. The
    // floor of 1 avoids dividing by zero.
    if (program.texelSize >= 0 && command.texture) {
        glUniform2f(program.texelSize, 1.0f / static_cast<float>(std::max(1, command.texture->getPixelsWide())),
                    1.0f / static_cast<float>(std::max(1, command.texture->getPixelsHigh())));
    }
    if (command.blend != blend) {
        blend = command.blend;
        glBlendFuncSeparate(blend.src, blend.dst, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    }
    // Counts commands, so a batch drawn in several slices still adds one.
    ++stats.drawCalls;
    // A batch of 40000 quads is drawn as 16383, 16383 and 7234.
    for (std::uint32_t done = 0; done < command.quadCount; done += kQuadsPerSlice) {
        const std::uint32_t count = std::min(kQuadsPerSlice, command.quadCount - done);
        const auto base = static_cast<std::uintptr_t>(command.firstVertex + done * 4) * sizeof(Vertex);
        // The last argument is a byte offset into the bound vertex buffer. Moving it to the
        // slice's first vertex lets the indices start from 0 again.
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, kStride,
                              reinterpret_cast<const void*>(base + offsetof(Vertex, x)));
        // Normalised, so colour bytes 0..255 reach the shader as 0..1.
        glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, kStride,
                              reinterpret_cast<const void*>(base + offsetof(Vertex, rgba)));
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, kStride,
                              reinterpret_cast<const void*>(base + offsetof(Vertex, u)));
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count * 6), GL_UNSIGNED_SHORT, nullptr);
    }
}

void GlRenderer::State::pushScissor(const Rect& world) {
    PixelRect rect = toPixels(world, frame);
    // A nested clip can only narrow its parent, never reach outside it.
    if (!scissors.empty()) rect = intersect(rect, scissors.back());
    scissors.push_back(rect);
    applyScissor();
}

void GlRenderer::State::popScissor() {
    // A pop without a matching push is ignored and leaves clipping off.
    if (!scissors.empty()) scissors.pop_back();
    applyScissor();
}

// An empty stack means no clipping, whereas a rectangle of zero size on top hides everything.
void GlRenderer::State::applyScissor() {
    if (scissors.empty()) {
        glDisable(GL_SCISSOR_TEST);
        return;
    }
    const PixelRect& rect = scissors.back();
    glEnable(GL_SCISSOR_TEST);
    glScissor(rect.x, rect.y, rect.width, rect.height);
}

GlRenderer::GlRenderer() : state_(std::make_unique<State>()) { state_->makeBuffers(); }

void GlRenderer::contextLost() {
    // The old names died with their context; deleting them now could free objects of the new
    // one that happen to carry the same names.
    state_->textures.forgetAll();
    // Each cache makes its fallback, the white texture or the standard program, again at once, so
    // the new context must already be current.
    state_->programs.forgetAll();
    state_->makeBuffers();
}

// The buffers go first; the state's own members then delete their programs and textures, so the
// context must stay current until the destructor ends.
GlRenderer::~GlRenderer() {
    glDeleteBuffers(1, &state_->vertexBuffer);
    glDeleteBuffers(1, &state_->indexBuffer);
}

const RenderStats& GlRenderer::stats() const { return state_->stats; }

void GlRenderer::render(const RenderQueue& queue, const FrameInfo& frame) {
    State& s = *state_;
    if (!s.beginFrame(queue, frame)) return;
    // Queue order is drawing order: later quads cover earlier ones, and each clip applies to the
    // commands between its push and its pop.
    for (const auto& command : queue.commands()) {
        switch (command.kind) {
            case RenderCommand::Kind::QUADS: s.drawQuads(command); break;
            case RenderCommand::Kind::PUSH_SCISSOR: s.pushScissor(command.scissor); break;
            case RenderCommand::Kind::POP_SCISSOR: s.popScissor(); break;
        }
    }
    // Leaves clipping off for whatever draws next, even if the queue pushed more clips than it
    // popped.
    glDisable(GL_SCISSOR_TEST);
}

}  // namespace engine::gl
