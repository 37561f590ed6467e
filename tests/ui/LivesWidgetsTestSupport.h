#pragma once
// Helpers of the lives, menu bar and warning tests: stand-in frames under the game's frame names
// (the real ones come from the generated atlases, which these tests do not need), and where to
// touch a button.
#include <string>
#include <vector>

#include "engine/Node.h"
#include "engine/SpriteFrame.h"

namespace livestest {

// Each name becomes a 16 x 16 frame showing the test atlas's picture, so buttons made from it
// have a size and can be touched. Names the cache already knows are left as they are.
inline void addStandInFrames(const std::vector<std::string>& names) {
    std::string frames;
    for (const auto& name : names) {
        if (engine::SpriteFrameCache::getInstance().hasFrame(name)) continue;
        frames += "<key>" + name + "</key><dict><key>frame</key><string>{{0,0},{16,16}}</string>"
                  "<key>offset</key><string>{0,0}</string><key>rotated</key><false/>"
                  "<key>sourceColorRect</key><string>{{0,0},{16,16}}</string>"
                  "<key>sourceSize</key><string>{16,16}</string></dict>";
    }
    const std::string plist =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict><key>frames</key><dict>" + frames +
        "</dict><key>metadata</key><dict><key>format</key><integer>2</integer><key>size</key><string>{64,32}</string>"
        "<key>textureFileName</key><string>atlas.png</string></dict></dict></plist>";
    engine::SpriteFrameCache::getInstance().addSpriteFramesWithText(plist, std::string(KELO_TEST_DATA_DIR) + "/engine/");
}

// The world point a touch must hit to land in the middle of a node: its box's origin taken to
// world space through the parent, plus half its size, as the buttons test a touch.
inline engine::Vec2 touchPoint(const engine::Node* node) {
    const engine::Rect box = node->getBoundingBox();
    const engine::Vec2 origin = node->getParent() ? node->getParent()->convertToWorldSpace(box.origin) : box.origin;
    return {origin.x + box.size.width * 0.5f, origin.y + box.size.height * 0.5f};
}

}  // namespace livestest
