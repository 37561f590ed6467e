#include "app/Preload.h"

#include "engine/SpriteFrame.h"
#include "services/Localization.h"
#include "services/SoundPlayer.h"

namespace pre {

void preloadFiles() {
    SoundPlayer::getInstance()->preloadSounds();
    // Creating the instance loads the language table, which later steps rely on.
    Localization::getInstance();
    auto& frames = engine::SpriteFrameCache::getInstance();
    for (const char* sheet : {"sheets/mapScene.plist", "sheets/foods.plist", "sheets/foods2.plist",
                              "sheets/veggies.plist", "sheets/ingameComponents.plist"}) {
        frames.addSpriteFramesWithFile(sheet);
    }
}

}  // namespace pre
