#include "engine/Audio.h"

#include "engine/ServiceSlot.h"

namespace engine {
namespace {
// Used until a host installs a device: ids are handed out, nothing sounds.
class SilentAudioEngine final : public AudioEngine {
public:
    void preloadEffect(const std::string&) override {}
    // Counts up before returning, so the first id is 1.
    unsigned int playEffect(const std::string&, bool, float, float, float) override { return ++lastId_; }
    void stopEffect(unsigned int) override {}
    // The volume is kept although nothing sounds, so that reading it back gives what was set.
    void setEffectsVolume(float volume) override { volume_ = volume; }
    float getEffectsVolume() const override { return volume_; }

private:
    unsigned int lastId_ = 0;
    float volume_ = 1.0f;
};

using Slot = engine::ServiceSlot<AudioEngine, SilentAudioEngine>;
}  // namespace

AudioEngine& AudioEngine::getInstance() { return Slot::get(); }

void AudioEngine::setInstance(std::unique_ptr<AudioEngine> engine) { Slot::set(std::move(engine)); }

}  // namespace engine
