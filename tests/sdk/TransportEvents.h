#pragma once
// What a backend transport reports, gathered for a test: until an event of a kind, or ten seconds.
#include <chrono>
#include <thread>
#include <vector>

#include "sdk/websocket/Transport.h"

namespace sdktest {

inline std::vector<sdk::backend::Transport::Event> eventsUntil(sdk::backend::Transport& transport,
                                                               sdk::backend::Transport::Event::Kind last) {
    using Kind = sdk::backend::Transport::Event::Kind;
    std::vector<sdk::backend::Transport::Event> all;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
        for (auto& event : transport.takeEvents()) all.push_back(std::move(event));
        if (!all.empty() && (all.back().kind == last || all.back().kind == Kind::CLOSED)) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return all;
}

}  // namespace sdktest
