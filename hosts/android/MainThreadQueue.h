#pragma once
// Work handed to the game's main thread from any other. On Android the game runs on the
// surface's render thread, while the activity's calls (lifecycle, touches, keys) come on the UI
// thread and the push token on a service's worker thread; each posts here, and the render
// thread runs what was posted at the start of its next frame, in order of posting.
//
// The game itself takes no locks; this is the one place where the host's threads meet it.
#include <functional>
#include <mutex>
#include <vector>

namespace androidhost {

class MainThreadQueue {
public:
    using Task = std::function<void()>;

    // Any thread.
    void post(Task task);
    bool empty() const;

    // Main thread: runs everything posted so far. What those tasks post runs next time.
    void runPosted();

private:
    mutable std::mutex mutex_;
    std::vector<Task> tasks_;
};

// The process's queue for the game's main thread.
MainThreadQueue& mainThread();

}  // namespace androidhost
