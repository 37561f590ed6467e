#pragma once
// ThreadPool: a fixed set of worker threads that run the tasks they are given, in the order
// given, each on whichever worker is free. It is how the bot's games fill every core of one
// process (autoplay/GameBatch.h): a game is a plain level::LevelSession, so games share nothing
// and need no lock of their own.
//
// WARNING: the destructor runs every task already given before it joins its workers. A task that
// may be long must watch a flag of its own to stop early (GameBatch::cancel does).
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace autoplay {

class ThreadPool {
public:
    // `threads` workers; 0 (or less): one per core (coreCount()).
    explicit ThreadPool(int threads = 0);
    ~ThreadPool();
    ThreadPool(const ThreadPool&) = delete;
    ThreadPool& operator=(const ThreadPool&) = delete;

    int size() const { return static_cast<int>(workers_.size()); }
    // Queues the task; a free worker takes it. Tasks must not throw.
    void submit(std::function<void()> task);

    // The cores this machine offers, at least 1.
    static int coreCount();

private:
    void work();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> tasks_;
    bool closing_ = false;
    std::vector<std::thread> workers_;
};

}  // namespace autoplay
