#pragma once
// The picture of the desktop's house video: a dark full-screen layer over the running scene with
// a "Video" title and a countdown of the seconds left; when it reaches zero a close button
// appears. The layer takes every touch, so the scene behind cannot be played while it shows.
//
// The back key closes it at any time. Closed after the countdown, the video was watched (a
// reward); before, or when the overlay goes away with its scene, it was not. The overlay says
// which exactly once, through its `Finished` call-back, and removes itself.
#include <functional>

#include "engine/LayerColor.h"

namespace engine {
class Button;
class Label;
}  // namespace engine

namespace sdk {

class HouseVideoOverlay : public engine::LayerColor {
public:
    static constexpr int kCountdownSeconds = 5;
    static constexpr const char* kFont = "fonts/segoeuib.ttf";
    static constexpr const char* kTitle = "Video";
    using Finished = std::function<void(bool rewarded)>;

    // Sized to the window; add it to the running scene on top of everything.
    static HouseVideoOverlay* create(Finished finished);
    ~HouseVideoOverlay() override;

    // Ends the video (the close button and the back key come here).
    void close();
    // The call-back will not be called (its receiver is going away).
    void forgetFinished() { finished_ = nullptr; }

    int getSecondsLeft() const { return secondsLeft_; }
    engine::Label* getCountdownLabel() const { return countdown_; }
    engine::Button* getCloseButton() const { return closeButton_; }

private:
    HouseVideoOverlay() = default;
    void build();
    void addInputListeners();
    void tick();
    void finish(bool rewarded);

    Finished finished_;
    int secondsLeft_ = kCountdownSeconds;
    engine::Label* countdown_ = nullptr;
    engine::Button* closeButton_ = nullptr;
};

}  // namespace sdk
