/*
 * Runs submitted jobs on a fixed set of threads and keeps built level definitions for them. submit
 * and loop meet at the queue under one mutex, while the definitions have their own, so looking one
 * up does not hold up the queue. stop, also called by the destructor, lets the threads empty the
 * queue before it joins them.
 */
#include "server/scores/ResultVerifier.h"

#include <algorithm>
#include <optional>


namespace keloserver::scores {
namespace {
// Far more levels than a catalogue holds: past it the kept definitions start afresh.
constexpr std::size_t kMostDefinitions = 4096;
}  // namespace

ResultVerifier::ResultVerifier(int threads, std::size_t queueLimit) : queueLimit_(queueLimit) {
    // A count of zero or less still gives one thread; otherwise queued jobs would never run.
    for (int i = 0; i < std::max(1, threads); ++i) threads_.emplace_back([this] { loop(); });
}

ResultVerifier::~ResultVerifier() { stop(); }

bool ResultVerifier::submit(std::function<void()> job) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (stopping_ || queue_.size() >= queueLimit_) return false;
        queue_.push_back(std::move(job));
    }
    wake_.notify_one();
    return true;
}

void ResultVerifier::stop() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    // Must not be reached from a job, as a thread cannot join itself. A later second call finds
    // nothing left to join.
    for (std::thread& thread : threads_)
        if (thread.joinable()) thread.join();
}

void ResultVerifier::loop() {
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            // Waking to an empty queue means stopping; while jobs remain they are still run.
            if (queue_.empty()) return;
            job = std::move(queue_.front());
            queue_.pop_front();
        }
        job();
    }
}

std::shared_ptr<const level::Definition> ResultVerifier::definition(std::int64_t map, std::int64_t levelId,
                                                                    std::int64_t version,
                                                                    const nlohmann::json& content,
                                                                    std::string& fault) {
    const auto key = std::make_tuple(map, levelId, version);
    {
        std::lock_guard<std::mutex> lock(definitionsMutex_);
        const auto found = definitions_.find(key);
        if (found != definitions_.end()) return found->second;
    }
    // Built without the lock: two threads may build the same one, and emplace then keeps the
    // first.
    std::optional<level::Definition> built = level::Definition::fromJson(content, fault);
    if (!built) return nullptr;
    auto shared = std::make_shared<const level::Definition>(std::move(*built));
    std::lock_guard<std::mutex> lock(definitionsMutex_);
    // Definitions already handed out live on through their shared pointers.
    if (definitions_.size() >= kMostDefinitions) definitions_.clear();
    definitions_.emplace(key, shared);
    return shared;
}

}  // namespace keloserver::scores
