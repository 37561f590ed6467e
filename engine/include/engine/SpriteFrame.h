#pragma once
// Sprite-sheet frames and their cache. Atlases are XML property lists in the form sprite-sheet
// packers export (format 2): per frame its rectangle in the page, offset, rotation, source colour
// rectangle and source size; the page's file name in the metadata.
//
// A rotated frame is stored turned 90 degrees clockwise in the page; `rect` keeps the upright
// (unrotated) size, so the page area it covers is rect.size with width and height swapped.
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/Types.h"

namespace engine {

class Texture2D;

struct SpriteFrame {
    std::shared_ptr<Texture2D> texture;
    Rect rect;          // pixels, in the page; size is the upright size
    bool rotated = false;
    Vec2 offset;        // pixels, of the trimmed rectangle's centre from the source's centre
    Size originalSize;  // pixels, before trimming
};

class SpriteFrameCache {
public:
    static SpriteFrameCache& getInstance();

    // Loads every frame of an atlas; a missing or malformed atlas is logged and adds nothing. A
    // damaged frame (a rectangle that is not four numbers or has a negative size, an offset or
    // source size that is not two numbers, a "rotated" that is not true or false) is logged with
    // the atlas and the frame and left out; the other frames still load.
    // Returns the number of frames added.
    size_t addSpriteFramesWithFile(const std::string& plistFile);
    // Parses atlas text whose page file is resolved relative to `directory`; source names the
    // atlas in log lines (the directory when empty).
    size_t addSpriteFramesWithText(const std::string& plistText, const std::string& directory,
                                   const std::string& source = "");

    // Nothing for an unknown name; the first miss of each name is logged.
    std::shared_ptr<const SpriteFrame> getSpriteFrameByName(const std::string& name) const;
    bool hasFrame(const std::string& name) const { return frames_.count(name) != 0; }
    std::vector<std::string> frameNames() const;
    void removeAll() { frames_.clear(); }

private:
    std::unordered_map<std::string, std::shared_ptr<const SpriteFrame>> frames_;
    mutable std::unordered_map<std::string, bool> reportedMisses_;
};

}  // namespace engine
