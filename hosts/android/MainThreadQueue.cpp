#include "MainThreadQueue.h"

namespace androidhost {

void MainThreadQueue::post(Lane lane, Task task) {
    std::lock_guard<std::mutex> lock(mutex_);
    tasks(lane).push_back(std::move(task));
}

bool MainThreadQueue::has(Lane lane) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return !(lane == Lane::LIFECYCLE ? lifecycle_ : work_).empty();
}

void MainThreadQueue::run(Lane lane) {
    std::vector<Task> posted;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        posted.swap(tasks(lane));
    }
    // Outside the lock: a task may post again.
    for (Task& task : posted) task();
}

MainThreadQueue& mainThread() {
    static MainThreadQueue queue;
    return queue;
}

}  // namespace androidhost
