#include "autoplay/GameBatch.h"

#include <algorithm>

namespace autoplay {

GameBatch::GameBatch(level::Definition definition, Options options, ThreadPool& pool)
    : definition_(std::move(definition)),
      options_(std::move(options)),
      results_(static_cast<size_t>(std::max(0, options_.games))),
      known_(results_.size(), 0) {
    // One task per worker, each taking the next seed until none is left: a slow game holds up
    // one worker, not a share of games fixed in advance.
    // WARNING: running_ is the tasks' from the first submit on; the count given is a local.
    const int tasks = std::min(pool.size(), planned());
    running_ = tasks;
    for (int i = 0; i < tasks; ++i) pool.submit([this] { playShare(); });
}

GameBatch::~GameBatch() {
    cancel();
    wait();
}

void GameBatch::playShare() {
    for (int index; !cancelled_ && (index = next_.fetch_add(1)) < planned();) {
        const GameResult result = playOneGame(definition_, options_.seed + static_cast<std::uint64_t>(index), options_);
        std::lock_guard<std::mutex> lock(mutex_);
        results_[static_cast<size_t>(index)] = result;
        known_[static_cast<size_t>(index)] = 1;
        ++done_;
        changed_.notify_all();
    }
    std::lock_guard<std::mutex> lock(mutex_);
    --running_;
    changed_.notify_all();
}

bool GameBatch::finished() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return running_ == 0;
}

void GameBatch::cancel() {
    std::lock_guard<std::mutex> lock(mutex_);
    cancelled_ = true;
    changed_.notify_all();
}

void GameBatch::wait() {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return running_ == 0; });
}

bool GameBatch::inOrder(const std::function<void(const GameResult&)>& each) {
    for (size_t index = 0; index < results_.size(); ++index) {
        GameResult result;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            changed_.wait(lock, [&] { return known_[index] || cancelled_ || running_ == 0; });
            if (!known_[index]) return false;
            result = results_[index];
        }
        each(result);
    }
    return true;
}

std::vector<GameResult> GameBatch::results() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return results_;
}

}  // namespace autoplay
