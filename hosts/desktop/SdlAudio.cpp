/*
 * Plays sound effects on a fixed set of mixer channels. openSdlAudio() brings up SDL audio and the
 * mixer, and the engine object it returns closes both when destroyed. Playing a file loads its
 * chunk once into a cache, takes a free channel and notes the effect's id and gain under that
 * channel's number. Stopping an effect and changing the volume work from those notes.
 */
#include "SdlAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/FileUtils.h"
#include "engine/Log.h"

namespace {

// Also the length of playing_ and gains_, which are indexed by channel number.
constexpr int kChannels = 16;

class SdlAudioEngine final : public engine::AudioEngine {
public:
    SdlAudioEngine() : playing_(kChannels, 0), gains_(kChannels, 1.0f) {}
    ~SdlAudioEngine() override;

    void preloadEffect(const std::string& file) override { chunkFor(file); }
    unsigned int playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) override;
    void stopEffect(unsigned int id) override;
    void setEffectsVolume(float volume) override;
    float getEffectsVolume() const override { return volume_; }

private:
    Mix_Chunk* chunkFor(const std::string& file);
    static int mixerVolume(float fraction) {
        // Clamped first, so a large gain cannot pass the maximum, then rounded: 0.7 of 128 is 89.6
        // and becomes 90.
        return static_cast<int>(std::clamp(fraction, 0.0f, 1.0f) * MIX_MAX_VOLUME + 0.5f);
    }

    // By resolved path; null for a file that could not be loaded (reported once).
    std::unordered_map<std::string, Mix_Chunk*> chunks_;
    // The id of the effect each channel last started: a finished effect's id never stops the
    // next effect on its channel.
    std::vector<unsigned int> playing_;
    // The gain each channel's effect was started with: a change of the effects volume keeps a
    // quiet loop quiet.
    std::vector<float> gains_;
    unsigned int lastId_ = 0;
    float volume_ = 1.0f;
};

// Channels are halted before their chunks are freed, since a playing channel still reads its
// chunk. The mixer closes before the SDL subsystem it runs on.
SdlAudioEngine::~SdlAudioEngine() {
    Mix_HaltChannel(-1);
    for (const auto& [path, chunk] : chunks_) {
        if (chunk) Mix_FreeChunk(chunk);
    }
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* SdlAudioEngine::chunkFor(const std::string& file) {
    const std::string path = engine::FileUtils::getInstance().fullPathForFilename(file);
    // A file that was not found has no path, so its failure is cached under the name asked for.
    const std::string& key = path.empty() ? file : path;
    const auto found = chunks_.find(key);
    if (found != chunks_.end()) return found->second;
    Mix_Chunk* chunk = path.empty() ? nullptr : Mix_LoadWAV(path.c_str());
    if (!chunk)
        engine::log("AUDIO: [%s] cannot be played: %s", file.c_str(), path.empty() ? "missing" : Mix_GetError());
    // Null is stored as well, which keeps a bad file from being loaded and logged at every play.
    chunks_[key] = chunk;
    return chunk;
}

// SDL_mixer cannot change pitch; effects play at their own.
unsigned int SdlAudioEngine::playEffect(const std::string& file, bool loop, float, float pan, float gain) {
    if (++lastId_ == 0) lastId_ = 1;  // 0 means "no effect" to callers
    const unsigned int id = lastId_;
    Mix_Chunk* chunk = chunkFor(file);
    // The caller still gets an id; no channel holds it, so stopping it does nothing.
    if (!chunk) return id;
    // Channel -1 asks for the first free one; the call returns -1 when all are busy, and the
    // effect is dropped.
    const int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (channel < 0 || channel >= kChannels) return id;
    playing_[static_cast<size_t>(channel)] = id;
    gains_[static_cast<size_t>(channel)] = gain;
    Mix_Volume(channel, mixerVolume(volume_ * gain));
    // Maps pan from -1..1 to a right share of 0..1: 0 gives 0.5 and so 127 on both sides, 1 gives
    // 0 left and 254 right.
    const float right = std::clamp((pan + 1.0f) * 0.5f, 0.0f, 1.0f);
    Mix_SetPanning(channel, static_cast<Uint8>((1.0f - right) * 254), static_cast<Uint8>(right * 254));
    return id;
}

void SdlAudioEngine::stopEffect(unsigned int id) {
    for (size_t channel = 0; channel < playing_.size(); ++channel) {
        if (playing_[channel] == id) {
            Mix_HaltChannel(static_cast<int>(channel));
            playing_[channel] = 0;
        }
    }
}

void SdlAudioEngine::setEffectsVolume(float volume) {
    volume_ = std::clamp(volume, 0.0f, 1.0f);
    for (int channel = 0; channel < kChannels; ++channel) {
        // Uses the stored gain: a loop started at 0.5 goes to a quarter of the maximum when the
        // volume becomes 0.5.
        Mix_Volume(channel, mixerVolume(volume_ * gains_[static_cast<size_t>(channel)]));
    }
}

}  // namespace

// Each failure closes what was opened before it, so a null result leaves no audio subsystem
// running.
std::unique_ptr<engine::AudioEngine> openSdlAudio() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        engine::log("AUDIO: no audio device (%s); playing silently", SDL_GetError());
        return nullptr;
    }
    Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        engine::log("AUDIO: the device does not open (%s); playing silently", Mix_GetError());
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    // The mixer opens with fewer channels than kChannels, so the number is raised before anything
    // plays.
    Mix_AllocateChannels(kChannels);
    return std::make_unique<SdlAudioEngine>();
}
