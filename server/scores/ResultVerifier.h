#pragma once
// The threads that replay reported attempts, apart from the network threads (which must stay
// free for every other request) and from the storage workers (whose group commits would wait
// behind a replay). The queue is bounded: a verification that finds it full is not queued, and
// its report is answered {"server": "BUSY"} at once.
//
// Level definitions are kept once built: a level's content at a version never changes.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include <nlohmann/json.hpp>

#include "level/LevelSession.h"

namespace keloserver::scores {

class ResultVerifier {
public:
    ResultVerifier(int threads, std::size_t queueLimit);
    ~ResultVerifier();
    ResultVerifier(const ResultVerifier&) = delete;
    ResultVerifier& operator=(const ResultVerifier&) = delete;

    // Queues the job; false (and the job dropped) when the queue is full or the pool stopped.
    bool submit(std::function<void()> job);
    // Runs what is queued, then ends the threads.
    void stop();

    // The level model's definition of a level's content at a version, or nothing with the
    // content rules' fault.
    std::shared_ptr<const level::Definition> definition(std::int64_t map, std::int64_t levelId, std::int64_t version,
                                                        const nlohmann::json& content, std::string& fault);

private:
    void loop();

    const std::size_t queueLimit_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> queue_;
    bool stopping_ = false;
    std::vector<std::thread> threads_;

    std::mutex definitionsMutex_;
    std::map<std::tuple<std::int64_t, std::int64_t, std::int64_t>, std::shared_ptr<const level::Definition>>
        definitions_;
};

}  // namespace keloserver::scores
