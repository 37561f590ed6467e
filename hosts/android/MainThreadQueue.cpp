/*
 * Collects tasks under a mutex and runs them in batches on the thread that calls runPosted().
 */
#include "MainThreadQueue.h"

namespace androidhost {

void MainThreadQueue::post(Task task) {
    std::lock_guard<std::mutex> lock(mutex_);
    tasks_.push_back(std::move(task));
}

bool MainThreadQueue::empty() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return tasks_.empty();
}

void MainThreadQueue::runPosted() {
    std::vector<Task> posted;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // The lock covers just this swap, so post() on another thread never waits for a running
        // task.
        posted.swap(tasks_);
    }
    // Outside the lock: a task may post again.
    for (Task& task : posted) task();
}

MainThreadQueue& mainThread() {
    static MainThreadQueue queue;
    return queue;
}

}  // namespace androidhost
