#pragma once
// The analytics worker thread: takes the hits of each dispatch period, appends them to the local
// log and sends them as batch requests to the endpoint. Handing hits over only takes a lock
// for a moment, so the frame loop never waits for a file or the network.
//
// Hits that could not be sent (no connection, a server error) are kept (at most kMaxUnsent, the
// oldest dropped first) and go out with the next dispatch; a batch the endpoint refuses (4xx)
// is dropped, since it would be refused again. Without an endpoint, or with one that is not
// http:// or https://, nothing is sent and the local log is the only record.
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "sdk/desktop/analytics/AnalyticsFileSink.h"
#include "sdk/desktop/analytics/AnalyticsHit.h"
#include "sdk/desktop/analytics/HttpPost.h"

namespace sdk::analytics {

class Dispatcher {
public:
    // How a batch body reaches the endpoint; tests replace the network with their own.
    using Poster = std::function<HttpResult(const HttpUrl& url, const std::string& body)>;

    struct Options {
        std::string directory;  // holds the local log and the client id
        std::string endpoint;   // the batch URL; "" sends nothing
        std::size_t logFileLimit = FileSink::kDefaultLimit;
        Poster post;  // empty: HTTP over a socket
        std::string caFile;  // for https://: authorities trusted beside the system's
    };
    static constexpr std::size_t kMaxUnsent = 1000;
    static constexpr std::chrono::milliseconds kNetworkTimeout{3000};

    explicit Dispatcher(Options options);
    // Writes and sends (one try) what was handed over, then stops the worker.
    ~Dispatcher();
    Dispatcher(const Dispatcher&) = delete;
    Dispatcher& operator=(const Dispatcher&) = delete;

    // Returns at once; the worker writes and sends them in the order they were handed over.
    void hand(std::vector<Hit> hits, const std::string& trackingId);
    // Blocks until everything handed over so far has been written and sent (or failed).
    void waitUntilIdle();

private:
    struct Job {
        std::vector<Hit> hits;
        std::string trackingId;
    };
    void run();
    void process(const Job& job);
    void queueForSending(const Job& job);
    void sendUnsent();
    void reportSendResult(const HttpResult& result);

    Poster post_;
    std::optional<HttpUrl> url_;
    // Worker only.
    FileSink sink_;
    std::string directory_;
    std::string clientId_;
    std::vector<std::string> unsent_;
    bool failing_ = false;
    bool reportedNoTracker_ = false;

    std::mutex mutex_;
    std::condition_variable wake_, idle_;
    std::deque<Job> jobs_;
    bool busy_ = false;
    bool stopping_ = false;
    std::thread worker_;  // last: it starts once everything above exists
};

}  // namespace sdk::analytics
