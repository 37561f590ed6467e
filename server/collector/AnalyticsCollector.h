#pragma once
// The collector of the game's analytics: the measurement protocol's hits, posted one at a time
// to /collect or up to 20 a post (one hit a line) to /batch, as the desktop's sender posts them.
// A post is judged whole: one bad hit, too many hits or too many bytes and it is refused (400
// or 413) with nothing stored; a good one is stored in the order sent and answered 200 with the
// protocol's one-pixel GIF. Only screen views and events are taken, the only kinds the game
// sends. The report (AnalyticsReport.h) reads what is stored.
//
// Anyone may post, so what a post costs is bounded: posts per second of one network address
// (over it: 429 with Retry-After, before the body is judged) and the hits kept (over it the
// oldest are dropped, and the number dropped is kept beside them).
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "server/config/Settings.h"
#include "server/net/AddressRateLimiter.h"
#include "server/net/HttpRoute.h"
#include "server/net/UrlForm.h"
#include "server/storage/StorageWorker.h"

namespace keloserver::collector {

struct AnalyticsHit {
    std::string trackingId;
    std::string clientId;
    std::string type;  // "screenview" or "event"
    std::string screen;
    std::string category, action, label;
    std::optional<std::int64_t> value;
};

// The hits of a post's body, or nothing (and why in fault) when it is not a good post.
std::optional<std::vector<AnalyticsHit>> readHits(std::string_view body, bool batch, std::string& fault);

// Stores the hits after those already stored, in their order, then drops the oldest beyond
// maxHits; returns how many were dropped (also added to the stored count of dropped hits).
std::int64_t storeHits(Database& db, const std::vector<AnalyticsHit>& hits, std::int64_t nowMs,
                       std::int64_t maxHits);
// Hits dropped so far to keep the most.
std::int64_t droppedHits(Database& db);

class AnalyticsCollector final : public HttpRoute {
public:
    AnalyticsCollector(StoragePool& storage, const CollectorSettings& settings);
    bool serves(std::string_view path) const override { return path == "/collect" || path == "/batch"; }
    void serve(const HttpRequest& request, const std::string& peerAddress, HttpReply reply) override;

private:
    StoragePool& storage_;
    const CollectorSettings settings_;
    AddressRateLimiter posts_;
};

}  // namespace keloserver::collector
