#include "services/SoundPlayer.h"

#include <memory>

#include "engine/Audio.h"
#include "engine/Log.h"
#include "engine/UserDefaults.h"

namespace {

constexpr const char* kSoundKey = "sound";
constexpr const char* kMusicVolumeKey = "musicVolume";
constexpr const char* kEffectsVolumeKey = "effectsVolume";

// A stored volume outside 0..100 (a hand-edited file) reads as full.
int storedVolume(const char* key) {
    const int volume = engine::UserDefaults::getInstance().getIntegerForKey(key, 100);
    return volume >= 0 && volume <= 100 ? volume : 100;
}
float gainOf(int percent) { return static_cast<float>(percent) / 100.0f; }
// The loops sit under the effects: they must never cover a tile's pop or a button's click.
constexpr float kMusicGain = 0.35f;

// In SoundNames order.
constexpr const char* kSoundFiles[] = {
    "sounds/tile.mp3", "sounds/failMove.mp3", "sounds/move.mp3",        "sounds/button_click.mp3", "sounds/clock_last.mp3",
    "sounds/win.mp3",  "sounds/lose.mp3",     "sounds/music_map.mp3", "sounds/music_level.mp3",
};

bool isMusic(SoundNames sound) { return sound == SoundNames::MAP_MUSIC || sound == SoundNames::LEVEL_MUSIC; }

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

SoundPlayer::SoundPlayer()
    : soundOn(engine::UserDefaults::getInstance().getBoolForKey(kSoundKey, true)),
      musicVolume(storedVolume(kMusicVolumeKey)),
      effectsVolume(storedVolume(kEffectsVolumeKey)) {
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
    const unsigned int id = engine::AudioEngine::getInstance().playEffect(soundTable[index], false, 1.0f, 0.0f, gainOf(effectsVolume));
    if (sound == SoundNames::CLOCK_LAST) clockEffectId = id;
    return id;
}

void SoundPlayer::playMusic(SoundNames music) {
    if (!isMusic(music)) {
        engine::log("SOUND: %d is not a music loop", static_cast<int>(music));
        return;
    }
    if (isMusicPlaying(music)) return;
    fillTableIfEmpty();
    auto& audio = engine::AudioEngine::getInstance();
    if (musicId != 0) audio.stopEffect(musicId);
    musicId = audio.playEffect(soundTable[static_cast<size_t>(music)], true, 1.0f, 0.0f, kMusicGain * gainOf(musicVolume));
    currentMusic = music;
}

void SoundPlayer::stopMusic(SoundNames music) {
    if (!isMusicPlaying(music)) return;
    engine::AudioEngine::getInstance().stopEffect(musicId);
    musicId = 0;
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

void SoundPlayer::setMusicVolume(int percent) {
    if (percent < 0 || percent > 100 || percent == musicVolume) return;
    musicVolume = percent;
    engine::UserDefaults::getInstance().setIntegerForKey(kMusicVolumeKey, percent);
    // A playing effect keeps its gain: the loop starts again at the new one.
    if (musicId == 0) return;
    const SoundNames playing = currentMusic;
    stopMusic(playing);
    playMusic(playing);
}

void SoundPlayer::setEffectsVolume(int percent) {
    if (percent < 0 || percent > 100 || percent == effectsVolume) return;
    effectsVolume = percent;
    engine::UserDefaults::getInstance().setIntegerForKey(kEffectsVolumeKey, percent);
}

void SoundPlayer::applyVolume() const { engine::AudioEngine::getInstance().setEffectsVolume(soundOn ? 1.0f : 0.0f); }
