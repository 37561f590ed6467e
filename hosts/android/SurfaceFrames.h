#pragma once
// The frame loop of the Android surface, in the shape the host's Java side drives: the surface
// view renders only when asked, and every call here answers when the next one is wanted.
//
//   kRender   render a frame at the next vertical sync: something moves or changed
//   kIdle     nothing until input or a lifecycle call
//   kEnd      the game has ended: finish the activity
//   n >= 0    call step() after n milliseconds: only timers or passive pumps are waiting
//
// render() runs in the view's draw call-back and always leaves a whole frame in the buffer the
// view swaps next. step() runs as an event on the render thread, where no swap follows, so an
// idle game wakes for its timers and pumps without drawing; a step that did change the picture
// asks for a render.
//
// Time: a frame that follows a rendered one is clamped (a hitch is not replayed as one huge
// step of the actions). The first frame after idling gets all the time slept, since only timers
// were waiting and they must see it, and input posted meanwhile is handled after that frame, as
// it would have been on time.
#include <functional>

namespace androidhost {

class SurfaceFrames {
public:
    static constexpr int kRender = -3;
    static constexpr int kEnd = -2;
    static constexpr int kIdle = -1;
    static constexpr double kLongestFrame = 0.25;
    // How often an idle game with passive pumps (backend answers, ad and log-in reports) wakes.
    static constexpr double kPassivePumpSeconds = 0.1;

    using Clock = std::function<double()>;  // seconds, never going back

    SurfaceFrames();

    int render();
    int step();
    // The time since the last frame is not played (a return from the background).
    void restartClock();
    // Tests drive a virtual clock.
    void setClock(Clock clock);

private:
    void advance();
    int plan();

    Clock clock_;
    double last_ = 0;
    bool rendering_ = false;  // the last answer was kRender
};

}  // namespace androidhost
