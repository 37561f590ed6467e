#pragma once
// What every connection of one server process shares: the settings, the storage workers, the
// registry of live sessions and the social verifier. Holds no player state of its own, so any
// number of processes can serve one PostgreSQL database side by side.
#include <atomic>
#include <cstdint>
#include <string_view>
#include <vector>

#include "server/config/Settings.h"
#include "server/net/Crypto.h"
#include "server/net/HttpRoute.h"
#include "server/ops/Metrics.h"
#include "server/service/ContentAnswer.h"
#include "server/service/Handlers.h"
#include "server/service/OutgoingFrame.h"
#include "server/service/SessionRegistry.h"
#include "server/service/SocialVerifier.h"
#include "server/storage/StorageWorker.h"

namespace keloserver {

class Service {
public:
    Service(const ServerSettings& settings, StoragePool& storage, SessionRegistry& registry,
            const SocialVerifier& verifier, ops::Metrics* metrics = nullptr)
        : settings_(settings), storage_(storage), registry_(registry), verifier_(verifier), metrics_(metrics),
          newPlayers_({settings.limits.newPlayersPerHour / 3600, settings.limits.newPlayersPerHour}),
          results_(settings.scores.verifyThreads, settings.scores.verifyQueue), mapList_(unreadAnswers_),
          context_{settings, verifier, &newPlayers_, &storage, &results_, &mapList_},
          instanceTag_(crypto::randomHexId(8)) {}

    const ServerSettings& settings() const { return settings_; }
    StoragePool& storage() { return storage_; }
    SessionRegistry& registry() { return registry_; }
    const ServiceContext& context() const { return context_; }
    // Where answered requests are counted; null when nothing counts them (tests of parts).
    ops::Metrics* metrics() { return metrics_; }

    std::uint64_t nextConnectionNumber() { return ++connectionNumbers_; }
    // Names this process among every instance on the database.
    const std::string& instanceTag() const { return instanceTag_; }
    // Plain HTTP routes beside the WebSocket; added before the listener runs.
    void addHttpRoute(HttpRoute& route) { httpRoutes_.push_back(&route); }
    HttpRoute* httpRouteFor(std::string_view path) const {
        for (HttpRoute* route : httpRoutes_)
            if (route->serves(path)) return route;
        return nullptr;
    }
    // Open connections, counted from the WebSocket upgrade to the close.
    std::atomic<int> openConnections{0};
    // Bytes of answers made for every connection that their clients have not taken yet.
    const std::shared_ptr<HeldBytes>& unreadAnswers() const { return unreadAnswers_; }

private:
    const ServerSettings& settings_;
    StoragePool& storage_;
    SessionRegistry& registry_;
    const SocialVerifier& verifier_;
    ops::Metrics* metrics_;
    AddressRateLimiter newPlayers_;
    scores::ResultVerifier results_;
    // After this much is released the allocator hands its free pages back (HeldBytes).
    static constexpr std::size_t kTrimAfterReleasedBytes = 16 * 1024 * 1024;
    const std::shared_ptr<HeldBytes> unreadAnswers_ = std::make_shared<HeldBytes>(kTrimAfterReleasedBytes);
    MapListAnswer mapList_;
    ServiceContext context_;
    std::atomic<std::uint64_t> connectionNumbers_{0};
    const std::string instanceTag_;
    std::vector<HttpRoute*> httpRoutes_;
};

}  // namespace keloserver
