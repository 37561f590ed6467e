#pragma once
// The host-neutral frame loop: whether a frame is due, how long it is, and when the next one
// will be. A host owns the platform's clock, surface and events and calls in; nothing here
// blocks or sleeps, so one loop serves a blocking desktop loop, Android's frame call-backs and a
// browser's one call-back per requestAnimationFrame.
//
// Host contract. Times are seconds on one monotonic clock of the host's choosing, the same in
// every call (only differences matter):
//   - frame(now) whenever the platform offers a frame (a vsync call-back, requestAnimationFrame)
//     and, for a host that paces itself, once `FrameResult::nextFrameAt` has come. It runs an
//     engine frame only when one is due; present (swap buffers) exactly when the result says
//     `drew`. Calling it early or too often costs nothing and changes nothing.
//   - beforeInput(now) just before handing input to the event dispatcher.
//   - redraw() when the surface lost its pixels or changed size (an uncovered window, a new
//     surface): the next frame draws even though nothing in the scene changed.
//   - contextLost() when the graphics context was lost and a new one is current (Android after
//     the app comes back): the renderer makes its textures, glyph pages and programs again, and
//     the next frame draws.
//   - enterBackground() / enterForeground(now) as the program leaves and regains the
//     foreground; no frame is due in between.
//
// Rules:
//   - While anything moves (Director::needsFrame), every frame offered runs. Its dt is the time
//     since the previous frame, clamped to `longestFrame`, so a hitch (a debugger stop, a
//     dragged window) is not replayed as one huge step of the animations.
//   - While idle, nothing runs and nothing draws. The next frame is due when the next timer is,
//     or after `passivePumpPeriod` while passive updates (service pumps) wait for answers, or
//     never: only input, redraw() or the foreground make one due.
//   - The frame that ends an idle wait gets the whole time waited, unclamped: timers must see
//     the real time slept. When input ends a wait in which a timer fell due, that frame runs
//     inside beforeInput(), so the timer fires before the input is seen.
//   - Time in the background, or while the director is stopped, is not played.
#include <limits>

namespace engine {

struct FrameLoopOptions {
    double longestFrame = 0.25;
    // The pace of a host that has no vsync to wait on (see FrameResult::nextFrameAt).
    double framePeriod = 1.0 / 60.0;
    double passivePumpPeriod = 0.1;
};

struct FrameResult {
    static constexpr double kNever = std::numeric_limits<double>::infinity();

    // An engine frame ran (the clock advanced).
    bool ran = false;
    // The surface holds a picture not presented yet: swap buffers now. It may come from a frame
    // that ran inside beforeInput().
    bool drew = false;
    // Something moves: the next frame is wanted at the display's next refresh.
    bool animating = false;
    // When frame() is due next, on the host's clock: one frame period on while animating (a
    // host paced by vsync may call sooner), the next timer or pump while idle, kNever when only
    // input, redraw() or the foreground can make a frame due.
    double nextFrameAt = kNever;
};

class FrameLoop {
public:
    explicit FrameLoop(FrameLoopOptions options = {}) : options_(options) {}

    FrameResult frame(double now);
    void beforeInput(double now);
    void redraw();
    void contextLost();
    void enterBackground();
    void enterForeground(double now);

    bool isInBackground() const { return background_; }
    // The program asked to end (Director::end): the host closes.
    bool isEnded() const;

private:
    // Runs one engine frame ending at `now`; returns whether it drew.
    bool runFrame(double now, bool clamp);
    // Animating, or idle until the next timer or pump.
    void planNext();

    FrameLoopOptions options_;
    bool started_ = false;     // the clock has a previous frame to measure from
    double last_ = 0;          // the host time of the previous frame
    bool idle_ = false;        // the previous frame left nothing moving
    double wakeAt_ = FrameResult::kNever;
    bool pending_ = true;      // input, redraw() or the foreground asked for a frame
    bool unpresented_ = false; // a frame inside beforeInput() drew
    bool background_ = false;
};

}  // namespace engine
