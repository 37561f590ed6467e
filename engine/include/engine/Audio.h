#pragma once
// The audio engine as the game sees it: effects by asset name. Hosts install a real device
// implementation; without one, a silent implementation hands out ids and plays nothing.
#include <memory>
#include <string>

namespace engine {

class AudioEngine {
public:
    virtual ~AudioEngine() = default;
    virtual void preloadEffect(const std::string& file) = 0;
    // Returns a non-zero id for the started effect (even when the file cannot be played).
    virtual unsigned int playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) = 0;
    virtual void stopEffect(unsigned int id) = 0;
    virtual void setEffectsVolume(float volume) = 0;
    virtual float getEffectsVolume() const = 0;

    static AudioEngine& getInstance();
    // Replaces the process-wide engine; passing null restores the silent one.
    static void setInstance(std::unique_ptr<AudioEngine> engine);
};

}  // namespace engine
