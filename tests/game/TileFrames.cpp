/*
 * Prepares picture frames and shader files for the tile tests. It writes a frame list as property
 * list text and hands that text to the shared frame cache, so tiles can look pictures up by name.
 * Shader files are written only when the asset roots lack one, under a folder that is then added
 * to those roots.
 */
#include "TileFrames.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "content/convertenum.h"
#include "engine/FileUtils.h"
#include "engine/SpriteFrame.h"

namespace tiletest {

using engine::Vec2;

Vec2 cellCentre(int column, int row) { return kLayout.centre(column, row); }

namespace {

// %g drops trailing zeros, so 20.0 by 28.0 becomes "{20,28}". The same text serves as frame size,
// colour rectangle and source size, which leaves no trimmed border and no offset.
std::string frameEntry(const std::string& name, float width, float height) {
    char size[64];
    std::snprintf(size, sizeof size, "{%g,%g}", width, height);
    return "<key>" + name + "</key><dict><key>frame</key><string>{{0,0}," + size +
           "}</string><key>offset</key><string>{0,0}</string><key>rotated</key><false/>"
           "<key>sourceColorRect</key><string>{{0,0}," +
           size + "}</string><key>sourceSize</key><string>" + size + "</string></dict>";
}

}  // namespace

void registerTileFrames() {
    std::string frames;
    for (const char* name : {"bg.png", "bg_selected.png", "effectRotten.png", "recycle.png"}) {
        frames += frameEntry(name, 16, 16);
    }
    // All frames start at {0,0} and overlap on one page, so tests can tell pictures apart by name
    // and size but not by pixels.
    for (const std::string& food : convertenum::gameDynamicObjectTypeVector()) {
        frames += frameEntry(convertenum::dynamicObjectImageName(food), kFoodWidth, kFoodHeight);
    }
    const std::string plist =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict><key>frames</key><dict>" + frames +
        "</dict><key>metadata</key><dict><key>format</key><integer>2</integer><key>size</key>"
        "<string>{64,32}</string><key>textureFileName</key><string>atlas.png</string></dict></dict></plist>";
    engine::SpriteFrameCache::getInstance().addSpriteFramesWithText(plist,
                                                                    std::string(KELO_TEST_DATA_DIR) + "/engine/");
}

void provideShaderStandIns() {
    auto& files = engine::FileUtils::getInstance();
    const char* sources[] = {"shaders/generic.vert", "shaders/gray.frag", "shaders/blur.frag"};
    const auto present = [&](const char* source) { return files.isFileExist(source); };
    // One missing source is enough to write all three.
    if (std::all_of(std::begin(sources), std::end(sources), present)) return;
    // The null renderer never compiles a program, so any text stands in for the sources.
    const std::string root = files.getWritablePath() + "tile-shader-stand-ins";
    std::filesystem::create_directories(root + "/shaders");
    for (const char* source : sources) {
        engine::FileUtils::writeFileAtomically(root + "/" + source, "void main() {}\n");
    }
    std::vector<std::string> roots = files.getAssetRoots();
    // Setup runs before each test, so the root is appended only when absent; otherwise the list
    // could gain duplicates.
    if (std::find(roots.begin(), roots.end(), root) == roots.end()) roots.push_back(root);
    files.setAssetRoots(roots);
}

}  // namespace tiletest
