/*
 * Drives the process-wide Director by hand: the constructor resets it and installs a view and a
 * null renderer, time passes only through explicit frames, and input goes straight to its event
 * dispatcher. Since that director is shared, two Runtimes must not overlap: creating the second
 * ends the scenes of the first, and destroying either removes the renderer. The audio and log
 * recorders likewise take over process-wide slots.
 */
#include "engine/headless/Runtime.h"

#include <algorithm>

#include "engine/Font.h"
#include "engine/Ref.h"

namespace engine::headless {

Runtime::Runtime(Size designSize, Size frameSize) {
    Director* director = Director::getInstance();
    director->reset();
    auto view = std::make_unique<View>("headless", frameSize == Size() ? designSize : frameSize);
    view->setDesignResolutionSize(designSize.width, designSize.height, ResolutionPolicy::SHOW_ALL);
    director->setView(std::move(view));
    auto renderer = std::make_unique<NullRenderer>();
    // Taken before the move, as the director owns the renderer from then on; renderer() is valid
    // only until the director's renderer is replaced.
    renderer_ = renderer.get();
    director->setRenderer(std::move(renderer));
}

Runtime::~Runtime() {
    Director* director = Director::getInstance();
    director->reset();
    director->setRenderer(nullptr);
    FontCache::getInstance().clear();
}

void Runtime::frame(double dt) { Director::getInstance()->mainLoop(static_cast<float>(dt)); }

void Runtime::step(double seconds, double frameDt) {
    // Whole frames of frameDt, then one short frame for the remainder, so the clock lands
    // exactly on `seconds` later.
    double left = seconds;
    // The tolerance keeps a rounding residue from becoming an extra, near-empty frame. step(0.25,
    // 0.1) runs frames of 0.1, 0.1 and about 0.05; zero or negative seconds run none. frameDt must
    // be positive, or left never shrinks.
    while (left > 1e-9) {
        const double dt = std::min(frameDt, left);
        frame(dt);
        left -= dt;
    }
}

bool Runtime::touchBegan(Vec2 point) { return Director::getInstance()->getEventDispatcher()->dispatchTouchBegan(point); }
void Runtime::touchMoved(Vec2 point) { Director::getInstance()->getEventDispatcher()->dispatchTouchMoved(point); }
void Runtime::touchEnded(Vec2 point) { Director::getInstance()->getEventDispatcher()->dispatchTouchEnded(point); }

bool Runtime::tap(Vec2 point) {
    const bool claimed = touchBegan(point);
    touchEnded(point);
    return claimed;
}

void Runtime::drag(const std::vector<Vec2>& points, bool frameBetween) {
    if (points.empty()) return;
    touchBegan(points.front());
    if (frameBetween) frame();
    for (size_t i = 1; i < points.size(); ++i) {
        touchMoved(points[i]);
        if (frameBetween) frame();
    }
    // The last point gets both a move and the end: points a, b, c give began a, moved b, moved c,
    // ended c.
    touchEnded(points.back());
}

void Runtime::pressKey(KeyCode key) {
    auto* dispatcher = Director::getInstance()->getEventDispatcher();
    dispatcher->dispatchKeyPressed(key);
    dispatcher->dispatchKeyReleased(key);
}

void Runtime::typeText(const std::string& utf8) { Director::getInstance()->getEventDispatcher()->dispatchText(utf8); }

RecordingAudio& RecordingAudio::install() {
    auto recorder = std::make_unique<RecordingAudio>();
    RecordingAudio& ref = *recorder;
    AudioEngine::setInstance(std::move(recorder));
    return ref;
}

unsigned int RecordingAudio::playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) {
    // The increment comes first, so the first id is 1 and 0 never names an early effect. volume is
    // copied here, so later volume changes leave this record alone.
    played.push_back({file, ++nextId_, volume, loop, pitch, pan, gain});
    return nextId_;
}

LogRecorder::LogRecorder() {
    // The sink captures this, so nested recorders must be destroyed in reverse order, each putting
    // back the sink it replaced.
    previous_ = setLogSink([this](const std::string& line) { lines_.push_back(line); });
}

LogRecorder::~LogRecorder() { setLogSink(std::move(previous_)); }

size_t LogRecorder::count(const std::string& fragment) const {
    // Counts lines, not occurrences: a line holding the fragment twice adds one, and an empty
    // fragment matches every line.
    return static_cast<size_t>(std::count_if(lines_.begin(), lines_.end(), [&fragment](const std::string& line) {
        return line.find(fragment) != std::string::npos;
    }));
}

bool LogRecorder::contains(const std::string& fragment) const {
    return std::any_of(lines_.begin(), lines_.end(),
                       [&fragment](const std::string& line) { return line.find(fragment) != std::string::npos; });
}

}  // namespace engine::headless
