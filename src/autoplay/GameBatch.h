#pragma once
// GameBatch: the games of one level, seeds seed .. seed + games - 1, played on a thread pool.
// Results are kept by seed, whatever thread played them and in whatever order they ended, so a
// batch gives the same results on one thread as on sixteen.
//
// It starts at construction. Readers may follow it from any thread: how many games are done,
// whether it has finished, and (inOrder) each result in seed order as soon as it and those
// before it are known. cancel() stops it between games; the destructor cancels and waits for the
// games in play to end (a game of the model takes milliseconds at most).
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

#include "autoplay/Autoplay.h"
#include "autoplay/ThreadPool.h"

namespace autoplay {

class GameBatch {
public:
    // Plays options.games games of the level on `pool`, which must outlive the batch; at most
    // pool.size() of them at once.
    GameBatch(level::Definition definition, Options options, ThreadPool& pool);
    ~GameBatch();
    GameBatch(const GameBatch&) = delete;
    GameBatch& operator=(const GameBatch&) = delete;

    int planned() const { return static_cast<int>(results_.size()); }
    int done() const { return done_.load(); }
    // Every game played, or cancelled and no game left in play.
    bool finished() const;
    bool cancelled() const { return cancelled_.load(); }
    // No further game starts; games in play end as they would.
    void cancel();
    // Blocks until finished().
    void wait();
    // Calls `each` with every result in seed order, on this thread, as soon as it and every
    // earlier one is known; returns when all were given or the batch was cancelled. False when
    // it stopped short.
    bool inOrder(const std::function<void(const GameResult&)>& each);
    // The results by seed (index 0: the first seed). Complete once finished() and not cancelled.
    std::vector<GameResult> results() const;

private:
    void playShare();

    const level::Definition definition_;
    const Options options_;
    std::vector<GameResult> results_;
    std::vector<char> known_;  // by index: results_[i] is written
    std::atomic<int> next_{0};
    std::atomic<int> done_{0};
    std::atomic<bool> cancelled_{false};
    int running_ = 0;  // tasks given to the pool that have not returned
    mutable std::mutex mutex_;
    std::condition_variable changed_;
};

}  // namespace autoplay
