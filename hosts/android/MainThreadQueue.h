#pragma once
// Work handed to the game's main thread from any other. On Android the game runs on the
// surface's render thread, while the activity's calls (lifecycle, touches, keys) come on the UI
// thread and the push token on a service's worker thread; each posts here, and the render
// thread runs what was posted at the start of its next frame, in order of posting.
//
// Two lanes: lifecycle calls run before the frame measures its time (a return to the
// foreground must restart the clock first, or the time away would be played), other work after.
//
// The game itself takes no locks; this is the one place where the host's threads meet it.
#include <functional>
#include <mutex>
#include <vector>

namespace androidhost {

class MainThreadQueue {
public:
    using Task = std::function<void()>;
    enum class Lane { LIFECYCLE, WORK };

    // Any thread.
    void post(Lane lane, Task task);
    bool has(Lane lane) const;

    // Main thread: runs everything posted to the lane so far; what those tasks post runs next
    // time.
    void run(Lane lane);

private:
    std::vector<Task>& tasks(Lane lane) { return lane == Lane::LIFECYCLE ? lifecycle_ : work_; }

    mutable std::mutex mutex_;
    std::vector<Task> lifecycle_, work_;
};

// The process's queue for the game's main thread.
MainThreadQueue& mainThread();

}  // namespace androidhost
