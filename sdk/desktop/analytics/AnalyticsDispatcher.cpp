/*
 * Takes batches of analytics hits from the game and handles them on one worker thread, so that
 * callers wait for neither disk nor network. hand() queues a job; run() takes jobs in order, and
 * process() writes each to the local log, then queues and posts its hits if there is an endpoint.
 * The mutex guards the job queue and the busy and stopping flags; the unsent hits, client id and
 * reporting flags are used by the worker alone, without it.
 */
#include "sdk/desktop/analytics/AnalyticsDispatcher.h"

#include "engine/Log.h"
#include "sdk/desktop/analytics/ClientId.h"

namespace sdk::analytics {
namespace {

std::optional<HttpUrl> endpointUrl(const std::string& endpoint) {
    if (endpoint.empty()) return std::nullopt;
    std::string whyNot;
    // An empty endpoint turns sending off silently; one that cannot be parsed does the same but
    // logs the reason.
    auto url = parseHttpUrl(endpoint, whyNot);
    // The URL itself is not logged: it may carry a key.
    if (!url) engine::log("ANALYTICS: setting analytics_endpoint: %s; hits go to the local log only", whyNot.c_str());
    return url;
}

Dispatcher::Poster postOverSocket(std::string caFile) {
    return [caFile = std::move(caFile)](const HttpUrl& url, const std::string& body) {
        return httpPost(url, "text/plain", body, Dispatcher::kNetworkTimeout, caFile);
    };
}

}  // namespace

// The worker may enter run() before this constructor returns. Members are initialised in the order
// the class declares them, so worker_ must be declared after everything run() uses.
Dispatcher::Dispatcher(Options options)
    : post_(options.post ? std::move(options.post) : postOverSocket(options.caFile)),
      url_(endpointUrl(options.endpoint)),
      sink_(options.directory, options.logFileLimit),
      directory_(options.directory),
      worker_([this] { run(); }) {}

Dispatcher::~Dispatcher() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    // Blocks until the queued jobs are done, posts included. Hits still unsent after the last job
    // are lost to the endpoint, though the local log was given them.
    worker_.join();
}

void Dispatcher::hand(std::vector<Hit> hits, const std::string& trackingId) {
    if (hits.empty()) return;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        jobs_.push_back({std::move(hits), trackingId});
    }
    wake_.notify_one();
}

void Dispatcher::waitUntilIdle() {
    std::unique_lock<std::mutex> lock(mutex_);
    // An empty queue is not enough: the job being processed has already left it, and busy_ stands
    // for it. Idle does not mean sent, as failed hits may still wait.
    idle_.wait(lock, [this] { return jobs_.empty() && !busy_; });
}

void Dispatcher::run() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
        // Stopping still finishes the jobs already handed over.
        if (jobs_.empty()) return;
        const Job job = std::move(jobs_.front());
        jobs_.pop_front();
        busy_ = true;
        // Unlocked during the slow work, so hand() can add jobs meanwhile.
        lock.unlock();
        process(job);
        lock.lock();
        busy_ = false;
        idle_.notify_all();
    }
}

void Dispatcher::process(const Job& job) {
    sink_.append(job.hits);
    if (!url_) return;
    queueForSending(job);
    // Runs even if this job queued nothing, so hits left from earlier jobs are tried again. There
    // is no retry timer: the next job is the next attempt.
    sendUnsent();
}

void Dispatcher::queueForSending(const Job& job) {
    if (job.trackingId.empty()) {
        if (!reportedNoTracker_) engine::log("ANALYTICS: no tracking id; hits go to the local log only");
        reportedNoTracker_ = true;
        return;
    }
    // Read here rather than at start-up: the file is the worker's business.
    if (clientId_.empty()) clientId_ = loadOrCreateClientId(directory_);
    for (const Hit& hit : job.hits) {
        std::string payload = wireForm(hit, job.trackingId, clientId_);
        if (payload.size() > kMaxHitBytes) {
            engine::log("ANALYTICS: a hit of %zu bytes is over the protocol's limit and is not sent", payload.size());
            continue;
        }
        unsent_.push_back(std::move(payload));
    }
    if (unsent_.size() > kMaxUnsent) {
        const size_t dropped = unsent_.size() - kMaxUnsent;
        engine::log("ANALYTICS: %zu unsent hits dropped, the oldest, to keep at most %zu", dropped, kMaxUnsent);
        unsent_.erase(unsent_.begin(), unsent_.begin() + static_cast<std::ptrdiff_t>(dropped));
    }
}

void Dispatcher::sendUnsent() {
    size_t sent = 0;
    for (const Batch& batch : batchesOf(unsent_)) {
        const HttpResult result = post_(*url_, batch.body);
        reportSendResult(result);
        // A refused batch would be refused again: it is dropped, not retried.
        if (!result.ok() && !result.refused()) break;
        // Counts hits to remove from the front. With batches of 20, 20 and 5, a failure on the
        // second leaves 25 waiting; a refusal there counts as done and the third is still posted.
        sent += batch.hits;
    }
    unsent_.erase(unsent_.begin(), unsent_.begin() + static_cast<std::ptrdiff_t>(sent));
}

// A failure is logged when sending starts to fail, not at every dispatch while it goes on.
void Dispatcher::reportSendResult(const HttpResult& result) {
    if (result.ok()) {
        if (failing_) engine::log("ANALYTICS: sending works again");
        failing_ = false;
        return;
    }
    if (result.refused()) {
        engine::log("ANALYTICS: the endpoint refused a batch (%d); its hits are dropped", result.status);
        // A refusal is still an answer, so a later failure to send is logged afresh.
        failing_ = false;
        return;
    }
    if (failing_) return;
    failing_ = true;
    if (result.status != 0) {
        engine::log("ANALYTICS: the endpoint answered %d; hits wait for the next dispatch", result.status);
    } else {
        engine::log("ANALYTICS: sending failed (%s); hits wait for the next dispatch", result.error.c_str());
    }
}

}  // namespace sdk::analytics
