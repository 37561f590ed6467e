#pragma once
// The engine's frame loop as the Android surface view drives it. The view renders only when
// asked, and every call here answers when the next one is wanted:
//
//   kRender   render a frame at the next vertical sync: something moves or changed
//   kIdle     nothing until input or a lifecycle call
//   kEnd      the game has ended: finish the activity
//   n >= 0    call step() after n milliseconds: only timers or service pumps are waiting
//
// render() runs in the view's draw call-back, which swaps the buffer afterwards whatever it
// holds, so it always leaves a whole picture there. step() runs as an event on the render
// thread, where nothing is swapped: an idle game wakes for its timers and pumps without drawing,
// and a step that did change the picture asks for a render.
//
// Work posted from the host's other threads (MainThreadQueue) runs at the start of either, as
// input: timers that fell due while the game slept fire first. The clock rules (the clamp, the
// whole wait for timers, no time played in the background) are engine::FrameLoop's.
#include <functional>

#include "engine/FrameLoop.h"

namespace androidhost {

class SurfaceFrames {
public:
    static constexpr int kRender = -3;
    static constexpr int kEnd = -2;
    static constexpr int kIdle = -1;

    using Clock = std::function<double()>;  // seconds, never going back

    SurfaceFrames();

    int render();
    int step();

    // Main thread.
    void enterBackground() { loop_.enterBackground(); }
    void enterForeground() { loop_.enterForeground(clock_()); }
    // A new GL context is current; the old one's objects are gone.
    void contextLost() { loop_.contextLost(); }
    // The surface changed size: the next frame draws.
    void redraw() { loop_.redraw(); }
    // Tests drive a virtual clock.
    void setClock(Clock clock) { clock_ = std::move(clock); }

private:
    void runPosted(double now);
    int answer(const engine::FrameResult& result, double now) const;

    Clock clock_;
    engine::FrameLoop loop_;
};

}  // namespace androidhost
