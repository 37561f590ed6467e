/*
 * Keeps one live session per player by comparing sign-in generations under a single mutex. A claim
 * either takes over the player or ends the claiming session, while news of sign-ins elsewhere ends
 * an older local holder or, if there is none, is kept for a claim still to come. Sessions are
 * chosen under the lock but terminated after it is released, so that ending one can lead back into
 * the registry without a deadlock.
 */
#include "server/service/SessionRegistry.h"

#include <chrono>
#include <iterator>

namespace keloserver {
namespace {
// Long enough for any claim that was committing when the news came.
constexpr std::int64_t kNewsLifetimeMs = 60 * 1000;

// A steady clock, so that setting the system time does not change the age of news.
std::int64_t steadyMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
}  // namespace

// Uses the news up whether or not it is newer. The caller must hold mutex_.
bool SessionRegistry::heardNewer(const std::string& playerId, std::int64_t generation) {
    const auto it = heard_.find(playerId);
    if (it == heard_.end()) return false;
    const bool newer = it->second.generation > generation;
    heard_.erase(it);
    return newer;
}

void SessionRegistry::forgetOldNews(std::int64_t nowMs) {
    // Sweeps on every 1024th call, so an entry can outlive its lifetime until then.
    if (++heardSinceSweep_ < 1024) return;
    heardSinceSweep_ = 0;
    for (auto it = heard_.begin(); it != heard_.end();)
        it = nowMs - it->second.atMs > kNewsLifetimeMs ? heard_.erase(it) : std::next(it);
}

void SessionRegistry::claim(const std::string& playerId, std::int64_t generation, const std::string& sessionTag,
                            const std::shared_ptr<LiveSession>& session) {
    std::shared_ptr<LiveSession> ended;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        Holder& holder = holders_[playerId];
        std::shared_ptr<LiveSession> current = holder.session.lock();
        // An equal generation is not outdated. With a live holder at 7, another session claiming 5
        // is ended, while one claiming 8 takes over.
        const bool outdated = heardNewer(playerId, generation) ||
                              (current && current != session && holder.generation > generation);
        if (outdated) {
            // The lookup above creates an entry when there was none; without a live session behind
            // it, it must go again.
            if (!current) holders_.erase(playerId);
            ended = session;
        } else {
            if (current != session) ended = std::move(current);
            holder.generation = generation;
            holder.sessionTag = sessionTag;
            holder.session = session;
        }
    }
    if (ended) ended->terminate();
}

void SessionRegistry::release(const std::string& playerId, const LiveSession* session) {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto it = holders_.find(playerId);
    if (it == holders_.end()) return;
    const std::shared_ptr<LiveSession> current = it->second.session.lock();
    // A session that was replaced must not remove its successor, so only its own entry or a dead
    // one is erased.
    if (!current || current.get() == session) holders_.erase(it);
}

void SessionRegistry::observe(const std::string& playerId, std::int64_t generation, const std::string& sessionTag) {
    std::shared_ptr<LiveSession> ended;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        const auto it = holders_.find(playerId);
        if (it == holders_.end()) {
            Heard& news = heard_[playerId];
            const std::int64_t now = steadyMs();
            // The highest generation wins: after 9, a late 6 changes neither the number nor its
            // time.
            if (generation > news.generation) news = {generation, now};
            forgetOldNews(now);
            return;
        }
        if (it->second.generation >= generation) return;
        // The holder's own newer sign-in, heard before its claim was made.
        if (!sessionTag.empty() && sessionTag == it->second.sessionTag) return;
        ended = it->second.session.lock();
        holders_.erase(it);
    }
    if (ended) ended->terminate();
}

std::vector<std::pair<std::string, std::int64_t>> SessionRegistry::signedIn() const {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<std::pair<std::string, std::int64_t>> players;
    players.reserve(holders_.size());
    // Sessions are not checked here, so a player whose session is gone but not yet released is
    // still listed.
    for (const auto& [player, holder] : holders_) players.emplace_back(player, holder.generation);
    return players;
}

}  // namespace keloserver
