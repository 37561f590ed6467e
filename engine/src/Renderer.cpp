/*
 * Collects quads and scissor changes as an ordered command list over one vertex buffer, then
 * reduces the number of draws. addQuad extends the last command when its state matches.
 * mergeBatches later moves quads back to earlier batches of the same state, but never across a
 * scissor change or past a quad they overlap, so the picture stays the same. takeLeadingFill
 * removes an opaque first quad that covers an area and returns its colour. The null renderer only
 * counts what a queue holds.
 */
#include "engine/Renderer.h"

#include <algorithm>

#include "engine/Shader.h"

namespace engine {

void RenderQueue::addQuad(const Texture2D* texture, const ProgramState* program, BlendFunc blend,
                          const Vertex (&quad)[4]) {
    // Each quad appends four vertices, so the quads of a command lie next to each other and
    // raising quadCount is enough to extend it.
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

// As the newest command it also stops later quads from joining a draw issued before it.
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

namespace {
constexpr std::uint32_t kNoQuad = 0xFFFFFFFFu;
// These two limits bound the search made for one quad. Reaching either only costs a merge: the
// quad starts a new batch at the end, which keeps the drawing order.
constexpr int kMaxBatchesBack = 48;
constexpr int kMaxQuadChecks = 4096;

Rect boundsOf(const Vertex* quad) {
    float minX = quad[0].x, maxX = quad[0].x, minY = quad[0].y, maxY = quad[0].y;
    for (int i = 1; i < 4; ++i) {
        minX = std::min(minX, quad[i].x);
        maxX = std::max(maxX, quad[i].x);
        minY = std::min(minY, quad[i].y);
        maxY = std::max(maxY, quad[i].y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

// Shared edges are not overlaps: tiles side by side may change order freely.
bool overlaps(const Rect& a, const Rect& b) {
    return a.getMinX() < b.getMaxX() && b.getMinX() < a.getMaxX() && a.getMinY() < b.getMaxY() && b.getMinY() < a.getMaxY();
}

Rect unite(const Rect& a, const Rect& b) {
    const float minX = std::min(a.getMinX(), b.getMinX()), minY = std::min(a.getMinY(), b.getMinY());
    return {minX, minY, std::max(a.getMaxX(), b.getMaxX()) - minX, std::max(a.getMaxY(), b.getMaxY()) - minY};
}

// The kind is not compared, so callers must pass QUADS commands only.
bool sameState(const RenderCommand& a, const RenderCommand& b) {
    return a.texture == b.texture && a.blend == b.blend && ProgramState::drawsAlike(a.program, b.program);
}
}  // namespace

bool RenderQueue::anyStateRepeats() const {
    // Commands are few (a few hundred at most), quads many: a pass over the commands decides
    // whether the per-quad work can find anything at all.
    for (size_t i = 0; i < commands_.size(); ++i) {
        if (commands_[i].kind != RenderCommand::Kind::QUADS) continue;
        for (size_t j = i + 1; j < commands_.size() && commands_[j].kind == RenderCommand::Kind::QUADS; ++j) {
            if (sameState(commands_[i], commands_[j])) return true;
        }
    }
    return false;
}

// Regroups quads by state. Each batch is a linked list through nextQuad_, whose indices also
// address quadBounds_ and sourceQuad_, so the three must grow together. With commands A, B, A, a
// last quad that does not overlap B walks past it and joins the first A, leaving two draws instead
// of three.
void RenderQueue::mergeBatches() {
    if (!anyStateRepeats()) return;
    batches_.clear();
    quadBounds_.clear();
    nextQuad_.clear();
    sourceQuad_.clear();
    mergedVertices_.clear();
    mergedCommands_.clear();
    size_t segmentStart = 0;  // batches before it are behind a scissor change

    // Copies each batch's chain into consecutive vertices, which is what lets one command draw it,
    // and points firstVertex at the new place.
    auto flushSegment = [this](size_t from) {
        for (size_t b = from; b < batches_.size(); ++b) {
            RenderCommand command = batches_[b].command;
            command.firstVertex = static_cast<std::uint32_t>(mergedVertices_.size());
            command.quadCount = batches_[b].count;
            for (std::uint32_t q = batches_[b].firstQuad; q != kNoQuad; q = nextQuad_[q]) {
                const Vertex* quad = &vertices_[static_cast<size_t>(sourceQuad_[q]) * 4];
                mergedVertices_.insert(mergedVertices_.end(), quad, quad + 4);
            }
            mergedCommands_.push_back(command);
        }
    };

    for (const RenderCommand& command : commands_) {
        if (command.kind != RenderCommand::Kind::QUADS) {
            // Pending batches must be written before the scissor command. Moving segmentStart then
            // keeps later quads from searching behind it.
            flushSegment(segmentStart);
            segmentStart = batches_.size();
            mergedCommands_.push_back(command);
            continue;
        }
        for (std::uint32_t i = 0; i < command.quadCount; ++i) {
            // Vertices come in fours, so firstVertex divides evenly into a quad number.
            const std::uint32_t source = command.firstVertex / 4 + i;
            const Rect bounds = boundsOf(&vertices_[static_cast<size_t>(source) * 4]);
            const auto quadIndex = static_cast<std::uint32_t>(quadBounds_.size());
            quadBounds_.push_back(bounds);
            nextQuad_.push_back(kNoQuad);
            sourceQuad_.push_back(source);

            // Walk back to the nearest batch of this state, as long as nothing in between is
            // drawn under this quad.
            size_t target = SIZE_MAX;
            int checks = 0, batchesBack = 0;
            for (size_t b = batches_.size(); b > segmentStart && batchesBack < kMaxBatchesBack; --b, ++batchesBack) {
                const Batch& batch = batches_[b - 1];
                // State is tested before overlap because a joining quad goes to the end of the
                // batch and so is still drawn after the batch's own quads.
                if (sameState(batch.command, command)) {
                    target = b - 1;
                    break;
                }
                // The batch bounds are a cheap first test. They may span gaps between quads, so a
                // hit is confirmed quad by quad.
                if (!overlaps(batch.bounds, bounds)) continue;
                bool blocked = false;
                for (std::uint32_t q = batch.firstQuad; q != kNoQuad && !blocked; q = nextQuad_[q]) {
                    blocked = ++checks > kMaxQuadChecks || overlaps(quadBounds_[q], bounds);
                }
                if (blocked) break;
            }
            if (target == SIZE_MAX) {
                Batch batch;
                batch.command = command;
                batch.bounds = bounds;
                batch.firstQuad = batch.lastQuad = quadIndex;
                batch.count = 1;
                batches_.push_back(batch);
            } else {
                Batch& batch = batches_[target];
                nextQuad_[batch.lastQuad] = quadIndex;
                batch.lastQuad = quadIndex;
                // Later quads are tested against these bounds; without growing them an overlap
                // could be missed and the order changed.
                batch.bounds = unite(batch.bounds, bounds);
                ++batch.count;
            }
        }
    }
    flushSegment(segmentStart);
    // Swapping keeps the capacity of both buffers for the next merge, which clears the old
    // contents.
    vertices_.swap(mergedVertices_);
    commands_.swap(mergedCommands_);
}

// Takes the first quad off the queue if it amounts to clearing the area: no texture or program,
// plain alpha blending, one colour at full alpha, and edges at or beyond those of the area.
// Otherwise the queue stays unchanged and the result is empty.
std::optional<Color4B> RenderQueue::takeLeadingFill(const Rect& area) {
    if (commands_.empty()) return std::nullopt;
    RenderCommand& first = commands_.front();
    if (first.kind != RenderCommand::Kind::QUADS || first.texture || first.program || first.quadCount == 0 ||
        first.blend != BlendFunc::alphaNonPremultiplied()) {
        return std::nullopt;
    }
    const Vertex* quad = &vertices_[first.firstVertex];
    const std::uint32_t rgba = quad[0].rgba;
    for (int i = 0; i < 4; ++i) {
        if (quad[i].rgba != rgba) return std::nullopt;
    }
    if ((rgba >> 24) != 255) return std::nullopt;
    const Rect bounds = boundsOf(quad);
    // An axis-aligned rectangle: its four corners are its bounds' corners.
    for (int i = 0; i < 4; ++i) {
        const bool onX = quad[i].x == bounds.getMinX() || quad[i].x == bounds.getMaxX();
        const bool onY = quad[i].y == bounds.getMinY() || quad[i].y == bounds.getMaxY();
        if (!onX || !onY) return std::nullopt;
    }
    if (bounds.getMinX() > area.getMinX() || bounds.getMinY() > area.getMinY() || bounds.getMaxX() < area.getMaxX() ||
        bounds.getMaxY() < area.getMaxY()) {
        return std::nullopt;
    }
    // Red sits in the lowest byte and alpha in the highest: 0xFF0000FF is opaque red.
    const Color4B colour(rgba & 0xFF, (rgba >> 8) & 0xFF, (rgba >> 16) & 0xFF, 255);
    // The quad's vertices stay in the buffer unused; only the command goes.
    if (--first.quadCount == 0) {
        commands_.erase(commands_.begin());
    } else {
        first.firstVertex += 4;
    }
    return colour;
}

// Frames add up over calls, while draw calls and quads describe the latest queue only.
void NullRenderer::render(const RenderQueue& queue, const FrameInfo&) {
    ++stats_.frames;
    stats_.drawCalls = static_cast<std::uint64_t>(std::count_if(queue.commands().begin(), queue.commands().end(),
        [](const RenderCommand& c) { return c.kind == RenderCommand::Kind::QUADS; }));
    stats_.quads = queue.quadCount();
}

}  // namespace engine
