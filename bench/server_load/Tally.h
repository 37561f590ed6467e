#pragma once
// What a phase of the load has in flight and what came back, and the event loops the clients
// run on.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>

namespace serverload {

using Clock = std::chrono::steady_clock;

// Event loops on threads of their own; clients are spread over them, from the main thread and
// from the loops' own call-backs.
class Loops {
public:
    explicit Loops(int count) : contexts_(std::max(1, count)) {
        for (auto& io : contexts_) {
            guards_.emplace_back(io.get_executor());
            threads_.emplace_back([&io] { io.run(); });
        }
    }
    ~Loops() {
        for (auto& guard : guards_) guard.reset();
        for (auto& io : contexts_) io.stop();
        for (auto& thread : threads_) thread.join();
    }
    boost::asio::io_context& next() { return contexts_[next_++ % contexts_.size()]; }

private:
    std::vector<boost::asio::io_context> contexts_;
    std::vector<boost::asio::executor_work_guard<boost::asio::io_context::executor_type>> guards_;
    std::vector<std::thread> threads_;
    std::atomic<std::size_t> next_{0};
};

// A phase waits until nothing is in flight, so no call-back outlives the phase whose state it
// uses.
class Tally {
public:
    void begin() {
        std::lock_guard<std::mutex> lock(mutex_);
        ++inFlight_;
    }
    // A post that has yet to begin its work holds the phase open without counting as work.
    void hold() { begin(); }
    void release() {
        std::lock_guard<std::mutex> lock(mutex_);
        --inFlight_;
        changed_.notify_all();
    }
    void end(bool ok, double latencyMs = -1) {
        std::lock_guard<std::mutex> lock(mutex_);
        --inFlight_;
        (ok ? done_ : failed_)++;
        if (ok && latencyMs >= 0) latencies_.push_back(latencyMs);
        lastEnd_ = Clock::now();
        changed_.notify_all();
    }
    // Waits until nothing is in flight; a phase that does not drain within a minute means the
    // server stopped answering, and the run is worth nothing.
    void drain() {
        std::unique_lock<std::mutex> lock(mutex_);
        if (!changed_.wait_for(lock, std::chrono::seconds(60), [&] { return inFlight_ == 0; })) {
            std::fprintf(stderr, "server_load: %d operations never came back\n", inFlight_);
            std::abort();
        }
    }
    int done() const { return done_; }
    int failed() const { return failed_; }
    Clock::time_point lastEnd() const { return lastEnd_; }
    double percentile(double p) {
        if (latencies_.empty()) return 0;
        std::sort(latencies_.begin(), latencies_.end());
        return latencies_[std::min(latencies_.size() - 1, static_cast<std::size_t>(p * latencies_.size()))];
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    int inFlight_ = 0;
    int done_ = 0;
    int failed_ = 0;
    Clock::time_point lastEnd_ = Clock::now();
    std::vector<double> latencies_;
};

}  // namespace serverload
