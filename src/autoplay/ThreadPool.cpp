/*
 * Workers sleep on one condition variable and take tasks from the front of a shared queue; mutex_
 * guards both the queue and the closing flag.
 */
#include "autoplay/ThreadPool.h"

#include <algorithm>

namespace autoplay {

// The standard lets hardware_concurrency() return 0 when the count is unknown.
int ThreadPool::coreCount() { return static_cast<int>(std::max(1u, std::thread::hardware_concurrency())); }

ThreadPool::ThreadPool(int threads) {
    const int count = threads > 0 ? threads : coreCount();
    workers_.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) workers_.emplace_back([this] { work(); });
}

ThreadPool::~ThreadPool() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        closing_ = true;
    }
    // Every sleeping worker has to see closing_, or its join would never return.
    wake_.notify_all();
    for (std::thread& worker : workers_) worker.join();
}

void ThreadPool::submit(std::function<void()> task) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        tasks_.push_back(std::move(task));
    }
    wake_.notify_one();
}

void ThreadPool::work() {
    for (;;) {
        std::function<void()> task;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [this] { return closing_ || !tasks_.empty(); });
            // Closing still drains the queue: a task given is a task run.
            if (tasks_.empty()) return;
            task = std::move(tasks_.front());
            tasks_.pop_front();
        }
        // Runs with the mutex released, so other workers can take tasks meanwhile and a task may
        // itself call submit().
        task();
    }
}

}  // namespace autoplay
