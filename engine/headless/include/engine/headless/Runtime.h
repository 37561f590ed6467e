#pragma once
// The headless runtime: the engine without a window. A null renderer, a virtual clock that
// steps frames exactly as a host would, input injected at design coordinates, and recorders
// for sounds and log lines. Scene tests, the bot and benchmarks run the game with it.
#include <memory>
#include <string>
#include <vector>

#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/Event.h"
#include "engine/Log.h"
#include "engine/Types.h"

namespace engine::headless {

class Runtime {
public:
    // Resets the director, installs a view of `frameSize` pixels (by default the design size
    // itself) with the `designSize` area fitted inside, and a null renderer.
    explicit Runtime(Size designSize, Size frameSize = Size());
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    // Advances the virtual clock by `seconds` in frames of `frameDt` (the last frame shorter).
    void step(double seconds, double frameDt = 1.0 / 60.0);
    // Exactly one frame.
    void frame(double dt = 1.0 / 60.0);
    double now() const { return Director::getInstance()->getTotalTime(); }

    // Input, in design (world) coordinates. touchBegan returns whether a listener claimed it.
    bool touchBegan(Vec2 point);
    void touchMoved(Vec2 point);
    void touchEnded(Vec2 point);
    // Began and ended at one point, with no frame between.
    bool tap(Vec2 point);
    // Began at the first point, moved through the rest, ended at the last; `frameBetween` runs
    // one frame after each event, as a finger on a real screen would.
    void drag(const std::vector<Vec2>& points, bool frameBetween = true);
    void pressKey(KeyCode key);  // pressed and released
    void typeText(const std::string& utf8);

    NullRenderer& renderer() { return *renderer_; }

private:
    NullRenderer* renderer_ = nullptr;
};

// Records every call to the audio engine; installs itself as the process-wide audio engine.
// Effect ids are 1, 2, 3, ... in the order the effects were started.
class RecordingAudio final : public AudioEngine {
public:
    struct Played {
        std::string file;
        unsigned int id = 0;
        float volumeWhenStarted = 0;  // the effects volume at the moment it started
        bool loop = false;
        float pitch = 0;
        float pan = 0;
        float gain = 0;
    };

    // Installs a new recorder and returns it (owned by the audio engine slot).
    static RecordingAudio& install();

    void preloadEffect(const std::string& file) override { preloaded.push_back(file); }
    unsigned int playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) override;
    void stopEffect(unsigned int id) override { stopped.push_back(id); }
    void setEffectsVolume(float v) override { volume = v; }
    float getEffectsVolume() const override { return volume; }

    std::vector<std::string> preloaded;
    std::vector<Played> played;
    std::vector<unsigned int> stopped;
    float volume = 1.0f;

private:
    unsigned int nextId_ = 0;
};

// Collects log lines for as long as it lives.
class LogRecorder {
public:
    LogRecorder();
    ~LogRecorder();
    const std::vector<std::string>& lines() const { return lines_; }
    bool contains(const std::string& fragment) const;
    // The number of lines that contain `fragment`.
    size_t count(const std::string& fragment) const;
    void clear() { lines_.clear(); }

private:
    std::vector<std::string> lines_;
    LogSink previous_;
};

}  // namespace engine::headless
