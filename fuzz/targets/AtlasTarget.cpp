/*
 * Reads the input as a sprite-sheet atlas twice and fails if the two reads differ. Both reads go
 * through the process-wide frame and texture caches, so each starts by emptying them. framesRead
 * then turns what the frame cache holds into a map of comparable texts, checking each frame on the
 * way. The page image is written once per process and serves later inputs too.
 */
#include <cmath>
#include <map>
#include <string>

#include "FuzzSupport.h"
#include "engine/FileUtils.h"
#include "engine/SpriteFrame.h"
#include "engine/Texture.h"
#include "targets/Targets.h"

namespace fuzz {
namespace {
bool finite(float value) { return std::isfinite(value); }

// name -> the frame's numbers and rotation, for comparing two reads.
std::map<std::string, std::string> framesRead() {
    std::map<std::string, std::string> frames;
    auto& cache = engine::SpriteFrameCache::getInstance();
    for (const std::string& name : cache.frameNames()) {
        const auto frame = cache.getSpriteFrameByName(name);
        const engine::Rect& r = frame->rect;
        check(finite(r.origin.x) && finite(r.origin.y) && finite(r.size.width) && finite(r.size.height) &&
                  finite(frame->offset.x) && finite(frame->offset.y) && finite(frame->originalSize.width) &&
                  finite(frame->originalSize.height),
              "an accepted frame holds a number that is not finite");
        check(r.size.width >= 0 && r.size.height >= 0, "an accepted frame has a negative size");
        check(frame->texture != nullptr, "an accepted frame has no page");
        // The numbers are compared as the text to_string gives them, joined by commas, with
        // ",rotated" added only for a rotated frame.
        frames[name] = std::to_string(r.origin.x) + "," + std::to_string(r.origin.y) + "," +
                       std::to_string(r.size.width) + "," + std::to_string(r.size.height) + "," +
                       std::to_string(frame->offset.x) + "," + std::to_string(frame->offset.y) + "," +
                       std::to_string(frame->originalSize.width) + "," + std::to_string(frame->originalSize.height) +
                       (frame->rotated ? ",rotated" : "");
    }
    return frames;
}
}  // namespace

void runAtlas(std::string_view input) {
    prepare();
    // The page the atlases of the tests name; an atlas naming another finds none, which is
    // a fault of its own (logged, no frames).
    static const bool pageWritten = [] {
        // When the test image can't be read, value_or leaves an empty page file instead of failing
        // here.
        const auto page = engine::FileUtils::readFile(std::string(KELO_TEST_DATA_DIR) + "/engine/atlas.png");
        writeAsset("atlas.png", page.value_or(""));
        return true;
    }();
    (void)pageWritten;
    auto& cache = engine::SpriteFrameCache::getInstance();
    const std::string text(input);
    std::map<std::string, std::string> reads[2];
    for (auto& read : reads) {
        cache.removeAll();
        // Page look-ups are remembered, hits and misses; forgetting them keeps memory flat.
        engine::TextureCache::getInstance().removeAll();
        const size_t added = cache.addSpriteFramesWithText(text, scratchAssets(), "fuzz.plist");
        read = framesRead();
        // This holds only because the cache was emptied first. Two frames counted under one name
        // would give added = 2 but a map of size 1.
        check(added == read.size(), "the count of frames added differs from the frames there");
    }
    check(reads[0] == reads[1], "the same atlas read twice gives other frames");
    // Leaves no frames of this input behind for whatever runs next in the process.
    cache.removeAll();
}

}  // namespace fuzz
