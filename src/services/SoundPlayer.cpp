#include "services/SoundPlayer.h"

#include <memory>

#include "engine/Audio.h"
#include "engine/Log.h"
#include "engine/UserDefaults.h"

namespace {

constexpr const char* kSoundKey = "sound";

// In SoundNames order.
constexpr const char* kSoundFiles[] = {
    "sounds/tile.mp3", "sounds/failMove.mp3", "sounds/move.mp3", "sounds/button_click.mp3", "sounds/clock_last.mp3",
};

std::unique_ptr<SoundPlayer>& instanceSlot() {
    static std::unique_ptr<SoundPlayer> instance;
    return instance;
}

}  // namespace

SoundPlayer* SoundPlayer::getInstance() {
    auto& instance = instanceSlot();
    // The constructor is private, so make_unique cannot reach it.
    if (!instance) instance.reset(new SoundPlayer());
    return instance.get();
}

void SoundPlayer::resetInstance() { instanceSlot().reset(); }

SoundPlayer::SoundPlayer() : soundOn(engine::UserDefaults::getInstance().getBoolForKey(kSoundKey, true)) {
    applyVolume();
}

void SoundPlayer::fillTableIfEmpty() {
    if (!soundTable.empty()) return;
    soundTable.assign(std::begin(kSoundFiles), std::end(kSoundFiles));
}

void SoundPlayer::preloadSounds() {
    fillTableIfEmpty();
    auto& audio = engine::AudioEngine::getInstance();
    for (const auto& file : soundTable) audio.preloadEffect(file);
}

unsigned int SoundPlayer::playSound(SoundNames sound) {
    // Playing before the start-up preload is allowed (the level designer, tests): the engine
    // loads on first play.
    fillTableIfEmpty();
    const int index = static_cast<int>(sound);
    if (index < 0 || index >= static_cast<int>(soundTable.size())) {
        engine::log("SOUND: no sound number %d", index);
        return 0;
    }
    const unsigned int id = engine::AudioEngine::getInstance().playEffect(soundTable[index], false, 1.0f, 0.0f, 1.0f);
    if (sound == SoundNames::CLOCK_LAST) clockEffectId = id;
    return id;
}

void SoundPlayer::stopPlayingSound() {
    // 0 is no effect: the clock has not been started in this run.
    if (clockEffectId != 0) engine::AudioEngine::getInstance().stopEffect(clockEffectId);
}

bool SoundPlayer::toggleSound() {
    soundOn = !soundOn;
    engine::UserDefaults::getInstance().setBoolForKey(kSoundKey, soundOn);
    applyVolume();
    return !soundOn;
}

void SoundPlayer::applyVolume() const { engine::AudioEngine::getInstance().setEffectsVolume(soundOn ? 1.0f : 0.0f); }
