/*
 * Gives each test a running scene with the test atlas loaded, and resets the sound player before
 * and after so no player is carried between tests.
 */
#include "support/game/SceneFixture.h"

#include <algorithm>

#include "services/SoundPlayer.h"

void SceneFixture::SetUp() {
    SoundPlayer::resetInstance();
    loadTestAtlas();
    scene = engine::Scene::create();
    engine::Director::getInstance()->runWithScene(scene);
}

void SceneFixture::TearDown() {
    SoundPlayer::resetInstance();
    engine::AudioEngine::setInstance(nullptr);
}

size_t SceneFixture::playedCount(const std::string& fragment) const {
    // A match anywhere in the file name counts, so an empty fragment counts every played effect.
    return static_cast<size_t>(std::count_if(audio.played.begin(), audio.played.end(), [&](const auto& played) {
        return played.file.find(fragment) != std::string::npos;
    }));
}

void SceneFixture::loadTestAtlas() {
    engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile(std::string(KELO_TEST_DATA_DIR) + "/engine/atlas.plist");
}
