#include "engine/Renderer.h"

#include <algorithm>

#include "engine/Shader.h"

namespace engine {

void RenderQueue::addQuad(const Texture2D* texture, const ProgramState* program, BlendFunc blend,
                          const Vertex (&quad)[4]) {
    const auto first = static_cast<std::uint32_t>(vertices_.size());
    vertices_.insert(vertices_.end(), quad, quad + 4);
    if (!commands_.empty()) {
        RenderCommand& last = commands_.back();
        if (last.kind == RenderCommand::Kind::QUADS && last.texture == texture && last.blend == blend &&
            ProgramState::drawsAlike(last.program, program)) {
            ++last.quadCount;
            return;
        }
    }
    RenderCommand command;
    command.texture = texture;
    command.program = program;
    command.blend = blend;
    command.firstVertex = first;
    command.quadCount = 1;
    commands_.push_back(command);
}

void RenderQueue::pushScissor(const Rect& worldRect) {
    RenderCommand command;
    command.kind = RenderCommand::Kind::PUSH_SCISSOR;
    command.scissor = worldRect;
    commands_.push_back(command);
}

void RenderQueue::popScissor() {
    RenderCommand command;
    command.kind = RenderCommand::Kind::POP_SCISSOR;
    commands_.push_back(command);
}

void NullRenderer::render(const RenderQueue& queue, const FrameInfo&) {
    ++stats_.frames;
    stats_.drawCalls = static_cast<std::uint64_t>(std::count_if(queue.commands().begin(), queue.commands().end(),
        [](const RenderCommand& c) { return c.kind == RenderCommand::Kind::QUADS; }));
    stats_.quads = queue.quadCount();
}

}  // namespace engine
