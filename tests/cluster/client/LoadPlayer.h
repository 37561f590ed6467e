#pragma once
// One simulated player on the game's own backend connection (sdk/websocket: its reconnects,
// its sign-in again and its re-sends), writing without pause: level k's entry, then the gem
// total k, then level k+1... Each write waits for its answer; one answered with an error (the
// server could not store it, or no answer came in time) is sent again until it is
// acknowledged. What was acknowledged is kept for the check against the database.
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "sdk/backend/Connection.h"

namespace clustertest {

using Clock = std::chrono::steady_clock;

struct Acknowledged {
    std::vector<std::int64_t> levels;  // level ids whose entry was acknowledged
    std::int64_t lastGems = 0;         // the last gem total acknowledged (0: none)
    std::int64_t sentLevels = 0;       // level ids 1..sentLevels were sent at least once
    std::int64_t gemsInDoubt = 0;      // a gem total sent and not yet acknowledged (0: none)
};

// The score stored with a level's entry: unique per level, so a mixed-up row shows.
inline std::int64_t scoreOf(std::int64_t level) { return level * 10 + 7; }

class LoadPlayer {
public:
    LoadPlayer(const sdk::backend::Platform& platform, std::string deviceId);

    // Pumps the connection; writes only while writing is true (then finishes the write in flight).
    void update(float dt, bool writing);

    bool online() const { return online_; }
    bool signedIn() const { return !playerId_.empty(); }
    bool terminated() const { return terminated_; }
    // Nothing sent and unanswered.
    bool settled() const { return !waiting_; }
    const std::string& playerId() const { return playerId_; }
    const Acknowledged& acknowledged() const { return acknowledged_; }
    // Seconds from each loss of the connection to its return.
    const std::vector<double>& outages() const { return outages_; }
    bool offlineNow() const { return !online_ && lostAt_ != Clock::time_point(); }
    int errorsSeen() const { return errors_; }

private:
    void sendNext();
    void onAnswer(const sdk::backend::Response& response);

    std::unique_ptr<sdk::backend::Connection> connection_;
    std::string playerId_;
    bool online_ = false;
    bool terminated_ = false;
    bool waiting_ = false;
    bool signingIn_ = false;
    // The write now: level `step_` (gemsNext_ false) or gem total `step_` (true).
    std::int64_t step_ = 1;
    bool gemsNext_ = false;
    Clock::time_point retryAt_;
    Clock::time_point lostAt_;
    std::vector<double> outages_;
    Acknowledged acknowledged_;
    int errors_ = 0;
};

}  // namespace clustertest
